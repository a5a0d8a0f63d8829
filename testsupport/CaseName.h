#pragma once
// Readable GoogleTest names for the rows of a case table, made from the texts
// and numbers a row holds (a name may hold only letters, digits and '_'):
// "-2,5" is "Minus2Comma5", "10 000" is "10_000", "А3" is "A3", "/usr/bin"
// is "_usr_bin". Cyrillic letters are written in Latin ones, the signs that
// matter to a number by a word, any other character by its code ("U00A0").

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

namespace case_name_detail {

// а … я in alphabetical order, then ё.
inline constexpr const char* kCyrillic[] = {"a",  "b", "v", "g",  "d",  "e",    "zh", "z",  "i", "y", "k",
                                            "l",  "m", "n", "o",  "p",  "r",    "s",  "t",  "u", "f", "kh",
                                            "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya"};
inline constexpr const char* kCyrillicYo = "yo";

struct Sign {
  char sign;
  const char* word;
};
inline constexpr Sign kSigns[] = {{'-', "Minus"}, {'+', "Plus"}, {',', "Comma"}, {'.', "Point"}, {'\t', "Tab"},
                                  {'*', "x"},     {'%', "Percent"}, {'&', "Amp"}, {'\n', "Newline"},
                                  {'\r', "Return"}};

// The next code point of `text` from `at`, which it moves on; a byte that
// starts no valid sequence is taken alone.
inline char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    ++at;
    return lead;
  }
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return lead;
    }
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return code;
}

inline void AppendCyrillic(std::string& name, const char* latin, bool capital) {
  const std::size_t start = name.size();
  name += latin;
  if (capital && name.size() > start) name[start] = char(name[start] - 'a' + 'A');
}

}  // namespace case_name_detail

inline std::string CaseName(std::string_view text) {
  using namespace case_name_detail;
  if (text.empty()) return "Empty";
  std::string name;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, at);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += char(c);
      continue;
    }
    if (c >= 0x410 && c <= 0x44F) {
      AppendCyrillic(name, kCyrillic[(c - 0x410) % 32], c < 0x430);
      continue;
    }
    if (c == 0x401 || c == 0x451) {
      AppendCyrillic(name, kCyrillicYo, c == 0x401);
      continue;
    }
    const char* word = nullptr;
    for (const Sign& sign : kSigns)
      if (c == char32_t(static_cast<unsigned char>(sign.sign))) word = sign.word;
    if (word != nullptr) {
      name += word;
    } else if (c < 0x80) {
      name += '_';
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "U%04X", unsigned(c));
      name += code;
    }
  }
  return name;
}

// A whole number with its sign written out: "Minus5", "40000000".
inline std::string CaseName(std::int64_t number) {
  return number < 0 ? "Minus" + std::to_string(-(number + 1) + 1ULL) : std::to_string(number);
}

// A folder's name: "/usr/local/bin" is "_usr_local_bin", "/home/.." is
// "_home_DotDot", "/opt/newspaper-cost" is "_opt_newspaper_cost".
inline std::string PathCaseName(std::string_view path) {
  std::string spelled;
  for (const char c : path) {
    if (c == '.') {
      spelled += "Dot";
    } else {
      spelled += c == '/' || c == '\\' || c == '-' ? ' ' : c;
    }
  }
  return CaseName(spelled);
}

// A real in its shortest exact form: 0.125 is "0Point125", 1e-20 "1eMinus20".
// (Named apart, since a whole number would convert to a real as readily as
// to a 64-bit one.)
inline std::string RealCaseName(double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return CaseName(std::string_view(digits, std::size_t(end - digits)));
}

}  // namespace testsupport
