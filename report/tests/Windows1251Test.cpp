/*
 * Checks ToWindows1251 against the system's iconv, then against expectations written by hand. One
 * sweep decodes the upper-half bytes to UTF-8 and expects each assigned byte back; the other
 * builds every Unicode scalar value with Utf8 and compares the result with iconv's, or with a
 * decimal reference where iconv yields no byte. Malformed input and mixed text have fixed expected
 * strings.
 */
#include "report/Windows1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>

namespace report {
namespace {

// The system's converter, as the reference for the code table.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(handle_);
  }
  // A copy would close the same descriptor a second time.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // nullopt when the input has no conversion.
  std::optional<std::string> Convert(const std::string& input) {
    // One descriptor serves a whole sweep, so the call with null buffers returns it to its initial
    // state before each input.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string in = input;
    // Room enough for the single characters converted here, at most four bytes each; a result over
    // 16 bytes would come back as nullopt.
    char output[16];
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = output;
    std::size_t outLeft = sizeof output;
    if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    return std::string(output, static_cast<std::size_t>(outPtr - output));
  }

 private:
  iconv_t handle_;
};

// Does not reject surrogates, so the caller must skip them. U+20AC takes the three-byte branch and
// gives E2 82 AC.
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Windows1251Test, EveryByteOfTheCodePageRoundTrips) {
  Iconv decode("UTF-8", "WINDOWS-1251");
  ASSERT_TRUE(decode.ok());
  // Counted so that a converter refusing every byte cannot let the loop pass without comparing
  // anything.
  int unassigned = 0;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string single(1, static_cast<char>(byte));
    const auto utf8 = decode.Convert(single);
    if (!utf8) {
      ++unassigned;
      continue;
    }
    EXPECT_EQ(ToWindows1251(*utf8), single) << std::hex << byte;
  }
  EXPECT_EQ(unassigned, 1);  // 0x98
}

TEST(Windows1251Test, EveryOtherCharacterBecomesAReference) {
  Iconv encode("WINDOWS-1251", "UTF-8");
  ASSERT_TRUE(encode.ok());
  int mapped = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates have no valid UTF-8 form; their three bytes would give three replacement
    // references instead of one.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8(cp);
    const auto expected = encode.Convert(utf8);
    const std::string actual = ToWindows1251(utf8);
    // glibc drops a few characters it deems ignorable (the tag characters
    // U+E0000 to U+E007F) without an error; they have no byte either.
    if (expected && !expected->empty()) {
      ++mapped;
      ASSERT_EQ(actual, *expected) << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    } else {
      ASSERT_EQ(actual, "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";")
          << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  EXPECT_EQ(mapped, 255);  // 128 ASCII characters and 127 of the upper half
}

struct MalformedCase {
  const char* name;
  const char* input;
  const char* expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name.
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

class Windows1251MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// A cut-off but so far valid sequence becomes one replacement, as E2 82 does; bytes that cannot
// continue one are replaced singly, so E0 80 AF gives three.
TEST_P(Windows1251MalformedTest, BecomesReplacementCharacters) {
  EXPECT_EQ(ToWindows1251(GetParam().input), GetParam().expected);
}

// A literal, so that it joins its neighbours at compile time; 65533 is 0xFFFD in decimal.
#define FFFD "&#65533;"
INSTANTIATE_TEST_SUITE_P(
    Cases, Windows1251MalformedTest,
    ::testing::Values(MalformedCase{"LoneContinuation", "a\x80z", "a" FFFD "z"},
                      MalformedCase{"InvalidLead", "\xFF\xFE", FFFD FFFD},
                      MalformedCase{"TruncatedAtEnd", "\xE2\x82", FFFD},
                      MalformedCase{"TruncatedBeforeAscii", "\xD0<", FFFD "<"},
                      MalformedCase{"Overlong", "\xC0\xAF", FFFD FFFD},
                      MalformedCase{"OverlongThreeBytes", "\xE0\x80\xAF", FFFD FFFD FFFD},
                      MalformedCase{"Surrogate", "\xED\xA0\x80", FFFD FFFD FFFD},
                      MalformedCase{"AboveUnicode", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                      MalformedCase{"BrokenThenValid", "\xE2\x82\xD0\x90", FFFD "\xC0"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef FFFD

// Markup passes through unescaped; U+03A9 becomes 937 and U+1F600 becomes 128512.
TEST(Windows1251Test, MixedTextKeepsMarkupAndReferencesTheRest) {
  EXPECT_EQ(ToWindows1251("Газ<b>&amp;€ Ω😀"),
            "\xC3\xE0\xE7<b>&amp;\x88 &#937;&#128512;");
}

}  // namespace
}  // namespace report
