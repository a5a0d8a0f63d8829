/*
 * Tests rounding and conversion of Decimal, then uses it as the yardstick for a second rounding
 * route. Doubles enter through their 15-digit form, while whole numbers and Money amounts enter
 * exactly through the reference helpers. The last test compares RoundedScaled15 with the digit
 * route over chosen and generated values, so the two must change together.
 */
#include "cost/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "cost/tests/Conversions.h"
#include "testsupport/CaseName.h"

namespace cost {
namespace {

// The comma is written even when no decimals are asked for, which is why 2.5 rounded to 0 places
// is expected as "3,".
std::string Show(const Decimal& d, std::int32_t decimals) {
  return std::string(d.negative ? "-" : "") + d.WholeDigits() + "," + d.FractionDigits(decimals);
}

struct RoundCase {
  double value;
  std::int32_t decimals;
  const char* halfAway;
};

class DecimalRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(DecimalRounding, RoundsTheFifteenDigitFormHalvesAwayFromZero) {
  const auto d = Decimal::FromDouble15(GetParam().value);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(Show(d->RoundedHalfAway(GetParam().decimals), GetParam().decimals), GetParam().halfAway);
}

// 999.995 carries through every digit and gains a whole one, giving 1000,00. The pair 0.125 and
// -0.125 shows that halves move away from zero on both sides.
INSTANTIATE_TEST_SUITE_P(Cases, DecimalRounding,
                         ::testing::Values(RoundCase{6971.059746000001, 2, "6971,06"},
                                           RoundCase{14370.285, 2, "14370,29"},  // just below .285 in binary
                                           RoundCase{2.144106, 2, "2,14"}, RoundCase{0.5, 2, "0,50"},
                                           RoundCase{0.125, 2, "0,13"}, RoundCase{-0.125, 2, "-0,13"},
                                           RoundCase{0.005, 2, "0,01"}, RoundCase{0.0049, 2, "0,00"},
                                           RoundCase{999.995, 2, "1000,00"}, RoundCase{2.5, 0, "3,"},
                                           RoundCase{1234567.8, 2, "1234567,80"}, RoundCase{1e-20, 2, "0,00"},
                                           RoundCase{1e20, 0, "100000000000000000000,"}),
    [](const auto& info) {
                           return testsupport::RealCaseName(info.param.value) + "_To" +
                                  std::to_string(info.param.decimals) + "Places";
                         });

TEST(Decimal, ExactSourcesKeepEveryDigit) {
  EXPECT_EQ(Show(reference::DecimalOf(Money::FromRaw(143702850)), 4), "14370,2850");
  EXPECT_EQ(Show(reference::DecimalOf(Money::FromRaw(143702850)).RoundedHalfAway(2), 2), "14370,29");
  EXPECT_EQ(Show(reference::DecimalOf(Money::FromRaw(-5)), 4), "-0,0005");
  // The magnitude of this value is one more than the largest int64, so it cannot simply be negated
  // in that type.
  EXPECT_EQ(Show(reference::DecimalOf(std::numeric_limits<std::int64_t>::min()), 0), "-9223372036854775808,");
  EXPECT_TRUE(reference::DecimalOf(0).IsZero());
}

TEST(Decimal, HalfEvenLooksAtTheLastKeptDigit) {
  // The raw argument counts ten-thousandths: 15000 is 1.5 and goes to 2, 25000 is 2.5 and also
  // goes to 2. 25001 is just over the half, so it goes to 3.
  const auto half = [](std::int64_t raw) { return reference::DecimalOf(Money::FromRaw(raw)).RoundedHalfEven(0); };
  EXPECT_EQ(half(15000).ScaledInteger(0), 2);
  EXPECT_EQ(half(25000).ScaledInteger(0), 2);
  EXPECT_EQ(half(25001).ScaledInteger(0), 3);
  EXPECT_EQ(half(5000).ScaledInteger(0), 0);
  EXPECT_EQ(half(-35000).ScaledInteger(0), -4);
}

TEST(Decimal, ScaledIntegerOnlyForWholeValuesThatFit) {
  EXPECT_EQ(reference::DecimalOf(Money::FromRaw(123456)).ScaledInteger(4), 123456);
  // 12.3456 scaled by 100 is 1234.56, which is not whole; the call returns nothing instead of
  // rounding.
  EXPECT_EQ(reference::DecimalOf(Money::FromRaw(123456)).ScaledInteger(2), std::nullopt);
  // 1e19 is whole but above the int64 maximum, about 9.22e18.
  EXPECT_EQ(Decimal::FromDouble15(1e19)->ScaledInteger(0), std::nullopt);
  EXPECT_EQ(reference::DecimalOf(std::numeric_limits<std::int64_t>::min()).ScaledInteger(0),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(Decimal::FromDouble15(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace cost

namespace cost {
namespace {

// The slow route through decimal digits, used as the expected value; nullopt means that the double
// has no digits or the scaled result does not fit.
std::optional<std::int64_t> ThroughDigits(double value, std::int32_t decimals) {
  const auto d = Decimal::FromDouble15(value);
  if (!d) return std::nullopt;
  return d->RoundedHalfAway(decimals).ScaledInteger(decimals);
}

TEST(RoundedScaled15, AgreesWithTheDigitsNextToHalvesAndElsewhere) {
  // Values on, just beside and far from the halves of every scale, and
  // amounts as the cost model forms them.
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.125, -0.125, 2.675, 1.005, 14370.285, 6971.059746000001,
                                2.144106, 1e-320, 9.5e15, -9.5e15, 1e300, 4503599627370495.5};
  for (double base : {0.005, 0.015, 1.125, 2.5, 1234.565, 99999.995}) {
    for (int ulps = -3; ulps <= 3; ++ulps) {
      double v = base;
      // Moves one representable double at a time, towards zero or upwards, so each base is tried
      // with its three nearest neighbours on either side.
      for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps < 0 ? 0.0 : 1e9);
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // The fixed seed repeats the same values on every run, and unsigned overflow wraps by
  // definition.
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double kopecks = static_cast<double>(state >> 40);  // up to 2^24 kopecks
    values.push_back(kopecks / 100.0 + ((state >> 8) & 1 ? 0.005 : 0.0));
    // The shift leaves 53 bits, which a double holds exactly; the scale then gives values below
    // 8192 with long binary fractions.
    values.push_back(static_cast<double>(state >> 11) * 0x1p-40);
  }
  for (double v : values) {
    for (std::int32_t decimals : {0, 2, 4}) {
      // Optionals are compared, so both routes must also refuse the same inputs: 9.5e15 fits at 2
      // decimals but not at 4.
      EXPECT_EQ(reference::RoundedScaled15(v, decimals), ThroughDigits(v, decimals)) << v << " at " << decimals;
    }
  }
  EXPECT_EQ(reference::RoundedScaled15(std::numeric_limits<double>::quiet_NaN(), 2), std::nullopt);
  EXPECT_EQ(reference::RoundedScaled15(1e300, 2), std::nullopt);
}

}  // namespace
}  // namespace cost
