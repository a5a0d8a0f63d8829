/*
 * Checks how texts with a decimal comma are read as 32-bit whole numbers, doubles and four-place
 * money, and how two predicates tell why a text was refused. The larger sets run from tables: a
 * parameterized fixture hands one row to a test body, which calls the reader and compares the
 * value or the error. Doubles use the shared edge table, where ReadEdge turns a result into an
 * outcome and bits. The tests share no changing state, so their order is free.
 */
#include "cost/NumberText.h"

#include <gtest/gtest.h>

#include <string>

#include "cost/tests/Conversions.h"
#include "cost/tests/NumberEdgeTexts.h"
#include "testsupport/CaseName.h"

namespace cost {
namespace {

struct WholeCase {
  const char* text;
  std::int32_t value;
};

class ReadsWholeNumbers : public ::testing::TestWithParam<WholeCase> {};

// The assertion ends the test before the dereference, as a refused text has no value. An exact
// half goes to the even neighbour: 2,5 gives 2 and 3,5 gives 4, while 2,51 is past the half and
// gives 3.
TEST_P(ReadsWholeNumbers, RoundingFractionsHalfToEven) {
  const auto value = ReadWholeNumber(GetParam().text);
  ASSERT_TRUE(value.has_value()) << GetParam().text;
  EXPECT_EQ(*value, GetParam().value) << GetParam().text;
}

// The last rows round at the ends of the range: -2147483648,5 is a half whose even neighbour is
// -2147483648, so it still fits. That value is written as a subtraction because 2147483648, before
// its minus is applied, does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Good, ReadsWholeNumbers,
    ::testing::Values(WholeCase{"10000", 10000}, WholeCase{"  20000\t", 20000}, WholeCase{"+7", 7},
                      WholeCase{"-1000", -1000}, WholeCase{"007", 7}, WholeCase{"2,5", 2}, WholeCase{"3,5", 4},
                      WholeCase{"2,51", 3}, WholeCase{"-2,5", -2}, WholeCase{"0,5", 0}, WholeCase{",5", 0},
                      WholeCase{"12,", 12}, WholeCase{"-0", 0}, WholeCase{"2147483647", 2147483647},
                      WholeCase{"-2147483648", -2147483647 - 1}, WholeCase{"2147483647,4", 2147483647},
                      WholeCase{"-2147483648,5", -2147483647 - 1}),
    [](const auto& info) { return "Text" + testsupport::CaseName(info.param.text); });

struct BadCase {
  const char* text;
  ReadError error;
};

class RefusesWholeNumbers : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusesWholeNumbers, WithTheReason) {
  const auto value = ReadWholeNumber(GetParam().text);
  ASSERT_FALSE(value.has_value()) << GetParam().text;
  EXPECT_EQ(value.error(), GetParam().error) << GetParam().text;
}

// The range is judged after rounding: 2147483647,5 is a half, goes up to the even 2147483648 and
// is refused, though 2147483647,4 is accepted. Too many digits still make a number, hence
// OutOfRange there and not NotANumber.
INSTANTIATE_TEST_SUITE_P(
    Bad, RefusesWholeNumbers,
    ::testing::Values(BadCase{"", ReadError::NotANumber}, BadCase{"   ", ReadError::NotANumber},
                      BadCase{",", ReadError::NotANumber}, BadCase{"-", ReadError::NotANumber},
                      BadCase{"12.5", ReadError::NotANumber}, BadCase{"1,2,3", ReadError::NotANumber},
                      BadCase{"1e3", ReadError::NotANumber}, BadCase{"10 000", ReadError::NotANumber},
                      BadCase{"+-1", ReadError::NotANumber}, BadCase{"- 1", ReadError::NotANumber},
                      BadCase{"1-", ReadError::NotANumber}, BadCase{"abc", ReadError::NotANumber},
                      BadCase{"\xD0\x90", ReadError::NotANumber}, BadCase{"NaN", ReadError::NotANumber},
                      BadCase{"inf", ReadError::NotANumber}, BadCase{"0x10", ReadError::NotANumber},
                      BadCase{"2147483648", ReadError::OutOfRange}, BadCase{"-2147483649", ReadError::OutOfRange},
                      BadCase{"2147483647,5", ReadError::OutOfRange},
                      BadCase{"99999999999999999999999999", ReadError::OutOfRange}),
    [](const auto& info) { return "Text" + testsupport::CaseName(info.param.text); });

