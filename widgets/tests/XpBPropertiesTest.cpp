// Properties, the persisted set and accessibility.
#include "ButtonTesting.h"

#include "testsupport/CaseName.h"
#include "widgets/Picture.h"

#include <QAccessible>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace xpbtest {
namespace {

// Passes button properties through a full circle: values enter by ReadProperties or a setter, are
// checked through the getters, and leave again by WriteProperties, which omits what equals its
// default. The bag's own key matching and conversions are tested on their own, because the round
// trips depend on them. Tests that sample pixels put the button in a Host and move or press the
// mouse there; the rest construct the widget directly and mostly size it before loading. Four
// tables feed one test body each: stored keys, integer texts, setter redraws and mask colours.
class Properties : public ClassicColors {};

TEST(PropertyBagValues, KeysIgnoreCaseAndValuesConvertToTheTypeAsked) {
  PropertyBag bag;
  // The first spelling and position of a key stay while the later value wins, so Keys() lists
  // XPColor_Pressed once, at the front, and reading it gives 7.
  bag.SetInteger("XPColor_Pressed", 5);
  bag.SetInteger("xpcolor_pressed", 7);  // same key
  bag.SetBoolean("Flag", true);
  bag.SetText("Number", " 12 ");
  bag.SetText("Word", "abc");
  EXPECT_EQ(bag.Keys(), QStringList({"XPColor_Pressed", "Flag", "Number", "Word"}));
  EXPECT_EQ(bag.ReadInteger("XPCOLOR_PRESSED", 0), 7);
  EXPECT_TRUE(bag.ReadBoolean("xpcolor_pressed", false));  // nonzero is true
  // True converts to -1, not 1, the same form the button writes for a flag set through its setter.
  EXPECT_EQ(bag.ReadInteger("flag", 0), -1);
  EXPECT_EQ(bag.ReadInteger("number", 0), 12);
  EXPECT_EQ(bag.ReadInteger("word", 42), 42);  // does not convert: default
  EXPECT_EQ(bag.ReadText("missing", "x"), "x");
  // A key that holds some other kind of value reads as a null picture instead of failing.
  EXPECT_EQ(bag.ReadPicture("flag"), nullptr);
}

// Without ReadProperties no defaults apply: style and position are 0 here, but 2 and 1 after an
// empty set is loaded. The focus policy is the exception, as the constructor alone already
// provides it.
TEST_F(Properties, NeverStoredButtonKeepsTheZeroState) {
  XpB b("XpB9");
  EXPECT_EQ(b.Caption(), "");
  EXPECT_EQ(b.ButtonStyle(), 0);
  EXPECT_EQ(b.PicturePosition(), 0);
  EXPECT_EQ(b.XPColor_Hover(), 0);
  EXPECT_FALSE(b.ShowFocusRect());
  EXPECT_FALSE(b.XPDefaultColors());
  EXPECT_FALSE(b.UseMaskColor());
  EXPECT_EQ(b.PictureWidth(), 0);
  EXPECT_EQ(b.Picture(), nullptr);
  EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
}

// Every read from an empty bag falls back to its default. The caption's default is the name given
// to the constructor, hence "XpB7".
TEST_F(Properties, EmptySetLoadsTheDefaults) {
  XpB b("XpB7");
  b.resize(73, 25);
  b.ReadProperties(PropertyBag{});
  EXPECT_EQ(b.Caption(), "XpB7");
  EXPECT_EQ(b.PicturePosition(), 1);
  EXPECT_EQ(b.ButtonStyle(), 2);
  EXPECT_EQ(b.Picture(), nullptr);
  EXPECT_EQ(b.PictureWidth(), 32);
  EXPECT_EQ(b.PictureHeight(), 32);
  EXPECT_TRUE(b.EnabledCtrl());
  EXPECT_TRUE(b.ShowFocusRect());
  // Written unsigned and cast, because the high bit that marks a system colour makes the signed
  // 32-bit value negative.
  EXPECT_EQ(b.XPColor_Pressed(), static_cast<qint32>(0x80000014u));
  EXPECT_EQ(b.XPColor_Hover(), static_cast<qint32>(0x80000016u));
  EXPECT_TRUE(b.XPDefaultColors());
  EXPECT_EQ(b.MaskColor(), 0);
  EXPECT_FALSE(b.UseMaskColor());
  // Loading ends with a layout and a redraw.
  EXPECT_EQ(b.FaceImage().size(), QSize(73, 25));

  PropertyBag stored;
  // All values are still at their defaults, the caption included since it equals the name, so
  // nothing is written.
  b.WriteProperties(stored);
  EXPECT_TRUE(stored.IsEmpty());
}

// The set number selects both the StoredSet and the button's name; keys are the ones expected
// back, in the order they are written.
struct StoredCase {
  int set;
  QStringList keys;
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << "XpB" << c.set; }
};

