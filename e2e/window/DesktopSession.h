#pragma once
// A private X display (Xvfb) and a real input tool (xdotool) on it: enough to
// start the calculator, find its windows, move the pointer, click, type and
// take screenshots (ImageMagick's `import`). Every call has a deadline; a
// failed call throws StepError naming the step, which GoogleTest reports as
// the test's failure.

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

struct StepError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void FailStep(const QString& step, const QString& what);

// The calculator's main window, by the start of its title.
inline const QString kWindowName = QString::fromUtf8("^Расчет стоимости");

// Deadlines grow with the build's slowdown (the sanitizer build is slower).
std::chrono::milliseconds Scaled(std::chrono::milliseconds base);

// Polls `done` every 20 ms until it returns true; false once `timeout` passed.
bool WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done);

// Makes each of `folders` below `root`, those also in `privateFolders` (a
// runtime folder, a bus's) for their owner alone; false when one could not be
// made.
bool MakeFolders(const QString& root, std::initializer_list<const char*> folders,
                 std::initializer_list<const char*> privateFolders);

// The desktop's opener as Qt finds it, the first `xdg-open` on PATH: writes
// such a script into `folder`, which the caller puts first on PATH. It writes
// each argument of a call on a line of its own and an empty line after the
// call into `log`. Anyone may run it (a program started as another user too).
void WriteOpenerStandIn(const QString& folder, const QString& log);

// The arguments of each call in such a `log`, in call order; a call still
// being written is left out.
std::vector<QStringList> RecordedCalls(const QString& log);

// `env` made the environment of a program on a desktop without a desktop
// environment, with its user's folders below `root`: Qt then hands files,
// mailto: and https: addresses alike to the first xdg-open on PATH, here the
// one in `root`/opener (BROWSER would only be asked if there were none). X
// through xcb, no portal, no theme or scaling from the caller's session; HOME
// is `root`/home with the XDG folders inside it, XDG_RUNTIME_DIR `root`/runtime.
QProcessEnvironment ProgramEnvironment(QProcessEnvironment env, const QString& root);

struct ToolResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs a program to its end. Throws when it cannot start or outlives the
// deadline (it is killed then); the exit code is the caller's to judge.
ToolResult RunTool(const QString& step, const QString& program, const QStringList& args,
                   const QProcessEnvironment& env, std::chrono::milliseconds timeout);

// Xvfb on a display number it picks itself among the free ones (-displayfd),
// of `screen` (1280 x 1024 unless told) x 24, no TCP. Stopped by the destructor.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(QSize screen = QSize(1280, 1024));
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const QString& name() const { return name_; }  // ":N"

 private:
  QProcess xvfb_;
  QString name_;
};

struct WindowGeometry {
  QPoint position;
  int width = 0;
  int height = 0;
};

// xdotool and import on one display.
class Desktop {
 public:
  explicit Desktop(QString display);

  // The visible windows whose name, or class name, matches; empty when there
  // are none.
  QStringList VisibleWindowsNamed(const QString& nameRegex);
  QStringList VisibleWindowsOfClass(const QString& classRegex);
  // A visible window of the class other than `known`, once one is mapped.
  // `alive` is called on every poll and throws to end the wait early (the
  // program has gone).
  QString WaitForNewWindow(const QString& step, const QString& classRegex, const QStringList& known,
                           std::chrono::milliseconds timeout, const std::function<void()>& alive);
  void WaitUntilGone(const QString& step, const QString& window, const QString& classRegex,
                     std::chrono::milliseconds timeout, const std::function<void()>& alive);
  WindowGeometry Geometry(const QString& step, const QString& window);

  void MoveTo(const QString& step, QPoint screen);
  void ClickAt(const QString& step, QPoint screen);
  void Key(const QString& step, const QStringList& keys);
  void Type(const QString& step, const QString& text);
  void Focus(const QString& step, const QString& window);
  void Screenshot(const QString& step, const QString& window, const QString& pngPath);

  const QProcessEnvironment& environment() const { return env_; }

 private:
  QString Xdotool(const QString& step, const QStringList& args);
  QStringList Search(const QString& what, const QString& regex);

  QString display_;
  QProcessEnvironment env_;
};

}  // namespace e2e
