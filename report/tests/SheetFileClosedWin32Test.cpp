// The save's closed folders on Windows, named as an environment variable may
// name them: with a trailing separator, either separator, another case. They
// close what the plain name closes.
#include "report/SheetFile.h"
#include "report/SheetThreads.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "report/tests/TestFiles.h"

namespace report {
namespace {

namespace fs = std::filesystem;

using testing::FromUtf8;
using testing::ToUtf8;

struct SeparatorCase {
  const char* name;
  const char* closedSuffix;  // after the closed folder's name
  bool withSubfolders;
  const char* candidate;  // below the closed folder; "" for itself
  bool refused;
  friend void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsClosedFolderSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(WindowsClosedFolderSeparatorTest, ClosesWhatTheNameWithoutSeparatorsCloses) {
  JobThread disk;  // outlives the files made here
  const SeparatorCase& c = GetParam();
  const fs::path top = fs::temp_directory_path() / FromUtf8("Закрытая-" + std::to_string(GetCurrentProcessId()));
  std::error_code ignored;
  fs::remove_all(top, ignored);
  ASSERT_TRUE(fs::create_directories(top / "calc")) << ToUtf8(top);
  const std::string candidate = ToUtf8(*c.candidate == '\0' ? top : top / c.candidate);
  {
    auto file = SheetFile::Create(disk, candidate, "1.htm", {ClosedFolder{ToUtf8(top) + c.closedSuffix, c.withSubfolders}});
    if (c.refused) {
      EXPECT_FALSE(file.has_value());
      EXPECT_TRUE(!file && file.error().problem == SheetFileProblem::InClosedFolder);
    } else {
      EXPECT_TRUE(file.has_value()) << file.error().reason;
    }
  }
  fs::remove_all(top, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Separators, WindowsClosedFolderSeparatorTest,
    ::testing::Values(SeparatorCase{"SubfolderOfATopEndingInABackslash", "\\", true, "calc", true},
                      SeparatorCase{"SubfolderOfATopEndingInASlash", "/", true, "calc", true},
                      SeparatorCase{"TheTopItselfClosedAlone", "\\", false, "", true},
                      SeparatorCase{"SubfolderOfATopClosedAlone", "\\", false, "calc", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
