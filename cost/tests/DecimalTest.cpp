#include "cost/Decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace cost {
namespace {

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

INSTANTIATE_TEST_SUITE_P(Cases, DecimalRounding,
                         ::testing::Values(RoundCase{6971.059746000001, 2, "6971,06"},
                                           RoundCase{14370.285, 2, "14370,29"},  // just below .285 in binary
                                           RoundCase{2.144106, 2, "2,14"}, RoundCase{0.5, 2, "0,50"},
                                           RoundCase{0.125, 2, "0,13"}, RoundCase{-0.125, 2, "-0,13"},
                                           RoundCase{0.005, 2, "0,01"}, RoundCase{0.0049, 2, "0,00"},
                                           RoundCase{999.995, 2, "1000,00"}, RoundCase{2.5, 0, "3,"},
                                           RoundCase{1234567.8, 2, "1234567,80"}, RoundCase{1e-20, 2, "0,00"},
                                           RoundCase{1e20, 0, "100000000000000000000,"}));

TEST(Decimal, ExactSourcesKeepEveryDigit) {
  EXPECT_EQ(Show(Decimal::FromMoney(Money::FromRaw(143702850)), 4), "14370,2850");
  EXPECT_EQ(Show(Decimal::FromMoney(Money::FromRaw(143702850)).RoundedHalfAway(2), 2), "14370,29");
  EXPECT_EQ(Show(Decimal::FromMoney(Money::FromRaw(-5)), 4), "-0,0005");
  EXPECT_EQ(Show(Decimal::FromInteger(std::numeric_limits<std::int64_t>::min()), 0), "-9223372036854775808,");
  EXPECT_TRUE(Decimal::FromInteger(0).IsZero());
}

TEST(Decimal, HalfEvenLooksAtTheLastKeptDigit) {
  const auto half = [](std::int64_t raw) { return Decimal::FromMoney(Money::FromRaw(raw)).RoundedHalfEven(0); };
  EXPECT_EQ(half(15000).ScaledInteger(0), 2);
  EXPECT_EQ(half(25000).ScaledInteger(0), 2);
  EXPECT_EQ(half(25001).ScaledInteger(0), 3);
  EXPECT_EQ(half(5000).ScaledInteger(0), 0);
  EXPECT_EQ(half(-35000).ScaledInteger(0), -4);
}

TEST(Decimal, ScaledIntegerOnlyForWholeValuesThatFit) {
  EXPECT_EQ(Decimal::FromMoney(Money::FromRaw(123456)).ScaledInteger(4), 123456);
  EXPECT_EQ(Decimal::FromMoney(Money::FromRaw(123456)).ScaledInteger(2), std::nullopt);
  EXPECT_EQ(Decimal::FromDouble15(1e19)->ScaledInteger(0), std::nullopt);
  EXPECT_EQ(Decimal::FromInteger(std::numeric_limits<std::int64_t>::min()).ScaledInteger(0),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(Decimal::FromDouble15(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace cost
