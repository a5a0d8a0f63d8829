#include "ui/SheetJob.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "report/SheetThreads.h"

namespace ui {
namespace {

// How often the progress shown catches up with the work.
constexpr int kTickMs = 20;

}  // namespace

struct SheetJob::Shared {
  std::atomic<std::int64_t> rowsDone{0};
  std::atomic<std::int64_t> rowsTotal{0};
  std::atomic<int> stage{-1};  // a report::SheetStage once the rows are done
  std::atomic<Phase> phase{Phase::Running};

  bool Running() const { return phase.load(std::memory_order_relaxed) == Phase::Running; }

  std::mutex mutex;
  std::condition_variable changed;
  // The window's end, null once it has let go; written on the window's
  // thread, under the mutex.
  SheetJob* job = nullptr;
  bool replacingShown = false;
  bool ended = false;
  std::exception_ptr failure;
};

SheetJob::SheetJob(ProgressPresenter& progress, report::JobThread& worker, int leaveBehindMs)
    : progress_(progress), worker_(worker), shared_(std::make_shared<Shared>()) {
  shared_->job = this;
  ticker_.setInterval(kTickMs);
  QObject::connect(&ticker_, &QTimer::timeout, &context_, [this] { Tick(); });
  leaveBehind_.setInterval(leaveBehindMs);
  QObject::connect(&leaveBehind_, &QTimer::timeout, &context_, [this] { loop_.quit(); });
}

SheetJob::~SheetJob() {
  const std::lock_guard lock(shared_->mutex);
  shared_->job = nullptr;
  shared_->changed.notify_all();
}

bool SheetJob::Run(bool progressAtOnce, std::function<void(const SheetProgress& progress)> work) {
  const SheetProgress callbacks{
      [shared = shared_](std::int64_t done, std::int64_t total) {
        shared->rowsTotal.store(total, std::memory_order_relaxed);
        shared->rowsDone.store(done, std::memory_order_relaxed);
        return shared->Running();
      },
      [shared = shared_](report::SheetStage stage) { return Stage(shared, stage); }};

  progress_.Begin(progressAtOnce);
  ticker_.start();
  worker_.Post([shared = shared_, work = std::move(work), callbacks] {
    std::exception_ptr failure;
    // One cancelled while it waited for the worker never starts.
    if (shared->phase.load() != Phase::Cancelled) {
      try {
        work(callbacks);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    const std::lock_guard lock(shared->mutex);
    shared->failure = failure;
    shared->ended = true;
    if (shared->job != nullptr) {
      QMetaObject::invokeMethod(&shared->job->context_, [job = shared->job] { job->loop_.quit(); },
                                Qt::QueuedConnection);
    }
  });
  loop_.exec();
  ticker_.stop();
  leaveBehind_.stop();
  progress_.End();
  {
    // Left behind, the work is let go with this job.
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->ended) return false;
  }
  if (shared_->failure) std::rethrow_exception(shared_->failure);
  return true;
}

void SheetJob::Cancel() {
  Phase running = Phase::Running;
  if (shared_->phase.compare_exchange_strong(running, Phase::Cancelled)) leaveBehind_.start();
}

void SheetJob::Tick() { Show(shared_->stage.load()); }

void SheetJob::Show(int stage) {
  // A dialog's setValue may handle events (a modal one's does), this timer's
  // among them: a tick that comes meanwhile is dropped, the next one shows
  // the same. Once cancelled, there is nothing more to show.
  if (showing_ || shared_->phase.load() == Phase::Cancelled) return;
  showing_ = true;
  const bool goOn = progress_.Update(shared_->rowsDone.load(), shared_->rowsTotal.load(),
                                     stage < 0 ? std::nullopt : std::optional(report::SheetStage(stage)));
  showing_ = false;
  if (!goOn) Cancel();
}

bool SheetJob::Stage(const std::shared_ptr<Shared>& shared, report::SheetStage stage) {
  // Every step is shown, however short; the sync asks again now and then
  // whether it goes on, which shows nothing new. The replacing is shown
  // before it starts, the work waiting until it is, so that a cancel the
  // progress holds by then still counts.
  if (shared->stage.exchange(int(stage)) != int(stage)) {
    std::unique_lock lock(shared->mutex);
    if (shared->job == nullptr) return false;  // left behind, hence cancelled
    QMetaObject::invokeMethod(
        &shared->job->context_,
        [shared, stage] {
          // On the window's thread, which alone changes `job`.
          if (shared->job != nullptr) shared->job->Show(int(stage));
          const std::lock_guard shownLock(shared->mutex);
          if (stage == report::SheetStage::Replacing) shared->replacingShown = true;
          shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    if (stage == report::SheetStage::Replacing) {
      shared->changed.wait(lock, [&] { return shared->job == nullptr || shared->replacingShown; });
    }
  }
  if (stage != report::SheetStage::Replacing) return shared->Running();
  Phase running = Phase::Running;
  return shared->phase.compare_exchange_strong(running, Phase::Replacing);
}

}  // namespace ui
