#pragma once
// Texts at the edges of reading a real: subnormals, exact halves between two
// doubles, 17 significant digits, the largest double and blanks. The native
// tests and the engine built for the browser (web/tests/number_edges.cpp)
// read the same table, since the two builds convert digits to a double with
// different libraries. The bits were worked out apart from the program
// (Python's float, which rounds correctly).

#include <bit>
#include <cstdint>
#include <string>

#include "cost/NumberText.h"

namespace cost::edges {

enum class Outcome { Real, NotANumber, OutOfRange };

struct RealEdge {
  const char* name;
  std::string text;
  Outcome outcome;
  std::uint64_t bits = 0;  // of the double, for Outcome::Real
};

inline std::string Zeros(std::size_t count) { return std::string(count, '0'); }

inline const RealEdge kRealEdges[] = {
    {"SmallestSubnormal", "0," + Zeros(323) + "49406564584124654", Outcome::Real, 0x1},
    {"LargestSubnormal", "0," + Zeros(307) + "22250738585072009", Outcome::Real, 0xfffffffffffff},
    {"SmallestNormal", "0," + Zeros(307) + "22250738585072014", Outcome::Real, 0x10000000000000},
    {"JustAboveHalfTheSmallest", "0," + Zeros(323) + "24703282292062328", Outcome::Real, 0x1},
    {"JustBelowHalfTheSmallest", "0," + Zeros(323) + "24703282292062327", Outcome::Real, 0x0},
    {"FarBelowTheSmallest", "0," + Zeros(400) + "1", Outcome::Real, 0x0},
    {"FarBelowTheSmallestNegative", "-0," + Zeros(400) + "1", Outcome::Real, 0x8000000000000000},
    {"HalfBetweenGoesToEvenBelow", "9007199254740993", Outcome::Real, 0x4340000000000000},
    {"HalfBetweenGoesToEvenAbove", "9007199254740995", Outcome::Real, 0x4340000000000002},
    {"ExactHalfAboveOne", "1,00000000000000011102230246251565404236316680908203125", Outcome::Real,
     0x3ff0000000000000},
    {"JustPastTheHalfAboveOne", "1,00000000000000011102230246251565404236316680908203126", Outcome::Real,
     0x3ff0000000000001},
    {"SeventeenDigits", "0,10000000000000001", Outcome::Real, 0x3fb999999999999a},
    {"LargestDouble", "17976931348623157" + Zeros(292), Outcome::Real, 0x7fefffffffffffff},
    {"RoundsDownToTheLargest", "17976931348623158" + Zeros(292), Outcome::Real, 0x7fefffffffffffff},
    {"AboveTheLargest", "17976931348623159" + Zeros(292), Outcome::OutOfRange},
    {"Density", "45,5", Outcome::Real, 0x4046c00000000000},
    {"Price", "26,7", Outcome::Real, 0x403ab33333333333},
    {"NegativeTenth", "-0,1", Outcome::Real, 0xbfb999999999999a},
    {"CommaFirst", ",3", Outcome::Real, 0x3fd3333333333333},
    {"CommaLast", "840,", Outcome::Real, 0x408a400000000000},
    {"BlanksAround", " \t45,5\t ", Outcome::Real, 0x4046c00000000000},
    {"NegativeZero", "-0", Outcome::Real, 0x0},
    {"BlankInside", "4 5", Outcome::NotANumber},
    {"NoBreakSpaceBefore", "\xC2\xA0" "45", Outcome::NotANumber},
    {"OnlyBlanks", " \t ", Outcome::NotANumber},
    {"Point", "45.5", Outcome::NotANumber},
    {"Exponent", "1e5", Outcome::NotANumber},
    {"HexFloat", "0x1p3", Outcome::NotANumber},
    {"Infinity", "inf", Outcome::NotANumber},
    {"EmbeddedNul", std::string("45\0" "5", 4), Outcome::NotANumber},
};

// What ReadReal gives for `edge`, in the table's terms: the outcome, and the
// bits of the double when there is one.
struct RealReading {
  Outcome outcome;
  std::uint64_t bits;
};

inline RealReading ReadEdge(const RealEdge& edge) {
  const auto real = ReadReal(edge.text);
  if (!real) return {real.error() == ReadError::OutOfRange ? Outcome::OutOfRange : Outcome::NotANumber, 0};
  return {Outcome::Real, std::bit_cast<std::uint64_t>(*real)};
}

}  // namespace cost::edges
