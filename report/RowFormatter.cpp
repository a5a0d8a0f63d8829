#include "report/RowFormatter.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "cost/Decimal.h"

namespace report {
namespace {

// "00", "01", ... "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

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

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* PutPair(char* at, std::uint64_t twoDigits) {
  std::memcpy(at, &kDigitPairs[2 * twoDigits], 2);
  return at + 2;
}

// The number of decimal digits of a value, 1 for 0: log10 from the bit width
// (1233 / 4096 is just below log10 2), then one comparison.
int DigitCount(std::uint64_t value) {
  const std::uint64_t odd = value | 1;  // a power of ten above 1 is even
  const int guess = (std::bit_width(odd) * 1233) >> 12;
  return guess + (odd >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The digits of a value, no leading zeros ("0" for 0).
char* PutDigits(char* at, std::uint64_t value) {
  char* const end = at + DigitCount(value);
  char* digit = end;
  while (value >= 100) {
    const std::uint64_t rest = value / 100;
    digit -= 2;
    PutPair(digit, value - rest * 100);
    value = rest;
  }
  if (value >= 10) {
    PutPair(digit - 2, value);
  } else {
    digit[-1] = static_cast<char>('0' + value);
  }
  return end;
}

// "# ##0" for a value of 0 or more.
char* PutGrouped(char* at, std::uint64_t whole) {
  if (whole < 1000) {
    *at++ = ' ';
    return PutDigits(at, whole);
  }
  const std::uint64_t thousands = whole / 1000;
  const std::uint64_t last = whole - thousands * 1000;
  at = PutDigits(at, thousands);
  *at++ = ' ';
  *at++ = static_cast<char>('0' + last / 100);
  return PutPair(at, last % 100);
}

char* PutFraction(char* at, std::uint64_t scaledBy100) {
  *at++ = ',';
  return PutPair(at, scaledBy100 % 100);
}

// Negative amounts never come from a priced order; they take the general path.
char* PutRun(char* at, std::int32_t run) {
  if (run < 0) return PutByPattern(at, std::int64_t{run}, Pattern::Whole);
  return PutGrouped(at, static_cast<std::uint64_t>(run));
}

char* PutAmount(char* at, cost::Money amount) {
  const std::int64_t raw = amount.raw();
  if (raw < 0) return PutByPattern(at, amount, Pattern::Grouped2);
  const auto kopecks = static_cast<std::uint64_t>(raw / kRawPerKopeck + (raw % kRawPerKopeck >= kRawPerKopeck / 2));
  return PutFraction(PutGrouped(at, kopecks / 100), kopecks);
}

char* PutPricePerCopy(char* at, double price) {
  const auto scaled = cost::RoundedScaled15(price, 2);
  if (!scaled || *scaled < 0) return PutByPattern(at, price, Pattern::Plain2);
  const auto kopecks = static_cast<std::uint64_t>(*scaled);
  return PutFraction(PutDigits(at, kopecks / 100), kopecks);
}

}  // namespace

char* PutCostRow(char* at, const cost::CostRow& row) {
  at = Put(at, kRowOpen);
  at = Put(at, kCellOpen);
  at = PutRun(at, row.run);
  for (const cost::Money amount : {row.printingCost, row.paperCost, row.orderCost}) {
    at = Put(at, kCellClose);
    at = Put(at, kCellOpen);
    at = PutAmount(at, amount);
  }
  at = Put(at, kCellClose);
  at = Put(at, kCellOpen);
  at = PutPricePerCopy(at, row.pricePerCopy);
  at = Put(at, kCellClose);
  return Put(at, kRowClose);
}

}  // namespace report
