#include "ui/PickCombo.h"

#include <QLineEdit>

namespace ui {

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // What QComboBox adds to an editable list, and this list must not do: an
  // inline completer, typed text inserted as a new item on Enter, and
  // selecting the item whose text was typed once the editing finishes (that
  // would also emit activated and so raise Click).
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  // activated comes from a pick in the opened list and from the arrow keys
  // or the wheel on the closed one: all of them are the user's selections.
  connect(this, &QComboBox::activated, this, &PickCombo::Click);
}

void PickCombo::SetListIndex(int index) {
  setCurrentIndex(index);
  emit Click();
}

}  // namespace ui
