// Reading typed numbers (cost/NumberText.h) and the digit strings behind them
// (cost/Decimal.h).
//
// The whole input is read as a number text. An independent recogniser of the
// grammar decides whether it is a number at all, and its own digit arithmetic
// (and strtod for reals) gives the value each reader must return. Every value
// read is then written back as digits with a comma and must read to itself.
// The first eight input bytes are also taken as a double for the
// 15-significant-digit form.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cost/Decimal.h"
#include "cost/Money.h"
#include "cost/NumberText.h"
#include "cost/tests/Conversions.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/NumberOracle.h"

namespace {

using cost::Decimal;
using cost::ReadError;
using fuzz::Int128;
using fuzz::Int128Text;
using fuzz::NumberParts;
using fuzz::Quoted;
using fuzz::Recognise;
using fuzz::RoundedScaled;
using fuzz::Tie;

// The normalised digits and point position of the parts' value.
Decimal ExpectedDecimal(const NumberParts& p) {
  std::string all(p.whole);
  all += p.fraction;
  auto pointPos = static_cast<std::int32_t>(p.whole.size());
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};
  all.erase(0, first);
  pointPos -= static_cast<std::int32_t>(first);
  all.erase(all.find_last_not_of('0') + 1);
  return Decimal{p.negative, all, pointPos};
}

bool SameDecimal(const Decimal& a, const Decimal& b) {
  return a.negative == b.negative && a.digits == b.digits && a.pointPos == b.pointPos;
}

std::string Describe(const Decimal& d) {
  return std::string(d.negative ? "-" : "+") + "0." + d.digits + "e" + std::to_string(d.pointPos);
}

// "[-]whole,fraction" with every digit of the value.
std::string CommaText(const Decimal& d) {
  const std::int64_t decimals = static_cast<std::int64_t>(d.digits.size()) - d.pointPos;
  const auto places = static_cast<std::int32_t>(decimals > 0 ? decimals : 0);
  return std::string(d.negative ? "-" : "") + d.WholeDigits() + "," + d.FractionDigits(places);
}

std::uint64_t Bits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The double nearest to the parts' value by the C library; nullopt when it
// overflows.
std::optional<double> ExpectedReal(const NumberParts& p) {
  std::string c = p.negative ? "-" : "";
  c += p.whole.empty() ? "0" : std::string(p.whole);
  c += '.';
  c += p.fraction;
  char* end = nullptr;
  const double v = std::strtod(c.c_str(), &end);
  FUZZ_CHECK(end == c.c_str() + c.size(), "strtod did not take " + c);
  if (std::isinf(v)) return std::nullopt;
  return v;
}

