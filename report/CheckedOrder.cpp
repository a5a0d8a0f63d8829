#include "report/CheckedOrder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "cost/Imposition.h"
#include "cost/NumberText.h"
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
    CostProblemEntry{cost::CostProblem::OutOfRange, Problem::OutOfRange},
    CostProblemEntry{cost::CostProblem::StepZero, Problem::StepZero},
    CostProblemEntry{cost::CostProblem::DifferenceOverflow, Problem::SequenceOverflow},
    CostProblemEntry{cost::CostProblem::RunOverflow, Problem::SequenceOverflow},
    CostProblemEntry{cost::CostProblem::SheetsOverflow, Problem::SheetsOverflow},
    CostProblemEntry{cost::CostProblem::ZeroRun, Problem::RunBelowOne},
    CostProblemEntry{cost::CostProblem::AmountOverflow, Problem::OutOfRange},
};

}  // namespace

CalcError FromCostError(const cost::CostError& error, std::string detail) {
  Problem problem = Problem::OutOfRange;
  for (const CostProblemEntry& entry : kCostProblems) {
    if (entry.cost == error.problem) problem = entry.problem;
  }
  return Refuse(error.field, problem, std::move(detail));
}

namespace {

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

// The head, summary, table head and end: the part of the report that does not
// grow with the rows.
std::int64_t FixedBytes(const cost::OrderSpec& orderSpec) {
  std::string fixed;
  WriteReportHead(fixed);
  WriteInputSummary(fixed, orderSpec);
  WriteTableHead(fixed);
  WriteReportEnd(fixed);
  return static_cast<std::int64_t>(fixed.size());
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
  std::sort(found.begin(), found.end(), [ascending](std::int32_t a, std::int32_t b) { return ascending ? a < b : a > b; });
  return found;
}

}  // namespace

