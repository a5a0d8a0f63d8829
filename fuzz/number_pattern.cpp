// The cost sheet's number patterns (report/NumberPattern.h).
//
// Input: one byte picks the kind of value (whole number, Money, double, or a
// typed decimal text), one byte the pattern, then the value's bytes. Each
// text is taken apart by the grammar of its pattern and must give the value
// rounded by digit arithmetic of our own; with its blanks removed it must read
// back (cost/NumberText.h) to that rounded value.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cost/Decimal.h"
#include "cost/Money.h"
#include "cost/NumberText.h"
#include "cost/tests/Conversions.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/NumberOracle.h"
#include "report/NumberPattern.h"
#include "report/tests/PatternTexts.h"

namespace {

using fuzz::NumberParts;
using fuzz::Quoted;
using report::Pattern;

const char* PatternName(Pattern p) {
  switch (p) {
    case Pattern::Whole: return "\"# ##0\"";
    case Pattern::Grouped2: return "\"# ##0.00\"";
    case Pattern::Plain2: return "\"0.00\"";
  }
  return "?";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes a pattern's text apart. The grammar, with "_" for the blank:
//   "# ##0"     _[-]d | _[-]dd | _[-]ddd | [-]D_ddd      (D: one or more digits)
//   "# ##0.00"  the same, then ",dd"
//   "0.00"      [-]D,dd
// The whole digits have no leading zero (a lone "0" aside) and there is no
// minus on zero. nullopt when the text breaks any of this.
std::optional<NumberParts> ParsePatternText(std::string_view text, Pattern pattern) {
  const bool grouped = pattern != Pattern::Plain2;
  std::size_t pos = 0;
  const bool leadingBlank = pos < text.size() && text[pos] == ' ';
  if (leadingBlank) ++pos;
  NumberParts parts;
  if (pos < text.size() && text[pos] == '-') {
    parts.negative = true;
    ++pos;
  }
  while (pos < text.size() && IsDigit(text[pos])) parts.whole += text[pos++];
  bool groupBlank = false;
  if (grouped && pos < text.size() && text[pos] == ' ') {
    groupBlank = true;
    ++pos;
    std::string last;
    while (pos < text.size() && IsDigit(text[pos])) last += text[pos++];
    if (last.size() != 3 || parts.whole.empty()) return std::nullopt;
    parts.whole += last;
  }
  if (pattern != Pattern::Whole) {
    if (pos + 3 != text.size() || text[pos] != ',' || !IsDigit(text[pos + 1]) || !IsDigit(text[pos + 2])) {
      return std::nullopt;
    }
    parts.fraction = text.substr(pos + 1, 2);
    pos += 3;
  }
  if (pos != text.size() || parts.whole.empty()) return std::nullopt;
  if (parts.whole.size() > 1 && parts.whole.front() == '0') return std::nullopt;
  if (grouped) {
    if (leadingBlank != (parts.whole.size() <= 3) || groupBlank != (parts.whole.size() > 3)) return std::nullopt;
  } else if (leadingBlank) {
    return std::nullopt;
  }
  const bool zero = (parts.whole + parts.fraction).find_first_not_of('0') == std::string::npos;
  if (parts.negative && zero) return std::nullopt;
  return parts;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string Show(const NumberParts& p) {
  return std::string(p.negative ? "-" : "") + p.whole + (p.fraction.empty() ? "" : "," + p.fraction);
}

// The text must follow the pattern and show `value` rounded half away from
// zero; read back it must give that rounded value exactly.
void CheckText(const std::string& text, Pattern pattern, const NumberParts& value, const std::string& what) {
  const std::size_t decimals = pattern == Pattern::Whole ? 0 : 2;
  const NumberParts expected = fuzz::RoundedParts(value, decimals, fuzz::Tie::AwayFromZero);
  const auto parsed = ParsePatternText(text, pattern);
  FUZZ_CHECK(parsed.has_value(), what + " by " + PatternName(pattern) + " gave " + Quoted(text) +
                                     ", which breaks the pattern");
  FUZZ_CHECK(parsed->negative == expected.negative && parsed->whole == expected.whole &&
                 parsed->fraction == expected.fraction,
             what + " by " + PatternName(pattern) + " gave " + Quoted(text) + ", expected " + Show(expected));

  const std::string compact = WithoutBlanks(text);
  const auto back = cost::ReadDecimal(compact);
  const auto wanted = cost::ReadDecimal(Show(expected));
  FUZZ_CHECK(back && wanted && back->negative == wanted->negative && back->digits == wanted->digits &&
                 back->pointPos == wanted->pointPos,
             Quoted(compact) + " does not read back to " + Show(expected));
  // Where the rounded amount fits Money, Money reads it exactly.
  const auto raw = fuzz::RoundedScaled(expected, 4, fuzz::Tie::ToEven);
  if (raw && *raw >= INT64_MIN && *raw <= INT64_MAX) {
    const auto money = cost::reference::ReadMoney(compact);
    FUZZ_CHECK(money && money->raw() == *raw, Quoted(compact) + " read as Money");
  }
}

// Append and Put give the same text as FormatByPattern: Append after
// whatever the string held, Put within its room (the buffer is exactly that
// long, so the address sanitizer sees any overrun).
template <class T>
void CheckFastPaths(const std::string& formatted, T value, Pattern pattern) {
  std::string out = "<TD>";
  report::AppendByPattern(out, value, pattern);
  FUZZ_CHECK(out == "<TD>" + formatted, "AppendByPattern gave " + Quoted(out) + ", FormatByPattern " + Quoted(formatted));
  const std::unique_ptr<char[]> buffer(new char[report::kPatternRoom]);
  const report::PatternRoom room(buffer.get(), report::kPatternRoom);
  const std::size_t size = report::PutByPattern(room, value, pattern);
  const std::string put(buffer.get(), size);
  FUZZ_CHECK(put == formatted, "PutByPattern gave " + Quoted(put) + ", FormatByPattern " + Quoted(formatted));
}

void CheckWhole(std::int64_t value, Pattern pattern) {
  const std::string text = report::FormatByPattern(value, pattern);
  CheckText(text, pattern, fuzz::PartsOfScaled(value, 0), "whole number " + std::to_string(value));
  CheckFastPaths(text, value, pattern);
  const std::string viaDecimal = report::FormatByPattern(cost::reference::DecimalOf(value), pattern);
  FUZZ_CHECK(viaDecimal == text, "whole number " + std::to_string(value) + " as a Decimal gave " + Quoted(viaDecimal));
}

void CheckMoney(cost::Money value, Pattern pattern) {
  const std::string text = report::FormatByPattern(value, pattern);
  CheckText(text, pattern, fuzz::PartsOfScaled(value.raw(), 4), "Money raw " + std::to_string(value.raw()));
  CheckFastPaths(text, value, pattern);
  const std::string viaDecimal = report::FormatByPattern(cost::reference::DecimalOf(value), pattern);
  FUZZ_CHECK(viaDecimal == text, "Money raw " + std::to_string(value.raw()) + " as a Decimal gave " + Quoted(viaDecimal));
}

void CheckDouble(double value, Pattern pattern) {
  const auto text = report::FormatByPattern(value, pattern);
  if (!std::isfinite(value)) {
    std::string out = "<TD>";
    const bool appended = report::AppendByPattern(out, value, pattern);
    char buffer[report::kPatternRoom] = {'x'};
    const std::size_t size = report::PutByPattern(buffer, value, pattern);
    FUZZ_CHECK(!text && !appended && out == "<TD>" && size == 0 && buffer[0] == 'x',
               "a value that is not finite was formatted");
    return;
  }
  char printed[40];
  std::snprintf(printed, sizeof printed, "%.17g", value);
  FUZZ_CHECK(text.has_value(), std::string("double ") + printed + " was refused");
  CheckFastPaths(*text, value, pattern);
  CheckText(*text, pattern, fuzz::PartsOfDouble15(value), std::string("double ") + printed);
}

void CheckDecimalText(std::string_view typed, Pattern pattern) {
  const auto parts = fuzz::Recognise(typed);
  const auto decimal = cost::ReadDecimal(typed);
  if (!parts || !decimal) return;  // reading itself is the number_text target's business
  const std::string text = report::FormatByPattern(*decimal, pattern);
  CheckText(text, pattern, *parts, "typed " + Quoted(typed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t kind = in.Byte();
  const auto pattern = static_cast<Pattern>(in.Byte() % 3);
  switch (kind % 4) {
    case 0:
      CheckWhole(in.Integer<std::int64_t>(), pattern);
      break;
    case 1:
      CheckMoney(cost::Money::FromRaw(in.Integer<std::int64_t>()), pattern);
      break;
    case 2: {
      // Mostly amounts the program meets; the top bit of the kind byte gives
      // any bit pattern a double can hold.
      const auto bits = in.Integer<std::uint64_t>();
      double value = 0;
      if (kind & 0x80) {
        std::memcpy(&value, &bits, sizeof value);
      } else {
        value = static_cast<double>(static_cast<std::int64_t>(bits)) / 1e6;
      }
      CheckDouble(value, pattern);
      break;
    }
    default:
      CheckDecimalText(in.Rest(), pattern);
      break;
  }
  return 0;
}
