// Size, caption and picture layout.
#include "ButtonTesting.h"

#include "widgets/Picture.h"

#include <gtest/gtest.h>

namespace xpbtest {
namespace {

using xpb::Rect;

PropertyBag Captioned(const char* caption) {
  PropertyBag bag;
  bag.SetText("caption", QString::fromUtf8(caption));
  bag.SetInteger("buttonstyle", 3);
  return bag;
}

xpb::PicturePtr Icon(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return xpb::MakeIconPicture(image);
}

class Layout : public ClassicColors {};

TEST_F(Layout, WidthOrHeightBelowTenPixelsComesBackAs150Twips) {
  Host host(StoredSet(1));
  XpB& b = host.button();
  b.resize(5, 25);
  EXPECT_EQ(b.width(), 150 / 15);
  EXPECT_EQ(b.FaceWidth(), 10);
  b.resize(3, 4);
  EXPECT_EQ(b.size(), QSize(10, 10));
  EXPECT_EQ(b.FaceHeight(), 10);
  EXPECT_EQ(b.FocusRect(), (Rect{4, 4, 6, 6}));
  EXPECT_EQ(b.FaceImage().size(), QSize(10, 10));
}

TEST_F(Layout, HiddenButtonAlsoKeepsTheMinimum) {
  XpB b("XpB1");
  b.ReadProperties(Captioned("Go"));
  b.resize(2, 30);
  b.ReadProperties(Captioned("Go"));
  EXPECT_EQ(b.size(), QSize(10, 30));
  EXPECT_EQ(b.FaceWidth(), 10);
}

// CaptionRect left = CL + (CR - CL - w) / 2 rounded half to even.
class CaptionCentring : public ClassicColors,
                        public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CaptionCentring, OddDifferenceRoundsHalfToEven) {
  const auto [difference, left] = GetParam();
  Host host(Captioned("Рассчитать"), {200, 25});
  const int w = host.button().CaptionRect().Width();
  host.button().resize(w + difference + 8, 25);
  const Rect r = host.button().CaptionRect();
  EXPECT_EQ(host.button().ContentRect().left, 4);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.Width(), w);
}

INSTANTIATE_TEST_SUITE_P(Differences, CaptionCentring,
                         ::testing::Values(std::pair{5, 6}, std::pair{7, 8}, std::pair{6, 7},
                                           std::pair{0, 4}));

TEST_F(Layout, LongCaptionWrapsAtBlanksInsideTheContent) {
  Host host(Captioned("Рассчитать стоимость тиража"), {400, 60});
  const int lineHeight = host.button().CaptionRect().Height();
  host.button().resize(90, 60);
  const Rect content = host.button().ContentRect();
  const Rect r = host.button().CaptionRect();
  EXPECT_GE(r.Height(), 2 * lineHeight);
  EXPECT_GE(r.left, content.left);
  EXPECT_LE(r.right, content.right);
}

TEST_F(Layout, OverWideWordIsWiderThanTheContentAndCentredOnIt) {
  Host host(Captioned("Рассчитать"), {30, 25});
  const Rect content = host.button().ContentRect();
  const Rect r = host.button().CaptionRect();
  EXPECT_GT(r.Width(), content.Width());
  EXPECT_LT(r.left, content.left);
  EXPECT_LE(std::abs((r.left + r.right) - (content.left + content.right)), 1);
}

// Picture placement with a caption; pw, ph 16 x 12, gap 4.
class PicturePlacement : public ClassicColors,
                         public ::testing::WithParamInterface<int> {};