class StoredKeys : public ClassicColors, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredKeys, OnlyValuesThatDifferFromTheirDefaultsInTableOrder) {
  const StoredCase& c = GetParam();
  // The name has to match the set, because it is the caption's default and decides whether Caption
  // is written.
  const QString name = QStringLiteral("XpB%1").arg(c.set);
  XpB b(name);
  b.resize(73, 25);
  b.ReadProperties(StoredSet(c.set));
  PropertyBag stored;
  b.WriteProperties(stored);
  EXPECT_EQ(stored.Keys(), c.keys);
  const PropertyBag original = StoredSet(c.set);
  for (const QString& key : c.keys) {
    // Both reads share the fallback 1, so text that is no number compares equal here; the caption
    // gets its own comparison as text below.
    EXPECT_EQ(stored.ReadInteger(key, 1), original.ReadInteger(key, 1)) << key.toStdString();
  }
  // The fallbacks differ on purpose: a caption missing from both bags would compare "" with "-"
  // and fail.
  EXPECT_EQ(stored.ReadText("Caption", ""), original.ReadText("caption", "-"));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindowSets, StoredKeys,
    ::testing::Values(StoredCase{1, {"Caption", "ButtonStyle", "XPColor_Pressed", "XPColor_Hover"}},
                      StoredCase{2,
                                 {"Caption", "PicturePosition", "ButtonStyle", "PictureWidth",
                                  "PictureHeight", "ShowFocusRect", "XPColor_Pressed",
                                  "XPColor_Hover", "XPDefaultColors", "MaskColor"}}),
    [](const auto& info) { return "XpB" + std::to_string(info.param.set); });

TEST_F(Properties, StoredBooleansAreMinusOneAndZero) {
  XpB b("XpB1");
  PropertyBag in;
  in.SetInteger("enabled", 0);
  in.SetInteger("usemaskcolor", 1);  // any nonzero is true, held as given
  b.ReadProperties(in);
  EXPECT_FALSE(b.EnabledCtrl());
  EXPECT_TRUE(b.UseMaskColor());
  PropertyBag out;
  b.WriteProperties(out);
  // The fallback 99 tells a stored 0 from a key that was left out.
  EXPECT_EQ(out.ReadInteger("Enabled", 99), 0);
  EXPECT_EQ(out.ReadInteger("UseMaskColor", 99), 1);
  // The flag is already true but held as 1; the setter replaces that with -1, which the second
  // write shows.
  b.SetUseMaskColor(true);
  b.SetEnabledCtrl(true);
  PropertyBag again;
  b.WriteProperties(again);
  EXPECT_EQ(again.ReadInteger("UseMaskColor", 99), -1);
  // True is the default of Enabled, so setting it back removes the key from the written set.
  EXPECT_FALSE(again.Contains("Enabled"));
}

