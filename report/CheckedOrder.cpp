#include "report/CheckedOrder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "cost/Imposition.h"
#include "cost/NumberText.h"
#include "cost/OrderCoster.h"
#include "cost/PaperAllowance.h"
#include "cost/PriceList.h"
#include "report/ReportWriter.h"

namespace report {
namespace {

CalcError Refuse(Field field, Problem problem, std::string detail = {}) {
  return CalcError{field, problem, std::move(detail), {}, false};
}

struct CostProblemEntry {
  cost::CostProblem cost;
  Problem problem;
};

constexpr std::array kCostProblems = {
    CostProblemEntry{cost::CostProblem::NotANumber, Problem::NotANumber},
    CostProblemEntry{cost::CostProblem::BlanksInNumber, Problem::BlanksInNumber},
    CostProblemEntry{cost::CostProblem::InvisibleInNumber, Problem::InvisibleInNumber},
    CostProblemEntry{cost::CostProblem::OutOfRange, Problem::OutOfRange},
    CostProblemEntry{cost::CostProblem::StepZero, Problem::StepZero},
    CostProblemEntry{cost::CostProblem::DifferenceOverflow, Problem::SequenceOverflow},
    CostProblemEntry{cost::CostProblem::RunOverflow, Problem::SequenceOverflow},
    CostProblemEntry{cost::CostProblem::SheetsOverflow, Problem::SheetsOverflow},
    CostProblemEntry{cost::CostProblem::ZeroRun, Problem::RunBelowOne},
    CostProblemEntry{cost::CostProblem::AmountOverflow, Problem::OutOfRange},
};

// A refusal of a text names the text.
cost::Result<std::int32_t, CalcError> ReadWhole(const std::string& text, Field field) {
  auto value = cost::ReadWholeField(text, field);
  if (!value) return cost::Fail(FromCostError(value.error(), text));
  return *value;
}

// A whole-number text whose value is 0 before rounding, as "0" or "-0,00".
bool IsTypedZero(const std::string& text) {
  const auto value = cost::ReadDecimal(text);
  return value && value->IsZero();
}

// A run the price list has no price for: below 1 copy (no price per copy) or
// above its last run band.
std::optional<Problem> UnpricedRun(std::int32_t run) {
  if (run < 1) return Problem::RunBelowOne;
  if (!cost::FindRunBand(run)) return Problem::RunAboveBands;
  return std::nullopt;
}

// The head, summary and table head: what the sheet writes before its rows.
std::string SheetHead(const cost::OrderSpec& orderSpec) {
  std::string head;
  WriteReportHead(head);
  WriteInputSummary(head, orderSpec);
  WriteTableHead(head);
  return head;
}

// The part of the sheet that does not grow with the rows.
std::int64_t FixedBytes(const std::string& sheetHead) {
  std::string end;
  WriteReportEnd(end);
  return static_cast<std::int64_t>(sheetHead.size() + end.size());
}

// The largest run of the sequence whose `key` is at most `bound`, for a key
// that does not fall as the run grows; none when even the smallest run's
// key is above it.
template <typename Key>
std::optional<std::int32_t> LargestRunUpTo(const cost::RunSequence& runs, std::int64_t bound, const Key& key) {
  const std::int64_t count = runs.size();
  const bool ascending = count < 2 || runs[1] > runs[0];
  const auto smallest = [&](std::int64_t k) { return ascending ? runs[k] : runs[count - 1 - k]; };
  std::int64_t low = 0, high = count;  // the runs [0, low) are within the bound, [high, count) above it
  while (low < high) {
    const std::int64_t middle = low + (high - low) / 2;
    if (key(smallest(middle)) <= bound) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return std::nullopt;
  return smallest(low - 1);
}

// The runs whose rows cost the most: within a stretch of runs that share a
// printing rate and a paper allowance every amount of a row grows with the
// run, so the largest run of each stretch is the one that can fail there.
// Past a stretch's end the amounts fall back (2 000 sheets on one roll take
// 1,68 times their paper, 2 001 take 1,48), so the largest run of the order is
// not enough. The runs are given in the order the rows are written.
std::vector<std::int32_t> RunsThatCostTheMost(const cost::RunSequence& runs, double pageCoefficient) {
  std::vector<std::int32_t> found;
  const auto add = [&found](std::optional<std::int32_t> run) {
    if (run && std::find(found.begin(), found.end(), *run) == found.end()) found.push_back(*run);
  };
  const auto itself = [](std::int32_t run) { return std::int64_t{run}; };
  // Every run of a checked order has its sheets: those of both ends fit.
  const auto sheets = [pageCoefficient](std::int32_t run) {
    return std::int64_t{cost::SheetsForRun(pageCoefficient, run).value()};
  };
  for (std::size_t band = 0; band < cost::kRunBandCount; ++band) {
    add(LargestRunUpTo(runs, cost::RunBandUpperBound(band), itself));
  }
  for (std::size_t band = 0; band < cost::AllowanceBandCount(); ++band) {
    add(LargestRunUpTo(runs, cost::AllowanceBandMaxSheets(band), sheets));
  }
  add(LargestRunUpTo(runs, std::numeric_limits<std::int32_t>::max(), itself));
  const bool ascending = runs.size() < 2 || runs[1] > runs[0];
  std::sort(found.begin(), found.end(),
            [ascending](std::int32_t a, std::int32_t b) { return ascending ? a < b : a > b; });
  return found;
}

// The numbers typed for the runs and the paper's price, read in the order the
// command uses them: a refusal of one comes before any test of the runs.
struct TypedNumbers {
  std::int32_t runFrom = 0;
  std::int32_t runTo = 0;
  std::int32_t runStep = 0;
  double pricePerKg = 0.0;
};

cost::Result<TypedNumbers, CalcError> ReadTypedNumbers(const OrderTexts& texts) {
  auto runFrom = ReadWhole(texts.runFromText, Field::RunFrom);
  if (!runFrom) return cost::Fail(runFrom.error());
  auto runTo = ReadWhole(texts.runToText, Field::RunTo);
  if (!runTo) return cost::Fail(runTo.error());
  auto runStep = ReadWhole(texts.stepText, Field::RunStep);
  if (!runStep) return cost::Fail(runStep.error());
  const auto price = cost::ReadPricePerKg(texts.pricePerKgText);
  if (!price) return cost::Fail(FromCostError(price.error(), texts.pricePerKgText));
  return TypedNumbers{*runFrom, *runTo, *runStep, *price};
}

// The refusal of a range the run sequence cannot be made of.
CalcError RefuseSequence(const cost::CostError& error, const TypedNumbers& numbers, const OrderTexts& texts) {
  // runTo - runFrom leaves the 32-bit range only for ends far apart on either
  // side of 0. With a run-to the price list can cost, the run-from is the one
  // far below 1 copy.
  if (error.problem == cost::CostProblem::DifferenceOverflow && !UnpricedRun(numbers.runTo)) {
    return Refuse(Field::RunFrom, Problem::RunBelowOne, std::to_string(numbers.runFrom));
  }
  // A step of 0 copies that was typed as a fraction: the user is told of the rounding.
  if (error.problem == cost::CostProblem::StepZero && !IsTypedZero(texts.stepText)) {
    return Refuse(Field::RunStep, Problem::StepRoundsToZero, texts.stepText);
  }
  return FromCostError(error, {});
}

// The runs of the range: at least one.
cost::Result<cost::RunSequence, CalcError> RunsOf(const TypedNumbers& numbers, const OrderTexts& texts) {
  auto runs = cost::RunSequence::Create(numbers.runFrom, numbers.runTo, numbers.runStep);
  if (!runs) return cost::Fail(RefuseSequence(runs.error(), numbers, texts));
  // The step runs away from the run-to, so not even the run-from is a run of
  // the range; a sheet of the head alone would not say why.
  const Problem noRuns = numbers.runStep > 0 ? Problem::UpwardStepNoRuns : Problem::DownwardStepNoRuns;
  if (runs->size() == 0) return cost::Fail(Refuse(Field::RunStep, noRuns, texts.stepText));
  return *runs;
}

// The order as far as the texts and the run numbers give it; rolls and page
// coefficient are read later, after the price list has the format.
cost::OrderSpec SpecOf(const TypedNumbers& numbers, const OrderTexts& texts) {
  return {.runFrom = numbers.runFrom, .runTo = numbers.runTo, .runStep = numbers.runStep,
          .formatText = texts.formatText, .pagesText = texts.pagesText, .rollWidthText = texts.rollWidthText,
          .paperKindText = texts.paperKindText, .densityText = texts.densityText,
          .pricePerKgText = texts.pricePerKgText};
}

// What the steps after the run sequence read besides the order.
struct TypedOrder {
  const OrderTexts& texts;
  double pricePerKg;
};

// The sequence is monotonic: its ends bound every run.
std::int32_t FirstRun(const CheckedOrder& order) { return order.runs[0]; }
std::int32_t LastRun(const CheckedOrder& order) { return order.runs[order.runs.size() - 1]; }

// Both ends of the sequence have a price per copy and a run band.
std::optional<CalcError> CheckRunsPriced(CheckedOrder& order, const TypedOrder&) {
  const std::pair<Field, std::int32_t> ends[] = {{Field::RunFrom, FirstRun(order)}, {Field::RunTo, LastRun(order)}};
  for (const auto& [field, run] : ends) {
    if (auto problem = UnpricedRun(run)) return Refuse(field, *problem, std::to_string(run));
  }
  return std::nullopt;
}

// The sign of the real the paper is costed with, not of its Money rounding:
// -0,00001 rounds to a Money 0 but costs negative paper.
std::optional<CalcError> CheckPriceNotNegative(CheckedOrder&, const TypedOrder& typed) {
  if (typed.pricePerKg < 0.0) return Refuse(Field::PricePerKg, Problem::Negative, typed.texts.pricePerKgText);
  return std::nullopt;
}

// The price list has a line for the format and the page count; a refusal
// names the page count only where the format is one of the list's.
std::optional<CalcError> CheckPriceLine(CheckedOrder& order, const TypedOrder&) {
  const cost::OrderSpec& orderSpec = order.orderSpec;
  if (cost::FindPriceLine(orderSpec.formatText, orderSpec.pagesText) != nullptr) return std::nullopt;
  const bool knownFormat = cost::FindFormat(orderSpec.formatText).has_value();
  return Refuse(knownFormat ? Field::Pages : Field::Format, Problem::NotInPriceList,
                knownFormat ? orderSpec.pagesText : orderSpec.formatText);
}

// Rolls, page coefficient and the paper's factors, read into the order.
std::optional<CalcError> ReadPaper(CheckedOrder& order, const TypedOrder& typed) {
  cost::OrderSpec& orderSpec = order.orderSpec;
  auto rolls = ReadWhole(typed.texts.rollsText, Field::Rolls);
  if (!rolls) return rolls.error();
  orderSpec.rolls = *rolls;
  auto coefficient = cost::ReadRealField(typed.texts.pageCoefficientText, Field::PageCoefficient);
  if (!coefficient) return FromCostError(coefficient.error(), typed.texts.pageCoefficientText);
  orderSpec.pageCoefficient = *coefficient;
  auto factors = cost::ReadPaperFactors(orderSpec, typed.pricePerKg);
  if (!factors) return FromCostError(factors.error(), {});
  order.factors = *factors;
  return std::nullopt;
}

// A paper with a width and a weight, and sheets that both ends of the
// sequence can count.
std::optional<CalcError> CheckPaper(CheckedOrder& order, const TypedOrder& typed) {
  if (!(order.factors.rollWidthMm > 0.0)) {
    return Refuse(Field::RollWidth, Problem::NotAboveZero, typed.texts.rollWidthText);
  }
  if (!(order.factors.densityGsm > 0.0)) {
    return Refuse(Field::Density, Problem::NotAboveZero, typed.texts.densityText);
  }
  for (std::int32_t run : {FirstRun(order), LastRun(order)}) {
    auto sheets = cost::SheetsForRun(order.orderSpec.pageCoefficient, run);
    if (!sheets) return FromCostError(sheets.error(), std::to_string(run));
  }
  return std::nullopt;
}

// Rolls and coefficient are derived from format and pages; texts that no
// longer match them would cost the paper of another imposition.
std::optional<CalcError> CheckImposition(CheckedOrder& order, const TypedOrder& typed) {
  const cost::OrderSpec& orderSpec = order.orderSpec;
  const auto imposition = cost::LookupImposition(orderSpec.formatText, orderSpec.pagesText);
  if (!imposition) return Refuse(Field::Pages, Problem::NotInPriceList, orderSpec.pagesText);
  if (typed.texts.rollsText != imposition->rolls) {
    return Refuse(Field::Rolls, Problem::StaleImposition, std::string(imposition->rolls));
  }
  if (typed.texts.pageCoefficientText != imposition->pageCoefficient) {
    return Refuse(Field::PageCoefficient, Problem::StaleImposition, std::string(imposition->pageCoefficient));
  }
  return std::nullopt;
}

// The first and the last row, whose size estimates the report's, then the
// rows between that can cost more than both; each costed once, on a scratch
// price entry so that the program's entry is left to the rows.
std::optional<CalcError> CheckProbeRows(CheckedOrder& order, const TypedOrder&) {
  cost::PriceListEntry scratch;
  cost::OrderCoster coster(order.orderSpec, order.factors, scratch);
  std::vector<std::int32_t> probes = {FirstRun(order)};
  if (LastRun(order) != FirstRun(order)) probes.push_back(LastRun(order));
  const std::size_t ends = probes.size();
  for (std::int32_t run : RunsThatCostTheMost(order.runs, order.orderSpec.pageCoefficient)) {
    if (std::find(probes.begin(), probes.end(), run) == probes.end()) probes.push_back(run);
  }
  std::string endRows;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    auto row = coster.Cost(probes[i]);
    if (!row) return FromCostError(row.error(), std::to_string(probes[i]));
    if (i < ends) WriteCostRow(endRows, *row);
  }
  // Rows grow with the run; the ends average them.
  order.plan.approximateBytes +=
      order.runs.size() * (static_cast<std::int64_t>(endRows.size()) / static_cast<std::int64_t>(ends));
  return std::nullopt;
}

using OrderStep = std::optional<CalcError> (*)(CheckedOrder&, const TypedOrder&);

// What follows the run sequence, in the order the command takes it: the first
// refusal is the one the user is shown.
constexpr std::array<OrderStep, 7> kStepsAfterRuns = {
    CheckRunsPriced, CheckPriceNotNegative, CheckPriceLine, ReadPaper, CheckPaper, CheckImposition, CheckProbeRows,
};

}  // namespace

CalcError FromCostError(const cost::CostError& error, std::string detail) {
  Problem problem = Problem::OutOfRange;
  for (const CostProblemEntry& entry : kCostProblems) {
    if (entry.cost == error.problem) problem = entry.problem;
  }
  return Refuse(error.field, problem, std::move(detail));
}

cost::Result<CheckedOrder, CalcError> CheckOrder(const OrderTexts& texts) {
  const auto numbers = ReadTypedNumbers(texts);
  if (!numbers) return cost::Fail(numbers.error());
  const auto runs = RunsOf(*numbers, texts);
  if (!runs) return cost::Fail(runs.error());

  CheckedOrder order{SpecOf(*numbers, texts), *runs, cost::PaperFactors{}, SizePlan{}, {}};
  order.sheetHead = SheetHead(order.orderSpec);
  order.plan = SizePlan{order.runs.size(), FixedBytes(order.sheetHead)};
  const TypedOrder typed{texts, numbers->pricePerKg};
  for (const OrderStep step : kStepsAfterRuns) {
    if (auto refusal = step(order, typed)) return cost::Fail(std::move(*refusal));
  }
  return order;
}

}  // namespace report
