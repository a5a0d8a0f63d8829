#include "report/RowFormatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cost/Decimal.h"

namespace report {
namespace {

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// Rows keep their amounts in whole kopecks; a Money amount holds 100 units
// to the kopeck.
constexpr std::int64_t kRawPerKopeck = cost::Money::kScale / 100;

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

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The number of decimal digits of a value, 1 for 0: log10 from the bit width
// (1233 / 4096 is just below log10 2), then one comparison.
int DigitCount(std::uint64_t value) {
  const std::uint64_t odd = value | 1;  // a power of ten above 1 is even
  const int guess = (std::bit_width(odd) * 1233) >> 12;
  return guess + (odd >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Digits are made eight at a time in one 64-bit word, the first digit in the
// lowest byte, so that a store puts them in reading order; the digits that
// count are then stored with copies of one fixed size. Bytes past the end of
// a text may be written; what comes next overwrites them.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kEightDigitLimit = 100'000'000;

// The 8 digits of a value below 10^8, zero-padded: the value in two halves
// of four digits, each half in two pairs, each pair in two digits, every
// lane of the word divided at once by multiplying (x * 10486 >> 20 is x / 100
// below 43 699; x * 103 >> 10 is x / 10 below 179).
std::uint64_t EightDigits(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ULL;
}

char* Store(char* at, std::uint64_t bytes, int count) {
  std::memcpy(at, &bytes, sizeof bytes);
  return at + count;
}

constexpr std::uint64_t kBlank = ' ';
constexpr std::uint64_t kComma = ',';

// Bytes `first` to `first + count - 1` of a word, as the low bytes.
constexpr std::uint64_t Bytes(std::uint64_t word, int first, int count) {
  return (word >> (8 * first)) & ((std::uint64_t{1} << (8 * count)) - 1);
}

// The blank before the last three whole digits of an eight-digit word, those
// digits, and "," with the decimals.
template <int Decimals>
constexpr std::uint64_t Tail(std::uint64_t digits) {
  const std::uint64_t tail = kBlank | (Bytes(digits, 5 - Decimals, 3) << 8);
  if constexpr (Decimals == 0) {
    return tail;
  } else {
    return tail | (kComma << 32) | (Bytes(digits, 8 - Decimals, Decimals) << 40);
  }
}
template <int Decimals>
constexpr int kTailBytes = 4 + (Decimals > 0 ? 1 + Decimals : 0);

// "# ##0" for `value` below 10^8 with `Decimals` (0 or 2) of its digits
// after ",", as the amounts and the runs are written.
template <int Decimals>
char* PutGroupedSmall(char* at, std::uint32_t value) {
  const std::uint64_t digits = EightDigits(value);
  const int whole = std::max(DigitCount(value) - Decimals, 1);
  const std::uint64_t tail = Tail<Decimals>(digits);
  const int tailBytes = kTailBytes<Decimals>;
  if (whole <= 3) {
    // Fewer digits: the padding goes, the blank stays in front.
    const int dropped = 3 - whole;
    return Store(at, ((tail >> (8 * dropped)) & ~std::uint64_t{0xFF}) | kBlank, tailBytes - dropped);
  }
  const int head = whole - 3;
  at = Store(at, digits >> (8 * (8 - Decimals - whole)), head);
  return Store(at, tail, tailBytes);
}

// The digits of a value below 10^8, without leading zeros.
char* PutDigits(char* at, std::uint32_t value) {
  const int count = DigitCount(value);
  return Store(at, EightDigits(value) >> (8 * (8 - count)), count);
}

// The digits of any value, eight at a time after the first ones.
char* PutDigits(char* at, std::uint64_t value) {
  if (value < kEightDigitLimit) return PutDigits(at, static_cast<std::uint32_t>(value));
  at = PutDigits(at, value / kEightDigitLimit);
  return Store(at, EightDigits(static_cast<std::uint32_t>(value % kEightDigitLimit)), 8);
}

// "# ##0" with `Decimals` decimals for any value of 0 or more: the digits
// ahead of the last eight first.
template <int Decimals>
char* PutGrouped(char* at, std::uint64_t value) {
  if (value < kEightDigitLimit) return PutGroupedSmall<Decimals>(at, static_cast<std::uint32_t>(value));
  const std::uint64_t high = value / kEightDigitLimit;
  const auto low = static_cast<std::uint32_t>(value % kEightDigitLimit);
  const std::uint64_t digits = EightDigits(low);
  // high, then the first 5 - Decimals digits of low, then the blank and the
  // last three whole digits.
  at = PutDigits(at, high);
  at = Store(at, digits, 5 - Decimals);
  return Store(at, Tail<Decimals>(digits), kTailBytes<Decimals>);
}

// Negative values never come from a priced order; they take the general path.
char* PutRun(char* at, std::int32_t run) {
  if (run < 0) return PutByPattern(at, std::int64_t{run}, Pattern::Whole);
  return PutGrouped<0>(at, static_cast<std::uint32_t>(run));
}

char* PutAmount(char* at, cost::Money amount) {
  const std::int64_t raw = amount.raw();
  if (raw < 0) return PutByPattern(at, amount, Pattern::Grouped2);
  // Whole kopecks, an exact half away from zero.
  const std::uint64_t kopecks = (static_cast<std::uint64_t>(raw) + kRawPerKopeck / 2) / kRawPerKopeck;
  return PutGrouped<2>(at, kopecks);
}

char* PutPricePerCopy(char* at, double price) {
  std::int64_t scaled = 0;
  if (!cost::TryRoundedScaled15(price, 2, scaled) || scaled < 0 ||
      scaled >= static_cast<std::int64_t>(kEightDigitLimit)) {
    return PutByPattern(at, price, Pattern::Plain2);
  }
  const auto value = static_cast<std::uint32_t>(scaled);
  const std::uint64_t digits = EightDigits(value);
  const int count = std::max(DigitCount(value), 3);  // "0,0c" at least
  at = Store(at, digits >> (8 * (8 - count)), count - 2);
  return Store(at, kComma | (Bytes(digits, 6, 2) << 8), 3);
}

}  // namespace

char* PutCostRow(char* at, const cost::CostRow& row) {
  at = Put(at, kRowStart);
  at = PutRun(at, row.run);
  for (const cost::Money amount : {row.printingCost, row.paperCost, row.orderCost}) {
    at = Put(at, kNextCell);
    at = PutAmount(at, amount);
  }
  at = Put(at, kNextCell);
  at = PutPricePerCopy(at, row.pricePerCopy);
  return Put(at, kRowEnd);
}

}  // namespace report
