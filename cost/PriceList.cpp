#include "cost/PriceList.h"

#include <algorithm>
#include <functional>

#include "cost/Imposition.h"

namespace cost {
namespace {

// Upper bound of each run band, in copies; a bound belongs to its band.
constexpr std::array<std::int32_t, kRunBandCount> kRunBandUpperBounds = {
    5000, 30000, 50000, 100000, 200000, kLargestPricedRun};

// By page line: an А2 product of N pages is priced as an А3 product of 2N
// pages.
constexpr std::array<PriceLine, kPageLineCount> kPriceList = {{
    {11520, {300, 295, 290, 288, 285, 285}},        // "8",    А2 "4"
    {16380, {570, 560, 550, 540, 530, 530}},        // "12",   А2 "6"
    {13440, {600, 580, 570, 570, 565, 560}},        // "16",   А2 "8"
    {19200, {600, 580, 570, 570, 565, 560}},        // "16*2"
    {29000, {900, 885, 880, 875, 870, 870}},        // "20",   А2 "10"
    {23760, {1010, 992, 974, 956, 950, 950}},       // "24",   А2 "12"
    {37120, {1010, 992, 974, 956, 950, 950}},       // "24*3"
    {35580, {1150, 1130, 1120, 1110, 1100, 1100}},  // "28",   А2 "14"
    {25680, {1200, 1180, 1170, 1160, 1150, 1150}},  // "32",   А2 "16"
    {49000, {1200, 1180, 1170, 1160, 1150, 1150}},  // "32*4"
    {35280, {1650, 1630, 1620, 1610, 1600, 1600}},  // "40",   А2 "20"
    {39120, {1800, 1780, 1770, 1760, 1750, 1750}},  // "48",   А2 "24"
    {49440, {2210, 2190, 2180, 2170, 2160, 2160}},  // "56",   А2 "28"
    {51360, {2400, 2380, 2370, 2360, 2350, 2350}},  // "64",   А2 "32"
}};

// A band runs from the previous band's top, exclusive, to its own.
static_assert(std::ranges::adjacent_find(kRunBandUpperBounds, std::greater_equal<>()) == kRunBandUpperBounds.end());

// The largest amounts of the list, as magnitudes, are those the header names.
constexpr bool LargestAreNamed() {
  std::int32_t makeReady = 0;
  std::int32_t rate = 0;
  for (const PriceLine& line : kPriceList) {
    makeReady = std::max(makeReady, line.makeReadyCost < 0 ? -line.makeReadyCost : line.makeReadyCost);
    for (std::int32_t r : line.rates) rate = std::max(rate, r < 0 ? -r : r);
  }
  return makeReady == kLargestMakeReadyCost && rate == kLargestRatePerThousand;
}
static_assert(LargestAreNamed());

}  // namespace

const PriceLine* FindPriceLine(std::string_view format, std::string_view pages) {
  const auto line = FindPageLine(format, pages);
  return line ? &kPriceList[*line] : nullptr;
}

std::optional<std::size_t> FindRunBand(std::int32_t run) {
  for (std::size_t band = 0; band < kRunBandUpperBounds.size(); ++band) {
    if (run <= kRunBandUpperBounds[band]) return band;
  }
  return std::nullopt;
}

std::int32_t RunBandUpperBound(std::size_t band) { return kRunBandUpperBounds[band]; }

void LookupPrintPrice(PriceListEntry& entry, std::string_view format, std::string_view pages, std::int32_t run) {
  const PriceLine* line = FindPriceLine(format, pages);
  if (line == nullptr) return;
  entry.makeReadyCost_ = Money::FromWhole(line->makeReadyCost);
  if (const auto band = FindRunBand(run)) {
    entry.ratePerThousand_ = Money::FromWhole(line->rates[*band]);
  }
}

}  // namespace cost
