#pragma once
// The set-up every window test shares: a temporary folder with the user's
// folders (home, data, runtime), a folder "app" for the program's copy and a
// stand-in for the desktop's opener; a private X display and xdotool on it;
// the program started there with its output in a log. The test is skipped
// when a tool it needs is missing, and everything it started is stopped
// again, the program first.

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/window/DesktopSession.h"

namespace e2e {

// A program a test needs and the Debian package that has it.
struct Tool {
  const char* program;
  const char* package;
};

class DesktopTest : public testing::Test {
 protected:
  // `tools` beyond Xvfb and xdotool.
  explicit DesktopTest(std::vector<Tool> tools = {});

  // A fixture's own set-up calls this first and returns when the test was
  // skipped or failed (IsSkipped(), HasFatalFailure()); its tear-down stops
  // what it started itself and then calls this one's.
  void SetUp() override;
  void TearDown() override;

  // What else is missing for the test, told as the reason it is skipped;
  // empty when nothing is.
  virtual std::string MissingNeeds() const { return {}; }

  // The size of the test's screen.
  virtual QSize ScreenSize() const { return {1280, 1024}; }

  QString ProgramCopy() const { return root_ + QStringLiteral("/app/newspaper-cost"); }
  QString ProgramLog() const { return root_ + QStringLiteral("/program.log"); }
  QString OpenerLog() const { return root_ + QStringLiteral("/opener-log/calls.log"); }

  // The built program copied into "app", where its sheet is then written.
  void CopyProgram();

  // A plain desktop without a session bus, the per-user data in root_/data.
  QProcessEnvironment PlainEnvironment() const;

  // Starts `program` and waits for its main window: window_ and geometry_.
  void StartProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env);
  // Asks it to end, and kills it if it does not within 5 s.
  void StopProgram();

  // QProcess learns of the program's end only inside a wait; this one
  // returns at once.
  bool ProgramRunning();
  // Throws, naming the step, once the program has gone, with its output.
  void ExpectProgramRunning(const QString& step);
  std::function<void()> Alive(const QString& step);

  // Waits until the opener has been called `count` times; the calls then.
  std::vector<QStringList> WaitForOpenerCalls(const QString& step, std::size_t count,
                                              std::chrono::milliseconds timeout = Scaled(std::chrono::seconds(15)));

  QPoint Origin() const { return geometry_.position; }
  QSize WindowSize() const { return {geometry_.width, geometry_.height}; }

  QTemporaryDir temp_;
  QString root_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Desktop> desktop_;
  QProcess program_;
  QString window_;
  WindowGeometry geometry_;

 private:
  std::vector<Tool> tools_;
};

}  // namespace e2e