// The explicit length keeps the NUL and the 3 in the view; from the pointer alone it would end at
// the NUL and hold 12. The literal is split because \03 would be a single octal escape.
TEST(ReadsWholeNumbers, EmbeddedNulIsNotANumber) {
  EXPECT_FALSE(ReadWholeNumber(std::string_view("12\0" "3", 4)));
}

// The comparisons are exact, so a result one unit in the last place away fails. The two ends
// differ: a value too small for a double reads as 0, one too large is an error, even with 1048576
// digits.
TEST(ReadsReals, NearestDoubleOfTheDecimalValue) {
  EXPECT_EQ(*ReadReal("45,5"), 45.5);
  EXPECT_EQ(*ReadReal("26,7"), 26.7);
  EXPECT_EQ(*ReadReal("-0,1"), -0.1);
  EXPECT_EQ(*ReadReal("840"), 840.0);
  EXPECT_EQ(*ReadReal("0," + std::string(400, '0') + "1"), 0.0);  // below the smallest double
  EXPECT_EQ(ReadReal(std::string(400, '9')).error(), ReadError::OutOfRange);
  EXPECT_EQ(ReadReal("45.5").error(), ReadError::NotANumber);
  EXPECT_EQ(*ReadReal("1" + std::string(300, '0')), 1e300);
  EXPECT_EQ(ReadReal(std::string(1 << 20, '7')).error(), ReadError::OutOfRange);
}

class ReadsRealEdges : public ::testing::TestWithParam<edges::RealEdge> {};

// Bits are compared because == cannot tell 0.0 from -0.0, and the table does: a tiny negative
// value keeps its sign bit, while the text -0 gives plain zero. A refused text has bits 0 on both
// sides.
TEST_P(ReadsRealEdges, AsTheTableSays) {
  const edges::RealReading read = edges::ReadEdge(GetParam());
  EXPECT_EQ(read.outcome, GetParam().outcome);
  EXPECT_EQ(read.bits, GetParam().bits) << std::hex << read.bits;
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadsRealEdges, ::testing::ValuesIn(edges::kRealEdges),
                         [](const auto& info) { return std::string(info.param.name); });

// raw() counts ten-thousandths. 0,00005 is half a unit and goes to the even 0, 0,00015 is one and
// a half and goes to 2. The largest amount is the largest 64-bit integer, and one unit more is
// refused.
TEST(ReadsMoney, ToFourPlacesHalvesToEven) {
  EXPECT_EQ(reference::ReadMoney("26,7")->raw(), 267000);
  EXPECT_EQ(reference::ReadMoney("0,00005")->raw(), 0);
  EXPECT_EQ(reference::ReadMoney("0,00015")->raw(), 2);
  EXPECT_EQ(reference::ReadMoney("0,000151")->raw(), 2);
  EXPECT_EQ(reference::ReadMoney("-1,23456")->raw(), -12346);
  EXPECT_EQ(reference::ReadMoney("922337203685477,5807")->raw(), 9223372036854775807);
  EXPECT_EQ(reference::ReadMoney("922337203685477,5808").error(), ReadError::OutOfRange);
  EXPECT_EQ(reference::ReadMoney("35.6").error(), ReadError::NotANumber);
}

struct BlanksCase {
  const char* text;
  bool onlyTheBlanks;  // refused for its blanks alone
};

class ReadsWithoutBlanksTest : public ::testing::TestWithParam<BlanksCase> {};

TEST_P(ReadsWithoutBlanksTest, TellsATextRefusedOnlyForItsBlanks) {
  EXPECT_EQ(ReadsWithoutBlanks(GetParam().text), GetParam().onlyTheBlanks) << GetParam().text;
}