void CheckReaders(std::string_view text) {
  const auto parts = Recognise(text);
  const auto decimal = cost::ReadDecimal(text);
  const auto whole = cost::ReadWholeNumber(text);
  const auto real = cost::ReadReal(text);
  const auto money = cost::reference::ReadMoney(text);

  if (!parts) {
    FUZZ_CHECK(!decimal && decimal.error() == ReadError::NotANumber, "ReadDecimal took " + Quoted(text));
    FUZZ_CHECK(!whole && whole.error() == ReadError::NotANumber, "ReadWholeNumber took " + Quoted(text));
    FUZZ_CHECK(!real && real.error() == ReadError::NotANumber, "ReadReal took " + Quoted(text));
    FUZZ_CHECK(!money && money.error() == ReadError::NotANumber, "ReadMoney took " + Quoted(text));
    return;
  }

  // The exact value, normalised.
  FUZZ_CHECK(decimal.has_value(), "ReadDecimal refused " + Quoted(text));
  const Decimal expected = ExpectedDecimal(*parts);
  FUZZ_CHECK(SameDecimal(*decimal, expected),
             Quoted(text) + " read as " + Describe(*decimal) + ", expected " + Describe(expected));

  // Written back with a comma, the value reads to itself, and so does its
  // nearest double.
  const std::string canonical = CommaText(*decimal);
  const auto again = cost::ReadDecimal(canonical);
  FUZZ_CHECK(again && SameDecimal(*again, *decimal), Quoted(text) + " written as " + canonical + " reads differently");
  const auto realAgain = cost::ReadReal(canonical);
  FUZZ_CHECK(real.has_value() == realAgain.has_value() && (!real || Bits(*real) == Bits(*realAgain)),
             "ReadReal of " + Quoted(text) + " and of its form " + canonical + " differ");

  // Reals: the double strtod gives, or out of range where it overflows.
  const auto expectedReal = ExpectedReal(*parts);
  if (expectedReal) {
    FUZZ_CHECK(real.has_value(), "ReadReal refused " + Quoted(text));
    // The C library keeps the sign of a zero; a zero read is +0 or -0 alike.
    FUZZ_CHECK(Bits(*real) == Bits(*expectedReal) || (*real == 0.0 && *expectedReal == 0.0),
               "ReadReal " + Quoted(text) + " gave a different double than strtod");
  } else {
    FUZZ_CHECK(!real && real.error() == ReadError::OutOfRange, "ReadReal of a huge value " + Quoted(text));
  }

  // Whole numbers: nearest, halves to even, 32 bits.
  const auto expectedWhole = RoundedScaled(*parts, 0, Tie::ToEven);
  if (expectedWhole && *expectedWhole >= std::numeric_limits<std::int32_t>::min() &&
      *expectedWhole <= std::numeric_limits<std::int32_t>::max()) {
    FUZZ_CHECK(whole && *whole == *expectedWhole,
               "ReadWholeNumber " + Quoted(text) + ", expected " + Int128Text(*expectedWhole));
    const std::string written = std::to_string(*whole);
    for (const std::string& form : {written, written + ",", written + ",000", " \t+" + written + " "}) {
      if (*whole < 0 && form.find('+') != std::string::npos) continue;
      const auto back = cost::ReadWholeNumber(form);
      FUZZ_CHECK(back && *back == *whole, "whole number " + written + " written as " + Quoted(form));
    }
  } else {
    FUZZ_CHECK(!whole && whole.error() == ReadError::OutOfRange, "ReadWholeNumber out of range " + Quoted(text));
  }

  // Money: nearest 0.0001, halves to even, 64 bits of ten-thousandths.
  const auto expectedRaw = RoundedScaled(*parts, 4, Tie::ToEven);
  if (expectedRaw && *expectedRaw >= std::numeric_limits<std::int64_t>::min() &&
      *expectedRaw <= std::numeric_limits<std::int64_t>::max()) {
    FUZZ_CHECK(money && money->raw() == *expectedRaw,
               "ReadMoney " + Quoted(text) + ", expected raw " + Int128Text(*expectedRaw));
    const Int128 raw = money->raw();
    const Int128 magnitude = raw < 0 ? -raw : raw;
    std::string fraction = Int128Text(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    const std::string written = (raw < 0 ? "-" : "") + Int128Text(magnitude / 10000) + "," + fraction;
    const auto back = cost::reference::ReadMoney(written);
    FUZZ_CHECK(back && *back == *money, "Money " + Int128Text(raw) + " written as " + written);
  } else {
    FUZZ_CHECK(!money && money.error() == ReadError::OutOfRange, "ReadMoney out of range " + Quoted(text));
  }

  // Rounding on the digits, both tie rules, to the places the program uses.
  for (const std::int32_t places : {0, 2, 4}) {
    for (const Tie tie : {Tie::ToEven, Tie::AwayFromZero}) {
      const Decimal rounded =
          tie == Tie::ToEven ? decimal->RoundedHalfEven(places) : decimal->RoundedHalfAway(places);
      const auto scaled = rounded.ScaledInteger(places);
      const auto oracle = RoundedScaled(*parts, static_cast<std::size_t>(places), tie);
      const bool fits = oracle && *oracle >= std::numeric_limits<std::int64_t>::min() &&
                        *oracle <= std::numeric_limits<std::int64_t>::max();
      FUZZ_CHECK(fits == scaled.has_value() && (!fits || *scaled == *oracle),
                 Quoted(text) + " rounded to " + std::to_string(places) + " places: " + Describe(rounded));
    }
  }
}

void CheckDecimalComma(std::string_view text) {
  const std::string converted = cost::ToDecimalComma(text);
  const std::size_t point = text.find('.');
  std::string expected(text);
  if (point != std::string_view::npos) expected[point] = ',';
  FUZZ_CHECK(converted == expected, "ToDecimalComma " + Quoted(text) + " gave " + Quoted(converted));
}

// The 15-significant-digit form of a double: the digits printf gives, and
// for normal values it survives reading back.
void CheckDouble15(double value) {
  const auto decimal = Decimal::FromDouble15(value);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(!decimal, "FromDouble15 gave digits for a value that is not finite");
    return;
  }
  FUZZ_CHECK(decimal.has_value(), "FromDouble15 refused a finite value");
  const Decimal expected = ExpectedDecimal(fuzz::PartsOfDouble15(value));
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.14e", value);
  FUZZ_CHECK(SameDecimal(*decimal, expected),
             std::string(printed) + " gave " + Describe(*decimal) + ", expected " + Describe(expected));

  const double magnitude = std::fabs(value);
  if (magnitude >= DBL_MIN && magnitude <= 1e308) {
    const std::string canonical = CommaText(*decimal);
    const auto back = cost::ReadReal(canonical);
    FUZZ_CHECK(back.has_value(), "ReadReal refused " + canonical);
    const auto again = Decimal::FromDouble15(*back);
    FUZZ_CHECK(again && SameDecimal(*again, *decimal), std::string(printed) + " does not survive " + canonical);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckReaders(text);
  CheckDecimalComma(text);
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    CheckDouble15(value);
  }
  return 0;
}
