// The window on desktops other than the plain one, as their users see it on a
// real X display: GNOME's dark theme through Qt's GTK theme plug-in, and a
// 200 % scale on a 1280 x 1024 screen, where the window is larger than the
// screen.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/window/DesktopSession.h"
#include "e2e/window/DesktopTest.h"
#include "e2e/window/SheetChecks.h"
#include "testsupport/Files.h"
#include "ui/Settings.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;

const QString kProgramClass = u"^newspaper-cost$"_s;
using Variables = std::vector<std::pair<QString, QString>>;

class DesktopLook : public e2e::DesktopTest {
 protected:
  DesktopLook() : DesktopTest({{"import", "imagemagick"}}) {}

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(e2e::MakeFolders(root_, {"shots"}, {}));
    CopyProgram();
  }

  // Starts the program with `variables` added to a plain desktop's environment
  // and waits for its window.
  void Start(const Variables& variables) {
    QProcessEnvironment env = PlainEnvironment();
    for (const auto& [name, value] : variables) env.insert(name, value);
    StartProgram(ProgramCopy(), {}, env);
  }

  // A screenshot of `window` once two in a row are the same (the last repaint
  // has reached the screen).
  QImage SettledShot(const QString& step, const QString& window) {
    const QString path = root_ + u"/shots/"_s + QString::number(++shots_) + u".png"_s;
    QImage last;
    QImage shot;
    e2e::WaitUntil(Scaled(10s), [&] {
      QThread::msleep(150);
      desktop_->Screenshot(step, window, path);
      shot = QImage(path).convertToFormat(QImage::Format_RGB32);
      const bool settled = !shot.isNull() && shot == last;
      last = shot;
      return settled;
    });
    if (shot.isNull()) FailStep(step, u"no screenshot"_s);
    return shot;
  }

  int shots_ = 0;
};

// ---------------------------------------------------------------- dark desktop

// What a user sees of the window at 100 %: the window with the focus on
// «Сайт» (no blinking caret), the production list opened, and a message box.
struct Looks {
  QImage window, dropDown, messageBox;
};

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

class DarkDesktop : public DesktopLook {
 protected:
  Looks Look(const Variables& variables) {
    Start(variables);
    Looks looks;
    desktop_->MoveTo(u"move the pointer off the window"_s, {2, 2});
    desktop_->Focus(u"give the window the keyboard"_s, window_);
    desktop_->Key(u"Shift+Tab from the first box to «Сайт»"_s, {u"shift+Tab"_s});
    looks.window = SettledShot(u"screenshot of the window"_s, window_);

    // The production list («Произ-во», Combo2: 945, 945, 1485, 315 twips) by its arrow.
    const QPoint arrow = Origin() + QPoint((945 + 1485) / 15 - 8, (945 + 315 / 2) / 15);
    QStringList before = desktop_->VisibleWindowsOfClass(kProgramClass);
    desktop_->ClickAt(u"open the production list"_s, arrow);
    const QString dropDown = desktop_->WaitForNewWindow(u"the drop-down opens"_s, kProgramClass, before, Scaled(5s),
                                                        [] {});
    desktop_->MoveTo(u"move the pointer off the drop-down"_s, {2, 2});
    looks.dropDown = SettledShot(u"screenshot of the drop-down"_s, dropDown);
    desktop_->Key(u"close the drop-down"_s, {u"Escape"_s});
    desktop_->WaitUntilGone(u"the drop-down closes"_s, dropDown, kProgramClass, Scaled(5s), [] {});

    // Letters in «Тираж от» and Enter: the window answers with a message box.
    desktop_->ClickAt(u"click «Тираж от»"_s, Origin() + QPoint((945 + 1095 / 2) / 15, (90 + 285 / 2) / 15));
    desktop_->Key(u"select the text"_s, {u"ctrl+a"_s});
    desktop_->Type(u"type letters"_s, u"abc"_s);
    before = desktop_->VisibleWindowsOfClass(kProgramClass);
    desktop_->Key(u"Enter calculates"_s, {u"Return"_s});
    const QString box = desktop_->WaitForNewWindow(u"a message box appears"_s, kProgramClass, before, Scaled(10s),
                                                   [] {});
    looks.messageBox = SettledShot(u"screenshot of the message box"_s, box);
    StopProgram();
    return looks;
  }
};

