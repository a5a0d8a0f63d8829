#include "ui/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include "ui/WindowIconPixels.h"

namespace ui {

QIcon WindowIcon() {
  // Reading the PNGs here would look for an image reader among the format
  // plugins, load several of them and decode the files, all before the first
  // frame; the pixels are ready instead.
  QIcon icon;
  for (const WindowIconImage& image : kWindowIconImages)
    icon.addPixmap(QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height, image.format)));
  return icon;
}

}  // namespace ui