TEST_P(PicturePlacement, PictureAndCaptionShareTheContentCentre) {
  const int position = GetParam();
  Host host(Captioned("Go"), {120, 80});
  XpB& b = host.button();
  const int tw = b.CaptionRect().Width();
  const int th = b.CaptionRect().Height();
  b.SetPicturePosition(position);
  b.SetPicture(Icon(16, 12));
  ASSERT_EQ(b.PictureWidth(), 16);
  ASSERT_EQ(b.PictureHeight(), 12);
  const Rect p = b.PictureRect();
  const Rect t = b.CaptionRect();
  const Rect c = b.ContentRect();  // (4, 4, 116, 76): centre 60, 40
  EXPECT_EQ(p.Width(), 16);
  EXPECT_EQ(p.Height(), 12);
  EXPECT_EQ(t.Width(), tw);
  EXPECT_EQ(t.Height(), th);
  const auto centred = [](int low, int high, int size) {
    return xpb::RoundHalfEven((high - low - size) * 0.5 + low);
  };
  switch (position) {
    case 0:
      EXPECT_EQ(p.top, centred(c.top, c.bottom, 12 + 4 + th));
      EXPECT_EQ(t.top, p.bottom + 4);
      EXPECT_EQ(p.left, 52);
      EXPECT_EQ(t.left, centred(c.left, c.right, tw));
      break;
    case 1:
      EXPECT_EQ(p.left, centred(c.left, c.right, 16 + 4 + tw));
      EXPECT_EQ(t.left, p.right + 4);
      EXPECT_EQ(p.top, 34);
      EXPECT_EQ(t.top, centred(c.top, c.bottom, th));
      break;
    case 2:
      EXPECT_EQ(t.left, centred(c.left, c.right, 16 + 4 + tw));
      EXPECT_EQ(p.left, t.right + 4);
      EXPECT_EQ(p.top, 34);
      break;
    case 3:
      EXPECT_EQ(t.top, centred(c.top, c.bottom, 12 + 4 + th));
      EXPECT_EQ(p.top, t.bottom + 4);
      EXPECT_EQ(p.left, 52);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, PicturePlacement, ::testing::Values(0, 1, 2, 3));

TEST_F(Layout, UnknownPositionKeepsThePreviousPictureBox) {
  Host host(Captioned("Go"), {120, 80});
  XpB& b = host.button();
  b.SetPicture(Icon(16, 12));
  b.SetPicturePosition(0);
  const Rect before = b.PictureRect();
  b.SetPicturePosition(5);
  EXPECT_EQ(b.PictureRect(), before);
  // The caption stays where measuring put it: centred on the content.
  const Rect t = b.CaptionRect();
  EXPECT_LE(std::abs((t.top + t.bottom) - 80), 1);
}

TEST_F(Layout, WithoutCaptionThePictureIsCentredWhateverItsPosition) {
  PropertyBag bag = Captioned("");
  bag.SetInteger("picturePosition", 2);
  Host host(bag, {120, 80});
  host.button().SetPicture(Icon(16, 13));
  EXPECT_EQ(host.button().PictureRect(), (Rect{52, 34, 68, 47}));  // 33.5 rounds to 34
}

TEST_F(Layout, BitmapIsDrawnWithoutItsMaskColorAndMovesWhenPressed) {
  PropertyBag bag = Captioned("");
  bag.SetInteger("buttonstyle", 0);
  Host host(bag, {40, 40});
  QImage bitmap(4, 4, QImage::Format_RGB32);
  bitmap.fill(QColor(0, 0, 255));
  bitmap.setPixelColor(0, 0, QColor(255, 0, 255));
  bitmap.setPixelColor(3, 3, QColor(255, 0, 255));
  host.button().SetPicture(xpb::MakeBitmapPicture(bitmap));
  const Rect p = host.button().PictureRect();
  ASSERT_EQ(p, (Rect{18, 18, 22, 22}));
  EXPECT_EQ(host.button().MaskColor(), static_cast<qint32>(Rgb(255, 0, 255)));
  EXPECT_EQ(At(host.face(), 18, 18), C(kFace));
  EXPECT_EQ(At(host.face(), 21, 21), C(kFace));
  EXPECT_EQ(At(host.face(), 19, 18), C(0, 0, 255));

  host.MoveTo({5, 5});
  host.Press({5, 5});
  EXPECT_EQ(At(host.face(), 19, 18), C(kFace));
  EXPECT_EQ(At(host.face(), 20, 19), C(0, 0, 255));
  host.Release({5, 5});

  host.button().SetEnabledCtrl(false);  // greyed: every blue pixel is ink
  EXPECT_EQ(At(host.face(), 19, 18), C(128, 128, 128));
  EXPECT_EQ(At(host.face(), 22, 22), C(kWhite));
}

// Stored picture sizes are any 32-bit values; absurd ones must neither
// overflow the layout arithmetic nor size the scratch surface after them.
TEST_F(Layout, AbsurdStoredPictureSizesLayOutAndDraw) {
  PropertyBag extreme = Captioned("");
  extreme.SetInteger("pictureheight", -2147483631);
  extreme.SetInteger("picturewidth", 2147483647);
  Host host(extreme, {73, 25});
  host.button().SetPicture(nullptr);
  host.button().Refresh();
  EXPECT_EQ(host.button().PictureHeight(), -2147483631);

  PropertyBag huge = Captioned("");
  huge.SetInteger("picturewidth", 100000);
  huge.SetInteger("pictureheight", 100000);
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(QColor(0, 0, 255));
  huge.SetPicture("picture", xpb::MakeBitmapPicture(pixel));
  Host big(huge, {73, 25});
  big.button().Refresh();  // a 100000 x 100000 scratch surface would not fit in memory
  EXPECT_EQ(big.button().PictureWidth(), 100000);
}

}  // namespace
}  // namespace xpbtest
