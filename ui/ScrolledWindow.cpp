#include "ui/ScrolledWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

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
  // Where the platform tells the title bar and borders before the frame is
  // shown, they fit into the area too; elsewhere the window manager places them.
  frame_->winId();
  const QMargins margins = frame_->windowHandle()->frameMargins();
  const QSize room = available.size().shrunkBy(margins);
  const QSize client = ScrolledFrameSize(window.size(), room, scrollBar).value_or(room);
  frame_->resize(client);
  const QSize outer = client.grownBy(margins);
  frame_->move(available.left() + (available.width() - outer.width()) / 2,
               available.top() + (available.height() - outer.height()) / 2);
  frame_->show();
}

WindowOnScreen::~WindowOnScreen() {
  if (frame_) frame_->takeWidget();  // the window is not the frame's to delete
}

}  // namespace ui
