/*
 * Fits top-level windows into the free area of their screen. An application-wide event filter
 * catches each Show of a plain window or dialog that is not maximized or full screen, and calls
 * fit. fit measures the frame around the window's geometry, borrowing a visible framed window's
 * frame when its own is still empty. It grows the rectangle and the minimum size by that frame,
 * asks fitted for a target, then resizes the window and moves it to the target.
 */
#include "platform/ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

QMargins FrameMargins(const QWidget& w)
{
    const QRect f = w.frameGeometry();
    const QRect g = w.geometry();
    // Each margin is the distance between frame and client on that side. A window not yet framed
    // has equal rectangles and so all-zero margins.
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QMargins EstimatedFrame(const QWidget& w)
{
    const QMargins own = FrameMargins(w);
    if (!own.isNull())
        return own;
    // The first visible framed top-level window with nonzero margins lends its frame.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &w && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            const QMargins m = FrameMargins(*other);
            if (!m.isNull())
                return m;
        }
    // If none is found, the zero margins are kept.
    return own;
}

bool IsFitted(const QWidget* w)
{
    if (!w || !w->isWindow() || w->isMaximized() || w->isFullScreen())
        return false;
    const Qt::WindowType type = w->windowType();
    // Popups, tool windows and tooltips are left where they were placed.
    return type == Qt::Window || type == Qt::Dialog;
}

class Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (IsFitted(w))
                ScreenFit::fit(*w);
        }
        // The event is never consumed.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

namespace ScreenFit {

QRect fitted(const QRect& frame, const QRect& available, const QSize& minimum)
{
    if (!available.isValid())
        return frame;
    // The size is clamped to the area, then raised to the minimum. Example: a 900×1100 frame on a
    // 1280×1000 area with a 400×300 minimum becomes 900×1000.
    QRect r(frame.topLeft(), frame.size().boundedTo(available.size()).expandedTo(minimum));
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    // Left and top are corrected after right and bottom, so a frame larger than the area ends with
    // its top-left inside it.
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

void fit(QWidget& window)
{
    const QRect inner = window.geometry();
    // The screen under the window's centre is used, or the window's own screen when the centre
    // lies on none.
    QScreen* screen = QGuiApplication::screenAt(inner.center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    const QMargins frame = EstimatedFrame(window);
    const QRect outer = inner.marginsAdded(frame);
    const QSize minimum = window.minimumSize().grownBy(frame);
    const QRect target = fitted(outer, screen->availableGeometry(), minimum);
    // A frame that already fits is left untouched.
    if (target == outer)
        return;
    const QSize size = target.marginsRemoved(frame).size();
    if (size != inner.size())
        window.resize(size);
    // A window's position is that of its frame.
    window.move(target.topLeft());
}

QObject* install(QApplication& app)
{
    auto* filter = new Filter(&app);
    // A filter on the application sees the events of every object.
    app.installEventFilter(filter);
    return filter;
}

}  // namespace ScreenFit
