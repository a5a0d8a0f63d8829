#include "ui/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace ui {
namespace {

// The pixels compiled into the program are the icon file's, in place and
// colour, whatever the file's own format.
TEST(WindowIconTest, IsTheIconFilePixelForPixel) {
  const QImage file = QImage(QStringLiteral(NEWSPAPER_WINDOW_ICON)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(file.isNull()) << NEWSPAPER_WINDOW_ICON;
  const QIcon icon = WindowIcon();
  ASSERT_EQ(icon.availableSizes(), QList<QSize>{file.size()});
  const QImage shown = icon.pixmap(file.size()).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), file.size());
  for (int y = 0; y < file.height(); ++y)
    for (int x = 0; x < file.width(); ++x)
      ASSERT_EQ(shown.pixel(x, y), file.pixel(x, y)) << "at " << x << ", " << y;
}

}  // namespace
}  // namespace ui
