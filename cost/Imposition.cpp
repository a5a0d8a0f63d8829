#include "cost/Imposition.h"

#include <array>

namespace cost {
namespace {

// The page counts of both lists, by line: the texts every table is keyed on.
struct PageLine {
  std::string_view a3Pages;
  std::string_view a2Pages;  // empty where there is no А2 entry
};

constexpr std::array<PageLine, kPageLineCount> kPageLines = {{
    {"8", "4"},   {"12", "6"},  {"16", "8"},  {"16*2", ""}, {"20", "10"}, {"24", "12"}, {"24*3", ""},
    {"28", "14"}, {"32", "16"}, {"32*4", ""}, {"40", "20"}, {"48", "24"}, {"56", "28"}, {"64", "32"},
}};

// A format's list: the line's texts for it, in line order, without the gaps.
template <std::size_t N>
constexpr std::array<std::string_view, N> PageList(std::string_view PageLine::*pages) {
  // N must equal the number of non-empty texts, which CountPages supplies; a larger N would leave
  // empty entries at the end.
  std::array<std::string_view, N> list{};
  std::size_t next = 0;
  for (const PageLine& line : kPageLines) {
    if (!(line.*pages).empty()) list[next++] = line.*pages;
  }
  return list;
}

constexpr std::size_t CountPages(std::string_view PageLine::*pages) {
  std::size_t count = 0;
  for (const PageLine& line : kPageLines) count += (line.*pages).empty() ? 0 : 1;
  return count;
}

constexpr auto kA3Pages = PageList<CountPages(&PageLine::a3Pages)>(&PageLine::a3Pages);
constexpr auto kA2Pages = PageList<CountPages(&PageLine::a2Pages)>(&PageLine::a2Pages);

// Rolls and page coefficient, by page line.
constexpr std::array<Imposition, kPageLineCount> kImposition = {{
    {"1", "1"}, {"2", "1,5"}, {"1", "2"}, {"2", "2"}, {"3", "2,5"}, {"2", "3"}, {"3", "3"},
    {"4", "3,5"}, {"2", "4"}, {"4", "4"}, {"3", "5"}, {"3", "6"}, {"4", "7"}, {"4", "8"},
}};

}  // namespace

std::span<const std::string_view> PageCountLists(std::string_view format) {
  const auto column = FindFormat(format);
  if (!column) return {};
  // The arrays differ in length and so in type; the cast gives both branches one type.
  return *column == Format::A3 ? std::span<const std::string_view>(kA3Pages) : kA2Pages;
}

std::optional<std::size_t> FindPageLine(std::string_view format, std::string_view pages) {
  const auto column = FindFormat(format);
  if (!column) return std::nullopt;
  const std::string_view PageLine::*key = *column == Format::A3 ? &PageLine::a3Pages : &PageLine::a2Pages;
  for (std::size_t line = 0; line < kPageLines.size(); ++line) {
    if (!(kPageLines[line].*key).empty() && kPageLines[line].*key == pages) return line;
  }
  return std::nullopt;
}

std::optional<Imposition> LookupImposition(std::string_view format, std::string_view pages) {
  const auto line = FindPageLine(format, pages);
  if (!line) return std::nullopt;
  return kImposition[*line];
}

}  // namespace cost
