#pragma once
// Texts made at compile time from the tables they show, such as a number's
// digits. Held by value, so that a constant of one outlives every view of it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace order {

template <std::size_t Capacity>
struct FixedText {
  std::array<char, Capacity> chars{};
  std::size_t size = 0;

  // Past the capacity, a constant's initialiser does not compile.
  constexpr void Append(std::string_view text) {
    for (char c : text) chars[size++] = c;
  }
  constexpr std::string_view View() const { return {chars.data(), size}; }
};

// Room for any 64-bit number with its sign.
inline constexpr std::size_t kDigitsCapacity = 20;

// The decimal digits of a number, "-" before a negative one: "840", "-5".
constexpr FixedText<kDigitsCapacity> DigitsOf(std::int64_t value) {
  FixedText<kDigitsCapacity> text;
  if (value < 0) text.Append("-");
  std::array<char, kDigitsCapacity> reversed{};  // from the last digit
  std::size_t count = 0;
  do {
    const auto digit = value % 10;
    reversed[count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    value /= 10;
  } while (value != 0);
  while (count > 0) text.Append(std::string_view(&reversed[--count], 1));
  return text;
}

// Writes "lead A, B или C." of the items, in their order, through put.
template <typename Put>
constexpr void WriteListSentence(std::string_view lead, std::span<const std::string_view> items, Put put) {
  put(lead);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) put(i + 1 == items.size() ? " или " : ", ");
    put(items[i]);
  }
  put(".");
}

constexpr std::size_t ListSentenceSize(std::string_view lead, std::span<const std::string_view> items) {
  std::size_t size = 0;
  WriteListSentence(lead, items, [&size](std::string_view text) { size += text.size(); });
  return size;
}

// The sentence as a text of its own size: ListSentence<ListSentenceSize(lead, items)>(lead, items).
template <std::size_t Size>
constexpr FixedText<Size> ListSentence(std::string_view lead, std::span<const std::string_view> items) {
  FixedText<Size> text;
  WriteListSentence(lead, items, [&text](std::string_view part) { text.Append(part); });
  return text;
}

}  // namespace order
