/*
 * Checks how whole numbers, money and doubles become text with a decimal comma and at most one
 * grouping blank. A table of written-out texts fixes the rounding, sign and blank rules, going
 * through the returning and the appending forms. A seeded random run then compares the appending
 * form and the form that fills a fixed room with a plain reference built from Decimal digits. The
 * last tests cover numbers too long for 64 bits and appending after text that is already there.
 */
#include "report/NumberPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <variant>

#include "cost/NumberText.h"
#include "cost/tests/Conversions.h"
#include "report/tests/PatternTexts.h"
#include "report/tests/ReferencePattern.h"

namespace report {
namespace {

using Value = std::variant<std::int64_t, cost::Money, double>;

struct PatternCase {
  const char* name;
  Value value;
  Pattern pattern;
  const char* expected;
  // GoogleTest finds this by argument lookup and prints the case's name in place of the object's
  // raw bytes.
  friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

// Counts in ten-thousandths, so 144700000 is 14470 and the last two digits decide the rounding to
// cents.
cost::Money Raw(std::int64_t tenThousandths) { return cost::Money::FromRaw(tenThousandths); }

class FormatByPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FormatByPatternTest, WritesTheText) {
  const PatternCase& c = GetParam();
  const std::string text = std::visit(
      [&](auto value) -> std::string {
        if constexpr (std::is_same_v<decltype(value), double>) {
          return FormatByPattern(value, c.pattern).value_or("<none>");
        } else {
          return FormatByPattern(value, c.pattern);
        }
      },
      c.value);
  EXPECT_EQ(text, c.expected);
  std::string appended;
  std::visit([&](auto value) { AppendByPattern(appended, value, c.pattern); }, c.value);
  // When there is no text, the append must leave the string empty rather than put part of a number
  // there.
  EXPECT_EQ(appended, text == "<none>" ? "" : text);
}

// Its magnitude, 9223372036854775808, does not fit a positive int64, so code that simply negates
// the value would overflow.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Halves go away from zero: raw 143702850 is 14370,2850 and gives 14 370,29, while one unit less
// gives ,28. Rounding comes before grouping and sign: 999,9950 becomes 1 000,00 and gains its
// blank, and -0,0049 becomes 0,00 without a minus. Whole and Grouped2 keep the blank in front of
// three digits or fewer; Plain2 has none. Doubles are first cut to fifteen digits, so 1.005,
// stored slightly low, still counts as a half and gives 1,01.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatByPatternTest,
    ::testing::Values(
        // "# ##0": one blank before the last three digits only.
        PatternCase{"Thousand", std::int64_t{1000}, Pattern::Whole, "1 000"},
        PatternCase{"TenThousand", std::int64_t{10000}, Pattern::Whole, "10 000"},
        PatternCase{"SixDigits", std::int64_t{250000}, Pattern::Whole, "250 000"},
        PatternCase{"MillionsNotGroupedTwice", std::int64_t{1500000}, Pattern::Whole, "1500 000"},
        PatternCase{"ThreeDigitsGetLeadingBlank", std::int64_t{500}, Pattern::Whole, " 500"},
        PatternCase{"Zero", std::int64_t{0}, Pattern::Whole, " 0"},
        PatternCase{"NegativeShort", std::int64_t{-500}, Pattern::Whole, " -500"},
        PatternCase{"NegativeLong", std::int64_t{-1500}, Pattern::Whole, "-1 500"},
        PatternCase{"Int64Min", kInt64Min, Pattern::Whole, "-9223372036854775 808"},
        PatternCase{"WholeNumberWithCents", std::int64_t{14470}, Pattern::Grouped2, "14 470,00"},
        // "# ##0.00" and "0.00" on Money's exact digits.
        PatternCase{"Money", Raw(144700000), Pattern::Grouped2, "14 470,00"},
        PatternCase{"MoneyFourDigits", Raw(70485200), Pattern::Grouped2, "7 048,52"},
        PatternCase{"MoneyMillion", Raw(12345678000), Pattern::Grouped2, "1234 567,80"},
        PatternCase{"MoneyShort", Raw(125000), Pattern::Grouped2, " 12,50"},
        PatternCase{"MoneyExactHalfGoesUp", Raw(143702850), Pattern::Grouped2, "14 370,29"},
        PatternCase{"MoneyBelowHalfGoesDown", Raw(143702849), Pattern::Grouped2, "14 370,28"},
        PatternCase{"MoneyCarryReachesGrouping", Raw(9999950), Pattern::Grouped2, "1 000,00"},
        PatternCase{"MoneyNegativeHalfGoesAway", Raw(-50), Pattern::Grouped2, " -0,01"},
        PatternCase{"MoneyNegativeRoundingToZeroHasNoSign", Raw(-49), Pattern::Grouped2, " 0,00"},
        PatternCase{"MoneyPlain", Raw(12345678900), Pattern::Plain2, "1234567,89"},
        PatternCase{"MoneyPlainNegative", Raw(-5000), Pattern::Plain2, "-0,50"},
        PatternCase{"MoneyWholeHalf", Raw(125000), Pattern::Whole, " 13"},
        PatternCase{"MoneyWholeNegativeHalf", Raw(-125000), Pattern::Whole, " -13"},
        // Doubles on their 15-significant-digit form.
        PatternCase{"PricePerCopy", 2.144106, Pattern::Plain2, "2,14"},
        PatternCase{"Half", 0.5, Pattern::Plain2, "0,50"},
        PatternCase{"BinaryBelowHalfRoundsAsWritten", 1.005, Pattern::Plain2, "1,01"},
        PatternCase{"BinaryBelowHalf2675", 2.675, Pattern::Plain2, "2,68"},
        PatternCase{"NegativeDouble", -2.675, Pattern::Plain2, "-2,68"},
        PatternCase{"TinyNegativeIsZero", -0.001, Pattern::Plain2, "0,00"},
        PatternCase{"NegativeZero", -0.0, Pattern::Plain2, "0,00"},
        PatternCase{"BeyondFifteenDigits", 1e20, Pattern::Plain2, "100000000000000000000,00"},
        PatternCase{"DoubleGrouped", 1234567.891, Pattern::Grouped2, "1234 567,89"},
        PatternCase{"DoubleWhole", 2.5, Pattern::Whole, " 3"},
        // The fifteenth digit decides: 1234567890123.005 is stored a little
        // below, 1234567890123.135 a little above the written value.
        PatternCase{"FifteenthDigitHalfBelow", 1234567890123.005, Pattern::Grouped2, "1234567890 123,00"},
        PatternCase{"FifteenthDigitHalfAbove", 1234567890123.135, Pattern::Grouped2, "1234567890 123,14"},
        PatternCase{"FifteenDigitCarry", 999999999999.9999, Pattern::Plain2, "1000000000000,00"},
        PatternCase{"NaN", std::nan(""), Pattern::Plain2, "<none>"},
        PatternCase{"Infinity", std::numeric_limits<double>::infinity(), Pattern::Plain2, "<none>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts from an empty string, so the result is exactly what one append adds.
std::string Appended(auto value, Pattern pattern) {
  std::string out;
  AppendByPattern(out, value, pattern);
  return out;
}

// Put into exactly the room promised, so that the address sanitizer sees any
// write past it.
std::string Put(auto value, Pattern pattern) {
  // The array starts uninitialised and gets no terminator that is relied on; only the returned
  // size says how much of it is text.
  const std::unique_ptr<char[]> room(new char[kPatternRoom]);
  const std::size_t size = PutByPattern(PatternRoom(room.get(), kPatternRoom), value, pattern);
  return std::string(room.get(), size);
}

// The digits are made a word at a time; their text must be the one the
// value's Decimal digits give, written the plain way.
TEST(FormatByPatternTest, WordWideDigitsAgreeWithTheDecimalDigits) {
  // A fixed seed makes a failing run repeatable with the same library.
  std::mt19937_64 random(20080101);
  std::uniform_int_distribution<std::int64_t> any(std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max());
  // Read as money this is -2000 to 2000, so values fall on both sides of 1000, where the grouping
  // blank starts to separate digits.
  std::uniform_int_distribution<std::int64_t> small(-20'000'000, 20'000'000);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-6, 24);
  for (int i = 0; i < 20000; ++i) {
    // Values around the rounding points (…49, …50, …9950) come up often in
    // the small range.
    const std::int64_t value = i % 2 == 0 ? any(random) : small(random);
    // Doubles from 1e-6 to 1e25, and prices per copy: kopecks over a run.
    const double real = i % 2 == 0 ? mantissa(random) * std::pow(10.0, exponent(random))
                                   : static_cast<double>(small(random)) / 100.0 / static_cast<double>(1 + i);
    // The same integer serves twice: 1234567 is the whole number 1234 567 and also the amount
    // 123,4567, which Grouped2 writes as 123,46 after a blank.
    const cost::Money money = cost::Money::FromRaw(value);
    for (Pattern pattern : {Pattern::Whole, Pattern::Grouped2, Pattern::Plain2}) {
      const std::string wholeText = testing::ReferencePatternText(cost::reference::DecimalOf(value), pattern);
      ASSERT_EQ(Appended(value, pattern), wholeText) << value;
      ASSERT_EQ(Put(value, pattern), wholeText) << value;
      const std::string moneyText = testing::ReferencePatternText(cost::reference::DecimalOf(money), pattern);
      ASSERT_EQ(Appended(money, pattern), moneyText) << value;
      ASSERT_EQ(Put(money, pattern), moneyText) << value;
      // The drawn doubles are finite, at most about 1e25 in size, so the Decimal is taken without
      // a check. It is cut to fifteen digits as well, since the full binary value could round
      // differently.
      const std::string realText = testing::ReferencePatternText(*cost::Decimal::FromDouble15(real), pattern);
      ASSERT_EQ(Appended(real, pattern), realText) << real;
      ASSERT_EQ(Put(real, pattern), realText) << real;
      ASSERT_EQ(FormatByPattern(*cost::Decimal::FromDouble15(real), pattern), realText) << real;
    }
  }
}

// Beyond 64 bits the digits ahead of the last eight go as a text: the
// largest double fills the room, a typed run of thirty digits is grouped once.
TEST(FormatByPatternTest, NumbersBeyondSixtyFourBits) {
  const std::string largest = Put(-std::numeric_limits<double>::max(), Pattern::Grouped2);
  // The minus, 309 digits, one grouping blank, then the comma with two decimals: 314 characters.
  EXPECT_EQ(largest.size(), 1 + 309 + 1 + 3);
  // Fifteen significant digits, 179769313486232, and from there on only zeros.
  EXPECT_EQ(largest.substr(0, 17), "-1797693134862320");
  EXPECT_EQ(largest.substr(largest.size() - 8), "0 000,00");
  const auto typed = cost::ReadDecimal("123456789012345678901234567890,5");
  ASSERT_TRUE(typed.has_value());
  // The typed half carries into the last digit, 890,5 to 891. All thirty digits survive because a
  // Decimal is not cut to fifteen as a double is.
  EXPECT_EQ(FormatByPattern(*typed, Pattern::Whole), "123456789012345678901234567 891");
  EXPECT_EQ(FormatByPattern(*typed, Pattern::Plain2), "123456789012345678901234567890,50");
  // A default Decimal is zero and is written like any other zero.
  EXPECT_EQ(FormatByPattern(cost::Decimal{}, Pattern::Grouped2), " 0,00");
}

TEST(FormatByPatternTest, AppendAddsToWhatIsThere) {
  std::string out = "<TD>";
  AppendByPattern(out, cost::Money::FromWhole(7048), Pattern::Grouped2);
  // A refused number returns false and must leave the text before it alone; the next append then
  // follows 7 048,00 directly, as the joined result shows.
  EXPECT_FALSE(AppendByPattern(out, std::nan(""), Pattern::Plain2));
  EXPECT_TRUE(AppendByPattern(out, 2.15, Pattern::Plain2));
  EXPECT_EQ(out, "<TD>7 048,002,15");
}

}  // namespace
}  // namespace report
