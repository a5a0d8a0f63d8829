// Properties, the persisted set and accessibility.
#include "ButtonTesting.h"

#include "widgets/Picture.h"

#include <QAccessible>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace xpbtest {
namespace {

class Properties : public ClassicColors {};

TEST(PropertyBagValues, KeysIgnoreCaseAndValuesConvertToTheTypeAsked) {
  PropertyBag bag;
  bag.SetInteger("XPColor_Pressed", 5);
  bag.SetInteger("xpcolor_pressed", 7);  // same key
  bag.SetBoolean("Flag", true);
  bag.SetText("Number", " 12 ");
  bag.SetText("Word", "abc");
  EXPECT_EQ(bag.Keys(), QStringList({"XPColor_Pressed", "Flag", "Number", "Word"}));
  EXPECT_EQ(bag.ReadInteger("XPCOLOR_PRESSED", 0), 7);
  EXPECT_TRUE(bag.ReadBoolean("xpcolor_pressed", false));  // nonzero is true
  EXPECT_EQ(bag.ReadInteger("flag", 0), -1);
  EXPECT_EQ(bag.ReadInteger("number", 0), 12);
  EXPECT_EQ(bag.ReadInteger("word", 42), 42);  // does not convert: default
  EXPECT_EQ(bag.ReadText("missing", "x"), "x");
  EXPECT_EQ(bag.ReadPicture("flag"), nullptr);
}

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
  EXPECT_EQ(b.XPColor_Pressed(), static_cast<qint32>(0x80000014u));
  EXPECT_EQ(b.XPColor_Hover(), static_cast<qint32>(0x80000016u));
  EXPECT_TRUE(b.XPDefaultColors());
  EXPECT_EQ(b.MaskColor(), 0);
  EXPECT_FALSE(b.UseMaskColor());
  // Loading ends with a layout and a redraw.
  EXPECT_EQ(b.FaceImage().size(), QSize(73, 25));

  PropertyBag stored;
  b.WriteProperties(stored);
  EXPECT_TRUE(stored.IsEmpty());
}

struct StoredCase {
  int set;
  QStringList keys;
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << "XpB" << c.set; }
};

class StoredKeys : public ClassicColors, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredKeys, OnlyValuesThatDifferFromTheirDefaultsInTableOrder) {
  const StoredCase& c = GetParam();
  const QString name = QStringLiteral("XpB%1").arg(c.set);
  XpB b(name);
  b.resize(73, 25);
  b.ReadProperties(StoredSet(c.set));
  PropertyBag stored;
  b.WriteProperties(stored);
  EXPECT_EQ(stored.Keys(), c.keys);
  const PropertyBag original = StoredSet(c.set);
  for (const QString& key : c.keys) {
    EXPECT_EQ(stored.ReadInteger(key, 1), original.ReadInteger(key, 1)) << key.toStdString();
  }
  EXPECT_EQ(stored.ReadText("Caption", ""), original.ReadText("caption", "-"));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindowSets, StoredKeys,
    ::testing::Values(StoredCase{1, {"Caption", "ButtonStyle", "XPColor_Pressed", "XPColor_Hover"}},
                      StoredCase{2,
                                 {"Caption", "PicturePosition", "ButtonStyle", "PictureWidth",
                                  "PictureHeight", "ShowFocusRect", "XPColor_Pressed",
                                  "XPColor_Hover", "XPDefaultColors", "MaskColor"}}));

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
  EXPECT_EQ(out.ReadInteger("Enabled", 99), 0);
  EXPECT_EQ(out.ReadInteger("UseMaskColor", 99), 1);
  b.SetUseMaskColor(true);
  b.SetEnabledCtrl(true);
  PropertyBag again;
  b.WriteProperties(again);
  EXPECT_EQ(again.ReadInteger("UseMaskColor", 99), -1);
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
  b.SetPicture(nullptr);
  EXPECT_EQ(b.PictureWidth(), 48);
  b.SetPicture(xpb::MakeEmptyPicture());
  EXPECT_EQ(b.PictureWidth(), 0);
  EXPECT_EQ(b.PictureHeight(), 0);
  // A loaded picture keeps the stored size.
  PropertyBag bag;
  bag.SetPicture("picture", xpb::MakeIconPicture(icon));
  bag.SetInteger("picturewidth", 20);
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
  EXPECT_EQ(b.MaskColor(), static_cast<qint32>(Rgb(10, 20, 30)));
  PropertyBag out;
  b.WriteProperties(out);
  EXPECT_EQ(out.ReadInteger("MaskColor", 0), static_cast<qint32>(Rgb(10, 20, 30)));
  EXPECT_NE(out.ReadPicture("Picture"), nullptr);
}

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
  host.button().SetEnabledCtrl(false);
  EXPECT_EQ(host.button().Pressed(), 0);
  EXPECT_EQ(host.button().Focused(), 0);
  EXPECT_EQ(host.button().MouseInside(), 0);
  EXPECT_EQ(At(host.face(), 2, 12), C(231, 231, 224));
  host.button().SetEnabledCtrl(true);
  EXPECT_EQ(host.button().Pressed(), 0);
  EXPECT_EQ(At(host.face(), 1, 12), C(231, 231, 231));  // gradient, no ring
  host.Release({36, 12});
}

TEST_F(Properties, AssistiveTechnologySeesAPushButton) {
  XpB b("XpB1");
  QSignalSpy clicks(&b, &XpB::Click);
  b.SetCaption(QString::fromUtf8("&Рассчитать && печать"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8("Рассчитать & печать"));
  ASSERT_NE(a->actionInterface(), nullptr);
  EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(a->state().focusable);
}

}  // namespace
}  // namespace xpbtest