TEST_F(Properties, PictureSizeComesFromThePictureAndANullPictureKeepsIt) {
  XpB b("XpB1");
  b.resize(73, 73);
  QImage icon(48, 48, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  b.SetPicture(xpb::MakeIconPicture(icon));
  EXPECT_EQ(b.PictureWidth(), 48);
  EXPECT_EQ(b.PictureHeight(), 48);
  // Null means no picture to measure, so 48 x 48 stays. The empty picture below is an object with
  // a size of its own, and its 0 x 0 is taken over.
  b.SetPicture(nullptr);
  EXPECT_EQ(b.PictureWidth(), 48);
  b.SetPicture(xpb::MakeEmptyPicture());
  EXPECT_EQ(b.PictureWidth(), 0);
  EXPECT_EQ(b.PictureHeight(), 0);
  // A loaded picture keeps the stored size.
  PropertyBag bag;
  bag.SetPicture("picture", xpb::MakeIconPicture(icon));
  bag.SetInteger("picturewidth", 20);
  // The bag's sizes win over the icon's 48 x 48: the width is the stored 20, and the height, which
  // is not stored, becomes the default 32 rather than 48.
  b.ReadProperties(bag);
  EXPECT_EQ(b.PictureWidth(), 20);
  EXPECT_EQ(b.PictureHeight(), 32);
}

TEST_F(Properties, MaskColorTakenFromTheBitmapIsStored) {
  XpB b("XpB1");
  b.resize(73, 25);
  b.ReadProperties(PropertyBag{});
  QImage bitmap(8, 8, QImage::Format_RGB32);
  bitmap.fill(QColor(10, 20, 30));
  b.SetPicture(xpb::MakeBitmapPicture(bitmap));
  // UseMaskColor is off after loading the defaults, so the redraw inside SetPicture takes the
  // top-left pixel. That differs from the default 0, which is why MaskColor is written below.
  EXPECT_EQ(b.MaskColor(), static_cast<qint32>(Rgb(10, 20, 30)));
  PropertyBag out;
  b.WriteProperties(out);
  EXPECT_EQ(out.ReadInteger("MaskColor", 0), static_cast<qint32>(Rgb(10, 20, 30)));
  EXPECT_NE(out.ReadPicture("Picture"), nullptr);
}

// The key is the letter after a single ampersand, in lower case. A doubled ampersand is a literal
// one, so the second caption also clears the key left by the first.
TEST_F(Properties, CaptionSetsTheAccessKey) {
  XpB b("XpB1");
  b.SetCaption(QString::fromUtf8("&Да"));
  EXPECT_EQ(b.AccessKey(), QString::fromUtf8("д"));
  b.SetCaption("A&&B");
  EXPECT_EQ(b.AccessKey(), "");
}

TEST_F(Properties, EnablingClearsTheFlagsAndShowsTheNormalLook) {
  Host host(StoredSet(1));
  host.MoveTo({36, 12});
  host.Press({36, 12});
  ASSERT_EQ(host.button().Pressed(), 1);
  // The mouse button is still held and the pointer still inside, yet disabling resets all three
  // flags at once.
  host.button().SetEnabledCtrl(false);
  EXPECT_EQ(host.button().Pressed(), 0);
  EXPECT_EQ(host.button().Focused(), 0);
  EXPECT_EQ(host.button().MouseInside(), 0);
  EXPECT_EQ(At(host.face(), 2, 12), C(231, 231, 224));
  // Enabling must not pick up the held press or the hover again; the button looks untouched until
  // new input arrives.
  host.button().SetEnabledCtrl(true);
  EXPECT_EQ(host.button().Pressed(), 0);
  EXPECT_EQ(At(host.face(), 1, 12), C(231, 231, 231));  // gradient, no ring
  // Ends the press started above, so that no mouse button stays down after the test.
  host.Release({36, 12});
}

TEST_F(Properties, AssistiveTechnologySeesAPushButton) {
  XpB b("XpB1");
  QSignalSpy clicks(&b, &XpB::Click);
  b.SetCaption(QString::fromUtf8("&Рассчитать && печать"));
  // Qt's accessibility cache owns the interface, so the test does not delete it.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  // The access-key mark is dropped and the doubled ampersand becomes one, so a screen reader gets
  // the caption as it is drawn.
  EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8("Рассчитать & печать"));
  ASSERT_NE(a->actionInterface(), nullptr);
  EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // The press action has to raise Click exactly once, with no mouse or key event involved.
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(a->state().focusable);
}

// Stored texts read into integers: the nearest whole number, an exact half
// to the even neighbour; beyond 32 bits, or not a number, the default (99).
struct IntegerTextCase {
  const char* text;
  qint32 value;
};

// Named by its fields: gtest would otherwise print the case's raw bytes,
// padding included, which memcheck reports as uninitialised.
void PrintTo(const IntegerTextCase& c, std::ostream* os) { *os << '"' << c.text << "\" -> " << c.value; }

class IntegerText : public ::testing::TestWithParam<IntegerTextCase> {};

TEST_P(IntegerText, RoundsHalfToEven) {
  PropertyBag bag;
  bag.SetText("n", QString::fromLatin1(GetParam().text));
  EXPECT_EQ(bag.ReadInteger("N", 99), GetParam().value);
}

