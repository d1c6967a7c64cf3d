#pragma once
// Windows inside the screen: every window the program shows is placed, and made smaller when it
// must be, within the part of its screen that the desktop's panels leave free. A window drawn for a
// taller screen (the report preview takes the screen's height) would otherwise run under a panel
// or off the screen's edge.

#include <QRect>
#include <QSize>

class QApplication;
class QObject;
class QWidget;

namespace ScreenFit {

// A window's frame rectangle moved, and shrunk when it is larger, to lie within `available`; never
// smaller than `minimum` (a frame that cannot fit keeps its top-left corner in the area).
QRect fitted(const QRect& frame, const QRect& available, const QSize& minimum);

// Fits a top-level window to the free area of its screen, its frame included as far as it is
// known (before a window is first shown, the frame of another shown window stands in for it).
void fit(QWidget& window);

// From now on every window and dialog is fitted as it is shown. The filter belongs to the
// application; deleting the returned object ends it.
QObject* install(QApplication& app);

}  // namespace ScreenFit
