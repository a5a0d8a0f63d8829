/*
 * Holds the folder rule to paths with forward slashes: which folders count as the system's, when
 * one folder lies under another, and which folders a sheet may be written to, in order of
 * preference. The first two questions run as tables of cases, each pairing a path with its
 * expected answer. The last compares whole candidate lists, so order and length count too. The
 * tests create no folders; they only pass paths as strings.
 */
#include "report/ReportFolders.h"
#include "testsupport/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace report {
namespace {

// `system` is the expected answer. GoogleTest finds PrintTo through the argument's type, so a
// failing case is printed as its path and not as raw bytes.
struct FolderCase {
  const char* folder;
  bool system;
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.folder; }
};

class SystemFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SystemFolderTest, SystemFoldersAreTheInstalledOnes) {
  EXPECT_EQ(IsSystemFolder(GetParam().folder), GetParam().system) << GetParam().folder;
}

// Dots count before the comparison: "/usr/../home/anna" begins with a system folder but ends up
// outside it, and "/home/../usr/bin" the other way round. GoogleTest needs a distinct name for
// each case, and the names come from the paths, so a path may be listed only once.
INSTANTIATE_TEST_SUITE_P(Folders, SystemFolderTest,
                         ::testing::Values(FolderCase{"/usr/bin", true}, FolderCase{"/usr/local/bin", true},
                                           FolderCase{"/usr", true}, FolderCase{"/bin", true},
                                           FolderCase{"/sbin", true}, FolderCase{"/lib/x86_64-linux-gnu", true},
                                           FolderCase{"/opt/newspaper-cost/bin", true}, FolderCase{"/etc", true},
                                           FolderCase{"/usr/", true}, FolderCase{"/home/../usr/bin", true},
                                           FolderCase{"//usr/bin", true},
                                           FolderCase{"/home/anna/calc", false}, FolderCase{"/media/anna/USB", false},
                                           FolderCase{"/usrdata/calc", false}, FolderCase{"/optional", false},
                                           FolderCase{"/usr/../home/anna", false}, FolderCase{"/tmp/opt", false},
                                           FolderCase{"usr/bin", false},
                                           // The root folder itself, not what lies below it.
                                           FolderCase{"/", true}, FolderCase{"/home/..", true},
                                           FolderCase{"/home", false}, FolderCase{"/tmp", false},
                                           FolderCase{"/var", true}, FolderCase{"/var/tmp/calc", true},
                                           FolderCase{"/boot", true}, FolderCase{"/srv/calc", true},
                                           FolderCase{"/lib64", true}, FolderCase{"/variable/calc", false}),
    [](const auto& info) { return testsupport::PathCaseName(info.param.folder); });

// The name is written by hand because a case is a pair of paths, and `under` is the answer
// expected for that pair.
struct UnderCase {
  const char* name;
  const char* folder;
  const char* top;
  bool under;
  friend void PrintTo(const UnderCase& c, std::ostream* os) { *os << c.name; }
};

class FolderUnderTest : public ::testing::TestWithParam<UnderCase> {};

TEST_P(FolderUnderTest, ATopEndingInASeparatorHoldsWhatItHoldsWithout) {
  EXPECT_EQ(IsFolderUnder(GetParam().folder, GetParam().top), GetParam().under)
      << GetParam().folder << " under " << GetParam().top;
}

// Ignoring the separator at the end must not turn the test into a comparison of leading
// characters: "/usr/" holds "/usr" itself, but not "/usrdata/calc".
INSTANTIATE_TEST_SUITE_P(
    Tops, FolderUnderTest,
    ::testing::Values(UnderCase{"Subfolder", "/usr/bin", "/usr/", true},
                      UnderCase{"DeepSubfolder", "/opt/newspaper-cost/bin", "/opt/", true},
                      UnderCase{"ItselfWithoutSeparator", "/usr", "/usr/", true},
                      UnderCase{"TwoSeparators", "/etc/default", "/etc//", true},
                      UnderCase{"LongerName", "/usrdata/calc", "/usr/", false},
                      UnderCase{"Elsewhere", "/home/anna/usr", "/usr/", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportFoldersTest, ProgramFolderFirstUnlessItIsASystemFolder) {
  EXPECT_EQ(ReportFoldersFor("/media/anna/USB", "/home/anna/.local/share/app").candidates,
            (std::vector<std::string>{"/media/anna/USB", "/home/anna/.local/share/app"}));
  // A system folder is left out entirely, not moved behind the user folder.
  EXPECT_EQ(ReportFoldersFor("/usr/bin", "/root/.local/share/app").candidates,
            (std::vector<std::string>{"/root/.local/share/app"}));
  // An empty user folder adds no candidate, so the list has one entry and no empty string.
  EXPECT_EQ(ReportFoldersFor("/home/anna/calc", "").candidates, (std::vector<std::string>{"/home/anna/calc"}));
}

}  // namespace
}  // namespace report
