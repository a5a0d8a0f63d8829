#include "cost/CostModel.h"

#include <cmath>
#include <limits>

#include "cost/Decimal.h"
#include "cost/NumberText.h"
#include "cost/OrderCoster.h"

namespace cost {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Why `text`, as it was read, was refused.
CostProblem ProblemOf(ReadError error, std::string_view text) {
  if (error == ReadError::OutOfRange) return CostProblem::OutOfRange;
  if (ReadsWithoutBlanks(text)) return CostProblem::BlanksInNumber;
  return ReadsWithoutInvisibles(text) ? CostProblem::InvisibleInNumber : CostProblem::NotANumber;
}

// A reading of `text`, its refusal naming `field`.
template <typename T>
Result<T, CostError> AsField(const Result<T, ReadError>& value, std::string_view text, OrderField field) {
  if (!value) return Fail(CostError{field, ProblemOf(value.error(), text)});
  return *value;
}

}  // namespace

Result<std::int32_t, CostError> SheetsForRun(double pageCoefficient, std::int32_t run) {
  std::int32_t sheets = 0;
  if (!TrySheetsForRun(pageCoefficient, run, sheets)) {
    return Fail(CostError{OrderField::PageCoefficient, CostProblem::SheetsOverflow});
  }
  return sheets;
}

Result<CostRow, CostError> ComputeCostRow(const OrderSpec& order, const PaperFactors& factors, std::int32_t run,
                                          PriceListEntry& entry) {
  return OrderCoster(order, factors, entry).Cost(run);
}

Result<std::int32_t, CostError> ReadWholeField(std::string_view text, OrderField field) {
  return AsField(ReadWholeNumber(text), text, field);
}

Result<double, CostError> ReadRealField(std::string_view text, OrderField field) {
  return AsField(ReadReal(text), text, field);
}

Result<RunSequence, CostError> RunSequence::Create(std::int32_t runFrom, std::int32_t runTo, std::int32_t runStep) {
  const std::int64_t difference = std::int64_t{runTo} - runFrom;
  if (difference < kInt32Min || difference > kInt32Max) {
    return Fail(CostError{OrderField::RunTo, CostProblem::DifferenceOverflow});
  }
  if (runStep == 0) return Fail(CostError{OrderField::RunStep, CostProblem::StepZero});
  // The bound is formed in real arithmetic; for 32-bit operands the quotient
  // is never rounded across a whole number, so its whole part is the count.
  const double bound = static_cast<double>(difference) / static_cast<double>(runStep) + 1.0;
  const std::int64_t count = bound >= 1.0 ? static_cast<std::int64_t>(std::floor(bound)) : 0;
  if (count > 0) {
    // The runs move one way, so the last one is the only one that can leave the range.
    const std::int64_t last = runFrom + (count - 1) * std::int64_t{runStep};
    if (last < kInt32Min || last > kInt32Max) return Fail(CostError{OrderField::RunStep, CostProblem::RunOverflow});
  }
  return RunSequence(runFrom, runStep, count);
}

Result<double, CostError> ReadPricePerKg(std::string_view text) {
  const std::string comma = ToDecimalComma(text);
  const auto decimal = AsField(ReadDecimal(comma), comma, OrderField::PricePerKg);
  if (!decimal) return Fail(decimal.error());
  const auto amount = AsField(ToMoney(*decimal), comma, OrderField::PricePerKg);
  if (!amount) return Fail(amount.error());
  return AsField(ToReal(*decimal), comma, OrderField::PricePerKg);  // within the range of Money, so of a double
}

Result<PaperFactors, CostError> ReadPaperFactors(const OrderSpec& order, double pricePerKg) {
  const auto rollWidth = ReadRealField(order.rollWidthText, OrderField::RollWidth);
  if (!rollWidth) return Fail(rollWidth.error());
  const auto density = ReadRealField(ToDecimalComma(order.densityText), OrderField::Density);
  if (!density) return Fail(density.error());
  return PaperFactors{*rollWidth, *density, pricePerKg};
}

}  // namespace cost
