#pragma once
// An editable drop-down list whose Click is raised exactly when an item is
// selected: by the user's pick (even of the item already shown) and, at once
// and nested inside the call, whenever code sets the selected index. Typing
// into the edit box raises nothing and never selects an item.

#include <QComboBox>

namespace ui {

class PickCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit PickCombo(QWidget* parent = nullptr);

  // Selects the item and raises Click before returning.
  void SetListIndex(int index);
  // Opens the list, unless the window's input is held (ui/InputHold.h).
  void showPopup() override;

 signals:
  void Click();

 protected:
  // The edit box shares the list's focus, but the toolkit tells assistive
  // technology only of the list's. A screen reader that found the edit box
  // focused once (Orca keeps what it read of an object until told it
  // changed) goes on taking it for focused, and follows its changes rather
  // than those of the list that has the focus: leaving, the list tells it
  // that the edit box lost the focus too.
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace ui
