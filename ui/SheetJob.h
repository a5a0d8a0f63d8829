#pragma once
// One calculation on a worker thread while the window goes on handling its
// events: it repaints, and its progress dialog shows the rows, the sync and
// the replacing of the earlier sheet and can cancel until the replacing
// starts.
//
// A cancelled calculation whose work does not stop soon, such as a write the
// disk does not answer, is left behind as a given-up sync is: the window is
// the user's again at once, the work ends on the worker unheard and, having
// been cancelled, never replaces the earlier sheet.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include "report/Calculation.h"
#include "ui/Desktop.h"

namespace report {
class JobThread;
}

namespace ui {

// What the work hands to WriteCostSheet; both may be called from any thread.
struct SheetProgress {
  report::ProgressCallback rows;
  report::StageCallback stage;
};

class SheetJob {
 public:
  // How long a cancelled work is waited for before it is left behind.
  static constexpr int kLeaveBehindMs = 100;

  // The work runs on `worker`, the worker of the sheet's threads; cancelled,
  // it is waited for `leaveBehindMs`.
  SheetJob(ProgressPresenter& progress, report::JobThread& worker, int leaveBehindMs = kLeaveBehindMs);
  SheetJob(const SheetJob&) = delete;
  SheetJob& operator=(const SheetJob&) = delete;
  // A work still under way is left behind: nothing more of it is heard.
  ~SheetJob();

  // Runs `work` on the worker, handling the window's events meanwhile, and
  // returns true once it has ended; an exception of the work is thrown here.
  // The presenter is updated on this thread; its dialog shows at once or
  // after a while. Cancelled, the work is waited for leaveBehindMs at most:
  // one still under way then is left behind, and false is returned. `work`
  // owns what it uses, since it may outlive this call and the window.
  bool Run(bool progressAtOnce, std::function<void(const SheetProgress& progress)> work);
  // Asks the work to stop, as the dialog's Cancel does; from this thread.
  // Too late once the replacing has begun.
  void Cancel();

 private:
  // Where the sheet stands. The window's cancel and the work's start of the
  // replacing each change it from Running, in one step: whichever comes first
  // counts, and no one waits for the other's answer.
  enum class Phase { Running, Cancelled, Replacing };
  // What the window and the work share, kept by both: it outlives whichever
  // of them ends first.
  struct Shared;

  void Tick();
  // The progress with `stage` (a report::SheetStage, or -1 for the rows).
  void Show(int stage);
  static bool Stage(const std::shared_ptr<Shared>& shared, report::SheetStage stage);

  ProgressPresenter& progress_;
  report::JobThread& worker_;
  std::shared_ptr<Shared> shared_;
  QObject context_;  // the window thread's end of the calls from the work
  QEventLoop loop_;
  QTimer ticker_;
  QTimer leaveBehind_;  // from the cancel on
  bool showing_ = false;
};

}  // namespace ui
