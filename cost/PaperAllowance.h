#pragma once
// Paper allowance: the factor by which the net paper weight of a run is
// multiplied to give the paper charged, by rolls and sheet equivalents.

#include <cstdint>
#include <optional>

namespace cost {

// The largest factor of the table: small jobs on 4 rolls.
inline constexpr double kLargestAllowance = 1.756;

// nullopt for rolls other than 1 to 4 and for more than 400 000 000 sheets;
// sheets of 0 and below fall in the first band.
std::optional<double> PaperAllowance(std::int32_t sheets, std::int32_t rolls);

}  // namespace cost