cost::Result<CheckedOrder, CalcError> CheckOrder(const OrderTexts& texts) {
  auto runFrom = ReadWhole(texts.runFromText, Field::RunFrom);
  if (!runFrom) return cost::Fail(runFrom.error());
  auto runTo = ReadWhole(texts.runToText, Field::RunTo);
  if (!runTo) return cost::Fail(runTo.error());
  auto runStep = ReadWhole(texts.stepText, Field::RunStep);
  if (!runStep) return cost::Fail(runStep.error());

  const auto price = cost::ReadPricePerKg(texts.pricePerKgText);
  if (!price) return cost::Fail(FromCostError(price.error(), texts.pricePerKgText));

  auto runs = cost::RunSequence::Create(*runFrom, *runTo, *runStep);
  if (!runs) {
    // runTo - runFrom leaves the 32-bit range only for ends far apart on either
    // side of 0. With a run-to the price list can cost, the run-from is the one
    // far below 1 copy.
    if (runs.error().problem == cost::CostProblem::DifferenceOverflow && !UnpricedRun(*runTo)) {
      return cost::Fail(Refuse(Field::RunFrom, Problem::RunBelowOne, std::to_string(*runFrom)));
    }
    // A step of 0 copies that was typed as a fraction: the user is told of the rounding.
    if (runs.error().problem == cost::CostProblem::StepZero && !IsTypedZero(texts.stepText)) {
      return cost::Fail(Refuse(Field::RunStep, Problem::StepRoundsToZero, texts.stepText));
    }
    return cost::Fail(FromCostError(runs.error(), {}));
  }
  // The step runs away from the run-to, so not even the run-from is a run of
  // the range; a sheet of the head alone would not say why.
  if (runs->size() == 0) {
    return cost::Fail(Refuse(Field::RunStep, *runStep > 0 ? Problem::UpwardStepNoRuns : Problem::DownwardStepNoRuns,
                             texts.stepText));
  }

  CheckedOrder order{cost::OrderSpec{}, *runs, cost::PaperFactors{}, SizePlan{}};
  cost::OrderSpec& orderSpec = order.orderSpec;
  orderSpec.runFrom = *runFrom;
  orderSpec.runTo = *runTo;
  orderSpec.runStep = *runStep;
  orderSpec.formatText = texts.formatText;
  orderSpec.pagesText = texts.pagesText;
  orderSpec.rollWidthText = texts.rollWidthText;
  orderSpec.paperKindText = texts.paperKindText;
  orderSpec.densityText = texts.densityText;
  orderSpec.pricePerKgText = texts.pricePerKgText;
  const std::int64_t rows = order.runs.size();
  order.plan = SizePlan{rows, FixedBytes(orderSpec)};

  // The sequence is monotonic: its ends bound every run.
  const std::int32_t firstRun = order.runs[0];
  const std::int32_t lastRun = order.runs[rows - 1];
  if (auto problem = UnpricedRun(firstRun)) {
    return cost::Fail(Refuse(Field::RunFrom, *problem, std::to_string(firstRun)));
  }
  if (auto problem = UnpricedRun(lastRun)) {
    return cost::Fail(Refuse(Field::RunTo, *problem, std::to_string(lastRun)));
  }
  // The sign of the real the paper is costed with, not of its Money rounding:
  // -0,00001 rounds to a Money 0 but costs negative paper.
  if (*price < 0.0) {
    return cost::Fail(Refuse(Field::PricePerKg, Problem::Negative, texts.pricePerKgText));
  }
  if (cost::FindPriceLine(orderSpec.formatText, orderSpec.pagesText) == nullptr) {
    const bool knownFormat = cost::FindFormat(orderSpec.formatText).has_value();
    return cost::Fail(Refuse(knownFormat ? Field::Pages : Field::Format, Problem::NotInPriceList,
                             knownFormat ? orderSpec.pagesText : orderSpec.formatText));
  }

  auto rolls = ReadWhole(texts.rollsText, Field::Rolls);
  if (!rolls) return cost::Fail(rolls.error());
  orderSpec.rolls = *rolls;
  auto coefficient = cost::ReadRealField(texts.pageCoefficientText, Field::PageCoefficient);
  if (!coefficient) return cost::Fail(FromCostError(coefficient.error(), texts.pageCoefficientText));
  orderSpec.pageCoefficient = *coefficient;
  auto factors = cost::ReadPaperFactors(orderSpec, *price);
  if (!factors) return cost::Fail(FromCostError(factors.error(), {}));
  order.factors = *factors;
  if (!(order.factors.rollWidthMm > 0.0)) {
    return cost::Fail(Refuse(Field::RollWidth, Problem::NotAboveZero, texts.rollWidthText));
  }
  if (!(order.factors.densityGsm > 0.0)) {
    return cost::Fail(Refuse(Field::Density, Problem::NotAboveZero, texts.densityText));
  }
  for (std::int32_t run : {firstRun, lastRun}) {
    auto sheets = cost::SheetsForRun(orderSpec.pageCoefficient, run);
    if (!sheets) return cost::Fail(FromCostError(sheets.error(), std::to_string(run)));
  }

  // Rolls and coefficient are derived from format and pages; texts that no
  // longer match them would cost the paper of another imposition.
  const auto imposition = cost::LookupImposition(orderSpec.formatText, orderSpec.pagesText);
  if (!imposition) {
    return cost::Fail(Refuse(Field::Pages, Problem::NotInPriceList, orderSpec.pagesText));
  }
  if (texts.rollsText != imposition->rolls) {
    return cost::Fail(Refuse(Field::Rolls, Problem::StaleImposition, std::string(imposition->rolls)));
  }
  if (texts.pageCoefficientText != imposition->pageCoefficient) {
    return cost::Fail(
        Refuse(Field::PageCoefficient, Problem::StaleImposition, std::string(imposition->pageCoefficient)));
  }

  // The first and the last row, costed on a scratch price entry so that the
  // program's entry is left to the rows; their size estimates the report's.
  cost::PriceListEntry scratch;
  std::string probeRows;
  for (std::int32_t run : {firstRun, lastRun}) {
    auto row = cost::ComputeCostRow(orderSpec, order.factors, run, scratch);
    if (!row) return cost::Fail(FromCostError(row.error(), std::to_string(run)));
    WriteCostRow(probeRows, *row);
  }
  // Rows grow with the run; the two probes average them.
  order.plan.approximateBytes += rows * (static_cast<std::int64_t>(probeRows.size()) / 2);
  // A row between the ends can cost more than both.
  for (std::int32_t run : RunsThatCostTheMost(order.runs, orderSpec.pageCoefficient)) {
    auto row = cost::ComputeCostRow(orderSpec, order.factors, run, scratch);
    if (!row) return cost::Fail(FromCostError(row.error(), std::to_string(run)));
  }
  return order;
}

}  // namespace report
