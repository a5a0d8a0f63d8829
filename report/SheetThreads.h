#pragma once
// The threads of the cost sheet, made together and joined together: the
// worker that costs and writes the rows beside the window, the writer that
// takes the full chunks to the file meanwhile (ChunkPipe), and the disk
// thread for the work that may outlive a save: a sync the caller stopped
// waiting for, and the close of a replaced or dropped sheet, whose last close
// frees its blocks slowly.
//
// The end of a SheetThreads joins its threads once their queued jobs are done,
// so it waits for the disk as long as the disk takes, for ever on one that
// never answers: a write that does not return holds the writer and the
// worker that waits for it, and the window leaves such a sheet behind
// (ui/SheetJob.h). A program that must end at once all the same keeps its
// SheetThreads alive to its very end and ends with std::_Exit, which runs no
// destructor (ui/ProgramEnd.h): the program's SheetThreads lives in main()
// around the window, and main() never returns from the window's run.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace report {

// A thread that runs the jobs handed to it one after the other, in order.
class JobThread {
 public:
  JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;
  // Runs the jobs still queued, then joins the thread.
  ~JobThread();

  // Queues `job`; what it returns or throws comes through the future.
  template <class Job>
  std::future<std::invoke_result_t<Job&>> Post(Job job) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job&>()>>(std::move(job));
    auto outcome = task->get_future();
    Queue([task] { (*task)(); });
    return outcome;
  }

 private:
  void Queue(std::function<void()> job);
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

// Runs `job` on `thread` and waits for what it returns, asking `keepWaiting`
// (when set) every 10 ms meanwhile; nullopt once that said false with the job
// still under way, which then ends on the thread, its outcome unheard.
template <class Job>
std::optional<std::invoke_result_t<Job&>> WaitWhile(JobThread& thread, Job job,
                                                    const std::function<bool()>& keepWaiting) {
  constexpr std::chrono::milliseconds kPoll{10};
  auto outcome = thread.Post(std::move(job));
  while (outcome.wait_for(kPoll) != std::future_status::ready) {
    if (keepWaiting && !keepWaiting() && outcome.wait_for(kPoll.zero()) != std::future_status::ready) {
      return std::nullopt;
    }
  }
  return outcome.get();
}

// The sheet's threads. They end in the reverse order: the worker first, which
// hands chunks to the writer and syncs and closes to the disk thread.
struct SheetThreads {
  JobThread disk;
  JobThread writer;
  JobThread worker;
};

}  // namespace report
