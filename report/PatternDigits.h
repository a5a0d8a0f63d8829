#pragma once
// How the sheet's number patterns (report/NumberPattern.h) are put: the one
// path every number of the sheet takes. The digits are made eight to a
// machine word, for several figures at once where a row has them, and stored
// a word at a time; inline, so that a row of the table is put without a call
// per number.
//
// Every Put here writes at `at` and returns the end of its text. A store may
// write up to kStoreOverhang bytes past that end, so the room written into
// must reach that far beyond the longest text; what comes next overwrites
// those bytes.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "cost/Decimal.h"
#include "cost/Money.h"

namespace report::digits {

inline constexpr std::size_t kStoreOverhang = sizeof(std::uint64_t);

// The first digit goes into the lowest byte, so that one store puts a word's
// digits in reading order.
static_assert(std::endian::native == std::endian::little);
inline constexpr std::uint64_t kEightDigitLimit = 100'000'000;

// The 8 digits of a value below 10^8, zero-padded, as a word: the value in
// two halves of four digits, each half in two pairs, each pair in two digits,
// every lane divided at once by multiplying (x * 10486 >> 20 is x / 100 below
// 43 699; x * 103 >> 10 is x / 10 below 179).
//
// The pairs are made in a general register, a value at a time: the four pairs
// of a value, first pair lowest, in the 16-bit lanes of a word.
constexpr std::uint64_t DigitPairs(std::uint32_t value) {
  const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
  return hundreds | ((halves - hundreds * 100) << 16);
}

// Two values' pairs side by side, as 16-bit lanes and as the two words.
using PairLanes = std::uint16_t __attribute__((vector_size(16)));
using WordPair = std::uint64_t __attribute__((vector_size(16)));

// `value` in each 16-bit lane of a Word: a plain word or PairLanes.
template <class Word>
constexpr Word EachLane(std::uint16_t value) {
  if constexpr (std::is_same_v<Word, std::uint64_t>) {
    return 0x0001000100010001ULL * value;
  } else {
    return Word{} + value;
  }
}

// The two digits of each pair, tens first, in ASCII: in one word (whose lanes
// the mask keeps apart, no lane's product reaching 2^16) or in PairLanes, by
// one formula.
template <class Word>
[[gnu::always_inline]] constexpr Word DigitsOfPairs(Word pairs) {
  const Word tens = ((pairs * 103) >> 10) & EachLane<Word>(0x000F);
  return (tens | ((pairs - tens * 10) << 8)) + EachLane<Word>(0x3030);
}

constexpr std::uint64_t EightDigits(std::uint32_t value) { return DigitsOfPairs(DigitPairs(value)); }

// EightDigits of several values, two at a time in a vector register: each
// pair of values' pairs goes from general registers into one (movq and
// punpcklqdq on x86-64, i64x2.splat and replace_lane in wasm32), the digits
// are made there and the two words come out the same way. No vector value is
// ever assembled from smaller stores through memory: a wide load of a stack
// slot just written by narrower stores cannot take their bytes straight from
// the store buffer and waits for them to reach the cache, which on a core
// busy with the sheet's chunk stores costs more than the digits themselves.
//
// To check it in the release build:
//   objdump -d --no-show-raw-insn -C build/release/report/CMakeFiles/report.dir/RowFormatter.cpp.o
// and in report::PutCostRow look at what feeds each pmullw: it must be a
// register filled by movq from a general register and punpcklqdq, never a
// movdqa/movdqu/movaps/movups load from a stack slot (an address on %rsp).
template <std::size_t N>
[[gnu::always_inline]] inline void EightDigits(const std::uint32_t (&values)[N], std::uint64_t (&words)[N]) {
  static_assert(N % 2 == 0, "values go two to a vector");
  for (std::size_t i = 0; i < N; i += 2) {
    const WordPair pairs = {DigitPairs(values[i]), DigitPairs(values[i + 1])};
    const auto digits = std::bit_cast<WordPair>(DigitsOfPairs(std::bit_cast<PairLanes>(pairs)));
    words[i] = digits[0];
    words[i + 1] = digits[1];
  }
}

// The digits of an EightDigits word without its leading zeros, 1 for 0: the
// first byte other than '0', found by its bit (the last digit always counts).
inline int DigitCountOf(std::uint64_t digits) {
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  return 8 - (std::countr_zero((digits ^ kZeros) | (std::uint64_t{1} << 63)) >> 3);
}

// Stores the whole word and keeps the first `count` of its bytes.
inline char* Store(char* at, std::uint64_t bytes, int count) {
  std::memcpy(at, &bytes, sizeof bytes);
  return at + count;
}

inline char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The digits of any value, without leading zeros: eight at a time after the
// first ones.
inline char* PutDigits(char* at, std::uint64_t value) {
  if (value >= kEightDigitLimit) {
    at = PutDigits(at, value / kEightDigitLimit);
    return Store(at, EightDigits(static_cast<std::uint32_t>(value % kEightDigitLimit)), 8);
  }
  const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(value));
  const int count = DigitCountOf(digits);
  return Store(at, digits >> (8 * (8 - count)), count);
}

