#include "e2e/window/DesktopSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#ifndef E2E_TIME_FACTOR
// The build may set a larger factor for slow programs. It must be an integer: a fractional one
// would make the product in Scaled a duration that does not convert to milliseconds by itself.
#define E2E_TIME_FACTOR 1
#endif

namespace e2e {

using namespace Qt::StringLiterals;

// Does not return. Callers count on that and go on after it without a check of their own, as the
// display's constructor does with the number it has parsed.
void FailStep(const QString& step, const QString& what) {
  throw StepError((u"step \""_s + step + u"\" failed: "_s + what).toStdString());
}

// Stops at the first failure and leaves the folders made so far. The private folders are only
// given their permissions, not created, so each must exist already or be named in `folders` too.
bool MakeFolders(const QString& root, std::initializer_list<const char*> folders,
                 std::initializer_list<const char*> privateFolders) {
  for (const char* folder : folders) {
    if (!QDir(root).mkpath(QString::fromLatin1(folder))) return false;
  }
  for (const char* folder : privateFolders) {
    if (!QFile(root + u'/' + QString::fromLatin1(folder))
             .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
      return false;
  }
  return true;
}

// `log` is placed between single quotes in the script, so its path must not hold one.
void WriteOpenerStandIn(const QString& folder, const QString& log) {
  const QString step = u"write the opener stand-in"_s;
  QFile script(folder + u"/xdg-open"_s);
  if (!script.open(QIODevice::WriteOnly)) FailStep(step, script.errorString());
  // The braces send the whole call to the log through one redirection, and >> keeps the earlier
  // calls. A call with the arguments a and b appends "a", "b" and an empty line, which is the form
  // RecordedCalls reads.
  script.write("#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf '\\n'; } >> '" +
               QFile::encodeName(log) + "'\n");
  script.close();
  if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
    FailStep(step, script.errorString());
}

// A log that cannot be opened gives an empty list, which is also the state before the first call,
// when the script has not yet created the file.
std::vector<QStringList> RecordedCalls(const QString& log) {
  std::vector<QStringList> calls;
  QFile file(log);
  if (!file.open(QIODevice::ReadOnly)) return calls;
  QStringList current;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (!line.isEmpty()) {
      current << line;
    } else if (!current.isEmpty()) {
      // The empty line closes a call: "a\nb\n\nc\n\n" gives {a, b} and {c}. The empty piece that
      // split leaves after the last newline adds nothing, because `current` is empty by then.
      calls.push_back(current);
      current.clear();
    }
  }
  return calls;
}

// Works on its own copy of `env`. Variables dropped here, QT_SCALE_FACTOR for one, have to be
// inserted by the caller afterwards if a test wants them.
QProcessEnvironment ProgramEnvironment(QProcessEnvironment env, const QString& root) {
  for (const char* name :
       {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
        "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "SNAP", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
        "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
        "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
    env.remove(QString::fromLatin1(name));
  env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  env.insert(u"QT_NO_XDG_DESKTOP_PORTAL"_s, u"1"_s);
  env.insert(u"HOME"_s, root + u"/home"_s);
  env.insert(u"XDG_CONFIG_HOME"_s, root + u"/home/.config"_s);
  env.insert(u"XDG_DATA_HOME"_s, root + u"/home/.local/share"_s);
  env.insert(u"XDG_CACHE_HOME"_s, root + u"/home/.cache"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, root + u"/runtime"_s);
  // The opener folder comes first, so an xdg-open in it is found before the system's, while other
  // programs are still found on the rest of the path.
  env.insert(u"PATH"_s, root + u"/opener:"_s + env.value(u"PATH"_s));
  // In the sanitizer build: libxkbcommon-x11 reads X's keymap names with
  // strndup on buffers that are not NUL-terminated, which strict string
  // checks take for an overflow as soon as the program connects to X.
  if (env.contains(u"ASAN_OPTIONS"_s))
    env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":strict_string_checks=0"_s);
  return env;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds base) { return base * E2E_TIME_FACTOR; }

// `done` runs at least once, even with a timeout of zero, and once more after the deadline, so a
// condition met during the last sleep still counts. The time `done` itself takes comes on top of
// the timeout. Whatever it throws ends the wait.
bool WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(timeout);
  for (;;) {
    if (done()) return true;
    if (deadline.hasExpired()) return done();
    QThread::msleep(20);
  }
}

// Throws only when the tool does not start or does not finish in time; a failing exit code is left
// to the caller, since for some tools it is an answer. `timeout` is used as given, so callers
// scale it themselves.
ToolResult RunTool(const QString& step, const QString& program, const QStringList& args,
                   const QProcessEnvironment& env, std::chrono::milliseconds timeout) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  if (!process.waitForStarted(int(Scaled(5s).count())))
    FailStep(step, program + u" did not start: "_s + process.errorString());
  if (!process.waitForFinished(int(timeout.count()))) {
    process.kill();
    process.waitForFinished(2000);
    FailStep(step, program + u' ' + args.join(u' ') + u" did not finish within "_s +
                       QString::number(timeout.count()) + u" ms"_s);
  }
  ToolResult result;
  // exitCode() means nothing after a crash; -1 makes a crashed tool fail the callers' comparison
  // with 0.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

// ------------------------------------------------------------ VirtualDisplay

VirtualDisplay::VirtualDisplay(QSize screen) {
  const QString step = u"start Xvfb"_s;
  // -displayfd: Xvfb takes the first free display number and writes it to
  // stdout once it accepts connections. No number is guessed here, so tests
  // running side by side never share a display, nor use the session's own.
  // -noreset: an X server resets when its last client leaves, and refuses
  // connections while it does; the check below is such a client, and the
  // program started next could otherwise meet the reset.
  xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
  const QString size = QString::number(screen.width()) + u'x' + QString::number(screen.height());
  xvfb_.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, size + u"x24"_s,
                            u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
  if (!xvfb_.waitForStarted(int(Scaled(5s).count()))) FailStep(step, xvfb_.errorString());
  QByteArray out;
  const QDeadlineTimer deadline(Scaled(15s));
  // The number may arrive in pieces: without waiting for the newline, "1" followed by "2\n" would
  // be read as display 1 instead of 12.
  while (!out.contains('\n')) {
    // A server that has quit ends the wait at once instead of using up the deadline.
    if (deadline.hasExpired() || xvfb_.state() != QProcess::Running) {
      xvfb_.kill();
      xvfb_.waitForFinished(2000);
      FailStep(step, u"no display number from Xvfb; its errors: "_s + QString::fromLocal8Bit(xvfb_.readAllStandardError()));
    }
    xvfb_.waitForReadyRead(100);
    out += xvfb_.readAllStandardOutput();
  }
  bool ok = false;
  const int number = out.trimmed().toInt(&ok);
  if (!ok) FailStep(step, u"unexpected display number "_s + QString::fromLatin1(out));
  name_ = u':' + QString::number(number);

  // The server answers: the screen has the size asked for.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"DISPLAY"_s, name_);
  const QDeadlineTimer answer(Scaled(10s));
  for (;;) {
    const ToolResult geometry = RunTool(u"ask the new display for its size"_s, u"xdotool"_s,
                                        {u"getdisplaygeometry"_s}, env, Scaled(5s));
    // A failed query is repeated until the deadline, but a wrong size fails at once, as asking
    // again would not change it.
    if (geometry.exitCode == 0) {
      if (geometry.out.trimmed() != QByteArray::number(screen.width()) + ' ' + QByteArray::number(screen.height()))
        FailStep(step, u"the screen of "_s + name_ + u" is "_s + QString::fromLatin1(geometry.out.trimmed()));
      break;
    }
    if (answer.hasExpired()) FailStep(step, name_ + u" does not answer: "_s + QString::fromLocal8Bit(geometry.err));
    QThread::msleep(50);
  }
}

// Asked to end first, so that Xvfb can remove its lock file and socket; it is killed only if it
// does not comply.
VirtualDisplay::~VirtualDisplay() {
  if (xvfb_.state() == QProcess::NotRunning) return;
  xvfb_.terminate();
  if (!xvfb_.waitForFinished(int(Scaled(5s).count()))) {
    xvfb_.kill();
    xvfb_.waitForFinished(2000);
  }
}

// ------------------------------------------------------------ Desktop

Desktop::Desktop(QString display) : display_(std::move(display)), env_(QProcessEnvironment::systemEnvironment()) {
  env_.insert(u"DISPLAY"_s, display_);
  // Window names are matched as UTF-8 regular expressions.
  env_.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
}

QString Desktop::Xdotool(const QString& step, const QStringList& args) {
  const ToolResult result = RunTool(step, u"xdotool"_s, args, env_, Scaled(10s));
  if (result.exitCode != 0)
    FailStep(step, u"xdotool "_s + args.join(u' ') + u" exited with "_s + QString::number(result.exitCode) + u": "_s +
                       QString::fromLocal8Bit(result.err));
  return QString::fromUtf8(result.out).trimmed();
}

QStringList Desktop::Search(const QString& what, const QString& regex) {
  // Exit code 1 means "none found".
  const ToolResult result = RunTool(u"list the visible windows"_s, u"xdotool"_s,
                                    {u"search"_s, u"--onlyvisible"_s, what, regex}, env_, Scaled(10s));
  // Without SkipEmptyParts, empty output would become a list with one empty window id.
  return QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
}

QStringList Desktop::VisibleWindowsNamed(const QString& nameRegex) { return Search(u"--name"_s, nameRegex); }

QStringList Desktop::VisibleWindowsOfClass(const QString& classRegex) { return Search(u"--classname"_s, classRegex); }

// `known` must be taken before the action that opens the window, or the new window may already be
// in it. `alive` runs before each look and can end the wait early by throwing. If several windows
// are new, the first one listed is returned.
QString Desktop::WaitForNewWindow(const QString& step, const QString& classRegex, const QStringList& known,
                                  std::chrono::milliseconds timeout, const std::function<void()>& alive) {
  QString found;
  WaitUntil(timeout, [&] {
    alive();
    for (const QString& id : VisibleWindowsOfClass(classRegex))
      if (!known.contains(id)) {
        found = id;
        return true;
      }
    return false;
  });
  if (found.isEmpty()) FailStep(step, u"no new window appeared within "_s + QString::number(timeout.count()) + u" ms"_s);
  return found;
}

// A window counts as gone once it is no longer listed as visible, even if it still exists.
// `classRegex` must match its class, or the first look would already report it gone.
void Desktop::WaitUntilGone(const QString& step, const QString& window, const QString& classRegex,
                            std::chrono::milliseconds timeout, const std::function<void()>& alive) {
  if (!WaitUntil(timeout, [&] {
        alive();
        return !VisibleWindowsOfClass(classRegex).contains(window);
      }))
    FailStep(step, u"window "_s + window + u" is still shown after "_s + QString::number(timeout.count()) + u" ms"_s);
}

WindowGeometry Desktop::Geometry(const QString& step, const QString& window) {
  const QString shell = Xdotool(step, {u"getwindowgeometry"_s, u"--shell"_s, window});
  WindowGeometry geometry;
  int seen = 0;
  for (const QString& line : shell.split(u'\n')) {
    const QString key = line.section(u'=', 0, 0);
    const int value = line.section(u'=', 1).toInt();
    if (key == u"X"_s) geometry.position.setX(value), ++seen;
    if (key == u"Y"_s) geometry.position.setY(value), ++seen;
    if (key == u"WIDTH"_s) geometry.width = value, ++seen;
    if (key == u"HEIGHT"_s) geometry.height = value, ++seen;
  }
  // Each of the four values must have been read once; otherwise a missing line would pass as a
  // coordinate or size that was never reported.
  if (seen != 4) FailStep(step, u"unreadable geometry: "_s + shell);
  return geometry;
}

void Desktop::MoveTo(const QString& step, QPoint screen) {
  Xdotool(step, {u"mousemove"_s, u"--sync"_s, QString::number(screen.x()), QString::number(screen.y())});
}

// Moving and clicking in one xdotool call, with --sync between them, makes the click wait for the
// pointer to arrive.
void Desktop::ClickAt(const QString& step, QPoint screen) {
  Xdotool(step, {u"mousemove"_s, u"--sync"_s, QString::number(screen.x()), QString::number(screen.y()),
                 u"click"_s, u"1"_s});
}

// The keys name no window, so they go to whichever has the keyboard focus; call Focus first. The
// same holds for Type.
void Desktop::Key(const QString& step, const QStringList& keys) {
  Xdotool(step, QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys);
}

void Desktop::Type(const QString& step, const QString& text) {
  Xdotool(step, {u"type"_s, u"--delay"_s, u"30"_s, text});
}

void Desktop::Focus(const QString& step, const QString& window) {
  Xdotool(step, {u"windowfocus"_s, u"--sync"_s, window});
}

// `window` is an id, or "root" for the whole screen.
void Desktop::Screenshot(const QString& step, const QString& window, const QString& pngPath) {
  const ToolResult result = RunTool(step, u"import"_s, {u"-window"_s, window, pngPath}, env_, Scaled(20s));
  if (result.exitCode != 0) FailStep(step, u"import exited with "_s + QString::number(result.exitCode) + u": "_s +
                                               QString::fromLocal8Bit(result.err));
}

}  // namespace e2e
