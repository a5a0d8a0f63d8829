#pragma once
// The printing house's 2008 price list for the press: a make-ready cost and a
// rate per 1000 copies in six run bands, keyed on the exact format and page
// count texts of the window's lists.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cost/Money.h"

namespace cost {

// The price of the last matching lookup. The application owns one for its
// whole life; it starts at zero and is never cleared, so a lookup that finds
// nothing leaves the previous order's values in place.
class PriceListEntry {
 public:
  Money makeReadyCost() const { return makeReadyCost_; }
  Money ratePerThousand() const { return ratePerThousand_; }

 private:
  friend void LookupPrintPrice(PriceListEntry& entry, std::string_view format, std::string_view pages,
                               std::int32_t run);
  Money makeReadyCost_;
  Money ratePerThousand_;
};

inline constexpr std::size_t kRunBandCount = 6;
// The top of the last run band: the largest run the price list prices.
inline constexpr std::int32_t kLargestPricedRun = 40000000;
// The largest make-ready cost and rate of the list, in roubles: an entry
// never holds more.
inline constexpr std::int32_t kLargestMakeReadyCost = 51360;
inline constexpr std::int32_t kLargestRatePerThousand = 2400;

// The prices of one page line (see FindPageLine).
struct PriceLine {
  std::int32_t makeReadyCost;
  std::array<std::int32_t, kRunBandCount> rates;  // roubles per 1000 copies
};

// The line for the format and page texts (exact bytes), if any.
const PriceLine* FindPriceLine(std::string_view format, std::string_view pages);
// The run band (0-based) of a run; runs of 0 and below fall in the first
// band, runs above kLargestPricedRun in none.
std::optional<std::size_t> FindRunBand(std::int32_t run);
// The largest run of a band, 0 <= band < kRunBandCount.
std::int32_t RunBandUpperBound(std::size_t band);

// Writes the matching line's make-ready cost, and its rate for the run's band,
// into the entry. A miss changes nothing; a run above every band changes only
// the make-ready cost.
void LookupPrintPrice(PriceListEntry& entry, std::string_view format, std::string_view pages, std::int32_t run);

}  // namespace cost
