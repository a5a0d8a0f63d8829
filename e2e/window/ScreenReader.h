#pragma once
// Orca, the GNOME screen reader, on a private desktop: a window manager
// (openbox) and Orca started on the display and buses of `env`, and what
// Orca says read from its debug file, where it writes every utterance it
// hands to its speech server as a line "SPEECH OUTPUT: '…'". The reader runs
// in the C.UTF-8 locale, so its own words (role names, "selected") are
// English while the program's are Russian. Orca looks for other readers of
// its user by process name and refuses to start beside one, so it runs in a
// PID namespace of its own, where it sees only itself.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>

namespace e2e {

// A program in a process group of its own, stopped with all it started.
class Started {
 public:
  Started(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& log);
  ~Started();
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool running() { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  qint64 id_ = 0;
};

class ScreenReader {
 public:
  // Why Orca cannot be heard here (a tool missing, no PID namespace);
  // empty when it can.
  static std::string MissingNeeds();

  // Starts openbox and Orca with `env` (a display and an accessibility bus),
  // their logs in `folder`, and waits until Orca says it is on.
  ScreenReader(const QProcessEnvironment& env, const QString& folder);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Orca's whole debug file.
  QString DebugLog() const;

  // Every utterance so far, in order.
  QStringList Spoken() const;

  // Waits until Orca, from utterance `from` on, has said each of `words` as
  // an utterance of its own, in that order; returns the utterance after the
  // last one, or fails naming the step and what was missing.
  qsizetype WaitToHear(const QString& step, qsizetype from, const QStringList& words,
                       std::chrono::milliseconds timeout) const;

 private:
  QString folder_;
  std::unique_ptr<Started> windowManager_;
  std::unique_ptr<Started> orca_;
};

}  // namespace e2e