// Literals are split after a hex escape because the escape would take in the digits that follow. A
// no-break space counts only as its whole byte pair, so a lone C2 stays in the text and spoils the
// number.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsWithoutBlanksTest,
    ::testing::Values(BlanksCase{"10 000", true}, BlanksCase{"1 000 000,5", true}, BlanksCase{"10\t000", true},
                      BlanksCase{"- 5", true}, BlanksCase{"26 ,7", true},
                      BlanksCase{"10\xC2\xA0" "000", true},      // no-break space
                      BlanksCase{"10\xE2\x80\xAF" "000", true},  // narrow no-break space
                      BlanksCase{"\xC2\xA0" "10000", true},     // a pasted one before the digits
                      // Numbers already, or not numbers with the blanks gone either.
                      BlanksCase{" 10000\t", false}, BlanksCase{"10000", false}, BlanksCase{"", false},
                      BlanksCase{"  ", false}, BlanksCase{"10 000 экз.", false}, BlanksCase{"1 0.5", false},
                      BlanksCase{"10\xC2" "000", false},  // half of a no-break space
                      BlanksCase{"10\xE2\x80\xA8" "000", false}),
    [](const auto& info) { return "Text" + testsupport::CaseName(info.param.text); });  // line separator

struct InvisiblesCase {
  const char* text;
  bool onlyTheInvisibles;  // refused for what shows as nothing, and perhaps blanks
};

class ReadsWithoutInvisiblesTest : public ::testing::TestWithParam<InvisiblesCase> {};

TEST_P(ReadsWithoutInvisiblesTest, TellsATextRefusedForWhatShowsAsNothing) {
  EXPECT_EQ(ReadsWithoutInvisibles(GetParam().text), GetParam().onlyTheInvisibles) << GetParam().text;
}

// Blanks may be dropped along with an invisible, as in 12 000 with a line break, but 10 000 has
// blanks alone and gives false here; ReadsWithoutBlanks gives true for it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsWithoutInvisiblesTest,
    ::testing::Values(InvisiblesCase{"12000\n", true}, InvisiblesCase{"12000\r\n", true},  // a spreadsheet's cell
                      InvisiblesCase{"\n12000", true},
                      InvisiblesCase{"12000\xE2\x80\x8B", true},          // zero-width space
                      InvisiblesCase{"\xE2\x80\x8F" "12000", true},       // right-to-left mark
                      InvisiblesCase{"\xE2\x80\x8E" "-5", true},          // left-to-right mark
                      InvisiblesCase{"\xEF\xBB\xBF" "26,7", true},        // byte order mark
                      InvisiblesCase{"10\xE2\x80\xA8" "000", true},       // line separator
                      InvisiblesCase{"1\xC2\xAD" "000", true},             // soft hyphen
                      InvisiblesCase{"\xE2\x81\xA7" "12000\xE2\x81\xA9", true},  // an isolate
                      InvisiblesCase{"12 000\n", true},                    // blanks as well
                      InvisiblesCase{"99999999999\n", true},               // out of range once read
                      // Numbers already, nothing but invisibles, or no number without them either.
                      InvisiblesCase{"12000", false}, InvisiblesCase{" 12000\t", false}, InvisiblesCase{"", false},
                      InvisiblesCase{"\n", false}, InvisiblesCase{"abc\n", false}, InvisiblesCase{"10 000", false},
                      InvisiblesCase{"12\xE2\x80" "000", false}),         // half a zero-width space
    [](const auto& info) {
      std::string name = "Text";
      return name += testsupport::CaseName(info.param.text);
    });

// Text without a point, the empty one included, comes back unchanged.
TEST(ToDecimalComma, ReplacesOnlyTheFirstPoint) {
  EXPECT_EQ(ToDecimalComma("12.5"), "12,5");
  EXPECT_EQ(ToDecimalComma("1.2.3"), "1,2.3");
  EXPECT_EQ(ToDecimalComma("26,70"), "26,70");
  EXPECT_EQ(ToDecimalComma(""), "");
}

}  // namespace
}  // namespace cost
