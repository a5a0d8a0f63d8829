#include "web/engine/CostLine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cost/CostModel.h"
#include "cost/PriceList.h"
#include "report/CostRowText.h"
#include "report/RowFormatter.h"

namespace web {
namespace {

constexpr std::string_view kFirstRun = "Тираж ";
constexpr std::string_view kLaterRun = "; тираж ";
constexpr std::string_view kOrderCost = " экз.: заказ ";
constexpr std::string_view kPricePerCopy = " руб., ";
constexpr std::string_view kPerCopy = " руб. за 1 экз.";

// The cells of a row: run, printing, paper, order, price per copy.
constexpr std::size_t kCells = 5;
enum Cell : std::size_t { kRunCell = 0, kOrderCell = 3, kPriceCell = 4 };

// Appends the part of `run`, with the figures its row in the sheet has;
// false when the run cannot be costed.
bool AppendRun(std::string& line, const report::CheckedOrder& order, std::int32_t run) {
  cost::PriceListEntry entry;  // the engine's own entry is the sheet's
  const auto row = cost::ComputeCostRow(order.orderSpec, order.factors, run, entry);
  if (!row) return false;
  char room[report::kRowRoom];
  std::string_view text(room, report::PutCostRow(report::RowRoom(room), *row));
  std::array<std::string_view, kCells> cells;
  for (std::string_view& cell : cells) {
    const std::size_t open = text.find(report::kCellOpen);
    if (open == std::string_view::npos) return false;
    text.remove_prefix(open + report::kCellOpen.size());
    cell = text.substr(0, text.find(report::kCellClose));
  }
  if (cells[kPriceCell].empty()) return false;  // no price per copy to show
  // "# ##0" sets a blank before a run of three digits or fewer.
  std::string_view runText = cells[kRunCell];
  if (runText.starts_with(' ')) runText.remove_prefix(1);
  line += line.empty() ? kFirstRun : kLaterRun;
  line += runText;
  line += kOrderCost;
  line += cells[kOrderCell];
  line += kPricePerCopy;
  line += cells[kPriceCell];
  line += kPerCopy;
  return true;
}

}  // namespace

std::string CostLine(const report::CheckedOrder& order) {
  std::string line;
  AppendRun(line, order, order.orderSpec.runFrom);
  if (order.orderSpec.runTo != order.orderSpec.runFrom) AppendRun(line, order, order.orderSpec.runTo);
  return line;
}

}  // namespace web
