#include "ui/SheetJob.h"

#include <future>
#include <optional>

#include "report/SheetThreads.h"

namespace ui {
namespace {

// How often the progress shown catches up with the work.
constexpr int kTickMs = 20;

}  // namespace

SheetJob::SheetJob(ProgressPresenter& progress, report::JobThread& worker) : progress_(progress), worker_(worker) {
  ticker_.setInterval(kTickMs);
  QObject::connect(&ticker_, &QTimer::timeout, &context_, [this] { Tick(); });
}

void SheetJob::Run(bool progressAtOnce, const std::function<void(const SheetProgress& progress)>& work) {
  const SheetProgress callbacks{
      [this](std::int64_t done, std::int64_t total) {
        rowsTotal_.store(total, std::memory_order_relaxed);
        rowsDone_.store(done, std::memory_order_relaxed);
        return Running();
      },
      [this](report::SheetStage stage) { return Stage(stage); }};

  progress_.Begin(progressAtOnce);
  ticker_.start();
  std::future<void> done = worker_.Post([&] { work(callbacks); });
  // Next on the worker, after the work however it ended: the loop ends.
  worker_.Post([this] { QMetaObject::invokeMethod(&context_, [this] { loop_.quit(); }, Qt::QueuedConnection); });
  loop_.exec();
  ticker_.stop();
  progress_.End();
  done.get();  // throws what the work threw
}

void SheetJob::Cancel() {
  Phase running = Phase::Running;
  phase_.compare_exchange_strong(running, Phase::Cancelled);
}

void SheetJob::Tick() { Show(stage_.load()); }

void SheetJob::Show(int stage) {
  // A dialog's setValue may handle events (a modal one's does), this timer's
  // among them: a tick that comes meanwhile is dropped, the next one shows
  // the same. Once cancelled, there is nothing more to show.
  if (showing_ || phase_.load() == Phase::Cancelled) return;
  showing_ = true;
  const bool goOn = progress_.Update(rowsDone_.load(), rowsTotal_.load(),
                                     stage < 0 ? std::nullopt : std::optional(report::SheetStage(stage)));
  showing_ = false;
  if (!goOn) Cancel();
}

bool SheetJob::Stage(report::SheetStage stage) {
  // Every step is shown, however short; the sync asks again now and then
  // whether it goes on, which shows nothing new. The replacing is shown
  // before it starts, the work waiting until it is, so that a cancel the
  // progress holds by then still counts.
  if (stage_.exchange(int(stage)) != int(stage)) {
    QMetaObject::invokeMethod(&context_, [this, stage] { Show(int(stage)); },
                              stage == report::SheetStage::Replacing ? Qt::BlockingQueuedConnection
                                                                     : Qt::QueuedConnection);
  }
  if (stage != report::SheetStage::Replacing) return Running();
  Phase running = Phase::Running;
  return phase_.compare_exchange_strong(running, Phase::Replacing);
}

}  // namespace ui
