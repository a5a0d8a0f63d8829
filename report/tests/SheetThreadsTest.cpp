// The sheet's threads: jobs in order on a thread of their own, their outcome
// or exception handed back, nothing queued lost at the end.
#include "report/SheetThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace report {
namespace {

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

}  // namespace
}  // namespace report
