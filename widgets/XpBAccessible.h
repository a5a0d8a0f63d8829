// How assistive technology sees an XpB: a push button named by its caption
// (ampersands resolved), with a press action that raises Click.
#pragma once

#include <QAccessibleWidget>

namespace xpb {

class XpB;

class XpBAccessible : public QAccessibleWidget {
 public:
  explicit XpBAccessible(XpB* button);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  XpB* button() const;
};

// Registers the factory that answers XpB widgets; safe to call repeatedly.
void InstallXpBAccessibleFactory();

}  // namespace xpb
