// The window keeps its light make-up on a dark desktop: the same pixels as on
// a desktop without a theme, its lists' drop-downs included, while dialogs
// follow the desktop.
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "ui/ClassicPalette.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/DarkDesktop.h"
#include "ui/tests/Fakes.h"

namespace ui {
namespace {

using testing::DarkDesktop;

// Renders the widget without needing it on the screen. The fixed 32-bit format lets two grabs be
// compared pixel by pixel whatever format the pixmaps had.
QImage Grab(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The palette belongs to the whole application, so a test that darkens it would affect the tests
// after it unless it is put back.
class ClassicLookTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so an early exit doesn't leave the dark palette behind.
  void TearDown() override { QApplication::setPalette(desktop_); }
  // Read while the fixture is constructed, before the test body can change the palette.
  const QPalette desktop_ = QApplication::palette();
};

TEST_F(ClassicLookTest, OnADarkDesktopTheWindowIsDrawnPixelForPixelAsOnTheDefaultOne) {
  testing::FakeDesktop lightDesktop;
  Form1 light(lightDesktop.services);
  // Must be taken before the palette changes, as this is the picture the dark desktop's window is
  // measured against.
  const QImage expected = Grab(light);

  // Set before the second form is built, so that the form starts its life on a dark desktop.
  QApplication::setPalette(DarkDesktop());
  testing::FakeDesktop darkDesktop;
  Form1 dark(darkDesktop.services);
  const QImage shown = Grab(dark);
  // Stops the test on a mismatch, because the loop below reads both images at the same coordinates
  // and would run outside a smaller one.
  ASSERT_EQ(shown.size(), expected.size());
  // Each unequal pair adds 1, so a failure tells how many pixels are off.
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // A window made before the desktop turned dark stays as it was.
  EXPECT_EQ(Grab(light), expected);

  // Read off the classic scheme: grey face, black captions, pink derived box, white list.
  EXPECT_EQ(shown.pixelColor(640, 10), QColor(239, 239, 239));
  EXPECT_EQ(dark.palette().color(QPalette::ButtonText), QColor(0, 0, 0));
  EXPECT_EQ(dark.Text5->palette().color(QPalette::Disabled, QPalette::Base), QColor(255, 192, 192));
  EXPECT_EQ(dark.Text1->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(dark.Text1->palette().color(QPalette::Text), QColor(0, 0, 0));
}

TEST_F(ClassicLookTest, OnADarkDesktopTheListsDropDownsStayLightAndDialogsTurnDark) {
  QApplication::setPalette(DarkDesktop());
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  testing::ShowActive(form);
  for (PickCombo* list : {form.Combo1, form.Combo2, form.Combo3, form.Combo4, form.Combo5}) {
    // Each drop-down is opened first, so its palette is read in the state the user sees.
    list->showPopup();
    const QPalette popup = list->view()->palette();
    EXPECT_EQ(popup.color(QPalette::Base), QColor(255, 255, 255)) << list->objectName().toStdString();
    EXPECT_EQ(popup.color(QPalette::Text), QColor(0, 0, 0)) << list->objectName().toStdString();
    list->hidePopup();
  }
  // The form is the parent, yet the box is a window of its own and has to take the desktop's
  // colours instead of the form's light ones.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Расчет"), QStringLiteral("Текст"), QMessageBox::Ok, &form);
  EXPECT_EQ(box.palette().color(QPalette::Window), QColor(50, 50, 50));
  EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(240, 240, 240));
}

// Made on a dark desktop, the window holds Qt's light palette (as it was
// before the desktop turned dark) in every group and role: also inactive, as
// the window is while a message box has the focus.
TEST_F(ClassicLookTest, OnADarkDesktopEveryRoleOfTheWindowIsTheLightOneInEveryGroup) {
  QApplication::setPalette(DarkDesktop());
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  const QPalette shown = form.palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto colorRole = static_cast<QPalette::ColorRole>(role);
      // Compared as 8-bit colours: Qt derives some of its own at 16 bits.
      EXPECT_EQ(shown.color(group, colorRole).rgba(), desktop_.color(group, colorRole).rgba())
          << "group " << int(group) << ", role " << role;
    }
  }
}

TEST(ClassicPalette, IsTheLightSchemeInEveryGroupAndInactiveAsActive) {
  const QPalette classic = ClassicPalette();
  struct Expected {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor colour;
  };
  // Inactive rows repeat the active values, so the window doesn't change colour when it loses
  // focus. A disabled box takes the window's grey, 239, as its base.
  const Expected kCases[] = {
      {QPalette::Active, QPalette::Window, {239, 239, 239}},       {QPalette::Active, QPalette::Button, {239, 239, 239}},
      {QPalette::Active, QPalette::WindowText, {0, 0, 0}},         {QPalette::Active, QPalette::Base, {255, 255, 255}},
      {QPalette::Active, QPalette::Dark, {159, 159, 159}},         {QPalette::Active, QPalette::Shadow, {118, 118, 118}},
      {QPalette::Active, QPalette::Highlight, {48, 140, 198}},     {QPalette::Disabled, QPalette::Text, {190, 190, 190}},
      {QPalette::Disabled, QPalette::Base, {239, 239, 239}},       {QPalette::Disabled, QPalette::Highlight, {145, 145, 145}},
      {QPalette::Inactive, QPalette::Highlight, {48, 140, 198}},   {QPalette::Inactive, QPalette::Text, {0, 0, 0}},
      {QPalette::Active, QPalette::PlaceholderText, QColor(0, 0, 0, 128)},
  };
  // On failure the group and role are printed as their enum numbers.
  for (const Expected& c : kCases)
    EXPECT_EQ(classic.color(c.group, c.role), c.colour) << int(c.group) << " " << int(c.role);
}

}  // namespace
}  // namespace ui
