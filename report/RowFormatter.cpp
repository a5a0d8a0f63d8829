#include "report/RowFormatter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cost/Decimal.h"

#if (defined(__SSE2__) && defined(__x86_64__)) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace report {
namespace {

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

// Whole kopecks of a Money amount of 0 or more, an exact half away from zero.
std::uint64_t KopecksOf(std::int64_t raw) {
  return (static_cast<std::uint64_t>(raw) + kRawPerKopeck / 2) / kRawPerKopeck;
}

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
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

// EightDigits of four values at once.
void FourTimesEightDigits(const std::uint32_t (&values)[4], std::uint64_t (&digits)[4]) {
#if (defined(__SSE2__) && defined(__x86_64__)) || defined(_M_X64)
  // The same steps in the 16-bit lanes of SSE2 words: the halves of four
  // digits, their pairs, then the digits of each pair (x * 5243 >> 19 is
  // x / 100 below 43 699; x * 6554 >> 16 is x / 10 below 100).
  const auto half = [&values](int i, bool low) {
    return static_cast<short>(low ? values[i] % 10000 : values[i] / 10000);
  };
  const __m128i halves = _mm_setr_epi16(half(0, false), half(0, true), half(1, false), half(1, true), half(2, false),
                                        half(2, true), half(3, false), half(3, true));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(halves, _mm_set1_epi16(5243)), 3);
  const __m128i rest = _mm_sub_epi16(halves, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
  const __m128i pairs[2] = {_mm_unpacklo_epi16(hundreds, rest), _mm_unpackhi_epi16(hundreds, rest)};
  for (int i = 0; i < 2; ++i) {
    const __m128i tens = _mm_mulhi_epu16(pairs[i], _mm_set1_epi16(6554));
    const __m128i ones = _mm_sub_epi16(pairs[i], _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
    const __m128i text = _mm_add_epi8(_mm_or_si128(tens, _mm_slli_epi16(ones, 8)), _mm_set1_epi8('0'));
    digits[2 * i] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(text));
    digits[2 * i + 1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(text, 8)));
  }
#else
  for (int i = 0; i < 4; ++i) digits[i] = EightDigits(values[i]);
#endif
}

// The digits of an EightDigits word without its leading zeros, 1 for 0: the
// first byte other than '0', found by its bit (the last digit always counts).
int DigitCountOf(std::uint64_t digits) {
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  return 8 - (std::countr_zero((digits ^ kZeros) | (std::uint64_t{1} << 63)) >> 3);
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
char* PutGroupedSmall(char* at, std::uint64_t digits) {
  const int whole = std::max(DigitCountOf(digits) - Decimals, 1);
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
  const std::uint64_t digits = EightDigits(value);
  const int count = DigitCountOf(digits);
  return Store(at, digits >> (8 * (8 - count)), count);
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
  if (value < kEightDigitLimit) {
    const auto small = static_cast<std::uint32_t>(value);
    return PutGroupedSmall<Decimals>(at, EightDigits(small));
  }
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
  return PutGrouped<2>(at, KopecksOf(raw));
}

// "0.00" for a value scaled by 100 below 10^8, with its EightDigits.
char* PutPlainSmall(char* at, std::uint64_t digits) {
  const int count = std::max(DigitCountOf(digits), 3);  // "0,0c" at least
  at = Store(at, digits >> (8 * (8 - count)), count - 2);
  return Store(at, kComma | (Bytes(digits, 6, 2) << 8), 3);
}

char* PutPricePerCopy(char* at, double price, bool scaledOk, std::int64_t scaled) {
  if (!scaledOk || scaled < 0 || scaled >= static_cast<std::int64_t>(kEightDigitLimit)) {
    return PutByPattern(at, price, Pattern::Plain2);
  }
  const auto value = static_cast<std::uint32_t>(scaled);
  return PutPlainSmall(at, EightDigits(value));
}

}  // namespace

char* PutCostRow(char* at, const cost::CostRow& row) {
  const cost::Money amounts[3] = {row.printingCost, row.paperCost, row.orderCost};
  std::int64_t price = 0;
  const bool priceOk = cost::TryRoundedScaled15(row.pricePerCopy, 2, price);
  at = Put(at, kRowStart);
  at = PutRun(at, row.run);

  // The usual row: amounts below a million roubles and a price per copy
  // below a million, their digits made together.
  constexpr std::int64_t kSmallRaw = static_cast<std::int64_t>(kEightDigitLimit) * kRawPerKopeck - kRawPerKopeck / 2;
  bool small = priceOk && price >= 0 && price < static_cast<std::int64_t>(kEightDigitLimit);
  for (const cost::Money amount : amounts) small = small && amount.raw() >= 0 && amount.raw() < kSmallRaw;
  if (small) {
    const std::uint32_t values[4] = {static_cast<std::uint32_t>(KopecksOf(amounts[0].raw())),
                                     static_cast<std::uint32_t>(KopecksOf(amounts[1].raw())),
                                     static_cast<std::uint32_t>(KopecksOf(amounts[2].raw())),
                                     static_cast<std::uint32_t>(price)};
    std::uint64_t digits[4];
    FourTimesEightDigits(values, digits);
    for (int i = 0; i < 3; ++i) {
      at = Put(at, kNextCell);
      at = PutGroupedSmall<2>(at, digits[i]);
    }
    at = Put(at, kNextCell);
    at = PutPlainSmall(at, digits[3]);
    return Put(at, kRowEnd);
  }

  for (const cost::Money amount : amounts) {
    at = Put(at, kNextCell);
    at = PutAmount(at, amount);
  }
  at = Put(at, kNextCell);
  at = PutPricePerCopy(at, row.pricePerCopy, priceOk, price);
  return Put(at, kRowEnd);
}

}  // namespace report
