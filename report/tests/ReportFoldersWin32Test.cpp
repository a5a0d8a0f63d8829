// Which folders the sheet may go to on Windows: the Windows folder and the
// Program Files folders are the system's, whatever their spelling, and a
// program installed there writes into the per-user folder. The folders the
// system really has are taken from its environment, independently of the
// shell's known folders that the rule asks.
#include "report/ReportFolders.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "report/tests/JoinedSheet.h"
#include "report/tests/TestFiles.h"
#include "testsupport/CaseName.h"

namespace report {
namespace {

namespace fs = std::filesystem;

using testing::FromUtf8;
using testing::ToUtf8;

struct FolderCase {
  const char* folder;
  bool system;
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.folder; }
};

// System folders as a Windows installation might name them; the last one
// shows that names are compared without regard to case beyond ASCII.
constexpr const char* kTops[] = {"C:\\Windows", "C:\\Program Files", "C:\\Program Files (x86)",
                                 "E:\\Программы"};

bool UnderATop(const char* folder) {
  for (const char* top : kTops) {
    if (IsFolderUnder(folder, top)) return true;
  }
  return false;
}

class WindowsFolderUnderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WindowsFolderUnderTest, WholeNamesWithoutRegardToCaseEitherSeparator) {
  EXPECT_EQ(UnderATop(GetParam().folder), GetParam().system) << GetParam().folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WindowsFolderUnderTest,
    ::testing::Values(FolderCase{"C:\\Program Files\\X", true}, FolderCase{"c:/program files (x86)/X", true},
                      FolderCase{"C:\\PROGRAM FILES\\Газета\\bin", true}, FolderCase{"C:\\Windows\\System32", true},
                      FolderCase{"C:\\Windows", true}, FolderCase{"c:\\windows\\", true},
                      FolderCase{"C:/Windows\\System32/../SysWOW64", true}, FolderCase{"C:\\Users\\..\\Windows", true},
                      FolderCase{"e:\\ПРОГРАММЫ\\Газета", true},
                      FolderCase{"C:\\Program Filesystem\\X", false}, FolderCase{"C:\\Program Files (x86)x", false},
                      FolderCase{"C:\\WindowsApps\\X", false}, FolderCase{"C:\\Windows\\..\\Users\\anna", false},
                      FolderCase{"D:\\Program Files\\X", false}, FolderCase{"D:\\Газеты\\calc", false},
                      FolderCase{"\\\\server\\share\\Program Files\\X", false},
                      FolderCase{"//server/share/Windows", false}, FolderCase{"Program Files\\X", false},
                      FolderCase{"C:Program Files\\X", false}, FolderCase{"\\Windows\\X", false},
                      FolderCase{"C:\\", false}, FolderCase{"", false}),
    [](const auto& info) { return testsupport::PathCaseName(info.param.folder); });

// An environment variable may end its folder with a separator.
TEST(WindowsSystemFolderTopTest, EndingInASeparatorHoldsTheSameFolders) {
  EXPECT_TRUE(IsFolderUnder("C:\\Program Files\\X", "C:\\Program Files\\"));
  EXPECT_TRUE(IsFolderUnder("C:\\Program Files", "c:/program files/"));
  EXPECT_FALSE(IsFolderUnder("C:\\Program Filesystem", "C:\\Program Files\\"));
}

std::wstring Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH + 1];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::string Inside(const std::wstring& folder, const char* name) { return ToUtf8(fs::path(folder) / FromUtf8(name)); }

class WindowsSystemFolderTest : public ::testing::TestWithParam<const wchar_t*> {};

// Wine 8.0 names them C:\windows, C:\Program Files and C:\Program Files
// (x86), and the 64-bit Program Files as C:\Program Files.
TEST_P(WindowsSystemFolderTest, FoldersTheEnvironmentNamesAreSystemFolders) {
  const std::wstring folder = Variable(GetParam());
  if (folder.empty()) GTEST_SKIP() << "this system does not set that variable";
  EXPECT_TRUE(IsSystemFolder(Inside(folder, "Калькулятор"))) << ToUtf8(fs::path(folder));
  EXPECT_TRUE(IsSystemFolder(ToUtf8(fs::path(folder)))) << ToUtf8(fs::path(folder));
}

INSTANTIATE_TEST_SUITE_P(Variables, WindowsSystemFolderTest,
                         ::testing::Values(L"SystemRoot", L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"),
                         [](const auto& info) {
                           std::string name;
                           for (const wchar_t* c = info.param; *c != L'\0'; ++c) {
                             if (iswalnum(*c)) name += static_cast<char>(*c);
                           }
                           return name;
                         });

TEST(WindowsUserFolderTest, UserAndTemporaryFoldersAreNotSystemFolders) {
  const std::wstring localAppData = Variable(L"LOCALAPPDATA");
  ASSERT_FALSE(localAppData.empty());
  EXPECT_FALSE(IsSystemFolder(Inside(localAppData, "Калькулятор")));
  EXPECT_FALSE(IsSystemFolder(ToUtf8(fs::temp_directory_path())));
  EXPECT_FALSE(IsSystemFolder("D:\\Газеты\\calc"));
}

// Wine lets anyone write into Program Files, as an administrator can on
// Windows: only the rule keeps the sheet out of it.
TEST(WindowsReportFoldersTest, ProgramInProgramFilesWritesIntoTheUserFolderAndCreatesItThen) {
  const std::wstring programFiles = Variable(L"ProgramFiles");
  ASSERT_FALSE(programFiles.empty());
  const std::string suffix = "-" + std::to_string(GetCurrentProcessId());
  const fs::path program = fs::path(programFiles) / FromUtf8("Калькулятор" + suffix);
  const fs::path user = fs::temp_directory_path() / FromUtf8("Данные" + suffix) / "Калькулятор";
  std::error_code ignored;
  fs::remove_all(user.parent_path(), ignored);
  ASSERT_TRUE(fs::create_directories(program)) << ToUtf8(program);

  const ReportFolders folders = ReportFoldersFor(ToUtf8(program), ToUtf8(user));
  EXPECT_EQ(folders.candidates, std::vector<std::string>{ToUtf8(user)});
  EXPECT_FALSE(fs::exists(user));

  cost::PriceListEntry entry;
  const auto order = CheckOrder(testing::DefaultTexts());
  ASSERT_TRUE(order);
  const auto saved = testing::WriteCostSheetJoined(*order, folders, entry);
  ASSERT_TRUE(saved) << saved.error().detail;
  EXPECT_EQ(FromUtf8(saved->path), user / "1.htm");
  EXPECT_EQ(testing::Bytes(user / "1.htm"), testing::DefaultReportFixture());
  EXPECT_TRUE(fs::is_empty(program));

  fs::remove_all(program, ignored);
  fs::remove_all(user.parent_path(), ignored);
}

TEST(WindowsReportFoldersTest, ProgramOutsideTheSystemFoldersWritesBesideItself) {
  EXPECT_EQ(ReportFoldersFor("E:\\Газеты\\Калькулятор", "C:\\users\\anna\\AppData\\Local\\Калькулятор").candidates,
            (std::vector<std::string>{"E:\\Газеты\\Калькулятор", "C:\\users\\anna\\AppData\\Local\\Калькулятор"}));
}

}  // namespace
}  // namespace report