// The digits ahead of a number's last eight: none, those of a whole number,
// or a text's (for numbers beyond 64 bits).
struct NumberHead {
  std::uint64_t value = 0;  // 0: none
  bool empty() const { return value == 0; }
  char* Put(char* at) const { return PutDigits(at, value); }
};
struct TextHead {
  std::string_view digits;
  bool empty() const { return digits.empty(); }
  char* Put(char* at) const { return digits::Put(at, digits); }
};

// Bytes `first` to `first + count - 1` of a word, as its low bytes; count < 8.
constexpr std::uint64_t Bytes(std::uint64_t word, int first, int count) {
  return (word >> (8 * first)) & ((std::uint64_t{1} << (8 * count)) - 1);
}

// The rule of the patterns, for a value already rounded and scaled by
// 10^Decimals, given by the digits ahead of its last eight and the
// EightDigits word of those eight: "," before the last Decimals digits;
// Grouped, one blank before the last three whole digits, or in front where
// there are three or fewer; "-" right before the first digit of a value other
// than zero. The fixed pieces are composed in words: the decimals with their
// ",", and for Grouped the blank with the last three whole digits ahead of
// them.
template <int Decimals, bool Grouped, class Head>
[[gnu::always_inline]] inline char* PlaceNumber(char* at, bool negative, const Head& head, std::uint64_t digits) {
  constexpr int kWholeInWord = 8 - Decimals;
  constexpr int kDecimalBytes = Decimals > 0 ? 1 + Decimals : 0;
  constexpr std::uint64_t kBlank = ' ';
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const std::uint64_t decimals = Decimals > 0 ? ',' | (Bytes(digits, kWholeInWord, Decimals) << 8) : 0;
  const bool headless = head.empty();
  const int whole = headless ? std::max(DigitCountOf(digits) - Decimals, 1) : kWholeInWord;
  const bool sign = negative && (!headless || digits != kZeros);
  if constexpr (Grouped) {
    constexpr int kTailBytes = 4 + kDecimalBytes;
    const std::uint64_t tail = kBlank | (Bytes(digits, kWholeInWord - 3, 3) << 8) | (decimals << 32);
    if (whole <= 3 && headless) {
      // The padding of the last three goes; the blank, then the sign, stays in front.
      const int dropped = 3 - whole;
      if (sign) at = Store(at, kBlank, 1);
      return Store(at, ((tail >> (8 * dropped)) & ~std::uint64_t{0xFF}) | (sign ? '-' : kBlank),
                   kTailBytes - dropped);
    }
    if (sign) at = Store(at, '-', 1);
    if (!headless) at = head.Put(at);
    at = Store(at, digits >> (8 * (kWholeInWord - whole)), whole - 3);
    return Store(at, tail, kTailBytes);
  } else {
    if (sign) at = Store(at, '-', 1);
    if (!headless) at = head.Put(at);
    at = Store(at, digits >> (8 * (kWholeInWord - whole)), whole);
    return Store(at, decimals, kDecimalBytes);
  }
}

