/*
 * Carries a window test from set-up to clean-up: it checks the needed tools, builds a temporary
 * folder tree, brings up a private display and then runs the program on it. SetUp must have
 * completed before the environment or start helpers are used, because they read root_ and
 * desktop_. StartProgram leaves the found window and its geometry in members for the test. The
 * waiting helpers poll both their condition and the program's state, so an early exit ends the
 * wait and is reported with the program's output.
 */
#include "e2e/window/DesktopTest.h"

#include <QFile>
#include <QStandardPaths>

#include <iostream>
#include <utility>

#include "testsupport/Files.h"

namespace e2e {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::ReadAll;

DesktopTest::DesktopTest(std::vector<Tool> tools) : tools_(std::move(tools)) {
  // Put in front of the fixture's own tools, so a missing Xvfb or xdotool is the first reason
  // given for a skip.
  tools_.insert(tools_.begin(), {{"Xvfb", "xvfb"}, {"xdotool", "xdotool"}});
}

void DesktopTest::SetUp() {
  for (const Tool& tool : tools_) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool.program)).isEmpty())
      GTEST_SKIP() << tool.program << " is not installed (Debian package " << tool.package
                   << "); the window cannot be driven without it";
  }
  // Asked only once every tool was found, so an override may run them.
  if (const std::string missing = MissingNeeds(); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(temp_.isValid());
  root_ = temp_.path();
  ASSERT_TRUE(MakeFolders(root_, {"app", "home", "data", "runtime", "opener", "opener-log"}, {"runtime"}));
  WriteOpenerStandIn(root_ + u"/opener"_s, OpenerLog());
  // The display must be up first, since Desktop is given the name that Xvfb picked.
  display_ = std::make_unique<VirtualDisplay>(ScreenSize());
  desktop_ = std::make_unique<Desktop>(display_->name());
}

// Also runs after a skipped or half-finished SetUp: StopProgram returns when nothing runs, and
// resetting an empty pointer does nothing. The logs are read while temp_ still holds them.
void DesktopTest::TearDown() {
  StopProgram();
  desktop_.reset();
  display_.reset();
  if (HasFailure()) {
    for (const auto& [what, log] : {std::pair{"opener log", OpenerLog()}, std::pair{"program output", ProgramLog()}})
      if (QFile::exists(log)) std::cout << "--- " << what << "\n" << ReadAll(log).toStdString();
    std::cout << "---\n";
  }
}

void DesktopTest::CopyProgram() {
  // QFile::copy does not overwrite, so a second call in the same test fails here.
  if (!QFile::copy(QString::fromUtf8(NEWSPAPER_PROGRAM), ProgramCopy()))
    FailStep(u"copy the program"_s, u"copying "_s + QString::fromUtf8(NEWSPAPER_PROGRAM) + u" to "_s + ProgramCopy());
}

QProcessEnvironment DesktopTest::PlainEnvironment() const {
  QProcessEnvironment env = ProgramEnvironment(desktop_->environment(), root_);
  // Nothing here creates this socket. An unset variable would let a D-Bus library look for a bus
  // by its own defaults.
  env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root_ + u"/no-session-bus"_s);
  env.insert(u"XDG_DATA_HOME"_s, root_ + u"/data"_s);
  return env;
}

void DesktopTest::StartProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  program_.setProcessEnvironment(env);
  program_.setStandardOutputFile(ProgramLog());
  program_.setProcessChannelMode(QProcess::MergedChannels);
  program_.start(program, args);
  if (!program_.waitForStarted(int(Scaled(10s).count()))) FailStep(u"start "_s + program, program_.errorString());
  // Polled rather than waited for with `search --sync`, so that a program
  // that dies at start-up ends the wait at once.
  const QString step = u"find the main window"_s;
  QStringList found;
  // The result is not needed: the checks below tell a program that ended from a window that did
  // not appear.
  WaitUntil(Scaled(30s), [&] {
    found = desktop_->VisibleWindowsNamed(kWindowName);
    return !found.isEmpty() || !ProgramRunning();
  });
  ExpectProgramRunning(step);
  // Two matching windows fail as well as none, because window_ must be unambiguous.
  if (found.size() != 1) {
    // What the screen shows instead, and what xdotool said: a search that
    // meets a window as it goes away ends on an X error with the exit code
    // of "none found".
    const ToolResult all = RunTool(step, u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s},
                                   desktop_->environment(), Scaled(10s));
    FailStep(step, QString::number(found.size()) + u" visible windows named like "_s + kWindowName +
                       u"; every visible window: ["_s + QString::fromUtf8(all.out).simplified() +
                       u"], xdotool's exit code "_s + QString::number(all.exitCode) + u", its errors: "_s +
                       QString::fromUtf8(all.err).simplified());
  }
  window_ = found.first();
  geometry_ = desktop_->Geometry(u"read the main window's place"_s, window_);
}

void DesktopTest::StopProgram() {
  if (program_.state() == QProcess::NotRunning) return;
  program_.terminate();
  if (!program_.waitForFinished(int(Scaled(5s).count()))) {
    program_.kill();
    program_.waitForFinished(2000);
  }
}

bool DesktopTest::ProgramRunning() {
  program_.waitForFinished(0);
  return program_.state() == QProcess::Running;
}

void DesktopTest::ExpectProgramRunning(const QString& step) {
  if (!ProgramRunning())
    FailStep(step, u"the program has exited ("_s +
                       (program_.exitStatus() == QProcess::CrashExit ? u"crashed"_s
                                                                     : u"code "_s + QString::number(program_.exitCode())) +
                       u"); its output:\n"_s + QString::fromLocal8Bit(ReadAll(ProgramLog())));
}

std::function<void()> DesktopTest::Alive(const QString& step) {
  return [this, step] { ExpectProgramRunning(step); };
}

std::vector<QStringList> DesktopTest::WaitForOpenerCalls(const QString& step, std::size_t count,
                                                         std::chrono::milliseconds timeout) {
  std::vector<QStringList> calls;
  WaitUntil(timeout, [&] {
    calls = RecordedCalls(OpenerLog());
    return calls.size() >= count || !ProgramRunning();
  });
  // The count is checked first, so a program that exits after making its calls still passes. With
  // count 2 and one call recorded, an ended program is reported with its output, a running one as
  // "called 1 times, expected 2". More calls than asked for are returned too.
  if (calls.size() < count) {
    ExpectProgramRunning(step);
    FailStep(step, u"the opener was called "_s + QString::number(calls.size()) + u" times, expected "_s +
                       QString::number(count));
  }
  return calls;
}

}  // namespace e2e
