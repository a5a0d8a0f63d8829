#include "cost/PriceList.h"

#include "cost/Imposition.h"

namespace cost {
namespace {

// Upper bound of each run band, in copies; a bound belongs to its band.
constexpr std::array<std::int32_t, kRunBandCount> kRunBandUpperBounds = {5000, 30000, 50000, 100000, 200000, 40000000};

// An А2 product of N pages is priced as an А3 product of 2N pages; the
// N*k entries are А3 only.
constexpr PriceLine kPriceList[] = {
    {"8", "4", 11520, {300, 295, 290, 288, 285, 285}},
    {"12", "6", 16380, {570, 560, 550, 540, 530, 530}},
    {"16", "8", 13440, {600, 580, 570, 570, 565, 560}},
    {"16*2", "", 19200, {600, 580, 570, 570, 565, 560}},
    {"20", "10", 29000, {900, 885, 880, 875, 870, 870}},
    {"24", "12", 23760, {1010, 992, 974, 956, 950, 950}},
    {"24*3", "", 37120, {1010, 992, 974, 956, 950, 950}},
    {"28", "14", 35580, {1150, 1130, 1120, 1110, 1100, 1100}},
    {"32", "16", 25680, {1200, 1180, 1170, 1160, 1150, 1150}},
    {"32*4", "", 49000, {1200, 1180, 1170, 1160, 1150, 1150}},
    {"40", "20", 35280, {1650, 1630, 1620, 1610, 1600, 1600}},
    {"48", "24", 39120, {1800, 1780, 1770, 1760, 1750, 1750}},
    {"56", "28", 49440, {2210, 2190, 2180, 2170, 2160, 2160}},
    {"64", "32", 51360, {2400, 2380, 2370, 2360, 2350, 2350}},
};

}  // namespace

const PriceLine* FindPriceLine(std::string_view format, std::string_view pages) {
  const auto column = FindFormat(format);
  if (!column) return nullptr;
  for (const PriceLine& line : kPriceList) {
    const std::string_view key = *column == Format::A3 ? line.a3Pages : line.a2Pages;
    if (!key.empty() && key == pages) return &line;
  }
  return nullptr;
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
