#pragma once
// Paper allowance: the factor by which the net paper weight of a run is
// multiplied to give the paper charged, by rolls and sheet equivalents.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace cost {

// The largest factor of the table: small jobs on 4 rolls.
inline constexpr double kLargestAllowance = 1.756;

// nullopt for rolls other than 1 to 4 and for more than 400 000 000 sheets;
// sheets of 0 and below fall in the first band.
std::optional<double> PaperAllowance(std::int32_t sheets, std::int32_t rolls);

// The bands of the table by sheet equivalents: band 0 holds the fewest. The
// factor falls from one band to the next, so the paper of the last sheet
// count of a band can outweigh that of the next band's first.
std::size_t AllowanceBandCount();
// The largest sheet count of a band, 0 <= band < AllowanceBandCount().
std::int32_t AllowanceBandMaxSheets(std::size_t band);

}  // namespace cost
