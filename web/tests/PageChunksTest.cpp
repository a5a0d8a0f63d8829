// The module's pipe, natively: the sheet's bytes reach the page in whole
// chunks, in order, none empty, and a page that stops the sheet stops it.
#include "web/engine/PageChunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace web {
namespace {

std::vector<std::string> handed;
bool refuseFrom = false;  // the page stops the sheet at its next chunk

bool Hand(const char* bytes, std::size_t size) {
  handed.emplace_back(bytes, size);
  return !refuseFrom;
}

class PageChunksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handed.clear();
    refuseFrom = false;
  }
};

TEST_F(PageChunksTest, PutsAcrossChunksInOrderAndFinishesWithTheRest) {
  PageChunks chunks(Hand, 8);
  ASSERT_TRUE(chunks.Put("0123456789"));
  ASSERT_TRUE(chunks.Put("abcdefghij"));
  EXPECT_EQ(handed, (std::vector<std::string>{"01234567", "89abcdef"}));
  ASSERT_TRUE(chunks.Finish());
  EXPECT_EQ(handed.back(), "ghij");
}

TEST_F(PageChunksTest, RoomThatDoesNotFitHandsTheChunkOnFirst) {
  PageChunks chunks(Hand, 8);
  ASSERT_TRUE(chunks.Put("abcde"));
  auto room = chunks.Room<4>();
  ASSERT_TRUE(room);
  EXPECT_EQ(handed, std::vector<std::string>{"abcde"});
  (*room)[0] = 'x';
  chunks.Fill(1);
  room = chunks.Room<4>();  // 7 bytes left after "x"
  ASSERT_TRUE(room);
  EXPECT_EQ(handed.size(), 1u);
  ASSERT_TRUE(chunks.Finish());
  EXPECT_EQ(handed.back(), "x");
}

TEST_F(PageChunksTest, AnEmptyChunkIsNeverHanded) {
  PageChunks chunks(Hand, 4);
  ASSERT_TRUE(chunks.Put("abcd"));
  ASSERT_TRUE(chunks.Finish());
  ASSERT_TRUE(chunks.Finish());
  EXPECT_EQ(handed, std::vector<std::string>{"abcd"});
}

TEST_F(PageChunksTest, APageThatStopsTheSheetStopsPutAndRoom) {
  PageChunks chunks(Hand, 4);
  refuseFrom = true;
  EXPECT_FALSE(chunks.Put("abcdefgh"));
  EXPECT_EQ(handed, std::vector<std::string>{"abcd"});
  ASSERT_TRUE(chunks.Put("ab"));
  EXPECT_FALSE(chunks.Room<4>());
}

}  // namespace
}  // namespace web
