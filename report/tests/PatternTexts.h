#pragma once
// Every kind of value by every pattern, as a text, appended and put into a
// room: what the tests and the fuzz target compare with each other and with
// the reference. The sheet itself puts its runs through AppendByPattern and
// its amounts through the same digits in RowFormatter.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cost/Money.h"
#include "report/NumberPattern.h"
#include "report/PatternDigits.h"

namespace report {
namespace pattern_texts {

template <int Decimals, bool Grouped>
char* Put(char* at, std::int64_t value) {
  return digits::PutWhole<Decimals, Grouped>(at, value);
}
template <int Decimals, bool Grouped>
char* Put(char* at, cost::Money value) {
  return digits::PutMoney<Decimals, Grouped>(at, value);
}
template <int Decimals, bool Grouped>
char* Put(char* at, double value) {
  return digits::PutReal<Decimals, Grouped>(at, value);
}

template <class Value>
std::size_t PutAny(PatternRoom room, Value value, Pattern pattern) {
  char* const at = room.data();
  switch (pattern) {
    case Pattern::Whole: return static_cast<std::size_t>(Put<0, true>(at, value) - at);
    case Pattern::Grouped2: return static_cast<std::size_t>(Put<2, true>(at, value) - at);
    case Pattern::Plain2: return static_cast<std::size_t>(Put<2, false>(at, value) - at);
  }
  return 0;
}

template <class Value>
std::string FormatAny(Value value, Pattern pattern) {
  char room[kPatternRoom];
  return std::string(room, PutAny(PatternRoom(room, kPatternRoom), value, pattern));
}

}  // namespace pattern_texts

// The text of a value; nullopt for a double that is NaN or infinite.
inline std::string FormatByPattern(std::int64_t value, Pattern pattern) {
  return pattern_texts::FormatAny(value, pattern);
}
inline std::string FormatByPattern(cost::Money value, Pattern pattern) {
  return pattern_texts::FormatAny(value, pattern);
}
inline std::optional<std::string> FormatByPattern(double value, Pattern pattern) {
  if (!std::isfinite(value)) return std::nullopt;
  return pattern_texts::FormatAny(value, pattern);
}

// The same texts appended to `out`; a double that is not finite appends
// nothing (false).
inline void AppendByPattern(std::string& out, cost::Money value, Pattern pattern) {
  out += pattern_texts::FormatAny(value, pattern);
}
inline bool AppendByPattern(std::string& out, double value, Pattern pattern) {
  if (!std::isfinite(value)) return false;
  out += pattern_texts::FormatAny(value, pattern);
  return true;
}

// The same texts put at the start of `room`: their length. A double that is
// not finite puts nothing.
inline std::size_t PutByPattern(PatternRoom room, std::int64_t value, Pattern pattern) {
  return pattern_texts::PutAny(room, value, pattern);
}
inline std::size_t PutByPattern(PatternRoom room, cost::Money value, Pattern pattern) {
  return pattern_texts::PutAny(room, value, pattern);
}
inline std::size_t PutByPattern(PatternRoom room, double value, Pattern pattern) {
  return pattern_texts::PutAny(room, value, pattern);
}

}  // namespace report
