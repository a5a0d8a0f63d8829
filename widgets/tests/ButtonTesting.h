// Shared pieces of the button tests: the classic color scheme, the stored
// sets of the main window's three buttons, a shown host window, and pointer
// input sent through the window the way the desktop delivers it.
#pragma once

#include "widgets/FaceDrawing.h"
#include "widgets/PropertyBag.h"
#include "widgets/SystemColors.h"
#include "widgets/XpB.h"

#include <QFont>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace xpbtest {

using xpb::Color;
using xpb::PropertyBag;
using xpb::XpB;
using xpb::Rgb;

inline constexpr Color kFace = Rgb(212, 208, 200);
inline constexpr Color kDarkShadow = Rgb(64, 64, 64);
inline constexpr Color kWhite = Rgb(255, 255, 255);
inline constexpr Color kBlack = Rgb(0, 0, 0);

// Prints colors as r,g,b in failure messages.
struct Shown {
  Color c;
  friend bool operator==(Shown a, Shown b) { return a.c == b.c; }
  friend std::ostream& operator<<(std::ostream& os, Shown s) {
    return os << "rgb(" << xpb::RedOf(s.c) << "," << xpb::GreenOf(s.c) << "," << xpb::BlueOf(s.c)
              << ")";
  }
};
inline Shown At(const QImage& image, int x, int y) { return {xpb::GetPixel(image, x, y)}; }
inline Shown C(int r, int g, int b) { return {Rgb(r, g, b)}; }
inline Shown C(Color c) { return {c}; }

inline PropertyBag StoredSet(int number) {
  PropertyBag bag;
  bag.SetInteger("buttonstyle", 3);
  if (number == 1) {
    bag.SetText("caption", QString::fromUtf8("Рассчитать"));
    bag.SetInteger("xpcolor_pressed", 15116940);
    bag.SetInteger("xpcolor_hover", 4692449);
    return bag;
  }
  bag.SetText("caption", QString::fromUtf8(number == 2 ? "Письмо" : "Сайт"));
  bag.SetInteger("picturePosition", 0);
  bag.SetInteger("picturewidth", 0);
  bag.SetInteger("pictureheight", 0);
  bag.SetBoolean("showfocusrect", false);
  bag.SetInteger("xpcolor_pressed", 16711680);
  bag.SetInteger("xpcolor_hover", 255);
  bag.SetBoolean("xpdefaultcolors", false);
  bag.SetInteger("maskcolor", 8454143);
  return bag;
}

// Every button test draws in the classic scheme, whatever the desktop uses.
class ClassicColors : public ::testing::Test {
 protected:
  void SetUp() override {
    xpb::SetSystemColorProvider(std::make_shared<xpb::ClassicColorProvider>());
  }
  void TearDown() override { xpb::SetSystemColorProvider(nullptr); }
};

// Whether (x, y) lies away from the caption, whose pixels depend on the
// machine's fonts; the box is widened by the pressed and embossed offsets.
inline bool CaptionInsideContent(const XpB& b) {
  const xpb::Rect c = b.ContentRect();
  const xpb::Rect r = b.CaptionRect();
  return r.left >= c.left && r.top >= c.top && r.right + 1 <= c.right && r.bottom + 1 <= c.bottom;
}

inline bool AwayFromCaption(const XpB& b, int x, int y) {
  const xpb::Rect r = b.CaptionRect();
  return x < r.left || x > r.right || y < r.top || y > r.bottom;
}

// A shown, active window with one button at kOrigin; the window's free area
// around the button stands for "elsewhere", where nothing takes the
// pointer. A text box above the button takes presses. Another focusable
// widget holds the focus at first, so the button starts unfocused.
class Host {
 public:
  static constexpr QPoint kOrigin{20, 20};

