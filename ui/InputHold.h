#pragma once
// Keeps a window's input away while a dialog over it shows, as a
// window-modal dialog would, yet lets the window hear its close request: Qt
// drops the close request of a window that a modal dialog blocks, so a
// window closed from its title bar or the task bar while such a dialog shows
// would never learn of it.
//
// Held are the input events, the input method's text among them, also those
// of the window's drop-downs and menus (windows of their own, closed at the
// first press), and what reaches a control without an event: the boxes that
// assistive technology edits and the lists that it opens ask Holds() first.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

class InputHold final : public QObject {
 public:
  // Holds the input of `window`'s top-level window while this lives; the
  // dialog comes to the front when the window is clicked or typed at, and
  // Escape there calls `escape`, as in the dialog.
  InputHold(QWidget& window, QWidget& dialog, std::function<void()> escape);
  ~InputHold() override;
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  // True while a hold keeps the input of `widget`'s window away.
  static bool Holds(const QWidget& widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> dialog_;
  std::function<void()> escape_;
};

}  // namespace ui
