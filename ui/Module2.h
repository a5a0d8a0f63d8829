#pragma once
// Window utilities: centring the window on the screen and sizing a drop-down
// list so that its opened list shows every item. Neither keeps state.

#include <QPoint>
#include <QRect>
#include <QSize>

#include "widgets/ScreenUnits.h"

class QComboBox;
class QWidget;

namespace ui {

// Moves the window to the middle of the screen's available area, keeping its
// size. The area is taken as a rectangle from the screen's corner. A window
// larger than the area is then kept reachable (KeepFrameCornerInArea).
void CenterOnScreen(QWidget& window);

// The place of a window's frame, in pixels, moved into the area on each axis
// where the window's outer size exceeds the area's; unchanged where it fits.
QPoint KeepFrameCornerInArea(QPoint frameTopLeft, QSize outer, const QRect& area);

// Makes the opened list show all of its current items without scrolling.
void FitDropDownToItems(QComboBox& list);

// The arithmetic of CenterOnScreen, in twips: half the area less half the
// window's outer size, each made whole (an exact half to the even neighbour).
QPoint CenteredPositionTwips(QSize availablePixels, QSize outerTwips, int twipsPerPixelX, int twipsPerPixelY);

// A real made whole: the nearest, an exact half to the even neighbour.
using xpb::RoundHalfEven;

}  // namespace ui
