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

// The patterns of the row's cells: "# ##0", "# ##0.00" and "0.00".
template <int Decimals, bool Grouped>
struct Shape {
  static constexpr int kDecimals = Decimals;
  static constexpr bool kGrouped = Grouped;
};
constexpr Shape<0, true> kWholeShape;
constexpr Shape<2, true> kGrouped2Shape;
constexpr Shape<2, false> kPlain2Shape;

}  // namespace

std::size_t PutCostRow(RowRoom room, const cost::CostRow& row) {
  // The five figures rounded and scaled first, the last eight digits of the
  // four amounts made together; the price per copy of a row no order has
  // (beyond 64 bits, or not finite) is put on its own.
  digits::Scaled figures[5] = {digits::ScaledWhole<0>(row.run), digits::ScaledMoney<2>(row.printingCost),
                               digits::ScaledMoney<2>(row.paperCost), digits::ScaledMoney<2>(row.orderCost), {}};
  const bool usualPrice = digits::ScaledReal<2>(row.pricePerCopy, figures[4]);
  const std::uint32_t lastEights[4] = {figures[1].lastEight, figures[2].lastEight, figures[3].lastEight,
                                       figures[4].lastEight};
  std::uint64_t amountWords[4];
  digits::EightDigits(lastEights, amountWords);
  const std::uint64_t words[5] = {digits::EightDigits(figures[0].lastEight), amountWords[0], amountWords[1],
                                  amountWords[2], amountWords[3]};

  const auto place = [&figures, &words](char* at, std::size_t i, auto pattern) {
    return digits::PlaceNumber<decltype(pattern)::kDecimals, decltype(pattern)::kGrouped>(
        at, figures[i].negative, digits::NumberHead{figures[i].head}, words[i]);
  };
  char* at = digits::Put(room.data(), kRowStart);
  at = place(at, 0, kWholeShape);
  for (std::size_t i = 1; i <= 3; ++i) {
    at = digits::Put(at, kNextCell);
    at = place(at, i, kGrouped2Shape);
  }
  at = digits::Put(at, kNextCell);
  at = usualPrice ? place(at, 4, kPlain2Shape) : digits::PutReal<2, false>(at, row.pricePerCopy);
  at = digits::Put(at, kRowEnd);
  return static_cast<std::size_t>(at - room.data());
}

}  // namespace report
