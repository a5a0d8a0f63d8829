#include "report/RowFormatter.h"

#include <cstdint>
#include <string_view>

#include "report/PatternDigits.h"

namespace report {
namespace {

// Two fixed texts as one, so that the pair is copied at once.
template <std::size_t Size>
struct Joined {
  constexpr Joined(std::string_view first, std::string_view second) {
    first.copy(text, first.size());
    second.copy(text + first.size(), second.size());
  }
  constexpr operator std::string_view() const { return {text, Size}; }
  char text[Size] = {};
};

constexpr Joined<kRowOpen.size() + kCellOpen.size()> kRowStart(kRowOpen, kCellOpen);
constexpr Joined<kCellClose.size() + kCellOpen.size()> kNextCell(kCellClose, kCellOpen);
constexpr Joined<kCellClose.size() + kRowClose.size()> kRowEnd(kCellClose, kRowClose);

}  // namespace

std::size_t PutCostRow(RowRoom room, const cost::CostRow& row) {
  // The four amounts rounded and scaled first, and their last eight digits
  // made together; the price per copy of a row no order has (beyond 64 bits,
  // or not finite) is put on its own.
  digits::Scaled amounts[4] = {digits::ScaledMoney<2>(row.printingCost), digits::ScaledMoney<2>(row.paperCost),
                               digits::ScaledMoney<2>(row.orderCost), {}};
  const bool usualPrice = digits::ScaledReal<2>(row.pricePerCopy, amounts[3]);
  const std::uint32_t lastEights[4] = {amounts[0].lastEight, amounts[1].lastEight, amounts[2].lastEight,
                                       amounts[3].lastEight};
  std::uint64_t words[4];
  digits::EightDigits(lastEights, words);

  char* at = digits::Put(room.data(), kRowStart);
  at = digits::PutScaled<0, true>(at, digits::ScaledWhole<0>(row.run));  // "# ##0"
  for (std::size_t i = 0; i < 3; ++i) {
    at = digits::Put(at, kNextCell);
    at = digits::PlaceScaled<2, true>(at, amounts[i], words[i]);  // "# ##0.00"
  }
  at = digits::Put(at, kNextCell);
  at = usualPrice ? digits::PlaceScaled<2, false>(at, amounts[3], words[3])  // "0.00"
                  : digits::PutReal<2, false>(at, row.pricePerCopy);
  at = digits::Put(at, kRowEnd);
  return static_cast<std::size_t>(at - room.data());
}

}  // namespace report
