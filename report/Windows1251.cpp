#include "report/Windows1251.h"

#include <array>
#include <cstdint>

namespace report {
namespace {

// Code points of the bytes 0x80 to 0xBF; 0 where the byte is unassigned
// (0x98). 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80 || (cp >= 0x0410 && cp <= 0x044F)) {  // ASCII, and А to я in order from 0xC0
    out += static_cast<char>(cp < 0x80 ? cp : cp - 0x0410 + 0xC0);
    return;
  }
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] != 0 && kUpperHalf[i] == cp) {
      out += static_cast<char>(0x80 + i);
      return;
    }
  }
  out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ';';
}

// The well-formed sequences by lead byte: their length and the range their
// second byte must lie in, which rules out overlong forms, surrogates and
// values above U+10FFFF.
struct LeadBytes {
  unsigned char first, last;
  std::size_t length;
  unsigned char low, high;
};
constexpr LeadBytes kLeadBytes[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The character at `at`, `taken` bytes long; kReplacement for a maximal
// ill-formed part.
char32_t DecodeAt(std::string_view utf8, std::size_t at, std::size_t& taken) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  taken = 1;
  if (lead < 0x80) return lead;
  for (const LeadBytes& kind : kLeadBytes) {
    if (lead < kind.first || lead > kind.last) continue;
    char32_t cp = lead & (0x7F >> kind.length);  // the lead's payload bits
    for (; taken < kind.length; ++taken) {
      if (at + taken >= utf8.size()) return kReplacement;
      const auto byte = static_cast<unsigned char>(utf8[at + taken]);
      const bool fits = taken == 1 ? (byte >= kind.low && byte <= kind.high) : (byte & 0xC0) == 0x80;
      if (!fits) return kReplacement;
      cp = (cp << 6) | (byte & 0x3F);
    }
    return cp;
  }
  return kReplacement;
}

}  // namespace

void AppendWindows1251(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0, taken = 0; i < utf8.size(); i += taken) AppendCodePoint(out, DecodeAt(utf8, i, taken));
}

std::string ToWindows1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendWindows1251(out, utf8);
  return out;
}

}  // namespace report
