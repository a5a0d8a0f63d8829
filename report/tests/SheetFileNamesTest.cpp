// Which names are a save's leftovers: ".1.htm." with twelve letters or digits
// and ".tmp" or ".htm" after them, and nothing else, even of the same length.
#include "report/SheetFileNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace report {
namespace {

struct NameCase {
  const char* name;
  const char* text;
  bool leftover;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class LeftoverNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LeftoverNameTest, OnlyLettersAndDigitsMakeTheRandomPart) {
  EXPECT_EQ(IsSaveLeftoverName(GetParam().text, "1.htm"), GetParam().leftover) << GetParam().text;
}

// Each refused name has exactly the length of a leftover's.
INSTANTIATE_TEST_SUITE_P(
    Names, LeftoverNameTest,
    ::testing::Values(NameCase{"Temporary", ".1.htm.Ab3dEf6hIj9L.tmp", true},
                      NameCase{"Handed", ".1.htm.ZZZZZZ000000.htm", true},
                      NameCase{"Hyphen", ".1.htm.ABCDEF-HIJKL.tmp", false},
                      NameCase{"Underscore", ".1.htm._BCDEFGHIJKL.htm", false},
                      NameCase{"Blank", ".1.htm.ABCDEFGHIJK .tmp", false},
                      NameCase{"Point", ".1.htm.ABCDE.GHIJKL.tmp", false},
                      NameCase{"Tilde", ".1.htm.ABCDEFGHIJK~.htm", false},
                      NameCase{"Byte0x80", ".1.htm.ABCDEFGHIJK\x80.tmp", false},
                      NameCase{"CyrillicA", ".1.htm.ABCDEFGHIJ\xD0\x90.tmp", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
