#pragma once
// One calculation on a worker thread while the window goes on handling its
// events: it repaints, and its progress dialog shows the rows, the sync and
// the replacing of the earlier sheet and can cancel until the replacing
// starts.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "report/Calculation.h"
#include "ui/Desktop.h"

namespace ui {

// What the work hands to WriteCostSheet; both may be called from any thread.
struct SheetProgress {
  report::ProgressCallback rows;
  report::StageCallback stage;
};

class SheetJob {
 public:
  explicit SheetJob(ProgressPresenter& progress);
  SheetJob(const SheetJob&) = delete;
  SheetJob& operator=(const SheetJob&) = delete;

  // Runs `work` on a thread of its own and returns once it has ended,
  // handling the window's events meanwhile. The presenter is updated on this
  // thread; its dialog shows at once or after a while. An exception of the
  // work is thrown here.
  void Run(bool progressAtOnce, const std::function<void(const SheetProgress& progress)>& work);
  // Asks the work to stop, as the dialog's Cancel does; from this thread.
  void Cancel();

 private:
  enum class Verdict { Pending, GoOn, Stop };

  void Tick();
  // The progress with `stage` (a report::SheetStage, or -1 for the rows).
  void Show(int stage);
  bool Stage(report::SheetStage stage);
  void Decide();

  ProgressPresenter& progress_;
  QObject context_;  // the window thread's end of the calls from the work
  QEventLoop loop_;
  QTimer ticker_;
  std::atomic<std::int64_t> rowsDone_{0};
  std::atomic<std::int64_t> rowsTotal_{0};
  std::atomic<int> stage_{-1};  // a report::SheetStage once the rows are done
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable decided_;
  Verdict verdict_ = Verdict::Pending;
  bool showing_ = false;
};

}  // namespace ui
