#include "cost/CostModel.h"

#include <cmath>
#include <limits>

#include "cost/Decimal.h"
#include "cost/NumberText.h"

namespace cost {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Why `text`, as it was read, was refused.
CostProblem ProblemOf(ReadError error, std::string_view text) {
  if (error == ReadError::OutOfRange) return CostProblem::OutOfRange;
  return ReadsWithoutBlanks(text) ? CostProblem::BlanksInNumber : CostProblem::NotANumber;
}

}  // namespace

Result<std::int32_t, CostError> ReadWholeField(std::string_view text, OrderField field) {
  const auto value = ReadWholeNumber(text);
  if (!value) return Fail(CostError{field, ProblemOf(value.error(), text)});
  return *value;
}

Result<double, CostError> ReadRealField(std::string_view text, OrderField field) {
  const auto value = ReadReal(text);
  if (!value) return Fail(CostError{field, ProblemOf(value.error(), text)});
  return *value;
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
  const auto decimal = ReadDecimal(comma);
  if (!decimal) return Fail(CostError{OrderField::PricePerKg, ProblemOf(decimal.error(), comma)});
  if (const auto amount = ToMoney(*decimal); !amount) {
    return Fail(CostError{OrderField::PricePerKg, ProblemOf(amount.error(), comma)});
  }
  const auto real = ToReal(*decimal);  // within the range of Money, so within a double's
  if (!real) return Fail(CostError{OrderField::PricePerKg, ProblemOf(real.error(), comma)});
  return *real;
}

Result<PaperFactors, CostError> ReadPaperFactors(const OrderSpec& order, double pricePerKg) {
  const auto rollWidth = ReadRealField(order.rollWidthText, OrderField::RollWidth);
  if (!rollWidth) return Fail(rollWidth.error());
  const auto density = ReadRealField(ToDecimalComma(order.densityText), OrderField::Density);
  if (!density) return Fail(density.error());
  return PaperFactors{*rollWidth, *density, pricePerKg};
}

}  // namespace cost
