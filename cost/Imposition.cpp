#include "cost/Imposition.h"

#include <array>

namespace cost {
namespace {

constexpr std::array<std::string_view, 14> kA3Pages = {"8",  "12",   "16", "16*2", "20", "24", "24*3",
                                                        "28", "32", "32*4", "40", "48", "56", "64"};
constexpr std::array<std::string_view, 11> kA2Pages = {"4", "6", "8", "10", "12", "14", "16", "20", "24", "28", "32"};

// An А2 page count N has the values of the А3 page count 2N.
struct ImpositionLine {
  std::string_view a3Pages;
  std::string_view a2Pages;  // empty where there is no А2 entry
  Imposition values;
};

constexpr ImpositionLine kImposition[] = {
    {"8", "4", {"1", "1"}},       {"12", "6", {"2", "1,5"}},  {"16", "8", {"1", "2"}},   {"16*2", "", {"2", "2"}},
    {"20", "10", {"3", "2,5"}},   {"24", "12", {"2", "3"}},   {"24*3", "", {"3", "3"}},  {"28", "14", {"4", "3,5"}},
    {"32", "16", {"2", "4"}},     {"32*4", "", {"4", "4"}},   {"40", "20", {"3", "5"}},  {"48", "24", {"3", "6"}},
    {"56", "28", {"4", "7"}},     {"64", "32", {"4", "8"}},
};

struct TrimLine {
  std::int32_t rollWidth;  // mm
  TrimSize a3;
  TrimSize a2;
};

constexpr TrimLine kTrimSizes[] = {
    {700, {269, 330}, {330, 558}},
    {800, {269, 380}, {380, 558}},
    {840, {269, 400}, {400, 558}},
};

}  // namespace

std::optional<Format> FindFormat(std::string_view format) {
  if (format == kFormatA3) return Format::A3;
  if (format == kFormatA2) return Format::A2;
  return std::nullopt;
}

std::span<const std::string_view> PageCountLists(std::string_view format) {
  const auto column = FindFormat(format);
  if (!column) return {};
  return *column == Format::A3 ? std::span<const std::string_view>(kA3Pages) : kA2Pages;
}

std::optional<Imposition> LookupImposition(std::string_view format, std::string_view pages) {
  const auto column = FindFormat(format);
  if (!column) return std::nullopt;
  for (const ImpositionLine& line : kImposition) {
    const std::string_view key = *column == Format::A3 ? line.a3Pages : line.a2Pages;
    if (!key.empty() && key == pages) return line.values;
  }
  return std::nullopt;
}

std::optional<TrimSize> LookupTrimSize(std::int32_t rollWidth, std::string_view format) {
  const auto column = FindFormat(format);
  if (!column) return std::nullopt;
  for (const TrimLine& line : kTrimSizes) {
    if (line.rollWidth == rollWidth) return *column == Format::A3 ? line.a3 : line.a2;
  }
  return std::nullopt;
}

}  // namespace cost
