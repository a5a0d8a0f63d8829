// Typed text in the sheet: every control character but the tab, C0, DEL and
// C1 alike, becomes the replacement character's reference, and the text
// around it stays as it was.
#include "report/HtmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace report {
namespace {

// A control character as UTF-8: DEL is one byte, U+0080 to U+009F are two
// (C2 80 to C2 9F).
std::string Utf8Of(char32_t control) {
  if (control < 0x80) return std::string(1, static_cast<char>(control));
  return {static_cast<char>(0xC2), static_cast<char>(control)};
}

class ControlCharacterTest : public ::testing::TestWithParam<char32_t> {};

TEST_P(ControlCharacterTest, BecomesTheReplacementReference) {
  // Built by appends: g++ 12 at -O3 warns falsely (-Wrestrict) on sums of
  // short strings.
  std::string text = "a";
  text += Utf8Of(GetParam());
  text += 'b';
  std::string out;
  AppendHtmlText(out, text);
  EXPECT_EQ(out, "a&#65533;b");
}

// DEL, then every C1 control.
INSTANTIATE_TEST_SUITE_P(DelAndC1, ControlCharacterTest,
                         ::testing::Values(U'\x7F', U'\x80', U'\x81', U'\x82', U'\x83', U'\x84', U'\x85', U'\x86',
                                           U'\x87', U'\x88', U'\x89', U'\x8A', U'\x8B', U'\x8C', U'\x8D', U'\x8E',
                                           U'\x8F', U'\x90', U'\x91', U'\x92', U'\x93', U'\x94', U'\x95', U'\x96',
                                           U'\x97', U'\x98', U'\x99', U'\x9A', U'\x9B', U'\x9C', U'\x9D', U'\x9E',
                                           U'\x9F'),
                         [](const auto& info) {
                           static constexpr char kHex[] = "0123456789ABCDEF";
                           const auto code = static_cast<unsigned>(info.param);
                           return std::string("U00") + kHex[code >> 4] + kHex[code & 0xF];
                         });

}  // namespace
}  // namespace report
