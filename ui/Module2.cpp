#include "ui/Module2.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ui/WindowLayout.h"

namespace ui {

QPoint CenteredPositionTwips(QSize availablePixels, QSize outerTwips, int twipsPerPixelX, int twipsPerPixelY) {
  const double left = double(twipsPerPixelX) * availablePixels.width() / 2.0 - outerTwips.width() / 2.0;
  const double top = double(twipsPerPixelY) * availablePixels.height() / 2.0 - outerTwips.height() / 2.0;
  return {int(RoundHalfEven(left)), int(RoundHalfEven(top))};
}

void CenterOnScreen(QWidget& window) {
  QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize outer = window.frameGeometry().size();
  const QPoint twips = CenteredPositionTwips(screen->availableSize(),
                                             outer * kTwipsPerPixel, kTwipsPerPixel, kTwipsPerPixel);
  const QPoint centred(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()));
  window.move(KeepFrameCornerInArea(centred, outer, screen->availableGeometry()));
}

QPoint KeepFrameCornerInArea(QPoint frameTopLeft, QSize outer, const QRect& area) {
  // Only an axis on which the window is larger than the area is moved: there
  // the centring puts the title bar, or the left edge with the inputs, out of
  // reach. A window that fits keeps the centred place.
  const auto keep = [](int position, int size, int first, int extent) {
    if (size <= extent) return position;
    return std::clamp(position, first, first + extent - 1);
  };
  return {keep(frameTopLeft.x(), outer.width(), area.left(), area.width()),
          keep(frameTopLeft.y(), outer.height(), area.top(), area.height())};
}

void FitDropDownToItems(QComboBox& list) {
  // An editable list's popup is a scrolling view: letting it show as many rows
  // as the list holds opens it without a scroll bar (as far as the screen allows).
  list.setMaxVisibleItems(qMax(1, list.count()));
}

}  // namespace ui
