#pragma once
// Press layout figures derived from the order: rolls and page coefficient
// from format and page count, the trimmed page size from roll width and
// format, and the page counts the window offers for each format.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace cost {

// Formats as the window lists them; both start with the Cyrillic А (U+0410).
inline constexpr std::string_view kFormatA3 = "\u0410" "3";
inline constexpr std::string_view kFormatA2 = "\u0410" "2";

// The formats in list order.
inline constexpr std::array<std::string_view, 2> kFormats = {kFormatA3, kFormatA2};

enum class Format { A3, A2 };

// The format a list text names, compared byte for byte; nullopt for any other
// text (a Latin A, lower case, blanks).
constexpr std::optional<Format> FindFormat(std::string_view format) {
  if (format == kFormatA3) return Format::A3;
  if (format == kFormatA2) return Format::A2;
  return std::nullopt;
}

struct Imposition {
  std::string_view rolls;            // "1" to "4"
  std::string_view pageCoefficient;  // decimal comma, e.g. "1,5"
};

// The roll widths the press takes, in mm, in the order the window lists them;
// the trim sizes have one line per width, in this order.
inline constexpr std::array<std::int32_t, 3> kRollWidths = {700, 800, 840};

struct TrimSize {
  std::int32_t width;   // mm
  std::int32_t height;  // mm
};

struct TrimLine {
  TrimSize a3;
  TrimSize a2;
};

// The trimmed page of each format, by roll width, in the order of kRollWidths.
inline constexpr std::array<TrimLine, kRollWidths.size()> kTrimSizes = {{
    {{269, 330}, {330, 558}},  // 700
    {{269, 380}, {380, 558}},  // 800
    {{269, 400}, {400, 558}},  // 840
}};

// The page-count texts offered for a format, in list order; empty for any
// other format text.
std::span<const std::string_view> PageCountLists(std::string_view format);

// The price list and the imposition table have one line per А3 page count,
// in the order of the А3 list; an А2 page count N shares the line of the А3
// page count 2N, and the N*k counts are А3 only.
inline constexpr std::size_t kPageLineCount = 14;
// The line of a format's page-count text (exact bytes); nullopt for a text
// neither list offers.
std::optional<std::size_t> FindPageLine(std::string_view format, std::string_view pages);

std::optional<Imposition> LookupImposition(std::string_view format, std::string_view pages);
// The trim size of a roll width the press takes and a format; nullopt for
// any other width or format text.
constexpr std::optional<TrimSize> LookupTrimSize(std::int32_t rollWidth, std::string_view format) {
  const auto column = FindFormat(format);
  if (!column) return std::nullopt;
  for (std::size_t line = 0; line < kRollWidths.size(); ++line) {
    if (kRollWidths[line] == rollWidth) return *column == Format::A3 ? kTrimSizes[line].a3 : kTrimSizes[line].a2;
  }
  return std::nullopt;
}

}  // namespace cost
