/*
 * Checks that DigitsOf, whose results the order form uses for its start numbers, writes a 64-bit
 * integer as plain decimal digits, with a minus sign where needed and no grouping.
 */
#include "order/FixedText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace order {
namespace {

struct DigitsCase {
  std::string_view name;
  std::int64_t value;
  std::string_view digits;
};

class DigitsOfTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsOfTest, WritesTheDecimalDigits) {
  EXPECT_EQ(DigitsOf(GetParam().value).View(), GetParam().digits);
}

// Zero must still give one digit, and 20000 must keep its zeros. The smallest value has no
// positive counterpart in 64 bits, so its digits cannot be had by simply negating it.
INSTANTIATE_TEST_SUITE_P(Numbers, DigitsOfTest,
                         ::testing::Values(DigitsCase{"Zero", 0, "0"}, DigitsCase{"OneDigit", 7, "7"},
                                           DigitsCase{"RollWidth", 840, "840"}, DigitsCase{"EndsInZeros", 20000, "20000"},
                                           DigitsCase{"Negative", -5, "-5"},
                                           DigitsCase{"Largest", std::numeric_limits<std::int64_t>::max(),
                                                      "9223372036854775807"},
                                           DigitsCase{"Smallest", std::numeric_limits<std::int64_t>::min(),
                                                      "-9223372036854775808"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace order
