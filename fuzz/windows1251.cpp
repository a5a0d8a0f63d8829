// The cost sheet's Windows-1251 encoder (report/Windows1251.h).
//
// The input is taken as UTF-8. Our own decoder splits it into characters,
// each ill-formed part (maximal subpart, as Unicode recommends) standing for
// one U+FFFD. The encoded bytes are then read back in step: ASCII as itself,
// a character the code page holds as its byte (table from the C library's
// iconv), any other as "&#decimal;". Nothing may be left over.

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <QList>
#include <QString>

#include "fuzz/FuzzCheck.h"
#include "report/Windows1251.h"

namespace {

using fuzz::Quoted;

// The code point of each byte 0x80 to 0xFF; 0 where the code page has none.
std::array<char32_t, 128> gUpperHalf{};

void LoadCodePage() {
  iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1251");
  FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1), "iconv cannot convert from WINDOWS-1251");
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
      gUpperHalf[byte - 0x80] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
  }
  iconv_close(cd);
  // Spot checks that the table is the one meant: А, я, Ё, №, and 0x98 unused.
  FUZZ_CHECK(gUpperHalf[0xC0 - 0x80] == 0x0410 && gUpperHalf[0xFF - 0x80] == 0x044F &&
                 gUpperHalf[0xA8 - 0x80] == 0x0401 && gUpperHalf[0xB9 - 0x80] == 0x2116 &&
                 gUpperHalf[0x98 - 0x80] == 0,
             "unexpected Windows-1251 table from iconv");
}

// The byte for each character of the Basic Multilingual Plane, -1 for none;
// every character the code page holds lies there.
std::array<std::int16_t, 0x10000> gByteOf{};

void LoadReverseTable() {
  gByteOf.fill(-1);
  for (char32_t cp = 0; cp < 0x80; ++cp) gByteOf[cp] = static_cast<std::int16_t>(cp);
  for (std::size_t i = 0; i < gUpperHalf.size(); ++i) {
    if (gUpperHalf[i] != 0) gByteOf[gUpperHalf[i]] = static_cast<std::int16_t>(0x80 + i);
  }
}

int ByteOf(char32_t cp) { return cp < gByteOf.size() ? gByteOf[cp] : -1; }

// Allowed byte ranges after each lead byte of a well-formed UTF-8 sequence.
struct Range {
  unsigned char low;
  unsigned char high;
};
struct Followers {
  std::size_t count = 0;
  Range ranges[3] = {};
};
Followers FollowersOf(unsigned char lead) {
  constexpr Range kAny{0x80, 0xBF};
  if (lead >= 0xC2 && lead <= 0xDF) return {1, {kAny}};
  if (lead == 0xE0) return {2, {{0xA0, 0xBF}, kAny}};
  if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return {2, {kAny, kAny}};
  if (lead == 0xED) return {2, {{0x80, 0x9F}, kAny}};
  if (lead == 0xF0) return {3, {{0x90, 0xBF}, kAny, kAny}};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, {kAny, kAny, kAny}};
  if (lead == 0xF4) return {3, {{0x80, 0x8F}, kAny, kAny}};
  return {};
}

struct Decoded {
  std::vector<char32_t> codePoints;
  bool wellFormed = true;
};

Decoded DecodeUtf8(std::string_view bytes) {
  Decoded d;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      d.codePoints.push_back(lead);
      ++i;
      continue;
    }
    const Followers followers = FollowersOf(lead);
    std::size_t fitting = 0;
    while (fitting < followers.count && i + 1 + fitting < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i + 1 + fitting]);
      if (b < followers.ranges[fitting].low || b > followers.ranges[fitting].high) break;
      ++fitting;
    }
    if (followers.count == 0 || fitting < followers.count) {
      d.codePoints.push_back(0xFFFD);
      d.wellFormed = false;
      i += 1 + fitting;
      continue;
    }
    const unsigned char leadMask = followers.count == 1 ? 0x1F : followers.count == 2 ? 0x0F : 0x07;
    char32_t cp = lead & leadMask;
    for (std::size_t k = 1; k <= followers.count; ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
    d.codePoints.push_back(cp);
    i += 1 + followers.count;
  }
  return d;
}

std::string Hex(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LoadCodePage();
  LoadReverseTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  const std::string encoded = report::ToWindows1251(utf8);
  const Decoded decoded = DecodeUtf8(utf8);

  // Well-formed input: our decoder and Qt's agree on the characters.
  if (decoded.wellFormed) {
    const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    FUZZ_CHECK(std::vector<char32_t>(ucs4.begin(), ucs4.end()) == decoded.codePoints,
               "UTF-8 decoders disagree on " + Quoted(utf8));
  }

  // Read the encoded bytes back, character by character.
  std::size_t pos = 0;
  for (const char32_t cp : decoded.codePoints) {
    const int byte = ByteOf(cp);
    if (byte >= 0) {
      FUZZ_CHECK(pos < encoded.size() && static_cast<unsigned char>(encoded[pos]) == byte,
                 Hex(cp) + " not written as its byte at " + std::to_string(pos) + " of " + Quoted(encoded) +
                     " for " + Quoted(utf8));
      ++pos;
      continue;
    }
    const std::string reference = "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
    FUZZ_CHECK(encoded.compare(pos, reference.size(), reference) == 0,
               Hex(cp) + " not written as " + reference + " at " + std::to_string(pos) + " of " + Quoted(encoded) +
                   " for " + Quoted(utf8));
    pos += reference.size();
  }
  FUZZ_CHECK(pos == encoded.size(), "bytes left over after " + std::to_string(pos) + " of " + Quoted(encoded));

  // Appending keeps what the string held.
  std::string appended = "<P>";
  report::AppendWindows1251(appended, utf8);
  FUZZ_CHECK(appended == "<P>" + encoded, "AppendWindows1251 and ToWindows1251 differ for " + Quoted(utf8));
  return 0;
}
