#include "report/ChunkPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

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

}  // namespace
}  // namespace report
