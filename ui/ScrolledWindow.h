#pragma once
// A window of fixed make-up on a screen too small for it. Where the window,
// at the screen's scale, fits the screen's available area it is shown as it
// is. Where it does not (a 200 % screen of 1280 x 1024, say), it is shown in a
// frame no larger than that area, with scroll bars, and every control that
// takes the focus (by Tab, a click or a message naming it) is scrolled into
// view.

#include <QBasicTimer>
#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <memory>
#include <optional>

class QCloseEvent;

namespace ui {

// The frame's client size for a window of `window` in an area of `available`,
// or nothing where the window fits. An axis the window does not fit takes the
// area's extent; an axis it fits keeps the window's extent, widened by the
// other axis's scroll bar (`scrollBar` pixels) as far as the area allows.
std::optional<QSize> ScrolledFrameSize(QSize window, QSize available, int scrollBar);

// The frame: the window's title and icon, its contents scrolled, its closing
// asked of the window it holds.
class ScrolledWindow final : public QScrollArea {
  Q_OBJECT

 public:
  explicit ScrolledWindow(QWidget& window);

  // Scrolls the control of the held window that `focused` belongs to (a
  // list's edit box belongs to its list) into view.
  void ShowFocused(QWidget* focused);

  // Sizes and places the frame, its title bar and borders included, within
  // `available`, and again whenever the window manager's decorations turn
  // out other than they were taken to be (on X11 they are told only once
  // the frame is shown).
  void FitInto(const QRect& available);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // How often, and how many times, the frame looks at its decorations after
  // it shows: a window manager frames a window within moments, even under load.
  static constexpr int kDecorationLookInterval = 100;  // ms
  static constexpr int kDecorationLooks = 100;

  void RefitOnNewDecorations();

  QRect available_;
  QMargins fittedMargins_;
  bool refitting_ = false;
  QBasicTimer decorationWatch_;
  int decorationLooks_ = 0;
};

// Shows `window` on its screen, in a ScrolledWindow where it does not fit, for
// as long as this lives; the window is handed back before the frame goes.
class WindowOnScreen {
 public:
  explicit WindowOnScreen(QWidget& window);
  // The same in `available` rather than the screen's available area.
  WindowOnScreen(QWidget& window, const QRect& available);
  ~WindowOnScreen();
  WindowOnScreen(const WindowOnScreen&) = delete;
  WindowOnScreen& operator=(const WindowOnScreen&) = delete;

  // The frame holding the window; nullptr where the window is shown as it is.
  ScrolledWindow* frame() const { return frame_.get(); }

 private:
  std::unique_ptr<ScrolledWindow> frame_;
};

}  // namespace ui
