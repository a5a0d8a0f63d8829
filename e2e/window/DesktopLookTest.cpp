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

#include <cmath>
#include <ostream>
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

  void TearDown() override {
    StopProgram();  // before the window manager it may be framed by
    StopWindowManager();
    DesktopTest::TearDown();
  }

  // openbox, a window manager that frames windows with a title bar.
  void StartWindowManager() {
    windowManager_.setProcessEnvironment(e2e::ProgramEnvironment(desktop_->environment(), root_));
    windowManager_.setStandardOutputFile(root_ + u"/openbox.log"_s);
    windowManager_.setProcessChannelMode(QProcess::MergedChannels);
    windowManager_.start(u"openbox"_s, {});
    if (!windowManager_.waitForStarted(int(Scaled(10s).count())))
      FailStep(u"start openbox"_s, windowManager_.errorString());
    // It owns the screen's manager selection once it manages windows.
    const bool managing = e2e::WaitUntil(Scaled(10s), [&] {
      return e2e::RunTool(u"ask for the window manager"_s, u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s},
                          desktop_->environment(), Scaled(5s))
          .out.contains("window id");
    });
    if (!managing) FailStep(u"start openbox"_s, QString::fromUtf8(testsupport::ReadAll(root_ + u"/openbox.log"_s)));
  }

  void StopWindowManager() {
    if (windowManager_.state() == QProcess::NotRunning) return;
    windowManager_.terminate();
    if (!windowManager_.waitForFinished(int(Scaled(5s).count()))) windowManager_.kill();
    windowManager_.waitForFinished(2000);
  }

  int shots_ = 0;
  QProcess windowManager_;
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

// Where the window's own (0, 0) lies in a screenshot of it at `scale`, found
// by the page diagram's panel; at a fractional scale the panel's top may lie
// half a device pixel either way.
QPoint ScrolledCornerAt(const QImage& shot, double scale) {
  const int row = shot.height() / 2;
  int left = 0;
  while (left < shot.width() && shot.pixel(left, row) != kPeach) ++left;
  if (left == shot.width()) FailStep(u"find the page diagram"_s, u"no panel on the middle row"_s);
  const int column = left + 4;
  int top = row;
  while (top > 0 && shot.pixel(column, top - 1) == kPeach) --top;
  return {left - int(std::lround(kPanelLeft / kScale * scale)), top - int(std::lround(kPanelTop / kScale * scale))};
}

class ScaledScreen : public DesktopLook {
 protected:
  // Where the window's own (0, 0) lies in a screenshot of its frame.
  QPoint ScrolledCorner(const QImage& shot) { return ScrolledCornerAt(shot, kScale); }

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

// ---------------------------------------------------------------- scaled, with a window manager

// A scaled screen as a laptop's or a desktop's, with openbox framing the
// window: the frame, title bar and borders included, lies within the screen,
// so that it can be moved and closed with the mouse; where the window is
// taller than the screen the frame takes the screen's height; and where its
// width fits beside the vertical scroll bar, no horizontal one appears.
struct FramedCase {
  const char* name;
  QSize screen;
  double scale;
  bool scrolled;  // shown in a frame with scroll bars
};

void PrintTo(const FramedCase& c, std::ostream* out) { *out << c.name; }

// openbox on the display, and the place of a window it frames.
class UnderAWindowManager : public DesktopLook {
 protected:
  // The window's place on the screen without its decorations, and with them.
  QRect Client() { return Client(window_); }
  QRect Outer() { return Outer(window_); }

  // The window's place on the screen without its decorations. xwininfo,
  // since xdotool tells a framed window's place off by its decorations.
  QRect Client(const QString& window) {
    const e2e::ToolResult info = e2e::RunTool(u"read the window's place"_s, u"xwininfo"_s, {u"-id"_s, window},
                                              desktop_->environment(), Scaled(5s));
    QRect client;
    for (const QString& line : QString::fromLatin1(info.out).split(u'\n')) {
      const QString key = line.section(u':', 0, 0).trimmed();
      const int value = line.section(u':', 1).trimmed().toInt();
      if (key == u"Absolute upper-left X"_s) client.moveLeft(value);
      if (key == u"Absolute upper-left Y"_s) client.moveTop(value);
      if (key == u"Width"_s) client.setWidth(value);
      if (key == u"Height"_s) client.setHeight(value);
    }
    return client;
  }

  // The window with its decorations, as the window manager tells them; an
  // empty rectangle until it has.
  QRect Outer(const QString& window) {
    const e2e::ToolResult extents =
        e2e::RunTool(u"read the frame's decorations"_s, u"xprop"_s, {u"-id"_s, window, u"_NET_FRAME_EXTENTS"_s},
                     desktop_->environment(), Scaled(5s));
    const QString told = QString::fromLatin1(extents.out).section(u'=', 1).trimmed();  // "1, 1, 20, 5"
    const QStringList sides = told.split(u", "_s);
    if (sides.size() != 4) return {};
    return Client(window).marginsAdded(QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt()));
  }
};

class FramedOnAScaledScreen : public UnderAWindowManager, public testing::WithParamInterface<FramedCase> {
 protected:
  QSize ScreenSize() const override { return GetParam().screen; }
};

