// The sheet's threads: jobs in order on a thread of their own, their outcome
// or exception handed back, nothing queued lost at the end; and a sync given
// up while the disk thread is busy, on either platform: the save ends at once,
// the dropped file goes once the disk thread gets to it, the earlier sheet
// stays and the next save goes through.
#include "report/SheetThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "report/SheetFile.h"
#include "report/tests/TestFiles.h"

namespace report {
namespace {

namespace fs = std::filesystem;

TEST(JobThreadTest, RunsTheJobsInOrderOnAThreadOfItsOwnAndHandsBackWhatTheyReturnOrThrow) {
  JobThread thread;
  std::vector<int> order;  // touched by the jobs alone, one after the other
  std::vector<std::future<std::thread::id>> ran;
  for (int i = 0; i < 50; ++i) {
    ran.push_back(thread.Post([&order, i] {
      order.push_back(i);
      return std::this_thread::get_id();
    }));
  }
  auto thrown = thread.Post([]() -> int { throw std::runtime_error("the job's own"); });
  std::set<std::thread::id> threads;
  for (auto& id : ran) threads.insert(id.get());
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
  EXPECT_THROW(thrown.get(), std::runtime_error);
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TEST(JobThreadTest, ItsEndRunsTheJobsStillQueued) {
  std::atomic<int> done{0};
  std::promise<void> gate;
  {
    JobThread thread;
    thread.Post([opened = gate.get_future().share()] { opened.wait(); });
    for (int i = 0; i < 3; ++i) thread.Post([&done] { ++done; });
    gate.set_value();
  }
  EXPECT_EQ(done, 3);
}

// A job held at a gate: WaitWhile gives up while it is still held, and the
// job then ends on its thread all the same.
TEST(JobThreadTest, WaitWhileGivesUpOnAJobStillUnderWayAndWaitsForOneWhileAsked) {
  JobThread thread;
  std::promise<void> gate;
  std::atomic<bool> ended{false};
  int asked = 0;
  const std::optional<int> givenUp = WaitWhile(
      thread, [opened = gate.get_future().share(), &ended] { opened.wait(); ended = true; return 1; },
      [&asked] { return ++asked < 3; });
  EXPECT_FALSE(givenUp.has_value());
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(ended);
  gate.set_value();
  EXPECT_EQ(WaitWhile(thread, [] { return 2; }, [] { return true; }), std::optional(2));
  EXPECT_TRUE(ended);  // it ran before the second, in order
}

// A job that finishes as the caller stops waiting is given back, not given
// up. The job waits for the first question; the answer comes only once a job
// queued after it on the same thread has run, so its outcome is there then.
TEST(JobThreadTest, WaitWhileGivesBackAJobThatFinishedAsTheWaitingStopped) {
  JobThread thread;
  std::promise<void> gate;
  int asked = 0;
  const std::optional<int> outcome = WaitWhile(
      thread, [opened = gate.get_future().share()] { opened.wait(); return 7; },
      [&] {
        if (++asked == 1) gate.set_value();
        thread.Post([] {}).wait();
        return false;
      });
  EXPECT_EQ(outcome, std::optional(7));
  EXPECT_EQ(asked, 1);
}

TEST(SheetThreadsTest, ASyncGivenUpWhileTheDiskThreadIsBusyEndsTheSaveAndKeepsTheEarlierSheet) {
  const fs::path folder = fs::temp_directory_path() / ("sheet-threads-" + std::to_string(std::random_device()()));
  ASSERT_TRUE(fs::create_directories(folder));
  testing::PutBytes(folder / "1.htm", "earlier");
  {
    SheetThreads threads;
    std::promise<void> gate;
    threads.disk.Post([opened = gate.get_future().share()] { opened.wait(); });  // a disk that does not answer
    {
      auto file = SheetFile::Create(threads.disk, testing::ToUtf8(folder), "1.htm");
      ASSERT_TRUE(file) << file.error().reason;
      ASSERT_TRUE(file->Write("given up"));
      const auto synced = file->Sync([] { return false; });
      ASSERT_FALSE(synced);
      EXPECT_EQ(synced.error().problem, SheetFileProblem::SyncAbandoned);
    }
    EXPECT_EQ(testing::Bytes(folder / "1.htm"), "earlier");
    gate.set_value();
    auto next = SheetFile::Create(threads.disk, testing::ToUtf8(folder), "1.htm");
    ASSERT_TRUE(next) << next.error().reason;
    ASSERT_TRUE(next->Write("next"));
    ASSERT_TRUE(next->Sync([] { return true; }));
    const auto handed = next->Commit();
    ASSERT_TRUE(handed) << handed.error().reason;
    EXPECT_EQ(testing::Bytes(folder / "1.htm"), "next");
    // The disk thread dropped the given-up file before it synced the next.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_NE(testing::Bytes(entry.path()), "given up") << testing::ToUtf8(entry.path().filename());
    }
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace report