  Host(const PropertyBag& bag, QSize size = {73, 25}, const QString& name = "XpB1") {
    window_.resize(200, 120);
    button_ = new XpB(name, &window_);
    // A narrow face, as the classic desktop's 8-point font, so that the
    // caption stays inside the content box and away from the ring pixels.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    button_->setFont(font);
    button_->ReadProperties(bag);
    button_->setGeometry(QRect(kOrigin, size));
    textBox_ = new QLineEdit(QStringLiteral("26,7 26,7 26,7"), &window_);
    textBox_->setGeometry(QRect(kTextBoxAt, QSize(90, 18)));
    auto* other = new QWidget(&window_);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 110, 10, 10);
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    other->setFocus();
    // Start with the pointer away from the button; a move to where the
    // pointer already is would be dropped.
    MoveAway();
  }

  XpB& button() { return *button_; }
  QLineEdit& textBox() { return *textBox_; }
  QWidget& window() { return window_; }
  QWindow* handle() { return window_.windowHandle(); }
  const QImage& face() { return button_->FaceImage(); }

  // Pointer input through the window, positions in button pixels.
  static constexpr QPoint kAway{150, 100};  // the window's background
  static constexpr QPoint kTextBoxAt{100, 0};
  // Pointer input that starts in the text box, in window pixels.
  void PressInTextBox() { QTest::mousePress(handle(), Qt::LeftButton, {}, kTextBoxAt + QPoint(10, 9)); }
  void ReleaseInTextBox() { QTest::mouseRelease(handle(), Qt::LeftButton, {}, kTextBoxAt + QPoint(10, 9)); }
  void MoveTo(QPoint p, Qt::KeyboardModifiers m = {}) {
    QTest::mouseEvent(QTest::MouseMove, handle(), Qt::NoButton, m, kOrigin + p);
  }
  void MoveAway(Qt::KeyboardModifiers m = {}) {
    QTest::mouseEvent(QTest::MouseMove, handle(), Qt::NoButton, m, kAway);
  }
  void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mousePress(handle(), b, m, kOrigin + p);
  }
  void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseRelease(handle(), b, m, kOrigin + p);
  }
  void PressAway(Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(handle(), b, {}, kAway); }
  void ReleaseAway(Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(handle(), b, {}, kAway); }

 private:
  QWidget window_;
  XpB* button_ = nullptr;
  QLineEdit* textBox_ = nullptr;
};

// Records each event of a button with the flags and the number of redraws
// at the moment it is raised: "Name(args) P.. M.. r..".
class Recorder {
 public:
  explicit Recorder(XpB& b) : b_(b), base_(b.RedrawCount()) {
    QObject::connect(&b, &XpB::Click, [this] { Add("Click"); });
    QObject::connect(&b, &XpB::KeyDown, [this](short k, short s) { Add("KeyDown", {k, s}); });
    QObject::connect(&b, &XpB::KeyUp, [this](short k, short s) { Add("KeyUp", {k, s}); });
    QObject::connect(&b, &XpB::MouseDown,
                     [this](short bt, short s, float x, float y) { Add("MouseDown", {bt, s, int(x), int(y)}); });
    QObject::connect(&b, &XpB::MouseMove,
                     [this](short bt, short s, float, float) { Add("MouseMove", {bt, s}); });
    QObject::connect(&b, &XpB::MouseUp,
                     [this](short bt, short s, float x, float y) { Add("MouseUp", {bt, s, int(x), int(y)}); });
    QObject::connect(&b, &XpB::MouseIn, [this](short s) { Add("MouseIn", {s}); });
    QObject::connect(&b, &XpB::MouseOut, [this](short s) { Add("MouseOut", {s}); });
  }

  std::vector<std::string> Take() {
    auto out = std::move(log_);
    log_.clear();
    return out;
  }
  int Redraws() const { return b_.RedrawCount() - base_; }

 private:
  void Add(const char* name, std::initializer_list<int> args = {}) {
    std::string s = name;
    s += "(";
    bool first = true;
    for (int a : args) {
      if (!first) s += ",";
      s += std::to_string(a);
      first = false;
    }
    s += ") P" + std::to_string(b_.Pressed()) + " M" + std::to_string(b_.MouseInside()) + " r" +
         std::to_string(Redraws());
    log_.push_back(s);
  }

  XpB& b_;
  int base_;
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

}  // namespace xpbtest