TEST_F(DarkDesktop, TheWindowAndItsListsLookAsOnThePlainDesktopWhileTheMessagesTurnDark) {
  const QString plugin =
      QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platformthemes/libqgtk3.so"_s;
  if (!QFile::exists(plugin))
    GTEST_SKIP() << plugin.toStdString() << " is missing (Debian package qt6-gtk-platformtheme)";
  const Looks plain = Look({});
  const Looks dark = Look({{u"QT_QPA_PLATFORMTHEME"_s, u"gtk3"_s}, {u"GTK_THEME"_s, u"Adwaita:dark"_s}});

  EXPECT_EQ(plain.window.size(), QSize(652, 574));
  EXPECT_EQ(DifferingPixels(dark.window, plain.window), 0) << "the window";
  EXPECT_EQ(DifferingPixels(dark.dropDown, plain.dropDown), 0) << "the production list's drop-down";
  // The theme plug-in was loaded and took effect: the message box, a dialog
  // of the desktop's, is dark there and light on the plain desktop.
  const QPoint corner(3, 3);
  EXPECT_LT(dark.messageBox.pixelColor(corner).lightness(), 100) << "the dark desktop's message box";
  EXPECT_GT(plain.messageBox.pixelColor(corner).lightness(), 200) << "the plain desktop's message box";
}

// ---------------------------------------------------------------- 200 %

constexpr int kScale = 2;
constexpr QSize kScreen(1280, 1024);  // VirtualDisplay's

// The peach panel behind the page diagram (Label42: 3420, 1395, 5505, 6720
// twips), in the window's device pixels; its left and top edges, in view
// however far the window is scrolled, tell how far it is.
constexpr int kPanelLeft = 3420 / 15 * kScale;
constexpr int kPanelTop = 1395 / 15 * kScale;
const QRgb kPeach = qRgb(255, 224, 192);

class ScaledScreen : public DesktopLook {
 protected:
  // Where the window's own (0, 0) lies in a screenshot of its frame.
  QPoint ScrolledCorner(const QImage& shot) {
    const int row = shot.height() / 2;
    int left = 0;
    while (left < shot.width() && shot.pixel(left, row) != kPeach) ++left;
    if (left == shot.width()) FailStep(u"find the page diagram"_s, u"no panel on the middle row"_s);
    const int column = left + 4;
    int top = row;
    while (top > 0 && shot.pixel(column, top - 1) == kPeach) --top;
    return {left - kPanelLeft, top - kPanelTop};
  }

  // Clicks the middle of a button (left, top, width, height in twips) as the
  // frame shows it now; the point must be on the screen.
  void ClickButton(const QString& name, int left, int top, int width, int height) {
    const QImage shot = SettledShot(u"screenshot with "_s + name + u" focused"_s, window_);
    const QPoint corner = ScrolledCorner(shot);
    const QPoint centre = corner + QPoint((2 * left + width) * kScale / 30, (2 * top + height) * kScale / 30);
    ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(centre)) << name.toStdString() << " is out of view";
    desktop_->ClickAt(u"click "_s + name, Origin() + centre);
  }
};

TEST_F(ScaledScreen, AtTwiceTheScaleTheWindowFillsTheScreenAndTabBringsTheBottomRowWithinReach) {
  Start({{u"QT_SCALE_FACTOR"_s, QString::number(kScale)}});
  // 1304 x 1148 device pixels do not fit: the frame takes the whole screen.
  EXPECT_EQ(Origin(), QPoint(0, 0));
  EXPECT_EQ(QSize(geometry_.width, geometry_.height), kScreen);

  desktop_->MoveTo(u"move the pointer to the corner"_s, {2, 2});
  desktop_->Focus(u"give the window the keyboard"_s, window_);
  const QImage start = SettledShot(u"screenshot at start"_s, window_);
  EXPECT_EQ(ScrolledCorner(start), QPoint(0, 0)) << "shown from its top left corner";

  // Text1 has the focus; ten Tabs land on «Письмо» (XpB2), one more on «Сайт».
  desktop_->Key(u"ten Tabs"_s, QStringList(10, u"Tab"_s));
  ClickButton(u"«Письмо»"_s, 6795, 8190, 1050, 330);
  auto calls = WaitForOpenerCalls(u"the letter reaches the opener"_s, 1);
  EXPECT_TRUE(calls[0].value(0).startsWith(u"mailto:"_s)) << calls[0].join(u' ').toStdString();

  desktop_->Key(u"Tab to «Сайт»"_s, {u"Tab"_s});
  ClickButton(u"«Сайт»"_s, 7920, 8190, 1050, 330);
  calls = WaitForOpenerCalls(u"the site reaches the opener"_s, 2);
  EXPECT_EQ(calls[1], QStringList{u"https://"_s + QString::fromUtf8(ui::settings::WebSiteAddress)});
}

}  // namespace
