#include "ui/PickCombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

#include "ui/InputHold.h"

namespace ui {
namespace {

// How assistive technology sees a list: a combo box named by the caption
// beside it (the toolkit's own names a list by its text on this desktop),
// whose value is its text, with the opened list and the edit box as children.
class PickComboAccessible final : public QAccessibleWidget {
 public:
  explicit PickComboAccessible(PickCombo* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return list()->currentText();
      case QAccessible::Value: return list()->currentText();
      default: return QAccessibleWidget::text(t);
    }
  }

  int childCount() const override { return list()->lineEdit() != nullptr ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(list()->view());
    if (index == 1 && list()->lineEdit() != nullptr) return QAccessible::queryAccessibleInterface(list()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == list()->view()) return 0;
    if (list()->lineEdit() != nullptr && child->object() == list()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QLineEdit* edit = list()->lineEdit();
    if (edit != nullptr && edit->isVisible() && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
      return QAccessible::queryAccessibleInterface(edit);
    return nullptr;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list()->view()->isVisible();
    state.editable = list()->isEditable();
    return state;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& actionName) override {
    if (actionName != showMenuAction() && actionName != pressAction()) return;
    if (list()->view()->isVisible()) {
      list()->hidePopup();
    } else {
      list()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  PickCombo* list() const { return static_cast<PickCombo*>(widget()); }
};

QAccessibleInterface* PickComboFactory(const QString& key, QObject* object) {
  if (key == QLatin1String("ui::PickCombo")) {
    if (auto* list = qobject_cast<PickCombo*>(object)) return new PickComboAccessible(list);
  }
  return nullptr;
}

// A completer that no list keeps: QComboBox gives an edit box that has no
// completer a default one of its own, built over the list's items and kept up
// to date on every insert, which these lists never use. Lent to each new edit
// box while it is installed, and taken back at once; one is made per program.
QCompleter* LentCompleter() {
  static QPointer<QCompleter> completer;
  if (completer.isNull()) completer = new QCompleter(QCoreApplication::instance());
  return completer;
}

}  // namespace

PickCombo::PickCombo(QWidget* parent) : QComboBox(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&PickComboFactory);
    return true;
  }();
  (void)factoryInstalled;
  // The edit box is installed directly rather than through setEditable,
  // which would also build the opened list's frame now instead of when the
  // list first opens (it looks the same either way).
  auto* edit = new QLineEdit(this);
  edit->setCompleter(LentCompleter());
  setLineEdit(edit);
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

void PickCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The toolkit's bridge tells "focused" only with a focus event, and tells
  // the object that had the last one that it lost it when the next one
  // comes: the edit box has this one, and the control the focus moves to
  // takes it away at once. Not when the window loses its activation or the
  // opened list takes the focus: the edit box keeps it then.
  const Qt::FocusReason reason = event->reason();
  if (lineEdit() == nullptr || !QAccessible::isActive() || reason == Qt::ActiveWindowFocusReason ||
      reason == Qt::PopupFocusReason)
    return;
  QAccessibleEvent focus(lineEdit(), QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void PickCombo::SetListIndex(int index) {
  setCurrentIndex(index);
  emit Click();
}

void PickCombo::showPopup() {
  if (InputHold::Holds(*this)) return;
  QComboBox::showPopup();
}

}  // namespace ui