TEST_P(FramedOnAScaledScreen, TheTitleBarIsOnTheScreenAndNoScrollBarIsNeedless) {
  const FramedCase& c = GetParam();
  for (const char* tool : {"openbox", "xprop"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed (Debian packages openbox, x11-utils)";
  }
  StartWindowManager();
  Start({{u"QT_SCALE_FACTOR"_s, QString::number(c.scale)}});
  const QRect screen(QPoint(0, 0), c.screen);
  QRect outer;
  // The window manager frames the window after it shows, and the program
  // then fits the frame to its decorations.
  e2e::WaitUntil(Scaled(10s), [&] {
    outer = Outer();
    return !outer.isEmpty() && screen.contains(outer);
  });
  EXPECT_TRUE(screen.contains(outer)) << "the frame lies at " << outer.x() << "," << outer.y() << " " << outer.width()
                                      << "x" << outer.height() << " on a screen of " << c.screen.width() << "x"
                                      << c.screen.height();
  if (c.scrolled) {
    // As tall as the screen, but for what rounding to its pixels costs.
    EXPECT_GE(outer.height(), c.screen.height() - 2 * int(std::ceil(c.scale)));
  }

  // The wheel turned right over the page diagram: a horizontal scroll bar,
  // however short its way, would take the diagram to the left.
  const QRect client = Client();
  const QPoint diagram = client.topLeft() + QPoint(int(std::lround((kPanelLeft / kScale + 20) * c.scale)),
                                                   std::min(client.height() / 2, int(std::lround(300 * c.scale))));
  desktop_->MoveTo(u"move the pointer over the page diagram"_s, diagram);
  // Button 7: the wheel turned right, five notches.
  const e2e::ToolResult wheel = e2e::RunTool(u"turn the wheel right"_s, u"xdotool"_s,
                                             {u"click"_s, u"--repeat"_s, u"5"_s, u"--delay"_s, u"50"_s, u"7"_s},
                                             desktop_->environment(), Scaled(10s));
  ASSERT_EQ(wheel.exitCode, 0) << wheel.err.toStdString();
  const QImage shot = SettledShot(u"screenshot after the wheel"_s, window_);
  EXPECT_EQ(ScrolledCornerAt(shot, c.scale).x(), 0) << "the window scrolls sideways";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FramedOnAScaledScreen,
    testing::Values(FramedCase{"Laptop150", {1366, 768}, 1.5, true}, FramedCase{"Laptop200", {1366, 768}, 2, true},
                    FramedCase{"FullHd150", {1920, 1080}, 1.5, false}, FramedCase{"FullHd200", {1920, 1080}, 2, true}),
    [](const testing::TestParamInfo<FramedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the progress dialog's title

// How wide the title a window manager draws in the active window's title bar
// is, in a screenshot of the screen: the columns between the window's icon
// and its buttons that hold a near-white pixel of the title's text.
int TitleTextWidth(const QImage& screen, const QRect& outer, int titleBarHeight) {
  constexpr int kIconRoom = 24;
  constexpr int kButtonsRoom = 64;
  int first = -1;
  int last = -1;
  for (int x = outer.left() + kIconRoom; x < outer.right() - kButtonsRoom; ++x) {
    for (int y = outer.top() + 2; y < outer.top() + titleBarHeight - 2; ++y) {
      const QColor c = screen.pixelColor(x, y);
      if (std::min({c.red(), c.green(), c.blue()}) >= 220) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// The window manager draws the progress dialog's whole title: as wide as when
// the dialog is made far wider, not cut in the middle.
TEST_F(UnderAWindowManager, TheProgressDialogsTitleIsNotCut) {
  for (const char* tool : {"openbox", "xprop", "xwininfo"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed (Debian packages openbox, x11-utils)";
  }
  StartWindowManager();
  Start({});
  desktop_->Focus(u"give the window the keyboard"_s, window_);
  // Runs up to 40 000 000 one by one: a sheet asked about first, then
  // written for long enough to look at its progress.
  desktop_->Key(u"Tab to «Тираж до»"_s, {u"Tab"_s, u"ctrl+a"_s});
  desktop_->Type(u"type the run"_s, u"40000000"_s);
  desktop_->Key(u"Tab to «Шаг расчета»"_s, {u"Tab"_s, u"ctrl+a"_s});
  desktop_->Type(u"type the step"_s, u"1"_s);
  desktop_->Key(u"calculate"_s, {u"Return"_s});
  const auto alive = [&] {
    if (program_.state() != QProcess::Running) FailStep(u"calculate"_s, u"the program has ended"_s);
  };
  const QString question = desktop_->WaitForNewWindow(u"the question before a large sheet"_s, kProgramClass,
                                                      {window_}, Scaled(10s), alive);
  desktop_->Key(u"go on"_s, {u"Return"_s});
  desktop_->WaitUntilGone(u"the question closes"_s, question, kProgramClass, Scaled(10s), alive);
  const QString dialog =
      desktop_->WaitForNewWindow(u"the progress shows"_s, kProgramClass, {window_}, Scaled(10s), alive);

  const auto measure = [&](const QString& step) {
    QRect outer;
    e2e::WaitUntil(Scaled(5s), [&] { return !(outer = Outer(dialog)).isEmpty(); });
    const int titleBar = Client(dialog).top() - outer.top();
    QThread::msleep(300);  // the title bar drawn anew
    const QString path = root_ + u"/shots/"_s + step + u".png"_s;
    desktop_->Screenshot(step, u"root"_s, path);
    return TitleTextWidth(QImage(path).convertToFormat(QImage::Format_RGB32), outer, titleBar);
  };
  const int shown = measure(u"dialog"_s);
  const e2e::ToolResult widen = e2e::RunTool(u"widen the dialog"_s, u"xdotool"_s,
                                             {u"windowsize"_s, u"--sync"_s, dialog, u"900"_s, u"120"_s},
                                             desktop_->environment(), Scaled(10s));
  ASSERT_EQ(widen.exitCode, 0) << widen.err.toStdString();
  const int whole = measure(u"wide-dialog"_s);
  ASSERT_GT(whole, 50) << "no title found in the wide dialog's title bar";
  EXPECT_GE(shown, whole - 2) << "the title is cut: " << shown << " pixels of " << whole;
}

}  // namespace