// Rounding comes before the range check: -2147483648.5 goes to the even -2147483648 and fits,
// while 2147483647.5 goes to 2147483648 and gives the default. The lowest value is spelled
// -2147483647 - 1 because 2147483648 does not fit an int literal. A comma is no decimal point, so
// "2,5" gives 99.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerText,
    ::testing::Values(IntegerTextCase{"2.5", 2}, IntegerTextCase{"3.5", 4}, IntegerTextCase{"0.5", 0},
                      IntegerTextCase{"1.5", 2}, IntegerTextCase{"-2.5", -2}, IntegerTextCase{"-3.5", -4},
                      IntegerTextCase{"2.5000001", 3}, IntegerTextCase{" 7 ", 7}, IntegerTextCase{"1e2", 100},
                      IntegerTextCase{"2147483647", 2147483647}, IntegerTextCase{"2147483646.5", 2147483646},
                      IntegerTextCase{"2147483647.5", 99}, IntegerTextCase{"2147483648", 99},
                      IntegerTextCase{"-2147483648.5", -2147483647 - 1}, IntegerTextCase{"-2147483649", 99},
                      IntegerTextCase{"2,5", 99}, IntegerTextCase{"", 99}, IntegerTextCase{"x1", 99}),
    [](const auto& info) { return "Text" + testsupport::CaseName(info.param.text); });

// The same rounding must hold on the way through ReadProperties: 40.5 gives 40 but 41.5 gives 42,
// and 255.5 goes up to the even 256. Flags accept a number or the word "False".
TEST_F(Properties, StoredTextsReachTheButtonRounded) {
  XpB b("XpB1");
  b.resize(120, 80);
  PropertyBag bag;
  bag.SetText("buttonstyle", "2.5");
  bag.SetText("picturewidth", "40.5");
  bag.SetText("pictureheight", "41.5");
  bag.SetText("maskcolor", "255.5");
  bag.SetText("showfocusrect", "0");
  bag.SetText("xpdefaultcolors", "False");
  bag.SetText("enabled", "0.4");  // 0: disabled
  b.ReadProperties(bag);
  EXPECT_EQ(b.ButtonStyle(), 2);
  EXPECT_EQ(b.PictureWidth(), 40);
  EXPECT_EQ(b.PictureHeight(), 42);
  EXPECT_EQ(b.MaskColor(), 256);
  EXPECT_FALSE(b.ShowFocusRect());
  EXPECT_FALSE(b.XPDefaultColors());
  EXPECT_FALSE(b.EnabledCtrl());
}

// Which setters redraw at once, and which only store for the next redraw.
struct SetterCase {
  const char* name;
  std::function<void(XpB&)> set;
  // Exact growth of RedrawCount(), so drawing twice for one call fails as well.
  int redraws;
  friend void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }
};

class Setters : public ClassicColors, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, RedrawOnlyWhereTheyShould) {
  XpB b("XpB1");
  b.resize(73, 25);
  b.ReadProperties(StoredSet(1));
  // Taken after loading, because loading redraws too and must not be counted.
  const int before = b.RedrawCount();
  GetParam().set(b);
  EXPECT_EQ(b.RedrawCount() - before, GetParam().redraws);
}

