#include "e2e/window/ScreenReader.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <signal.h>
#include <unistd.h>

#include "e2e/window/AccessibilityBus.h"
#include "e2e/window/DesktopSession.h"
#include "testsupport/Files.h"

namespace e2e {

using namespace Qt::StringLiterals;
using testsupport::ReadAll;

namespace {

// The first way of giving a process a PID namespace of its own that works
// here: root may make one directly, any other user inside a user namespace
// that maps the user to itself (so the reader keeps its uid, and the buses
// take it for the same user). Empty when neither works.
QStringList IsolatedPidsPrefix() {
  const QStringList common{u"--pid"_s, u"--fork"_s, u"--mount-proc"_s, u"--kill-child"_s};
  for (const QStringList& extra : {QStringList{}, QStringList{u"--map-current-user"_s}}) {
    QProcess probe;
    probe.start(u"unshare"_s, extra + common + QStringList{u"true"_s});
    if (probe.waitForFinished(int(Scaled(10s).count())) && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0)
      return QStringList{u"unshare"_s} + extra + common;
  }
  return {};
}

}  // namespace

Started::Started(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                 const QString& log) {
  process_.setProcessEnvironment(env);
  process_.setStandardOutputFile(log);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setChildProcessModifier([] { ::setpgid(0, 0); });
  process_.start(program, args);
  if (!process_.waitForStarted(int(Scaled(10s).count()))) FailStep(u"start "_s + program, process_.errorString());
  id_ = process_.processId();
}

Started::~Started() {
  ::kill(pid_t(-id_), SIGTERM);
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(2000);
  ::kill(pid_t(-id_), SIGKILL);
}

std::string ScreenReader::MissingNeeds() {
  for (const char* tool : {"orca", "openbox"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return std::string(tool) + " is not installed (Debian package " + tool + ")";
  if (const QString missing = AccessibilityBus::MissingTools(); !missing.isEmpty())
    return "the accessibility bus needs the Debian packages " + missing.toStdString();
  if (IsolatedPidsPrefix().isEmpty()) return "unshare(1) can make no PID namespace here";
  return {};
}

ScreenReader::ScreenReader(const QProcessEnvironment& env, const QString& folder) : folder_(folder) {
  windowManager_ = std::make_unique<Started>(u"openbox"_s, QStringList{}, env, folder_ + u"/openbox.log"_s);
  // Orca writes its debug file through a buffer that only a terminal
  // flushes line by line: script(1) gives it one, and copies what it writes
  // into the log at once.
  // The namespace's first process, which inherits every orphan in it (the
  // speech server Orca starts leaves one), is a shell that reaps them:
  // script(1) there would spin on their exits.
  const QStringList isolated = IsolatedPidsPrefix();
  orca_ = std::make_unique<Started>(
      isolated.first(),
      isolated.mid(1) + QStringList{u"sh"_s, u"-c"_s, u"script --quiet --flush --command \"$1\" \"$2\" & wait $!"_s,
                                    u"sh"_s, u"orca --debug-file=/dev/stdout"_s, DebugLog()},
      env, folder_ + u"/orca.out"_s);
  // Orca says it is on once it listens.
  if (!WaitUntil(Scaled(60s), [&] { return !Spoken().isEmpty() || !orca_->running(); }) || !orca_->running())
    FailStep(u"start Orca"_s,
             QString::fromUtf8(ReadAll(folder_ + u"/orca.out"_s) + ReadAll(DebugLog()).right(2000)));
}

ScreenReader::~ScreenReader() {
  orca_.reset();
  windowManager_.reset();
}

QString ScreenReader::DebugLog() const { return folder_ + u"/orca-debug.log"_s; }

QStringList ScreenReader::Spoken() const {
  // The utterance's quote closes before the voice Orca chose ("{…}", "[…]",
  // or " {…}" for what it echoes of keys and caret moves); what it reads of
  // a page as a whole has the voice on lines of its own.
  static const QRegularExpression utterance(u"SPEECH OUTPUT: '(.*?)' ?(?:[\\[{].*)?$"_s);
  QStringList spoken;
  for (const QByteArray& line : ReadAll(DebugLog()).split('\n')) {
    const QRegularExpressionMatch match = utterance.match(QString::fromUtf8(line));
    if (match.hasMatch()) spoken << match.captured(1);
  }
  return spoken;
}

qsizetype ScreenReader::WaitToHear(const QString& step, qsizetype from, const QStringList& words,
                                   std::chrono::milliseconds timeout) const {
  qsizetype next = from;
  QString missing;
  const bool heard = WaitUntil(timeout, [&] {
    const QStringList spoken = Spoken();
    next = from;
    for (const QString& word : words) {
      qsizetype at = next;
      while (at < spoken.size() && spoken[at] != word) ++at;
      if (at == spoken.size()) {
        missing = word;
        return false;
      }
      next = at + 1;
    }
    return true;
  });
  if (!heard) FailStep(step, u"Orca did not say «"_s + missing + u"» after utterance "_s + QString::number(from));
  return next;
}

}  // namespace e2e
