#include "cost/PaperAllowance.h"

#include <gtest/gtest.h>

#include <limits>

namespace cost {
namespace {

struct AllowanceCase {
  std::int32_t sheets;
  std::int32_t rolls;
  double factor;
};

class Allowance : public ::testing::TestWithParam<AllowanceCase> {};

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
        AllowanceCase{10001, 4, 1.459}, AllowanceCase{400000000, 4, 1.094}));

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
