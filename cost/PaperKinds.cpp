/*
 * Keeps the paper kinds in constant tables and finds one by comparing names in list order.
 */
#include "cost/PaperKinds.h"

namespace cost {
namespace {

constexpr std::array<std::string_view, 1> kNewsprintDensities = {"45,5"};
constexpr std::array<std::string_view, 3> kOffsetDensities = {"55", "60", "65"};

// The last number indexes the densities: 2 starts the second kind at "65".
constexpr std::array kPaperKinds = {
    PaperKind{"Газетная", "26,70", kNewsprintDensities, 0},
    PaperKind{"Офсетная", "35,60", kOffsetDensities, 2},
};

}  // namespace

std::span<const PaperKind> PaperKinds() { return kPaperKinds; }

const PaperKind& PaperKindOf(std::string_view name) {
  for (const PaperKind& kind : kPaperKinds) {
    if (kind.name == name) return kind;
  }
  // Reading back() needs a table with at least one kind.
  return kPaperKinds.back();
}

}  // namespace cost
