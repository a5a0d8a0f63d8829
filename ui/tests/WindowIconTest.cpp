#include "testsupport/CaseName.h"
#include "ui/WindowIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace ui {
namespace {

// The PNG the build rendered for one size, from the drawing the menus use.
QImage RenderedIcon(int size) {
  return QImage(QStringLiteral(NEWSPAPER_WINDOW_ICON_DIR "/newspaper-cost-%1.png").arg(size))
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ShownIcon(int size) {
  return WindowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(WindowIconTest, CarriesTheTitleBarAndTaskBarSizes) {
  EXPECT_EQ(WindowIcon().availableSizes(),
            (QList<QSize>{QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48)}));
}

class WindowIconSizeTest : public testing::TestWithParam<int> {};

// The pixels compiled into the program are the menus' icon of that size, in
// place and colour (compared premultiplied, as a pixmap keeps them).
TEST_P(WindowIconSizeTest, IsTheMenusIconPixelForPixel) {
  const int size = GetParam();
  const QImage file = RenderedIcon(size);
  ASSERT_FALSE(file.isNull()) << NEWSPAPER_WINDOW_ICON_DIR << " size " << size;
  ASSERT_EQ(file.size(), QSize(size, size));
  const QImage shown = ShownIcon(size);
  ASSERT_EQ(shown.size(), file.size());
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) ASSERT_EQ(shown.pixel(x, y), file.pixel(x, y)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(AllSizes, WindowIconSizeTest, testing::Values(16, 22, 24, 32, 48),
    [](const auto& info) { return "Pixels" + std::to_string(info.param); });

class SmallWindowIconTest : public testing::TestWithParam<int> {};

// The small sizes are drawn on their pixel grid: every pixel is either the
// drawing's or empty. The large drawing scaled down to them leaves its edges
// half transparent all round, which is the blur a title bar shows.
TEST_P(SmallWindowIconTest, HasNoHalfTransparentEdges) {
  const int size = GetParam();
  const QImage shown = ShownIcon(size);
  ASSERT_EQ(shown.size(), QSize(size, size));
  int opaque = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int alpha = qAlpha(shown.pixel(x, y));
      ASSERT_TRUE(alpha == 0 || alpha == 255) << "alpha " << alpha << " at " << x << ", " << y;
      opaque += alpha == 255 ? 1 : 0;
    }
  // Not an empty square: the newspaper and the calculator cover most of it.
  EXPECT_GT(opaque, size * size * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(SmallSizes, SmallWindowIconTest, testing::Values(16, 22, 24),
    [](const auto& info) { return "Pixels" + std::to_string(info.param); });

}  // namespace
}  // namespace ui
