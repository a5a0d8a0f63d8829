#include "ui/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include "ui/WindowIconPixels.h"

namespace ui {

QIcon WindowIcon() {
  // Reading the PNG here would look for an image reader among the format
  // plugins, load several of them and decode the file, all before the first
  // frame; the pixels are ready instead.
  const QImage image(reinterpret_cast<const uchar*>(kWindowIconPixels), kWindowIconWidth, kWindowIconHeight,
                     kWindowIconFormat);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace ui
