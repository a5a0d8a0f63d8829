#include "ui/ScrolledWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace ui {

std::optional<QSize> ScrolledFrameSize(QSize window, QSize available, int scrollBar) {
  const bool widthFits = window.width() <= available.width();
  const bool heightFits = window.height() <= available.height();
  if (widthFits && heightFits) return std::nullopt;
  const int width = widthFits ? std::min(window.width() + scrollBar, available.width()) : available.width();
  const int height = heightFits ? std::min(window.height() + scrollBar, available.height()) : available.height();
  return QSize(width, height);
}

ScrolledWindow::ScrolledWindow(QWidget& window) {
  setObjectName(window.objectName() + QStringLiteral("Frame"));
  setWindowTitle(window.windowTitle());
  setWindowIcon(window.windowIcon());
  setFrameShape(QFrame::NoFrame);  // the window's own edge is the frame's
  setFocusPolicy(Qt::NoFocus);     // Tab goes round the window's controls only
  // Reparenting drops the window's focus; the control that had it keeps it.
  QWidget* focused = window.focusWidget();
  setWidget(&window);
  if (focused != nullptr) focused->setFocus(Qt::OtherFocusReason);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { ShowFocused(now); });
}

void ScrolledWindow::ShowFocused(QWidget* focused) {
  QWidget* held = widget();
  if (held == nullptr || focused == nullptr || !held->isAncestorOf(focused)) return;
  QWidget* control = focused;
  while (control->parentWidget() != held) control = control->parentWidget();
  ensureWidgetVisible(control);
}

void ScrolledWindow::FitInto(const QRect& available) {
  available_ = available;
  winId();  // the platform window, whose decorations are asked for
  fittedMargins_ = windowHandle()->frameMargins();
  QWidget* held = widget();
  if (held == nullptr) return;
  // At a fractional scale sizes are rounded on their way to the screen's
  // pixels and back: the frame may lose a device pixel, which would cut the
  // window by one and bring the other scroll bar, and the decorations, told
  // in the screen's pixels, may be up to a pixel wider than they read. One
  // pixel more for the one, one less for the other.
  const qreal ratio = devicePixelRatioF();
  const int rounding = ratio == std::floor(ratio) ? 0 : 1;
  const int scrollBar = verticalScrollBar()->sizeHint().width() + rounding;
  const QSize room = available.size().shrunkBy(fittedMargins_) - QSize(rounding, rounding);
  const QSize client = ScrolledFrameSize(held->size(), room, scrollBar).value_or(room);
  // Placed by its client area: a move() of the frame would go by the
  // widget's own idea of the decorations, which may not have caught up yet.
  const QSize outer = client.grownBy(fittedMargins_);
  const QPoint frame(available.left() + (available.width() - outer.width()) / 2,
                     available.top() + (available.height() - outer.height()) / 2);
  setGeometry(QRect(frame + QPoint(fittedMargins_.left(), fittedMargins_.top()), client));
}

bool ScrolledWindow::event(QEvent* event) {
  const bool handled = QScrollArea::event(event);
  // The window manager frames the window once it is shown, and its
  // decorations are known from then on, with no event of their own: the
  // frame looks at them after each of its events, and for a while after it
  // shows, when it may have none.
  if (event->type() == QEvent::Show) {
    decorationLooks_ = 0;
    decorationWatch_.start(kDecorationLookInterval, this);
  }
  RefitOnNewDecorations();
  return handled;
}

void ScrolledWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() != decorationWatch_.timerId()) return QScrollArea::timerEvent(event);
  if (++decorationLooks_ >= kDecorationLooks) decorationWatch_.stop();
  RefitOnNewDecorations();
}

void ScrolledWindow::RefitOnNewDecorations() {
  if (available_.isEmpty() || refitting_ || windowHandle() == nullptr ||
      windowHandle()->frameMargins() == fittedMargins_)
    return;
  // Not within the event at hand: the frame is resized and moved after it.
  refitting_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        refitting_ = false;
        FitInto(available_);
      },
      Qt::QueuedConnection);
}

void ScrolledWindow::closeEvent(QCloseEvent* event) {
  // The window decides, as it would on its own (a calculation under way is
  // stopped first, and the window closes itself once it has).
  if (QWidget* held = widget(); held != nullptr && !held->close()) {
    event->ignore();
    return;
  }
  QScrollArea::closeEvent(event);
}

namespace {

QRect AvailableArea(const QWidget& window) {
  QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

WindowOnScreen::WindowOnScreen(QWidget& window) : WindowOnScreen(window, AvailableArea(window)) {}

WindowOnScreen::WindowOnScreen(QWidget& window, const QRect& available) {
  const int scrollBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
  const std::optional<QSize> size =
      available.isEmpty() ? std::nullopt : ScrolledFrameSize(window.size(), available.size(), scrollBar);
  if (!size) {
    window.show();
    return;
  }
  frame_ = std::make_unique<ScrolledWindow>(window);
  frame_->FitInto(available);
  frame_->show();
}

WindowOnScreen::~WindowOnScreen() {
  if (frame_) frame_->takeWidget();  // the window is not the frame's to delete
}

}  // namespace ui
