/*
 * Locates a Chromium program and runs it once per call on a local HTML file, returning the printed
 * DOM or the reason there is none. DumpDom checks the file, creates a throwaway profile, starts
 * the browser in its own process group, waits, and then kills that group whether or not the
 * browser finished. Failures return early with the error text set, and success is flagged only
 * after the exit state and the output have been checked.
 */
#include "e2e/browser/HeadlessChromium.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace e2e {
namespace {

QString StderrTail(QProcess& process) {
  // Reading drains the buffer, so a second call would return only what arrived in between.
  const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  return lines.mid(qMax(0, lines.size() - 15)).join(u'\n');
}

// Chromium starts a zygote, a renderer and more; they share its process group.
void KillProcessGroup(qint64 leader) {
  // A negative id addresses a whole group. Zero has to be kept out, since kill(0) would signal the
  // caller's own group.
  if (leader > 0) ::kill(-static_cast<pid_t>(leader), SIGKILL);
}

}  // namespace

QString FindChromium() {
  const QString chosen = qEnvironmentVariable("NEWSPAPER_CHROMIUM");
  // A chosen path that cannot be executed yields an empty result, not a search of PATH, so a wrong
  // setting does not quietly select another browser.
  if (!chosen.isEmpty()) return QFileInfo(chosen).isExecutable() ? chosen : QString();
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

DomDump DumpDom(const QString& chromium, const QString& htmlFile, std::chrono::milliseconds timeout) {
  DomDump result;
  const QFileInfo file(htmlFile);
  if (!file.isFile()) {
    result.error = QStringLiteral("no such file: %1").arg(htmlFile);
    return result;
  }
  // Declared before the process, so it is destroyed after it: the folder outlives the browser that
  // uses it.
  QTemporaryDir profile;
  if (!profile.isValid()) {
    result.error = QStringLiteral("cannot create a temporary profile folder");
    return result;
  }

  QStringList arguments{
      QStringLiteral("--headless"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--disable-sync"),
      QStringLiteral("--disable-quic"),
      QStringLiteral("--user-data-dir=") + profile.path(),
  };
  // Chromium refuses to run as root with its sandbox on.
  if (::geteuid() == 0) arguments << QStringLiteral("--no-sandbox");
  arguments << QStringLiteral("--dump-dom") << QUrl::fromLocalFile(file.absoluteFilePath()).toString();

  // Keep the user's home out of it: caches and key stores go to the profile.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), profile.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath(QStringLiteral("cache")));

  QProcess process;
  process.setProcessEnvironment(environment);
  // Runs in the child before the program starts and makes it leader of a new group whose id is its
  // own process id. Without this, KillProcessGroup would find no group under that id.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  process.start(chromium, arguments);
  if (!process.waitForStarted(10000)) {
    result.error = QStringLiteral("cannot start %1: %2").arg(chromium, process.errorString());
    return result;
  }
  // Must be read before the wait, because processId() returns 0 once the process has ended.
  const qint64 leader = process.processId();
  const bool finished = process.waitForFinished(static_cast<int>(timeout.count()));
  KillProcessGroup(leader);  // a hung browser, or helpers left behind
  if (!finished) {
    // Gives the killed browser up to 5 s to be reaped, so that its last messages can be collected.
    process.waitForFinished(5000);
    // The browser's messages are inserted last, so a "%1" inside them is not taken for a
    // placeholder.
    result.error = QStringLiteral("%1 did not finish within %2 s and was killed; its last messages:\n%3")
                       .arg(chromium)
                       .arg(timeout.count() / 1000.0)
                       .arg(StderrTail(process));
    return result;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    result.error = QStringLiteral("%1 %2 %3; its last messages:\n%4")
                       .arg(chromium,
                            process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed, signal or code")
                                                                        : QStringLiteral("exited with code"))
                       .arg(process.exitCode())
                       .arg(StderrTail(process));
    return result;
  }
  result.dom = QString::fromUtf8(process.readAllStandardOutput());
  // A clean exit with blank output still counts as a failure.
  if (result.dom.trimmed().isEmpty()) {
    result.error = QStringLiteral("%1 printed no DOM; its last messages:\n%2").arg(chromium, StderrTail(process));
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace e2e
