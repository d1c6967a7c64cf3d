#pragma once
// The screen in twips at its logical resolution (1440 twips to the logical inch), for sizing and
// placing windows given in twips. Without a screen: 800 x 600 pixels at 96 dpi.

#include <QRect>
#include <QSize>

namespace ScreenTwips {
double logicalDpi();
QSize screenSize();
// A rectangle in twips as pixels of the screen, and back.
QRect toPixels(const QRect& twips);
int toPixels(int twips);
}  // namespace ScreenTwips
