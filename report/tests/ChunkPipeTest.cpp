#include "report/ChunkPipe.h"
#include "report/SheetThreads.h"
#include "testsupport/CaseName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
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
  JobThread writer;  // outlives the pipe
  std::string out;
  std::string expected;
  {
    ChunkPipe pipe(writer, [&out](std::string_view bytes) { out += bytes; return true; }, 7, 3);
    for (int i = 0; i < 2000; ++i) {
      const std::string piece = std::to_string(i) + ",";
      expected += piece;
      if (i % 2 == 0) {
        ASSERT_TRUE(pipe.Put(piece));
      } else {  // into room reserved for it, as a row is put
        const auto room = pipe.Room<5>();
        ASSERT_TRUE(room.has_value());
        piece.copy(room->data(), piece.size());
        pipe.Fill(piece.size());
      }
    }
    EXPECT_TRUE(pipe.Finish());
  }
  EXPECT_EQ(out, expected);
}

TEST(ChunkPipeTest, AFailedWriteStopsTheMakerAndNothingIsWrittenAfterIt) {
  JobThread writer;  // outlives the pipe
  std::atomic<int> writes{0};
  ChunkPipe pipe(writer, [&writes](std::string_view) { return ++writes < 3; }, 4, 2);
  bool put = true;
  int handed = 0;
  while (put && handed < 1000) {
    put = pipe.Put("abcd");
    ++handed;
  }
  EXPECT_FALSE(put);
  EXPECT_FALSE(pipe.Room<4>().has_value());
  EXPECT_FALSE(pipe.Finish());
  EXPECT_EQ(writes, 3);
}

TEST(ChunkPipeTest, RoomLargerThanAChunkIsRefused) {
  JobThread writer;  // outlives the pipe
  ChunkPipe pipe(writer, [](std::string_view) { return true; }, 4, 2);
  EXPECT_THROW(pipe.Room<5>(), std::length_error);
}

TEST(ChunkPipeTest, WithoutFinishWhatIsLeftIsDropped) {
  JobThread writer;  // outlives the pipe
  std::atomic<int> writes{0};
  {
    ChunkPipe pipe(writer, [&writes](std::string_view) { ++writes; return true; }, 4, 2);
    ASSERT_TRUE(pipe.Put("abcdefgh"));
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
  JobThread writer;  // outlives the pipe
  const int waiting = GetParam();
  std::mutex mutex;
  std::condition_variable changed;
  bool writing = false;
  bool dropping = false;
  long dropperTid = 0;
  std::atomic<int> writes{0};
  auto pipe = std::make_unique<ChunkPipe>(
      writer, [&](std::string_view) {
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
      4, static_cast<std::size_t>(waiting) + 2);
  ASSERT_TRUE(pipe->Put("abcd"));
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writing; });
  }
  for (int i = 0; i < waiting; ++i) {
    ASSERT_TRUE(pipe->Put("efgh"));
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

INSTANTIATE_TEST_SUITE_P(ChunksWaiting, DroppedPipeTest, ::testing::Values(1, 2),
    [](const auto& info) { return "Waiting" + std::to_string(info.param); });
#endif

}  // namespace
}  // namespace report
