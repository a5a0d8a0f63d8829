#include "report/NumberPattern.h"

#include <cmath>
#include <string_view>

namespace report {
namespace {

// Each pattern's shape and its Put for whole numbers and for digits.
struct PatternPuts {
  Pattern pattern;
  int decimals;
  bool grouped;
  char* (*whole)(char* at, std::int64_t value);
  char* (*text)(char* at, bool negative, std::string_view scaledDigits);
};

// A value given by all its digits, scaled by 10^Decimals: those ahead of the
// last eight go as they are.
template <int Decimals, bool Grouped>
char* PutText(char* at, bool negative, std::string_view scaledDigits) {
  // 123456789,50 arrives as "12345678950": the head is "123" and the last eight are 45678950,
  // which Grouped2 puts as "123456 789,50". With eight digits or fewer the head is empty.
  const std::size_t headSize = scaledDigits.size() > 8 ? scaledDigits.size() - 8 : 0;
  std::uint32_t lastEight = 0;
  for (const char digit : scaledDigits.substr(headSize)) {
    lastEight = lastEight * 10 + static_cast<std::uint32_t>(digit - '0');
  }
  return digits::PlaceNumber<Decimals, Grouped>(at, negative, digits::TextHead{scaledDigits.substr(0, headSize)},
                                                digits::EightDigits(lastEight));
}

template <int Decimals, bool Grouped>
constexpr PatternPuts PutsOf(Pattern pattern) {
  return {pattern,
          Decimals,
          Grouped,
          &digits::PutWhole<Decimals, Grouped>,
          &PutText<Decimals, Grouped>};
}

// PutLargeReal finds its entry by decimals and grouping, so no two entries may share both. The
// first entry also serves a pattern that is not listed.
constexpr PatternPuts kPatterns[] = {
    PutsOf<0, true>(Pattern::Whole),
    PutsOf<2, true>(Pattern::Grouped2),
    PutsOf<2, false>(Pattern::Plain2),
};

const PatternPuts& PutsOf(Pattern pattern) {
  for (const PatternPuts& puts : kPatterns) {
    if (puts.pattern == pattern) return puts;
  }
  return kPatterns[0];
}

// A Decimal rounded for its pattern, put through the pattern's digits.
char* PutDecimal(char* at, const cost::Decimal& value, const PatternPuts& puts) {
  // Rounding comes first because it can add a digit: 999,996 to two decimals becomes 1000,00,
  // scaled "100000", and by Grouped2 "1 000,00". The fraction must fill all its decimals, as the
  // comma is placed by counting from the end.
  const cost::Decimal rounded = value.RoundedHalfAway(puts.decimals);
  const std::string scaledDigits = rounded.WholeDigits() + rounded.FractionDigits(puts.decimals);
  return puts.text(at, rounded.negative, scaledDigits);
}

}  // namespace

char* digits::PutLargeReal(char* at, double value, int decimals, bool grouped) {
  // PutReal comes here when the scaled value does not fit: 1e17 with two decimals would be 1e19,
  // above the signed 64-bit limit of about 9,2e18. Returning `at` unchanged means an empty text.
  const auto decimal = cost::Decimal::FromDouble15(value);
  if (!decimal) return at;
  for (const PatternPuts& puts : kPatterns) {
    if (puts.decimals == decimals && puts.grouped == grouped) return PutDecimal(at, *decimal, puts);
  }
  return at;
}

// A Decimal can have any number of digits, so its buffer is sized from the value instead of by
// kPatternRoom.
std::string FormatByPattern(const cost::Decimal& value, Pattern pattern) {
  // Room for every digit, the blanks, sign and comma, and the last store.
  std::string out(value.digits.size() + static_cast<std::size_t>(std::abs(value.pointPos)) + 8 +
                      digits::kStoreOverhang,
                  '\0');
  out.resize(static_cast<std::size_t>(PutDecimal(out.data(), value, PutsOf(pattern)) - out.data()));
  return out;
}

void AppendByPattern(std::string& out, std::int64_t value, Pattern pattern) {
  char room[kPatternRoom];
  out.append(room, static_cast<std::size_t>(PutsOf(pattern).whole(room, value) - room));
}

}  // namespace report
