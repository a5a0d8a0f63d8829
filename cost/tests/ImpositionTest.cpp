/*
 * Checks the three lookups that depend on the product format: the page counts offered, the rolls
 * and page coefficient for each, and the trim size for a roll width. Formats and page counts are
 * matched as exact texts, so look-alike letters and stray spaces must find nothing. The page lists
 * also drive the imposition test, which ties the two tables together.
 */
#include "cost/Imposition.h"
#include "testsupport/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cost {
namespace {

const std::string kA3(kFormatA3);
const std::string kA2(kFormatA2);

TEST(PageCountLists, OfferTheFormatsEntriesInOrder) {
  const auto a3 = PageCountLists(kA3);
  const auto a2 = PageCountLists(kA2);
  EXPECT_EQ(std::vector<std::string_view>(a3.begin(), a3.end()),
            (std::vector<std::string_view>{"8", "12", "16", "16*2", "20", "24", "24*3", "28", "32", "32*4", "40",
                                           "48", "56", "64"}));
  EXPECT_EQ(std::vector<std::string_view>(a2.begin(), a2.end()),
            (std::vector<std::string_view>{"4", "6", "8", "10", "12", "14", "16", "20", "24", "28", "32"}));
  EXPECT_TRUE(PageCountLists("A3").empty());
  // The literal is split because a hex escape takes in every hex digit after it, and the 3 would
  // otherwise join \x90.
  EXPECT_EQ(kA3, "\xD0\x90" "3");  // Cyrillic А, not Latin A
}

struct ImpositionCase {
  std::string format;
  std::string pages;
  // Both results are texts, not numbers, with a decimal comma as in "1,5".
  std::string_view rolls;
  std::string_view coefficient;
};

class ImpositionLookup : public ::testing::TestWithParam<ImpositionCase> {};

TEST_P(ImpositionLookup, GivesRollsAndPageCoefficient) {
  const auto imposition = LookupImposition(GetParam().format, GetParam().pages);
  ASSERT_TRUE(imposition.has_value());
  EXPECT_EQ(imposition->rolls, GetParam().rolls);
  EXPECT_EQ(imposition->pageCoefficient, GetParam().coefficient);
}

// In these cases the coefficient is the page count divided by 8 for А3 and by 4 for А2: 12 / 8
// gives "1,5" and 14 / 4 gives "3,5". For "24*3" only the number before the star counts.
INSTANTIATE_TEST_SUITE_P(Cases, ImpositionLookup,
                         ::testing::Values(ImpositionCase{kA3, "8", "1", "1"}, ImpositionCase{kA3, "24*3", "3", "3"},
                                           ImpositionCase{kA3, "32*4", "4", "4"}, ImpositionCase{kA3, "16", "1", "2"},
                                           ImpositionCase{kA2, "16", "2", "4"}, ImpositionCase{kA3, "12", "2", "1,5"},
                                           ImpositionCase{kA2, "14", "4", "3,5"}, ImpositionCase{kA2, "4", "1", "1"},
                                           ImpositionCase{kA3, "64", "4", "8"}, ImpositionCase{kA2, "32", "4", "8"}),
    [](const auto& info) {
                           return testsupport::CaseName(info.param.format) + "_" + testsupport::CaseName(info.param.pages) +
                                  "Pages";
                         });

// A page count added to a list without its imposition values fails here.
TEST(ImpositionLookup, EveryListedPageCountHasValuesAndNothingElseDoes) {
  for (const std::string& format : {kA3, kA2}) {
    for (const std::string_view pages : PageCountLists(format)) {
      EXPECT_TRUE(LookupImposition(format, pages).has_value()) << pages;
    }
  }
  EXPECT_FALSE(LookupImposition(kA2, "16*2"));
  EXPECT_FALSE(LookupImposition(kA3, "36"));
  EXPECT_FALSE(LookupImposition(kA3, " 8"));
  EXPECT_FALSE(LookupImposition("A3", "8"));
  // This is the lower-case Cyrillic letter, so case is not folded either.
  EXPECT_FALSE(LookupImposition("\u0430" "3", "8"));
}

TEST(TrimSize, ByRollWidthAndFormat) {
  struct Case {
    std::int32_t roll;
    std::string format;
    std::int32_t width;
    std::int32_t height;
  };
  // The roll width sets the height of an А3 product but the width of an А2 one: a roll of 700
  // gives 330 in both places, while 269 and 558 stay fixed.
  for (const Case& c : {Case{700, kA3, 269, 330}, Case{800, kA3, 269, 380}, Case{840, kA3, 269, 400},
                        Case{700, kA2, 330, 558}, Case{800, kA2, 380, 558}, Case{840, kA2, 400, 558}}) {
    const auto size = LookupTrimSize(c.roll, c.format);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // There is no nearest match; a roll 1 mm off finds nothing.
  EXPECT_FALSE(LookupTrimSize(841, kA3));
  EXPECT_FALSE(LookupTrimSize(840, "\u0430" "3"));
}

}  // namespace
}  // namespace cost