xpb::PicturePtr SmallIcon() {
  QImage icon(8, 8, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  return xpb::MakeIconPicture(icon);
}

// Setting a null picture still redraws, although it keeps the size. The last three entries expect
// 0: a new pressed or hover colour is not visible until something else redraws, such as Refresh().
INSTANTIATE_TEST_SUITE_P(
    AllSetters, Setters,
    ::testing::Values(SetterCase{"EnabledCtrl", [](XpB& b) { b.SetEnabledCtrl(false); }, 1},
                      SetterCase{"ShowFocusRect", [](XpB& b) { b.SetShowFocusRect(false); }, 1},
                      SetterCase{"Caption", [](XpB& b) { b.SetCaption("&Go"); }, 1},
                      SetterCase{"ButtonStyle", [](XpB& b) { b.SetButtonStyle(0); }, 1},
                      SetterCase{"PicturePosition", [](XpB& b) { b.SetPicturePosition(3); }, 1},
                      SetterCase{"Picture", [](XpB& b) { b.SetPicture(SmallIcon()); }, 1},
                      SetterCase{"NullPicture", [](XpB& b) { b.SetPicture(nullptr); }, 1},
                      SetterCase{"MaskColor", [](XpB& b) { b.SetMaskColor(255); }, 1},
                      SetterCase{"UseMaskColor", [](XpB& b) { b.SetUseMaskColor(true); }, 1},
                      SetterCase{"Refresh", [](XpB& b) { b.Refresh(); }, 1},
                      SetterCase{"XPColor_Pressed", [](XpB& b) { b.SetXPColor_Pressed(255); }, 0},
                      SetterCase{"XPColor_Hover", [](XpB& b) { b.SetXPColor_Hover(255); }, 0},
                      SetterCase{"XPDefaultColors", [](XpB& b) { b.SetXPDefaultColors(false); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4 x 4 bitmap, blue with magenta at its top-left and bottom-right corners
// and white at (2, 2), on a 40 x 40 standard button: the picture sits at
// (18, 18). Pixels of the mask colour leave the face showing.
struct MaskCase {
  const char* name;
  // An integer rather than a bool, so that 1 and -1 can both be loaded as given.
  qint32 useMaskColor;
  // Red is in the low byte, so 0x00FF0000 is blue and leaves out the bitmap's body.
  qint32 maskColor;
  bool enabled;
  bool icon;
  // What MaskColor() reports after drawing: the loaded value, or the top-left pixel where that was
  // taken instead.
  qint32 maskAfter;
  Shown topLeft, body, white, bottomRight;  // face at (18,18), (19,18), (20,20), (21,21)
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
};

class MaskPath : public ClassicColors, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskPath, MaskColorDecidesWhatIsLeftOut) {
  const MaskCase& c = GetParam();
  PropertyBag bag;
  bag.SetText("caption", "");
  bag.SetInteger("buttonstyle", 0);
  bag.SetInteger("usemaskcolor", c.useMaskColor);
  bag.SetInteger("maskcolor", c.maskColor);
  bag.SetBoolean("enabled", c.enabled);
  Host host(bag, {40, 40});
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  image.setPixelColor(0, 0, QColor(255, 0, 255));
  image.setPixelColor(3, 3, QColor(255, 0, 255));
  image.setPixelColor(2, 2, QColor(255, 255, 255));
  host.button().SetPicture(c.icon ? xpb::MakeIconPicture(image) : xpb::MakeBitmapPicture(image));
  // Centred without a caption: (40 - 4) / 2 = 18. The sample points below rest on this, (20, 20)
  // being the bitmap's white pixel (2, 2).
  ASSERT_EQ(host.button().PictureRect(), (xpb::Rect{18, 18, 22, 22}));
  // SetPicture has drawn already; a further redraw must give the same mask colour and pixels.
  host.button().Refresh();
  EXPECT_EQ(host.button().MaskColor(), c.maskAfter);
  const QImage& f = host.face();
  EXPECT_EQ(At(f, 18, 18), c.topLeft);
  EXPECT_EQ(At(f, 19, 18), c.body);
  EXPECT_EQ(At(f, 20, 20), c.white);
  EXPECT_EQ(At(f, 21, 21), c.bottomRight);
}

const Shown kMagenta = C(255, 0, 255);
const Shown kBlue = C(0, 0, 255);
// Expected where a pixel is left out and the button face shows through.
const Shown kFaceShown = C(kFace);
const Shown kWhiteShown = C(kWhite);
const Shown kShadow = C(128, 128, 128);

INSTANTIATE_TEST_SUITE_P(
    Pictures, MaskPath,
    ::testing::Values(
        // Taken from the top-left pixel at each enabled redraw.
        MaskCase{"FromTopLeft", 0, 0x123456, true, false, 0x00FF00FF, kFaceShown, kBlue, kWhiteShown, kFaceShown},
        // As set: an RGB colour, or a system colour (window, white here).
        MaskCase{"AsSetRgb", -1, 0x00FF0000, true, false, 0x00FF0000, kMagenta, kFaceShown, kWhiteShown,
                 kMagenta},
        MaskCase{"AsSetSystem", -1, static_cast<qint32>(0x80000005u), true, false,
                 static_cast<qint32>(0x80000005u), kMagenta, kBlue, kFaceShown, kMagenta},
        // Held as given: any nonzero value uses the colour as set.
        MaskCase{"NonzeroUse", 1, 0x00FF0000, true, false, 0x00FF0000, kMagenta, kFaceShown, kWhiteShown,
                 kMagenta},
        // A disabled redraw greys the bitmap and keeps the mask colour: its
        // white is no ink, so (20, 20) shows the highlight copy of (1, 1).
        MaskCase{"DisabledKeepsIt", 0, 0x123456, false, false, 0x123456, kShadow, kShadow, kWhiteShown, kShadow},
        // Icons bring their own transparency.
        MaskCase{"IconKeepsIt", 0, 0x123456, true, true, 0x123456, kMagenta, kBlue, kWhiteShown, kMagenta}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xpbtest
