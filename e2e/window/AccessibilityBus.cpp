/*
 * Brings up two processes in turn, a D-Bus session bus and then the accessibility launcher on it,
 * and returns only once the launcher answers a query. The order is fixed: the session bus's
 * printed address goes into address_, and environment(), which Start uses for each child, hands it
 * on to the launcher. Stopping goes the other way, launcher first, both from the destructor and
 * when opening fails halfway.
 */
#include "e2e/window/AccessibilityBus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include "e2e/window/DesktopSession.h"

namespace e2e {

using namespace Qt::StringLiterals;

namespace {

const QString kLauncher = u"/usr/libexec/at-spi-bus-launcher"_s;

// A session bus on a socket in the folder that any local client of the same
// user may use, with no service directories: nothing is started behind the
// test's back.
QByteArray SessionConfig(const QString& folder) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" + folder.toUtf8() + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

// The launcher is checked by its full path, the same one Open starts, while the other two are
// looked up on PATH. With dbus-send and the launcher absent the result is "dbus-bin,
// at-spi2-core".
QString AccessibilityBus::MissingTools() {
  QStringList missing;
  if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty()) missing << u"dbus-daemon"_s;
  if (QStandardPaths::findExecutable(u"dbus-send"_s).isEmpty()) missing << u"dbus-bin"_s;
  if (!QFile::exists(kLauncher)) missing << u"at-spi2-core"_s;
  return missing.join(u", "_s);
}

AccessibilityBus::AccessibilityBus(const QString& display, const QString& folder) : display_(display) {
  try {
    Open(folder);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so what was already
    // started is stopped here. A group that never started still has id 0, and Stop skips it.
    Stop(launcher_);
    Stop(session_);
    throw;
  }
}

void AccessibilityBus::Open(const QString& folder) {
  const QString configPath = folder + u"/session.conf"_s;
  QFile config(configPath);
  if (!config.open(QIODevice::WriteOnly) || config.write(SessionConfig(folder)) < 0)
    FailStep(u"write the session bus's configuration"_s, config.errorString());
  // Closing flushes the buffered text to disk before dbus-daemon reads it.
  config.close();

  // The bus prints its address on stdout once it listens.
  const QString started = u"start the session bus"_s;
  Start(session_, u"dbus-daemon"_s, {u"--nofork"_s, u"--print-address=1"_s, u"--config-file="_s + configPath});
  const QDeadlineTimer deadline(Scaled(10s));
  QByteArray out;
  while (!out.contains('\n')) {
    if (deadline.hasExpired() || session_.process.state() != QProcess::Running)
      FailStep(started, u"no address from dbus-daemon; its errors: "_s +
                            QString::fromLocal8Bit(session_.process.readAllStandardError()));
    // Short waits let the loop recheck the deadline and the process; output is gathered in out
    // because the line may arrive in pieces.
    session_.process.waitForReadyRead(100);
    out += session_.process.readAllStandardOutput();
  }
  address_ = QString::fromUtf8(out.left(out.indexOf('\n')).trimmed());

  // The launcher owns org.a11y.Bus on the session bus once the accessibility
  // bus is up; until then GetAddress fails.
  Start(launcher_, kLauncher, {u"--launch-immediately"_s, u"--a11y=1"_s});
  const QString ready = u"wait for the accessibility bus"_s;
  const bool answered = WaitUntil(Scaled(15s), [&] {
    if (launcher_.process.state() != QProcess::Running) return true;
    return RunTool(ready, u"dbus-send"_s,
                   {u"--session"_s, u"--print-reply"_s, u"--dest=org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                    u"org.a11y.Bus.GetAddress"_s},
                   environment(QProcessEnvironment::systemEnvironment()), Scaled(5s))
               .exitCode == 0;
  });
  // The wait also ends with true when the launcher has exited, so its state is tested again.
  if (!answered || launcher_.process.state() != QProcess::Running)
    FailStep(ready, u"at-spi-bus-launcher did not answer; its errors: "_s +
                        QString::fromLocal8Bit(launcher_.process.readAllStandardError()));
}

AccessibilityBus::~AccessibilityBus() {
  Stop(launcher_);  // with the accessibility bus and the registry it started
  Stop(session_);
}

QProcessEnvironment AccessibilityBus::environment(QProcessEnvironment base) const {
  base.insert(u"DISPLAY"_s, display_);
  base.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address_);
  // An inherited address would lead clients straight to another accessibility bus instead of
  // asking org.a11y.Bus on this one.
  base.remove(u"AT_SPI_BUS_ADDRESS"_s);
  base.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
  base.insert(u"QT_ACCESSIBILITY"_s, u"1"_s);
  base.insert(u"NO_AT_BRIDGE"_s, u"0"_s);
  return base;
}

void AccessibilityBus::Start(Group& group, const QString& program, const QStringList& args) {
  group.process.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
  // Runs in the child before the program does, making it leader of a new group whose id equals its
  // pid; Stop relies on that when it signals -group.id.
  group.process.setChildProcessModifier([] { ::setpgid(0, 0); });
  group.process.start(program, args);
  if (!group.process.waitForStarted(int(Scaled(5s).count())))
    FailStep(u"start "_s + program, group.process.errorString());
  group.id = group.process.processId();
}

void AccessibilityBus::Stop(Group& group) {
  if (group.id <= 0) return;
  ::kill(pid_t(-group.id), SIGTERM);
  // SIGTERM gets three seconds, then the leader alone is killed; the last signal below goes to the
  // whole group.
  if (!group.process.waitForFinished(3000)) group.process.kill();
  group.process.waitForFinished(2000);
  QThread::msleep(50);
  ::kill(pid_t(-group.id), SIGKILL);  // anything of the group that outlived its leader
  group.id = 0;
}

}  // namespace e2e
