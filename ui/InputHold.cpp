/*
 * Filters the whole application's events and swallows mouse, keyboard, touch, tablet and drag
 * input bound for one top-level window. The filter is installed on construction and removed on
 * destruction, so the hold lasts exactly as long as the object. Types outside the list, such as
 * close and paint, pass through.
 */
#include "ui/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace ui {
namespace {

// The input a modal dialog keeps from the windows it blocks.
constexpr QEvent::Type kHeldInput[] = {
    QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
    QEvent::Wheel,           QEvent::KeyPress,           QEvent::KeyRelease,          QEvent::ShortcutOverride,
    QEvent::Shortcut,        QEvent::ContextMenu,        QEvent::TouchBegin,          QEvent::TouchUpdate,
    QEvent::TouchEnd,        QEvent::TabletPress,        QEvent::TabletRelease,       QEvent::TabletMove,
    QEvent::DragEnter,       QEvent::DragMove,           QEvent::Drop,
};

bool IsHeldInput(QEvent::Type type) {
  return std::find(std::begin(kHeldInput), std::end(kHeldInput), type) != std::end(kHeldInput);
}

}  // namespace

InputHold::InputHold(QWidget& window, QWidget& dialog, std::function<void()> escape)
    : window_(window.window()), dialog_(&dialog), escape_(std::move(escape)) {
  qApp->installEventFilter(this);
}

InputHold::~InputHold() { qApp->removeEventFilter(this); }

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (window_ == nullptr || !watched->isWidgetType() || !IsHeldInput(event->type())) return false;
  // Widgets under another top-level window, such as a separate dialog, keep their input.
  if (static_cast<QWidget*>(watched)->window() != window_) return false;
  const bool pressed = event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
  if (pressed && dialog_ != nullptr) {
    dialog_->raise();
    dialog_->activateWindow();
  }
  // Tested on the press alone: the same keystroke also brings ShortcutOverride and KeyRelease,
  // which would call it again.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escape_) {
    escape_();
  }
  // Swallowed even if the dialog is already destroyed; only the end of this object frees the
  // window.
  return true;
}

}  // namespace ui
