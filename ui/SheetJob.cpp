#include "ui/SheetJob.h"

#include <exception>
#include <optional>
#include <thread>

namespace ui {
namespace {

// How often the progress shown catches up with the work.
constexpr int kTickMs = 20;

}  // namespace

SheetJob::SheetJob(ProgressPresenter& progress) : progress_(progress) {
  ticker_.setInterval(kTickMs);
  QObject::connect(&ticker_, &QTimer::timeout, &context_, [this] { Tick(); });
}

void SheetJob::Run(bool progressAtOnce, const std::function<void(const SheetProgress& progress)>& work) {
  const SheetProgress callbacks{
      [this](std::int64_t done, std::int64_t total) {
        rowsTotal_.store(total, std::memory_order_relaxed);
        rowsDone_.store(done, std::memory_order_relaxed);
        return !cancelled_.load(std::memory_order_relaxed);
      },
      [this](report::SheetStage stage) { return Stage(stage); }};

  progress_.Begin(progressAtOnce);
  ticker_.start();
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(callbacks);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&context_, [this] { loop_.quit(); }, Qt::QueuedConnection);
  });
  loop_.exec();
  worker.join();
  ticker_.stop();
  progress_.End();
  if (failure) std::rethrow_exception(failure);
}

void SheetJob::Cancel() { cancelled_.store(true); }

void SheetJob::Tick() { Show(stage_.load()); }

void SheetJob::Show(int stage) {
  // A dialog's setValue may handle events (a modal one's does), this timer's
  // among them: a tick that comes meanwhile is dropped, the next one shows
  // the same. Once cancelled, there is nothing more to show.
  if (showing_ || cancelled_.load()) return;
  showing_ = true;
  const bool goOn = progress_.Update(rowsDone_.load(), rowsTotal_.load(),
                                     stage < 0 ? std::nullopt : std::optional(report::SheetStage(stage)));
  showing_ = false;
  if (!goOn) Cancel();
}

bool SheetJob::Stage(report::SheetStage stage) {
  // Every step is shown, however short; the sync asks again now and then
  // whether it goes on, which shows nothing new.
  if (stage_.exchange(int(stage)) != int(stage)) {
    QMetaObject::invokeMethod(&context_, [this, stage] { Show(int(stage)); }, Qt::QueuedConnection);
  }
  if (stage != report::SheetStage::Replacing) return !cancelled_.load();
  // The last moment a cancel counts: the window decides, with what its
  // dialog shows, before the earlier sheet is replaced.
  QMetaObject::invokeMethod(&context_, [this] { Decide(); }, Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  decided_.wait(lock, [this] { return verdict_ != Verdict::Pending; });
  return verdict_ == Verdict::GoOn;
}

void SheetJob::Decide() {
  // The step was shown just before, with the user's answer so far.
  const bool goOn = !cancelled_.load();
  {
    const std::lock_guard lock(mutex_);
    verdict_ = goOn ? Verdict::GoOn : Verdict::Stop;
  }
  decided_.notify_one();
}

}  // namespace ui
