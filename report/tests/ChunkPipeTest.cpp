#include "report/ChunkPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace report {
namespace {

// Many small chunks: the bytes arrive whole and in order, from Put and from
// pieces put in place, whatever the writer thread's pace.
TEST(ChunkPipeTest, WritesEveryByteInOrder) {
  std::string out;
  std::string expected;
  {
    ChunkPipe pipe([&out](std::string_view bytes) { out += bytes; return true; }, 7, 5, 3);
    char* at = pipe.begin();
    for (int i = 0; i < 2000; ++i) {
      const std::string piece = std::to_string(i) + ",";
      expected += piece;
      if (i % 2 == 0) {
        at = pipe.Put(at, piece);
      } else {  // within the slack, as a row is put
        piece.copy(at, piece.size());
        at += piece.size();
        if (at >= pipe.end()) at = pipe.Hand(at);
      }
      ASSERT_NE(at, nullptr);
    }
    EXPECT_TRUE(pipe.Finish(at));
  }
  EXPECT_EQ(out, expected);
}

TEST(ChunkPipeTest, AFailedWriteStopsTheMakerAndNothingIsWrittenAfterIt) {
  std::atomic<int> writes{0};
  ChunkPipe pipe([&writes](std::string_view) { return ++writes < 3; }, 4, 0, 2);
  char* at = pipe.begin();
  int handed = 0;
  while (at != nullptr && handed < 1000) {
    at = pipe.Put(at, "abcd");
    ++handed;
  }
  EXPECT_EQ(at, nullptr);
  EXPECT_FALSE(pipe.Finish(pipe.begin()));
  EXPECT_EQ(writes, 3);
}

TEST(ChunkPipeTest, WithoutFinishWhatIsLeftIsDropped) {
  std::atomic<int> writes{0};
  {
    ChunkPipe pipe([&writes](std::string_view) { ++writes; return true; }, 4, 0, 2);
    char* at = pipe.Put(pipe.begin(), "abcdefgh");
    ASSERT_NE(at, nullptr);
  }
  EXPECT_LE(writes, 2);  // at most the chunks handed before the end
}


#if defined(__linux__)
// True once the thread `tid` of this process sleeps in the kernel: the
// thread that drops a pipe sleeps only in its wait for the pipe's thread.
bool Sleeping(long tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

class DroppedPipeTest : public ::testing::TestWithParam<int> {};

// The pipe is dropped, as a cancel or a failed row drops it, while its writer
// is busy with the first chunk and GetParam() more wait: none of them is
// written, however long the writer took.
TEST_P(DroppedPipeTest, WritesNothingHandedToItAfterwards) {
  const int waiting = GetParam();
  std::mutex mutex;
  std::condition_variable changed;
  bool writing = false;
  bool dropping = false;
  long dropperTid = 0;
  std::atomic<int> writes{0};
  auto pipe = std::make_unique<ChunkPipe>(
      [&](std::string_view) {
        if (++writes == 1) {
          std::unique_lock lock(mutex);
          writing = true;
          changed.notify_all();
          changed.wait(lock, [&] { return dropping; });
          const long tid = dropperTid;
          lock.unlock();
          while (!Sleeping(tid)) std::this_thread::yield();  // the dropper waits for this thread
        }
        return true;
      },
      4, 0, static_cast<std::size_t>(waiting) + 2);
  char* at = pipe->Put(pipe->begin(), "abcd");
  ASSERT_NE(at, nullptr);
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writing; });
  }
  for (int i = 0; i < waiting; ++i) {
    at = pipe->Put(at, "efgh");
    ASSERT_NE(at, nullptr);
  }
  std::thread dropper([&] {
    {
      const std::lock_guard lock(mutex);
      dropperTid = static_cast<long>(syscall(SYS_gettid));
      dropping = true;
    }
    changed.notify_all();
    pipe.reset();
  });
  dropper.join();
  EXPECT_EQ(writes, 1);
}

INSTANTIATE_TEST_SUITE_P(ChunksWaiting, DroppedPipeTest, ::testing::Values(1, 2));
#endif

}  // namespace
}  // namespace report
