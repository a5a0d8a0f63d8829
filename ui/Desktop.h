#pragma once
// What the window needs from the desktop, behind small interfaces so that the
// window can be driven without one: opening an address, telling the user
// something or asking, and showing the progress of a long calculation.

#include <QElapsedTimer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "report/Calculation.h"

class QProgressDialog;
class QWidget;

namespace ui {

class InputHold;

// The desktop's open action: a file, a mailto: address or a web site.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // False when the desktop has nothing that opens it. An opener that answers
  // later calls `refused`, on the window's thread and at most once, when it
  // could not open the address after all.
  virtual bool Open(const QUrl& url, const std::function<void()>& refused) = 0;
  // A file is about to be opened: whatever the opener can do before, it does
  // now, beside the caller.
  virtual void Prepare() {}
};

// xdg-open, started as a child process that the window does not wait for.
// When it ends with a failure within kOpenerAnswerMs, the address was not
// opened; a later end is the end of a browser it ran, and its status says
// nothing about the opening. Openers still running when the program ends are
// left running: ending xdg-open would end the browser it started. On Windows
// the shell opens a file on a thread of its own (ui/ShellOpen.h) and a
// failure is told through `refused`; Prepare readies the shell meanwhile.
class SystemDesktopOpener final : public DesktopOpener {
 public:
  static constexpr int kOpenerAnswerMs = 5000;
  bool Open(const QUrl& url, const std::function<void()>& refused) override;
  void Prepare() override;
};

// The longest path of a file the desktop opens: Windows' shell opens no file
// whose path is MAX_PATH (260) characters or longer. Linux's opener has no
// such limit.
#ifdef _WIN32
inline constexpr qsizetype kLongestOpenedPath = 259;
#else
inline constexpr qsizetype kLongestOpenedPath = std::numeric_limits<qsizetype>::max();
#endif

// Messages to the user.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void Inform(const QString& text) = 0;
  // True when the user chose `accept`, the default button.
  virtual bool Confirm(const QString& text, const QString& accept, const QString& reject) = 0;
};

// Modal message boxes over the window. A word too long for a line (a long
// path has no spaces) is wrapped after its separators, or anywhere, instead
// of making the box wider than the screen; the box's text stays as given.
class MessageBoxNotifier final : public Notifier {
 public:
  explicit MessageBoxNotifier(QWidget* parent) : parent_(parent) {}
  void Inform(const QString& text) override;
  bool Confirm(const QString& text, const QString& accept, const QString& reject) override;

 private:
  QWidget* parent_;
};

// The progress of one calculation, told on the window's thread.
class ProgressPresenter {
 public:
  virtual ~ProgressPresenter() = default;
  // `atOnce`: show the progress now rather than after a while.
  virtual void Begin(bool atOnce) = 0;
  // The rows so far, then (stage set) the steps of the save. False once the
  // user has asked to cancel.
  virtual bool Update(std::int64_t rowsDone, std::int64_t rowsTotal, std::optional<report::SheetStage> stage) = 0;
  virtual void End() = 0;
};

// A progress dialog with a cancel button over the window, shown at once or
// once the calculation has run for half a second; while it shows, the window
// takes no input but its close request. Cancel, Escape in the dialog or the
// window hide it; once the earlier sheet is being replaced, Cancel says so
// instead.
class DialogProgress final : public ProgressPresenter {
 public:
  explicit DialogProgress(QWidget* parent);
  ~DialogProgress() override;
  void Begin(bool atOnce) override;
  bool Update(std::int64_t rowsDone, std::int64_t rowsTotal, std::optional<report::SheetStage> stage) override;
  void End() override;

 private:
  void Show();
  void CancelPressed();

  QWidget* parent_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> dialog_;
  std::unique_ptr<InputHold> hold_;  // the window's input, while the dialog shows
  std::optional<report::SheetStage> stage_;
  bool cancelled_ = false;
  bool savingTold_ = false;  // Cancel was pressed while the sheet was being saved
};

// Where the report may be written: the program's folder unless it is a
// system folder, then the per-user data folder (created only when used).
report::ReportFolders DefaultReportFolders();

}  // namespace ui
