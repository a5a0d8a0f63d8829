#pragma once
// The paper kinds the printing house offers, each with its densities and its
// price per kilogram: prices, kept beside the price list. The texts are the
// ones the order form lists and writes, decimal comma included.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace cost {

struct PaperKind {
  std::string_view name;       // as the list shows it
  std::string_view priceText;  // roubles per kg, as the price box gets it
  std::span<const std::string_view> densities;  // g/m², in list order
  std::size_t startDensity;    // the density chosen with the kind
};

// Every kind, in list order.
std::span<const PaperKind> PaperKinds();

// The kind a list text names, compared byte for byte; any other text stands
// for the last kind, as a pick of it does.
const PaperKind& PaperKindOf(std::string_view name);

}  // namespace cost
