#include "ui/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>
#include <vector>

namespace ui {
namespace {

// The input a modal dialog keeps from the windows it blocks.
constexpr QEvent::Type kHeldInput[] = {
    QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
    QEvent::Wheel,           QEvent::KeyPress,           QEvent::KeyRelease,          QEvent::ShortcutOverride,
    QEvent::Shortcut,        QEvent::ContextMenu,        QEvent::TouchBegin,          QEvent::TouchUpdate,
    QEvent::TouchEnd,        QEvent::TouchCancel,        QEvent::TabletPress,         QEvent::TabletRelease,
    QEvent::TabletMove,      QEvent::DragEnter,          QEvent::DragMove,            QEvent::Drop,
    QEvent::InputMethod,     QEvent::Gesture,            QEvent::NativeGesture,
};

// The holds that live, on the window's thread.
std::vector<const InputHold*>& LiveHolds() {
  static std::vector<const InputHold*> holds;
  return holds;
}

bool IsHeldInput(QEvent::Type type) {
  return std::find(std::begin(kHeldInput), std::end(kHeldInput), type) != std::end(kHeldInput);
}

// The window whose input goes to `widget`: its own, or for a drop-down or a
// menu, each a window of its own, the window of the control that opened it.
const QWidget* OwnerWindow(const QWidget& widget) {
  const QWidget* top = widget.window();
  while (top->windowType() == Qt::Popup && top->parentWidget() != nullptr) top = top->parentWidget()->window();
  return top;
}

}  // namespace

InputHold::InputHold(QWidget& window, QWidget& dialog, std::function<void()> escape)
    : window_(window.window()), dialog_(&dialog), escape_(std::move(escape)) {
  qApp->installEventFilter(this);
  LiveHolds().push_back(this);
}

InputHold::~InputHold() {
  qApp->removeEventFilter(this);
  std::erase(LiveHolds(), this);
}

bool InputHold::Holds(const QWidget& widget) {
  return std::any_of(LiveHolds().begin(), LiveHolds().end(),
                     [top = widget.window()](const InputHold* hold) { return hold->window_ == top; });
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (window_ == nullptr || !watched->isWidgetType() || !IsHeldInput(event->type())) return false;
  QWidget* top = static_cast<QWidget*>(watched)->window();
  if (OwnerWindow(*top) != window_) return false;
  const bool pressed = event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
  // A drop-down or a menu that opened anyway closes at the first press, which
  // it does not take.
  if (pressed && top != window_) top->close();
  if (pressed && dialog_ != nullptr) {
    dialog_->raise();
    dialog_->activateWindow();
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escape_) {
    escape_();
  }
  return true;
}

}  // namespace ui
