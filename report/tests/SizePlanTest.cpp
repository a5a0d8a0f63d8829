// The size a checked order plans for its sheet, which the window names in its
// question before a large one, against the sheet as written: for one or two
// rows the plan is the sheet's size, within the byte its average of the rows
// may round away.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "report/CheckedOrder.h"
#include "report/ReportFolders.h"
#include "report/tests/JoinedSheet.h"
#include "report/tests/TestFiles.h"

namespace report {
namespace {

struct PlanCase {
  const char* name;
  const char* runFrom;
  const char* runTo;
  const char* step;
  std::int64_t rows;
};

class SizePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SizePlanTest, PlansTheSizeOfTheSheetItWrites) {
  const PlanCase& c = GetParam();
  const OrderTexts texts{.runFromText = c.runFrom, .runToText = c.runTo, .stepText = c.step,
                         .formatText = "А3", .pagesText = "8", .rollsText = "1", .pageCoefficientText = "1",
                         .rollWidthText = "840", .paperKindText = "Газетная", .densityText = "45,5",
                         .pricePerKgText = "26,7"};
  const auto order = CheckOrder(texts);
  ASSERT_TRUE(order.has_value());
  EXPECT_EQ(order->plan.rows, c.rows);

  testing::TempFolder folder;
  ASSERT_TRUE(folder.valid());
  cost::PriceListEntry entry;
  const auto saved = testing::WriteCostSheetJoined(*order, ReportFolders{{folder.path()}}, entry);
  ASSERT_TRUE(saved.has_value());
  const auto written = static_cast<std::int64_t>(std::filesystem::file_size(saved->path));
  EXPECT_LE(order->plan.approximateBytes, written);
  EXPECT_GE(order->plan.approximateBytes, written - 1);
}

// Rows of different lengths at the two ends, either way round, and one row.
INSTANTIATE_TEST_SUITE_P(Orders, SizePlanTest,
                         ::testing::Values(PlanCase{"OneRow", "5000", "5000", "1000", 1},
                                           PlanCase{"ShortThenLong", "1000", "2000000", "1999000", 2},
                                           PlanCase{"LongThenShort", "2000000", "1000", "-1999000", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
