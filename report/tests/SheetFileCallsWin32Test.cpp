// The Windows save's answer to each system error it can meet, made by
// stand-ins for its calls in a real folder: what broke, what the error says
// of the disk, and that the earlier sheet and the folder are as they were.
// The flags of the replace, and the earlier sheet held over it.
#include "report/SheetFile.h"
#include "report/SheetFileWin32Calls.h"
#include "report/SheetThreads.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "report/tests/TestFiles.h"

namespace report {
namespace {

namespace fs = std::filesystem;

using testing::Bytes;
using testing::PutBytes;
using testing::ToUtf8;

constexpr const char* kEarlier = "<HTML>the earlier sheet</HTML>\r\n";
constexpr const char* kNew = "<HTML>the new sheet</HTML>\r\n";

enum class Call { Create, Write, Flush, Move };

// What the stand-ins do in the running test: the `failingCall`-th call (from
// 1) of `failing` and every later one fails with `error`.
struct Script {
  Call failing = Call::Create;
  int failingCall = 0;  // 0: none fails
  DWORD error = ERROR_SUCCESS;
  int calls[4] = {};
  std::vector<DWORD> moveFlags;
  std::vector<DWORD> earlierNamesAtMove;  // how many names the earlier "1.htm" had at each replace
  std::wstring sheet;
  bool linkSpare = false;  // the replace gives the spare of the earlier sheet another name, "kept.txt"
};
Script script;

bool Fails(Call call) {
  const int made = ++script.calls[static_cast<int>(call)];
  if (script.failing != call || script.failingCall == 0 || made < script.failingCall) return false;
  SetLastError(script.error);
  return true;
}

HANDLE WINAPI CreateStandIn(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                            DWORD flags, HANDLE model) {
  if (Fails(Call::Create)) return INVALID_HANDLE_VALUE;
  return CreateFileW(name, access, share, security, disposition, flags, model);
}

BOOL WINAPI WriteStandIn(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (Fails(Call::Write)) return FALSE;
  return WriteFile(file, bytes, size, written, overlapped);
}

BOOL WINAPI FlushStandIn(HANDLE file) {
  if (Fails(Call::Flush)) return FALSE;
  return FlushFileBuffers(file);
}

BOOL WINAPI MoveStandIn(LPCWSTR from, LPCWSTR to, DWORD flags) {
  script.moveFlags.push_back(flags);
  const HANDLE earlier = CreateFileW(script.sheet.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  script.earlierNamesAtMove.push_back(GetFileInformationByHandle(earlier, &info) ? info.nNumberOfLinks : 0);
  CloseHandle(earlier);
  if (script.linkSpare) {
    const fs::path folder = fs::path(script.sheet).parent_path();
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::wstring name = entry.path().filename().wstring();
      if (name.starts_with(L".1.htm.") && name.ends_with(L".tmp") && entry.path().wstring() != from) {
        CreateHardLinkW((folder / "kept.txt").c_str(), entry.path().c_str(), nullptr);
      }
    }
  }
  if (Fails(Call::Move)) return FALSE;
  return MoveFileExW(from, to, flags);
}

class SheetFileCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("sheet-calls-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(GetCurrentProcessId()));
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    ASSERT_TRUE(fs::create_directories(folder_));
    PutBytes(folder_ / "1.htm", kEarlier);
    script = Script{};
    script.sheet = (folder_ / "1.htm").wstring();
    saved_ = SheetFileSystemCalls();
    SheetFileSystemCalls() = SheetFileCalls{&CreateStandIn, &WriteStandIn, &FlushStandIn, &MoveStandIn};
  }
  void TearDown() override {
    disk_.Post([] {}).wait();  // nothing of the saves is open while the folder goes
    SheetFileSystemCalls() = saved_;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A save of one write, synced before its commit, as the command saves.
  cost::Result<HandedSheet, SheetFileError> Save() {
    auto file = SheetFile::Create(disk_, ToUtf8(folder_), "1.htm");
    if (!file) return cost::Fail(file.error());
    if (auto written = file->Write(kNew); !written) return cost::Fail(written.error());
    if (auto synced = file->Sync(); !synced) return cost::Fail(synced.error());
    return file->Commit();
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(ToUtf8(entry.path().filename()));
    return names;
  }

  JobThread disk_;
  fs::path folder_;
  SheetFileCalls saved_;
};

struct FailureCase {
  const char* name;
  Call call;
  int failingCall;
  DWORD error;
  SheetFileProblem problem;
  WriteTrouble cause;
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class SystemErrorTest : public SheetFileCallsTest, public ::testing::WithParamInterface<FailureCase> {};

// The first create is the temporary's, the second the handed copy's; the
// first write is the sheet's, the second the copy's; the first flush is the
// sync, the second the commit's.
const FailureCase kFailures[] = {
    {"DiskFullOnWrite", Call::Write, 1, ERROR_DISK_FULL, SheetFileProblem::WriteFailed, WriteTrouble::DiskFull},
    {"HandleDiskFullOnWrite", Call::Write, 1, ERROR_HANDLE_DISK_FULL, SheetFileProblem::WriteFailed,
     WriteTrouble::DiskFull},
    {"WriteProtectOnWrite", Call::Write, 1, ERROR_WRITE_PROTECT, SheetFileProblem::WriteFailed,
     WriteTrouble::Refused},
    {"DeviceErrorOnWrite", Call::Write, 1, ERROR_IO_DEVICE, SheetFileProblem::WriteFailed, WriteTrouble::Other},
    {"DiskFullOnTheHandedCopy", Call::Write, 2, ERROR_DISK_FULL, SheetFileProblem::WriteFailed,
     WriteTrouble::DiskFull},
    {"AccessDeniedOnTheTemporary", Call::Create, 1, ERROR_ACCESS_DENIED, SheetFileProblem::CannotCreate,
     WriteTrouble::Refused},
    {"WriteProtectOnTheHandedCopy", Call::Create, 2, ERROR_WRITE_PROTECT, SheetFileProblem::CannotCreate,
     WriteTrouble::Refused},
    {"DiskFullOnTheSync", Call::Flush, 1, ERROR_DISK_FULL, SheetFileProblem::SyncFailed, WriteTrouble::DiskFull},
    {"DeviceErrorOnTheCommitsSync", Call::Flush, 2, ERROR_IO_DEVICE, SheetFileProblem::SyncFailed,
     WriteTrouble::Other},
    {"AccessDeniedOnTheReplace", Call::Move, 1, ERROR_ACCESS_DENIED, SheetFileProblem::ReplaceFailed,
     WriteTrouble::Refused},
    {"WriteProtectOnTheReplace", Call::Move, 1, ERROR_WRITE_PROTECT, SheetFileProblem::ReplaceFailed,
     WriteTrouble::Refused},
    {"SharingViolationOnTheReplaceOfAnUnheldSheet", Call::Move, 1, ERROR_SHARING_VIOLATION,
     SheetFileProblem::ReplaceFailed, WriteTrouble::Other},
};

TEST_P(SystemErrorTest, IsToldByWhatBrokeAndWhatItSaysOfTheDisk) {
  script.failing = GetParam().call;
  script.failingCall = GetParam().failingCall;
  script.error = GetParam().error;

  const auto handed = Save();
  ASSERT_FALSE(handed);
  EXPECT_EQ(handed.error().problem, GetParam().problem);
  EXPECT_EQ(handed.error().cause, GetParam().cause);
  EXPECT_EQ(handed.error().folder, ToUtf8(folder_));
  EXPECT_FALSE(handed.error().reason.empty());
  EXPECT_EQ(Bytes(folder_ / "1.htm"), kEarlier);
  disk_.Post([] {}).wait();  // what the disk thread drops is gone
  EXPECT_EQ(Entries(), std::set<std::string>{"1.htm"});
}

INSTANTIATE_TEST_SUITE_P(Errors, SystemErrorTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The replace waits for the disk, and the earlier sheet has a spare name
// then, so the replace frees none of its blocks; the disk thread removes the
// spare afterwards.
TEST_F(SheetFileCallsTest, TheReplaceWritesThroughAndLeavesTheFreeingToTheDiskThread) {
  const auto handed = Save();
  ASSERT_TRUE(handed) << handed.error().reason;
  EXPECT_EQ(Bytes(folder_ / "1.htm"), kNew);
  EXPECT_EQ(script.moveFlags, std::vector<DWORD>{MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH});
  EXPECT_EQ(script.earlierNamesAtMove, std::vector<DWORD>{2});
  disk_.Post([] {}).wait();
  EXPECT_EQ(Entries(), (std::set<std::string>{"1.htm", ToUtf8(fs::path(handed->path()).filename())}));
}

// A spare that got another name meanwhile only loses its own: the blocks it
// shares stay.
TEST_F(SheetFileCallsTest, ASpareGivenAnotherNameMeanwhileKeepsItsData) {
  script.linkSpare = true;
  const auto handed = Save();
  ASSERT_TRUE(handed) << handed.error().reason;
  disk_.Post([] {}).wait();
  EXPECT_EQ(Bytes(folder_ / "kept.txt"), kEarlier);
}

struct HeldSheetCase {
  const char* name;
  DWORD error;  // of the replace, while another program holds "1.htm"
  WriteTrouble cause;
  friend void PrintTo(const HeldSheetCase& c, std::ostream* out) { *out << c.name; }
};

class HeldSheetTest : public SheetFileCallsTest, public ::testing::WithParamInterface<HeldSheetCase> {};

// Only a refusal of the replace is blamed on the program that holds the
// sheet; any other error says what it says.
TEST_P(HeldSheetTest, IsBlamedForTheRefusalsOfTheReplaceOnly) {
  const HANDLE viewer = CreateFileW((folder_ / "1.htm").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  script.failing = Call::Move;
  script.failingCall = 1;
  script.error = GetParam().error;
  const auto handed = Save();
  CloseHandle(viewer);
  ASSERT_FALSE(handed);
  EXPECT_EQ(handed.error().problem, SheetFileProblem::ReplaceFailed);
  EXPECT_EQ(handed.error().cause, GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(Errors, HeldSheetTest,
                         ::testing::Values(HeldSheetCase{"AccessDenied", ERROR_ACCESS_DENIED, WriteTrouble::SheetInUse},
                                           HeldSheetCase{"SharingViolation", ERROR_SHARING_VIOLATION,
                                                         WriteTrouble::SheetInUse},
                                           HeldSheetCase{"WriteProtect", ERROR_WRITE_PROTECT, WriteTrouble::Refused},
                                           HeldSheetCase{"DiskFull", ERROR_DISK_FULL, WriteTrouble::DiskFull}),
                         [](const auto& info) { return std::string(info.param.name); });

// The earlier sheet's data shared with another name is never freed: that
// name keeps it whole.
TEST_F(SheetFileCallsTest, AnEarlierSheetSharingItsDataGetsNoSpareAndKeepsItsOtherName) {
  const std::string other(3 * 1024 * 1024, 'n');
  PutBytes(folder_ / "notes.txt", other);
  fs::remove(folder_ / "1.htm");
  ASSERT_TRUE(CreateHardLinkW((folder_ / "1.htm").c_str(), (folder_ / "notes.txt").c_str(), nullptr));

  const auto handed = Save();
  ASSERT_TRUE(handed) << handed.error().reason;
  disk_.Post([] {}).wait();
  EXPECT_EQ(script.earlierNamesAtMove, std::vector<DWORD>{2});
  EXPECT_EQ(Bytes(folder_ / "notes.txt"), other);
}

}  // namespace
}  // namespace report
