/*
 * Converts twips to screen pixels at the primary screen's logical vertical dpi, and gives the
 * screen's size in twips; with no GUI application or no screen it uses 96 dpi and 800 x 600
 * pixels.
 */
#include "platform/report/screen_twips.h"

#include "platform/report/report.h"

#include <QGuiApplication>
#include <QScreen>

namespace ScreenTwips {

double logicalDpi()
{
    // Only a QGuiApplication has screens; a console application, or no application at all, yields
    // nullptr here.
    const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::primaryScreen()
                           : nullptr;
    return s ? s->logicalDotsPerInchY() : 96.0;
}

QSize screenSize()
{
    const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::primaryScreen()
                           : nullptr;
    const QSize px = s ? s->size() : QSize(800, 600);
    const double dpi = logicalDpi();
    return {Twips::fromDots(px.width(), dpi), Twips::fromDots(px.height(), dpi)};
}

int toPixels(int twips)
{
    return qRound(Twips::toDots(twips, logicalDpi()));
}

QRect toPixels(const QRect& t)
{
    return {toPixels(t.x()), toPixels(t.y()), toPixels(t.width()), toPixels(t.height())};
}

}  // namespace ScreenTwips
