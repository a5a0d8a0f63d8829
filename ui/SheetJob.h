#pragma once
// One calculation on a worker thread while the window goes on handling its
// events: it repaints, and its progress dialog shows the rows, the sync and
// the replacing of the earlier sheet and can cancel until the replacing
// starts.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>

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
  // The work runs on `worker`, the worker of the sheet's threads.
  SheetJob(ProgressPresenter& progress, report::JobThread& worker);
  SheetJob(const SheetJob&) = delete;
  SheetJob& operator=(const SheetJob&) = delete;

  // Runs `work` on the worker and returns once it has ended,
  // handling the window's events meanwhile. The presenter is updated on this
  // thread; its dialog shows at once or after a while. An exception of the
  // work is thrown here.
  void Run(bool progressAtOnce, const std::function<void(const SheetProgress& progress)>& work);
  // Asks the work to stop, as the dialog's Cancel does; from this thread.
  // Too late once the replacing has begun.
  void Cancel();

 private:
  // Where the sheet stands. The window's cancel and the work's start of the
  // replacing each change it from Running, in one step: whichever comes first
  // counts, and no one waits for the other's answer.
  enum class Phase { Running, Cancelled, Replacing };

  void Tick();
  // The progress with `stage` (a report::SheetStage, or -1 for the rows).
  void Show(int stage);
  bool Stage(report::SheetStage stage);
  bool Running() const { return phase_.load(std::memory_order_relaxed) == Phase::Running; }

  ProgressPresenter& progress_;
  report::JobThread& worker_;
  QObject context_;  // the window thread's end of the calls from the work
  QEventLoop loop_;
  QTimer ticker_;
  std::atomic<std::int64_t> rowsDone_{0};
  std::atomic<std::int64_t> rowsTotal_{0};
  std::atomic<int> stage_{-1};  // a report::SheetStage once the rows are done
  std::atomic<Phase> phase_{Phase::Running};
  bool showing_ = false;
};

}  // namespace ui