// A value rounded for its pattern and scaled by 10^Decimals: its sign, the
// digits ahead of its last eight and those eight.
struct Scaled {
  bool negative = false;
  std::uint64_t head = 0;
  std::uint32_t lastEight = 0;
};

inline Scaled SplitScaled(bool negative, std::uint64_t magnitude) {
  // Most figures have eight digits or fewer: no division for them.
  if (magnitude < kEightDigitLimit) return {negative, 0, static_cast<std::uint32_t>(magnitude)};
  return {negative, magnitude / kEightDigitLimit, static_cast<std::uint32_t>(magnitude % kEightDigitLimit)};
}

// A whole number: its decimals are zeros, put after it without scaling it,
// which could leave 64 bits.
template <int Decimals>
[[gnu::always_inline]] inline Scaled ScaledWhole(std::int64_t value) {
  const std::uint64_t magnitude = cost::Magnitude(value);
  if constexpr (Decimals == 0) {
    return SplitScaled(value < 0, magnitude);
  } else {
    constexpr std::uint64_t kLastSixWhole = 1'000'000;  // with two decimals, eight scaled digits
    return {value < 0, magnitude / kLastSixWhole, static_cast<std::uint32_t>(magnitude % kLastSixWhole * 100)};
  }
}

// Money: raw counts 1/10000; rounded half away from zero to the decimals.
template <int Decimals>
[[gnu::always_inline]] inline Scaled ScaledMoney(cost::Money value) {
  constexpr std::uint64_t kUnit = Decimals == 0 ? cost::Money::kScale : cost::Money::kScale / 100;
  const std::uint64_t magnitude = cost::Magnitude(value.raw());
  return SplitScaled(value.raw() < 0, (magnitude + kUnit / 2) / kUnit);  // magnitude <= 2^63: no overflow
}

// A double, rounded on its 15-digit form; false for one that is not finite
// or lies beyond 64 bits once scaled.
template <int Decimals>
[[gnu::always_inline]] inline bool ScaledReal(double value, Scaled& scaled) {
  std::int64_t rounded = 0;
  if (!cost::TryRoundedScaled15(value, Decimals, rounded)) return false;
  scaled = SplitScaled(rounded < 0, cost::Magnitude(rounded));
  return true;
}

// A scaled value whose last eight digits are already made: `digits` is their
// EightDigits word.
template <int Decimals, bool Grouped>
[[gnu::always_inline]] inline char* PlaceScaled(char* at, const Scaled& value, std::uint64_t digits) {
  return PlaceNumber<Decimals, Grouped>(at, value.negative, NumberHead{value.head}, digits);
}

template <int Decimals, bool Grouped>
[[gnu::always_inline]] inline char* PutScaled(char* at, const Scaled& value) {
  return PlaceScaled<Decimals, Grouped>(at, value, EightDigits(value.lastEight));
}

// A double beyond 64 bits once scaled, through its 15-digit form; one that
// is not finite puts nothing.
char* PutLargeReal(char* at, double value, int decimals, bool grouped);

template <int Decimals, bool Grouped>
char* PutReal(char* at, double value) {
  Scaled scaled;
  if (ScaledReal<Decimals>(value, scaled)) return PutScaled<Decimals, Grouped>(at, scaled);
  return PutLargeReal(at, value, Decimals, Grouped);
}

template <int Decimals, bool Grouped>
char* PutWhole(char* at, std::int64_t value) {
  return PutScaled<Decimals, Grouped>(at, ScaledWhole<Decimals>(value));
}

template <int Decimals, bool Grouped>
char* PutMoney(char* at, cost::Money value) {
  return PutScaled<Decimals, Grouped>(at, ScaledMoney<Decimals>(value));
}

}  // namespace report::digits
