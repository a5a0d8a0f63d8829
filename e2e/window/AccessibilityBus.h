#pragma once
// The accessibility bus of a desktop, private to one test: a D-Bus session
// bus that activates nothing, and at-spi2-core's bus launcher on it, which
// starts the accessibility bus and its registry. Programs and readers started
// with environment() find them as they would on a real desktop. Everything
// started here runs in process groups of its own and is stopped, group and
// all, by the destructor.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace e2e {

class AccessibilityBus {
 public:
  // The tools this needs, by their Debian packages; empty when all are there.
  static QString MissingTools();

  // `display` is the X display (":N"); `folder` an empty private folder for
  // the bus's socket and configuration.
  AccessibilityBus(const QString& display, const QString& folder);
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // `base` with the session bus, and Qt's accessibility switched on.
  QProcessEnvironment environment(QProcessEnvironment base) const;

 private:
  // A program in a process group of its own, so that what it starts in turn
  // is stopped with it.
  struct Group {
    QProcess process;
    qint64 id = 0;
  };
  void Open(const QString& folder);
  void Start(Group& group, const QString& program, const QStringList& args);
  static void Stop(Group& group);

  QString display_;
  QString address_;
  Group session_;
  Group launcher_;
};

}  // namespace e2e
