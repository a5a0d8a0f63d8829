/*
 * Turns sheet equivalents and a roll count into a factor by scanning one ascending table for the
 * first bound that is not below the sheets. Checks at compile time tie the table to its header: a
 * row out of order, or a largest factor other than the named one, stops the build. The band
 * accessors read the same bounds by index, so a caller can find where the factor changes.
 */
#include "cost/PaperAllowance.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

namespace cost {
namespace {

struct AllowanceBand {
  std::int32_t maxSheets;  // sheet equivalents; the bound belongs to the band
  std::array<double, 4> byRolls;  // 1, 2, 3 and 4 rolls
};

constexpr AllowanceBand kAllowance[] = {
    {2000, {1.68, 1.713, 1.746, 1.756}},
    {3000, {1.48, 1.713, 1.746, 1.756}},
    {4000, {1.38, 1.713, 1.746, 1.756}},
    {5000, {1.32, 1.585, 1.746, 1.756}},
    {6000, {1.278, 1.503, 1.746, 1.756}},
    {7000, {1.249, 1.438, 1.65, 1.756}},
    {8000, {1.226, 1.398, 1.577, 1.756}},
    {9000, {1.209, 1.361, 1.516, 1.671}},
    {10000, {1.195, 1.335, 1.478, 1.621}},
    {15000, {1.137, 1.241, 1.35, 1.459}},
    {20000, {1.132, 1.204, 1.283, 1.362}},
    {25000, {1.12, 1.175, 1.247, 1.319}},
    {30000, {1.112, 1.145, 1.213, 1.281}},
    {40000, {1.101, 1.138, 1.194, 1.25}},
    {50000, {1.095, 1.125, 1.178, 1.231}},
    {60000, {1.091, 1.117, 1.145, 1.173}},
    {80000, {1.086, 1.105, 1.131, 1.157}},
    {100000, {1.083, 1.099, 1.12, 1.141}},
    {150000, {1.078, 1.086, 1.103, 1.12}},
    {400000, {1.076, 1.081, 1.093, 1.105}},
    {400000000, {1.065, 1.07, 1.082, 1.094}},
};

constexpr double LargestFactor() {
  double largest = 0.0;
  for (const AllowanceBand& band : kAllowance) {
    largest = std::max(largest, std::ranges::max(band.byRolls));
  }
  return largest;
}
// Exact equality of doubles works because both sides come from the same literal, 1.756; a change
// to one needs the other.
static_assert(LargestFactor() == kLargestAllowance);

// A band runs from the previous band's top, exclusive, to its own.
static_assert(std::ranges::adjacent_find(kAllowance, std::greater_equal<>(), &AllowanceBand::maxSheets) ==
              std::end(kAllowance));

}  // namespace

std::optional<double> PaperAllowance(std::int32_t sheets, std::int32_t rolls) {
  // Must precede the index below: 0 rolls would turn into a huge unsigned index.
  if (rolls < 1 || rolls > 4) return std::nullopt;
  for (const AllowanceBand& band : kAllowance) {
    // 10000 sheets on 1 roll take 1.195, 10001 fall through to the next row and take 1.137.
    if (sheets <= band.maxSheets) return band.byRolls[static_cast<std::size_t>(rolls - 1)];
  }
  return std::nullopt;
}

std::size_t AllowanceBandCount() { return std::size(kAllowance); }

std::int32_t AllowanceBandMaxSheets(std::size_t band) { return kAllowance[band].maxSheets; }

}  // namespace cost
