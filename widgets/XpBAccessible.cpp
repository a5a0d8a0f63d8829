/*
 * Answers accessibility queries straight from the live XpB and keeps no copy of its state, so
 * name, pressed flag and key binding are current at each call. Once the factory is installed, Qt
 * offers it objects by class name; whatever is not specific to this button falls through to
 * QAccessibleWidget.
 */
#include "widgets/XpBAccessible.h"

#include "widgets/CaptionText.h"
#include "widgets/XpB.h"

#include <QKeySequence>

namespace xpb {
namespace {

QAccessibleInterface* XpBFactory(const QString& key, QObject* object) {
  if (key == QLatin1String(XpB::staticMetaObject.className())) {
    if (auto* button = qobject_cast<XpB*>(object)) {
      return new XpBAccessible(button);
    }
  }
  return nullptr;
}

}  // namespace

XpBAccessible::XpBAccessible(XpB* button) : QAccessibleWidget(button, QAccessible::Button) {}

// The cast holds because the constructor accepts only an XpB.
XpB* XpBAccessible::button() const { return static_cast<XpB*>(widget()); }

QString XpBAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) {
    // An accessible name set on the widget wins over the caption.
    const QString name = widget()->accessibleName();
    return name.isEmpty() ? ResolveAmpersands(button()->Caption()).text : name;
  }
  return QAccessibleWidget::text(t);
}

QAccessible::State XpBAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.pressed = button()->Pressed() != 0;
  return s;
}

QStringList XpBAccessible::actionNames() const {
  return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void XpBAccessible::doAction(const QString& actionName) {
  if (actionName == pressAction()) {
    if (widget()->isEnabled()) {
      // A Click handler may destroy the button, so nothing touches it afterwards.
      emit button()->Click();
    }
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

QStringList XpBAccessible::keyBindingsForAction(const QString& actionName) const {
  if (actionName == pressAction() && !button()->AccessKey().isEmpty()) {
    // Qt's letter key codes are the upper-case code points: access key "r" becomes Qt::Key_R,
    // giving Alt+R.
    const QKeySequence key(QKeyCombination(Qt::AltModifier,
                                           Qt::Key(button()->AccessKey().at(0).toUpper().unicode())));
    return {key.toString(QKeySequence::NativeText)};
  }
  return QAccessibleWidget::keyBindingsForAction(actionName);
}

void InstallXpBAccessibleFactory() {
  // The static's initializer runs once, so repeated calls register one factory.
  static const bool installed = [] {
    QAccessible::installFactory(&XpBFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace xpb
