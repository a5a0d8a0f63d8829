// XpB: input. Pointer, keyboard, focus and access key move the button
// between its looks and raise its events, each step in a fixed order.
#include "widgets/XpB.h"

#include "widgets/InputCodes.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QWindow>

namespace xpb {
namespace {

short ShiftNow() { return ShiftMaskOf(QGuiApplication::keyboardModifiers()); }

}  // namespace

bool XpB::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_ && shortcutId_ != 0) {
    if (isEnabled()) {
      emit Click();
    }
    return true;
  }
  return QWidget::event(e);
}

void XpB::focusInEvent(QFocusEvent* e) {
  mouseInside_ = 0;
  focused_ = 1;
  Refresh();
  QWidget::focusInEvent(e);
}

void XpB::focusOutEvent(QFocusEvent* e) {
  ClearFlags();
  Refresh();
  QWidget::focusOutEvent(e);
}

QPointF XpB::ToWindow(QPointF local) const { return mapTo(window(), local); }

bool XpB::IsOwnWindowAt(QPointF inWindow) const {
  const QWidget* top = window();
  const QPoint p = inWindow.toPoint();
  if (!top->rect().contains(p)) {
    return false;
  }
  return top->childAt(p) == this || (top == this);
}

bool XpB::PointerLeft(short shift) {
  QPointer<XpB> alive(this);
  mouseInside_ = 0;
  pressed_ = 0;
  emit MouseOut(shift);
  if (!alive) return false;
  Refresh();
  captured_ = false;
  return true;
}

void XpB::PointerMove(short button, short shift, QPointF local, QPointF inWindow) {
  const bool over = IsOwnWindowAt(inWindow);
  if (!over && !captured_) {
    return;  // moves away from the control do not reach it
  }
  QPointer<XpB> alive(this);
  if (mouseInside_ == 0) {
    captured_ = false;
    pressed_ = static_cast<quint8>(button);
    mouseInside_ = 1;
    emit MouseIn(shift);
    if (!alive) return;
    Refresh();
    captured_ = true;
  } else if (!over) {
    if (!PointerLeft(shift)) return;
  }
  emit MouseMove(button, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
}

void XpB::ButtonRelease(short button, short shift, QPointF local, bool testPointer,
                        QPointF inWindow) {
  pressed_ = 0;
  mouseInside_ = 0;
  QPointer<XpB> alive(this);
  if (button <= kLeftButtonMask) {
    Refresh();
    if (!testPointer || IsOwnWindowAt(inWindow)) {
      emit Click();
      if (!alive) return;
    }
  }
  emit MouseUp(button, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
}

void XpB::mouseMoveEvent(QMouseEvent* e) {
  PointerMove(ButtonMaskOf(e->buttons()), ShiftMaskOf(e->modifiers()), e->position(),
              ToWindow(e->position()));
}

void XpB::mousePressEvent(QMouseEvent* e) {
  const short button = ButtonMaskOf(e->button());
  if (button == 0) {
    e->ignore();  // extra buttons are not the control's
    return;
  }
  if (button <= kLeftButtonMask) {
    pressed_ = 1;
    Refresh();
  }
  emit MouseDown(button, ShiftMaskOf(e->modifiers()), static_cast<float>(e->position().x()),
                 static_cast<float>(e->position().y()));
}

void XpB::mouseReleaseEvent(QMouseEvent* e) {
  const short button = ButtonMaskOf(e->button());
  const QPointF inWindow = ToWindow(e->position());
  if (button == 0 || (!captured_ && !IsOwnWindowAt(inWindow))) {
    e->ignore();
    return;
  }
  ButtonRelease(button, ShiftMaskOf(e->modifiers()), e->position(), true, inWindow);
}

void XpB::leaveEvent(QEvent* e) {
  // Without a button held Qt sends no moves once the pointer is off the
  // control; its leave stands for the first move outside.
  if (mouseInside_ == 1) {
    const short shift = ShiftNow();
    const short buttons = ButtonMaskOf(QGuiApplication::mouseButtons());
    const QPointF local = mapFromGlobal(QCursor::pos());
    QPointer<XpB> alive(this);
    if (!PointerLeft(shift)) return;
    emit MouseMove(buttons, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
    if (!alive) return;
  }
  captured_ = false;
  QWidget::leaveEvent(e);
}

bool XpB::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  const QWidget* top = window();
  if (top == nullptr) {
    return false;
  }
  auto* me = static_cast<QMouseEvent*>(e);
  const bool firstButton = me->buttons() == me->button();  // it takes the grab
  if (type == QEvent::MouseButtonPress && watched == top && firstButton) {
    // The press went up through every widget under the pointer and none
    // took it: it landed where nothing takes the pointer (the window's
    // background, a label the window paints).
    pressUntaken_ = true;
    return false;
  }
  if (watched != top->windowHandle()) {
    return false;
  }
  if (type == QEvent::MouseButtonPress) {
    // Seen before any widget gets the press.
    if (firstButton) {
      ownPress_ = IsOwnWindowAt(me->position());
      pressUntaken_ = false;
    }
    return false;
  }
  const bool releaseOfLast = type == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton;
  // A press elsewhere in this window holds Qt's implicit grab, so moves and
  // the release over this control go to that widget. Where no widget took
  // the press the control still tracks them, as it does when no one holds
  // the pointer; a control that took it (a text box selecting) keeps them.
  const bool elsewhere = !ownPress_ && pressUntaken_ && isEnabled() && QApplication::activePopupWidget() == nullptr &&
                         QWidget::mouseGrabber() == nullptr &&
                         (me->buttons() != Qt::NoButton || type == QEvent::MouseButtonRelease);
  if (elsewhere) {
    const QPointF inWindow = me->position();
    const QPointF local = mapFrom(top, inWindow);
    if (type == QEvent::MouseMove) {
      PointerMove(ButtonMaskOf(me->buttons()), ShiftMaskOf(me->modifiers()), local,
                  inWindow);
    } else if (captured_ || IsOwnWindowAt(inWindow)) {
      const short button = ButtonMaskOf(me->button());
      if (button != 0) {
        ButtonRelease(button, ShiftMaskOf(me->modifiers()), local, true, inWindow);
      }
    }
  }
  if (releaseOfLast) {
    ownPress_ = false;
    pressUntaken_ = false;
  }
  return false;
}

void XpB::keyPressEvent(QKeyEvent* e) {
  const short code = VirtualKeyOf(e->key());
  const short shift = ShiftMaskOf(e->modifiers());
  if (pressed_ == 0 && code == kVirtualKeySpace) {
    pressed_ = 1;
    mouseInside_ = 1;
    Refresh();
  }
  emit KeyDown(code, shift);
  if (code != kVirtualKeySpace) {
    e->ignore();  // other keys still reach the window's own handling
  }
}

void XpB::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) {
    return;  // a held key repeats its key-down only
  }
  const short code = VirtualKeyOf(e->key());
  const short shift = ShiftMaskOf(e->modifiers());
  QPointer<XpB> alive(this);
  if (code == kVirtualKeySpace) {
    pressed_ = 0;
    mouseInside_ = 0;
    Refresh();
    ButtonRelease(kLeftButtonMask, shift, QPointF(0, 0), false, QPointF());
    if (!alive) return;
  } else {
    e->ignore();
  }
  emit KeyUp(code, shift);
}

}  // namespace xpb
