// The button on a scaled screen (the test runs with QT_SCALE_FACTOR 2 and
// 1.5): the face has the screen's device pixels, its lines and boxes cover
// their scaled pixels, the gradients are shaded per device row, and the
// widget shows the face one to one. Pixels are device pixels.
#include "ButtonTesting.h"

#include <QGuiApplication>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace xpbtest {
namespace {

struct DeviceProbe {
  int x, y;
  Shown colour;
};

enum class Look { Normal, Hover, Pressed };

struct ScaleCase {
  const char* name;
  double ratio;
  Look look;
  QSize device;  // the face of a 73 x 25 button
  std::vector<DeviceProbe> probes;
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class ScaledScreen : public ClassicColors, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  void SetUp() override {
    ClassicColors::SetUp();
    if (qGuiApp->devicePixelRatio() != GetParam().ratio) {
      GTEST_SKIP() << "the screen's ratio is " << qGuiApp->devicePixelRatio();
    }
  }
};

const QPoint kInside{36, 12};

TEST_P(ScaledScreen, FaceHasTheScreensDevicePixels) {
  const ScaleCase& c = GetParam();
  Host host(StoredSet(1));
  if (c.look != Look::Normal) host.MoveTo(kInside);
  if (c.look == Look::Pressed) host.Press(kInside);
  const QImage& face = host.face();
  EXPECT_EQ(face.devicePixelRatio(), c.ratio);
  ASSERT_EQ(face.size(), c.device);
  QImage device = face;
  device.setDevicePixelRatio(1.0);
  for (const DeviceProbe& p : c.probes) {
    EXPECT_EQ(At(device, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  }
  // Shown as composed, device pixel for device pixel.
  QImage shown = host.button().grab().toImage().convertToFormat(QImage::Format_RGB32);
  shown.setDevicePixelRatio(1.0);
  ASSERT_EQ(shown.size(), c.device);
  EXPECT_EQ(shown, device.convertToFormat(QImage::Format_RGB32));
  if (c.look == Look::Pressed) host.Release(kInside);
}

const Shown kDk = C(64, 64, 64);
const Shown kFaceC = C(212, 208, 200);
Shown Grey(int g) { return C(g, g, g); }

INSTANTIATE_TEST_SUITE_P(
    Ratios, ScaledScreen,
    ::testing::Values(
        // Twice: each logical pixel is 2 x 2; the gradient loses 1 per device
        // row (50 over 50 rows).
        ScaleCase{"Normal2", 2.0, Look::Normal, {146, 50},
                  {{72, 0, kDk}, {72, 1, kDk}, {72, 48, kDk}, {72, 49, kDk}, {0, 24, kDk}, {1, 24, kDk},
                   {144, 24, kDk}, {145, 24, kDk}, {6, 2, Grey(253)}, {6, 3, Grey(252)}, {6, 10, Grey(245)},
                   {6, 30, Grey(225)}, {6, 47, Grey(208)}, {0, 0, kFaceC}, {3, 1, kFaceC}, {1, 3, kFaceC},
                   {2, 2, C(0, 0, 0)}, {3, 3, C(0, 0, 0)}, {142, 46, C(0, 0, 0)}, {145, 49, kFaceC}}},
        // The hover ring in 225, 153, 71: its lines are two device pixels.
        ScaleCase{"Hover2", 2.0, Look::Hover, {146, 50},
                  {{2, 24, C(225, 153, 71)}, {3, 24, C(225, 153, 71)}, {4, 24, C(245, 173, 91)},
                   {5, 24, C(245, 173, 91)}, {6, 24, Grey(231)}, {72, 2, C(255, 243, 161)},
                   {72, 3, C(255, 243, 161)}, {72, 4, C(255, 188, 106)}, {72, 5, C(255, 188, 106)},
                   {72, 46, C(185, 113, 31)}, {72, 47, C(185, 113, 31)}, {72, 44, C(225, 153, 71)},
                   {72, 1, kDk}}},
        // Pressed: 223, 223, 216 less round(i / 2) on device row 50 - i; 12.5
        // and 1.5 round to 12 and 2.
        ScaleCase{"Pressed2", 2.0, Look::Pressed, {146, 50},
                  {{6, 25, C(211, 211, 204)}, {6, 10, C(203, 203, 196)}, {6, 47, C(221, 221, 214)},
                   {6, 46, C(221, 221, 214)}, {6, 2, C(199, 199, 192)}, {72, 48, kDk}, {72, 0, kDk}}},
        // One and a half: logical edge e lies at device round(1.5 e), so a
        // line is one or two device pixels; 50 shades over 38 rows.
        ScaleCase{"Normal1_5", 1.5, Look::Normal, {110, 38},
                  {{54, 0, kDk}, {54, 1, kDk}, {54, 2, Grey(252)}, {54, 36, kDk}, {54, 37, kDk},
                   {0, 19, kDk}, {1, 19, kDk}, {2, 19, Grey(230)}, {108, 19, kDk}, {109, 19, kDk},
                   {6, 10, Grey(242)}, {6, 30, Grey(216)}, {1, 1, kFaceC}, {2, 2, C(0, 0, 0)},
                   {107, 35, C(0, 0, 0)}, {109, 37, kFaceC}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ScaledCaption : public ClassicColors {};

// The caption is drawn at the screen's resolution, not enlarged from a
// logical-pixel drawing: many 2 x 2 device blocks with text are not one
// colour.
TEST_F(ScaledCaption, IsNotAnEnlargementAtTwice) {
  if (qGuiApp->devicePixelRatio() != 2.0) GTEST_SKIP() << "needs a screen at ratio 2";
  Host host(StoredSet(1));
  QImage device = host.face();
  device.setDevicePixelRatio(1.0);
  const xpb::Rect r = host.button().CaptionRect();
  int inked = 0;
  int mixed = 0;
  for (int y = 2 * r.top; y < 2 * r.bottom; y += 2) {
    for (int x = 2 * r.left; x < 2 * r.right; x += 2) {
      const std::array<Color, 4> block{xpb::GetPixel(device, x, y), xpb::GetPixel(device, x + 1, y),
                                       xpb::GetPixel(device, x, y + 1), xpb::GetPixel(device, x + 1, y + 1)};
      if (std::find(block.begin(), block.end(), kBlack) == block.end()) continue;
      ++inked;
      mixed += std::any_of(block.begin(), block.end(), [&](Color c) { return c != block[0]; });
    }
  }
  ASSERT_GT(inked, 20);
  EXPECT_GT(mixed * 5, inked) << mixed << " of " << inked << " blocks";
}

// At one and a half the text is there, in the text colour, inside the
// caption's device box.
TEST_F(ScaledCaption, IsDrawnAtOneAndAHalf) {
  if (qGuiApp->devicePixelRatio() != 1.5) GTEST_SKIP() << "needs a screen at ratio 1.5";
  Host host(StoredSet(1));
  QImage device = host.face();
  device.setDevicePixelRatio(1.0);
  const xpb::Rect r = host.button().CaptionRect();
  // Away from the corners' black pixels, every black pixel is text.
  int ink = 0;
  for (int y = 4; y < device.height() - 4; ++y) {
    for (int x = 4; x < device.width() - 4; ++x) {
      if (xpb::GetPixel(device, x, y) != kBlack) continue;
      ++ink;
      EXPECT_GE(x, xpb::RoundHalfEven(r.left * 1.5)) << x << "," << y;
      EXPECT_LT(x, xpb::RoundHalfEven(r.right * 1.5)) << x << "," << y;
      EXPECT_GE(y, xpb::RoundHalfEven(r.top * 1.5)) << x << "," << y;
      EXPECT_LT(y, xpb::RoundHalfEven(r.bottom * 1.5)) << x << "," << y;
    }
  }
  EXPECT_GT(ink, 40);
}

}  // namespace
}  // namespace xpbtest
