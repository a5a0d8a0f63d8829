/*
 * Pins the paper factor that PaperAllowance finds for a sheet count and a number of rolls, band by
 * band, and the absence of a factor outside the table. One set of rows samples the columns for 1
 * to 4 rolls, and a second walks the bounds for 1 roll from both sides. The factors are literals,
 * so a change to the allowance table must be repeated here.
 */
#include "cost/PaperAllowance.h"
#include "testsupport/CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace cost {
namespace {

struct AllowanceCase {
  std::int32_t sheets;
  std::int32_t rolls;
  double factor;
};

class Allowance : public ::testing::TestWithParam<AllowanceCase> {};

// The result is an optional compared with a plain double, so a missing factor fails the check
// without a dereference. Equality is exact. Counts of 0 and below fall in the first band: -5
// sheets on 1 roll give 1.68.
TEST_P(Allowance, BandBoundsBelongToTheirBand) {
  EXPECT_EQ(PaperAllowance(GetParam().sheets, GetParam().rolls), GetParam().factor)
      << GetParam().sheets << " sheets, " << GetParam().rolls << " rolls";
}

// Each bound and the count just above it, walking down one column each.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Allowance,
    ::testing::Values(
        AllowanceCase{-5, 1, 1.68}, AllowanceCase{0, 1, 1.68}, AllowanceCase{2000, 1, 1.68},
        AllowanceCase{2001, 1, 1.48}, AllowanceCase{3000, 1, 1.48}, AllowanceCase{3001, 1, 1.38},
        AllowanceCase{4000, 1, 1.38}, AllowanceCase{4001, 1, 1.32}, AllowanceCase{5001, 1, 1.278},
        AllowanceCase{6001, 1, 1.249}, AllowanceCase{7001, 1, 1.226}, AllowanceCase{8001, 1, 1.209},
        AllowanceCase{10000, 1, 1.195}, AllowanceCase{10001, 1, 1.137}, AllowanceCase{15001, 1, 1.132},
        AllowanceCase{20001, 1, 1.12}, AllowanceCase{25001, 1, 1.112}, AllowanceCase{30001, 1, 1.101},
        AllowanceCase{40001, 1, 1.095}, AllowanceCase{50001, 1, 1.091}, AllowanceCase{60001, 1, 1.086},
        AllowanceCase{80001, 1, 1.083}, AllowanceCase{100001, 1, 1.078}, AllowanceCase{150001, 1, 1.076},
        AllowanceCase{400000, 1, 1.076}, AllowanceCase{400001, 1, 1.065}, AllowanceCase{400000000, 1, 1.065},
        AllowanceCase{1, 2, 1.713}, AllowanceCase{4000, 2, 1.713}, AllowanceCase{4001, 2, 1.585},
        AllowanceCase{5001, 2, 1.503}, AllowanceCase{6001, 2, 1.438}, AllowanceCase{6000, 3, 1.746},
        AllowanceCase{6001, 3, 1.65}, AllowanceCase{7001, 3, 1.577}, AllowanceCase{400001, 3, 1.082},
        AllowanceCase{8000, 4, 1.756}, AllowanceCase{8001, 4, 1.671}, AllowanceCase{10000, 4, 1.621},
        AllowanceCase{10001, 4, 1.459}, AllowanceCase{400000000, 4, 1.094}),
    [](const auto& info) {
      // The name needs both numbers, since 4001 sheets appear with 1 roll and with 2. A minus
      // sign, as in -5, is not allowed in a test name.
      return "Sheets" + testsupport::CaseName(info.param.sheets) + "_Rolls" + std::to_string(info.param.rolls);
    });

struct BoundCase {
  std::int32_t bound;
  double atBound;                // 1 roll, where every band has its own factor
  std::optional<double> above;   // at bound + 1
};

class AllowanceBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(AllowanceBound, TheBoundIsTheLastCountOfItsBand) {
  EXPECT_EQ(PaperAllowance(GetParam().bound - 1, 1), GetParam().atBound);
  EXPECT_EQ(PaperAllowance(GetParam().bound, 1), GetParam().atBound);
  EXPECT_EQ(PaperAllowance(GetParam().bound + 1, 1), GetParam().above);
}

// Every bound of the table, from both sides.
INSTANTIATE_TEST_SUITE_P(
    EveryBound, AllowanceBound,
    ::testing::Values(BoundCase{2000, 1.68, 1.48}, BoundCase{3000, 1.48, 1.38}, BoundCase{4000, 1.38, 1.32},
                      BoundCase{5000, 1.32, 1.278}, BoundCase{6000, 1.278, 1.249}, BoundCase{7000, 1.249, 1.226},
                      BoundCase{8000, 1.226, 1.209}, BoundCase{9000, 1.209, 1.195}, BoundCase{10000, 1.195, 1.137},
                      BoundCase{15000, 1.137, 1.132}, BoundCase{20000, 1.132, 1.12}, BoundCase{25000, 1.12, 1.112},
                      BoundCase{30000, 1.112, 1.101}, BoundCase{40000, 1.101, 1.095},
                      BoundCase{50000, 1.095, 1.091}, BoundCase{60000, 1.091, 1.086},
                      BoundCase{80000, 1.086, 1.083}, BoundCase{100000, 1.083, 1.078},
                      BoundCase{150000, 1.078, 1.076}, BoundCase{400000, 1.076, 1.065},
                      BoundCase{400000000, 1.065, std::nullopt}),
    [](const auto& info) { return "Sheets" + std::to_string(info.param.bound); });

// Rolls run from 1 to 4, and a count outside that has no factor whatever the sheets. The smallest
// 32-bit value is among them because subtracting 1 from it to form an index would overflow. Sheets
// are limited only from above, at 400000000.
TEST(Allowance, NoFactorOutsideTheTable) {
  for (const std::int32_t rolls : {0, 5, -1, std::numeric_limits<std::int32_t>::min()}) {
    for (const std::int32_t sheets : {0, 1000, 400000000}) {
      EXPECT_EQ(PaperAllowance(sheets, rolls), std::nullopt) << rolls;
    }
  }
  EXPECT_EQ(PaperAllowance(400000001, 1), std::nullopt);
  EXPECT_EQ(PaperAllowance(std::numeric_limits<std::int32_t>::max(), 4), std::nullopt);
}

}  // namespace
}  // namespace cost
