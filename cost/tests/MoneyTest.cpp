/*
 * Tests Money, an integer count of ten-thousandths of a rouble, together with the reference
 * arithmetic that other tests build their expected amounts on. Conversions from doubles and
 * products round to the nearest unit with halves to even, while sums are exact. Whatever does not
 * fit 64 bits must come back empty instead of wrapping.
 */
#include "cost/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cost/tests/ReferenceMoney.h"
#include "testsupport/CaseName.h"

namespace cost {
namespace {

// The raw value is the amount times 10000, so 1.0 is expected as 10000.
struct FromDoubleCase {
  double value;
  std::int64_t raw;
};

class MoneyFromDouble : public ::testing::TestWithParam<FromDoubleCase> {};

TEST_P(MoneyFromDouble, TakesTheNearestTenThousandthHalvesToEven) {
  const auto money = reference::FromDouble(GetParam().value);
  ASSERT_TRUE(money.has_value());
  EXPECT_EQ(money->raw(), GetParam().raw);
}

// The last case lies close to the top of the range: 9e14 roubles are 9e18 raw units, against a
// maximum of about 9.22e18.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyFromDouble,
    ::testing::Values(FromDoubleCase{0.0, 0}, FromDoubleCase{1.0, 10000}, FromDoubleCase{-1.0, -10000},
                      FromDoubleCase{2850.285, 28502850},  // the double lies just below .285; four places keep it
                      // 1/32 = 0.03125 is exact: 312.5 units, a true half, goes to even 312.
                      FromDoubleCase{0.03125, 312}, FromDoubleCase{0.09375, 938},  // 937.5 goes to 938
                      FromDoubleCase{-0.03125, -312},
                      // 0.00005 as a double is a little above the half, so it is not a tie.
                      FromDoubleCase{0.00005, 1}, FromDoubleCase{0.00004999, 0},
                      FromDoubleCase{1e-300, 0}, FromDoubleCase{14470.0, 144700000},
                      FromDoubleCase{900000000000000.0, 9000000000000000000}),
    [](const auto& info) { return "Value" + testsupport::RealCaseName(info.param.value); });

TEST(Money, FromDoubleRefusesWhatDoesNotFit) {
  EXPECT_FALSE(reference::FromDouble(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(reference::FromDouble(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(reference::FromDouble(-std::numeric_limits<double>::infinity()));
  // This would need 1e19 raw units, more than int64 holds, although the double itself is an
  // ordinary number.
  EXPECT_FALSE(reference::FromDouble(1e15));
  EXPECT_FALSE(reference::FromDouble(-1e300));
  // A kopeck is 100 raw units, so a tenth of the int64 maximum is already ten times too many.
  EXPECT_FALSE(reference::FromKopecks(std::numeric_limits<std::int64_t>::max() / 10));
}

// The largest and smallest kopeck counts Money holds: 2^63 / 100, about.
TEST(Money, FromKopecksTakesExactlyTheRangeOfMoney) {
  // Times 100 this is 9223372036854775800, only 7 below the int64 maximum; one kopeck more would
  // pass it.
  EXPECT_EQ(reference::FromKopecks(92233720368547758)->raw(), 9223372036854775800);
  EXPECT_FALSE(reference::FromKopecks(92233720368547759));
  EXPECT_EQ(reference::FromKopecks(-92233720368547758)->raw(), -9223372036854775800);
  EXPECT_FALSE(reference::FromKopecks(-92233720368547759));
}

TEST(Money, SumsAreExactAndOverflowIsReported) {
  // 11520 + 2850.285 = 14370.285, kept to the last digit with no rounding to kopecks.
  EXPECT_EQ(reference::Add(Money::FromWhole(11520), Money::FromRaw(28502850))->raw(), 143702850);
  EXPECT_FALSE(reference::Add(Money::FromRaw(std::numeric_limits<std::int64_t>::max()), Money::FromRaw(1)));
  EXPECT_FALSE(reference::Add(Money::FromRaw(std::numeric_limits<std::int64_t>::min()), Money::FromRaw(-1)));
}

// All three are raw units, so the expected value is a × b / 10000, rounded.
struct ProductCase {
  std::int64_t a;
  std::int64_t b;
  std::int64_t raw;
};

class MoneyMultiply : public ::testing::TestWithParam<ProductCase> {};

TEST_P(MoneyMultiply, IsExactOrNearestHalvesToEven) {
  const auto product = reference::Multiply(Money::FromRaw(GetParam().a), Money::FromRaw(GetParam().b));
  ASSERT_TRUE(product.has_value());
  EXPECT_EQ(product->raw(), GetParam().raw);
}

// 10005 × 5000 / 10000 is 5002.5, which goes down to the even 5002, while 5007.5 goes up to 5008.
// In the wide cases a × b itself passes 64 bits, 1.0005e19 for the first, so a plain int64 product
// would overflow before the division.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyMultiply,
                         ::testing::Values(ProductCase{2850000, 100010000, 28502850000},  // 285 × 10001
                                           ProductCase{-2850000, 100010000, -28502850000},
                                           ProductCase{15000, 15000, 22500},     // 1.5 × 1.5 = 2.25
                                           ProductCase{5, 10000, 5},             // 0.0005 × 1
                                           ProductCase{5, 1000, 0},              // 0.00005: half, to even 0
                                           ProductCase{15, 1000, 2},             // 0.00015: half, to even 2
                                           ProductCase{-15, 1000, -2},
                                           ProductCase{10005, 5000, 5002},       // 0.50025 → 0.5002
                                           ProductCase{10015, 5000, 5008},       // 0.50075 → 0.5008
                                           // Raw products beyond 64 bits whose result still fits.
                                           ProductCase{1000000000000, 10005000, 1000500000000000},
                                           ProductCase{123456789, 987654321000, 12193263111263527},
                                           ProductCase{-123456789, 987654321000, -12193263111263527}),
    [](const auto& info) {
                           return "Raw" + testsupport::CaseName(info.param.a) + "Times" + testsupport::CaseName(info.param.b);
                         });

TEST(Money, ProductOverflowIsReported) {
  // The factors fit easily, but the product is about 4.6e18 roubles, and Money ends near 9.2e14.
  EXPECT_FALSE(reference::Multiply(Money::FromWhole(2147483647), Money::FromWhole(2147483647)));
  EXPECT_FALSE(reference::Multiply(Money::FromRaw(std::numeric_limits<std::int64_t>::min()), Money::FromWhole(2)));
}

// EXPECT_EQ asks for the very same double as the literal, with no tolerance. The int64 maximum has
// more digits than a double can hold, so the last line checks the rounding at the far end of the
// range.
TEST(Money, ToDoubleIsTheNearest) {
  EXPECT_EQ(Money::FromRaw(70485200).ToDouble(), 7048.52);
  EXPECT_EQ(Money::FromRaw(-1).ToDouble(), -0.0001);
  EXPECT_EQ(Money::FromRaw(std::numeric_limits<std::int64_t>::max()).ToDouble(), 922337203685477.5807);
}

}  // namespace
}  // namespace cost
