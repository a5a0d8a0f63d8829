// The sheet's save on Windows, in a real folder whose name is Cyrillic, so
// every path goes through the conversion to wide characters. Expectations
// are checked with std::filesystem and plain Win32 calls, never with the
// save's own helpers.
#include "report/SheetFile.h"
#include "report/SheetThreads.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report/tests/TestFiles.h"

namespace report {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSheet = "1.htm";
constexpr const char* kEarlier = "<HTML>the earlier sheet</HTML>\r\n";
constexpr const char* kVictim = "notes of another user\r\n";
// Random parts of the save's names are twelve letters or digits.
constexpr const char* kTemporaryLeftover = ".1.htm.Ab3dE6gH9jK2.tmp";
constexpr const char* kHandedLeftover = ".1.htm.Zz0Yy1Xx2Ww3.htm";

using testing::Bytes;
using testing::FromUtf8;
using testing::PutBytes;
using testing::ToUtf8;

std::string LastErrorText() { return "Win32 error " + std::to_string(GetLastError()); }

// How many names the file has; 0 when it can't be opened.
DWORD LinkCount(const fs::path& path) {
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return known ? info.nNumberOfLinks : 0;
}

// A file kept open the way a viewer or an editor keeps it: reading, and no
// one may delete or rename it meanwhile.
class HeldOpen {
 public:
  explicit HeldOpen(const fs::path& path, DWORD share = FILE_SHARE_READ)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  ~HeldOpen() {
    if (held()) CloseHandle(handle_);
  }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Under Wine, runs the shell command `script` on the host, in `folder`, and
// waits for its end; false where this is no Wine or the command failed.
bool RunOnHost(const fs::path& folder, const std::wstring& script) {
  if (GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name") == nullptr) return false;
  constexpr const wchar_t* kDone = L".host-command-done";
  std::wstring command = L"Z:\\bin\\sh -c \"" + script + L" && : > " + kDone + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine does not wait for a host process: its end is seen by the file it
  // leaves.
  const fs::path done = folder / kDone;
  for (int wait = 0; wait < 1000 && !fs::exists(done); ++wait) Sleep(10);
  std::error_code ignored;
  return fs::remove(done, ignored);
}

class WindowsSheetFileTest : public ::testing::Test {
 protected:
  mutable JobThread disk;  // outlives the files made here; the first member, so it ends last
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / fs::path(u8"Расчёт стоимости №1") /
              (std::string(test->name()) + "-" + std::to_string(GetCurrentProcessId()));
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    ASSERT_TRUE(fs::create_directories(folder_)) << ToUtf8(folder_);
  }
  void TearDown() override {
    disk.Post([] {}).wait();  // nothing of the saves is open while the folder goes
    // Wine removes no host link to a folder, and the folder's removal would
    // go round it for ever.
    for (const std::string& name : hostLinks_) RunOnHost(folder_, L"rm -f '" + FromUtf8(name).wstring() + L"'");
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Under Wine, a symbolic link made by the host, as a user of the Linux
  // desktop beside the Windows program makes it: `name` in the test's folder,
  // pointing to `target` (both relative, no quotes). Wine 8.0 shows a host's
  // link to a folder as a reparse point and one to a file as the file.
  bool MakeHostLink(const std::string& target, const std::string& name) {
    if (!RunOnHost(folder_, L"ln -s '" + FromUtf8(target).wstring() + L"' '" + FromUtf8(name).wstring() + L"'")) {
      return false;
    }
    hostLinks_.push_back(name);
    return true;
  }

  // A symbolic link `name` in the test's folder to `target` there, made by
  // Windows where it can (developer mode or the privilege; Wine 8.0 says it
  // made one and makes none), else by Wine's host.
  bool MakeLink(const std::string& target, const std::string& name, DWORD flags = 0) {
    const fs::path link = Entry(name);
    const BOOL made = CreateSymbolicLinkW(link.c_str(), Entry(target).c_str(),
                                          flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    return MakeHostLink(target, name);
  }

  std::string Folder() const { return ToUtf8(folder_); }
  fs::path Entry(const std::string& name) const { return folder_ / FromUtf8(name); }
  // The folder once the disk thread has done what the saves left it.
  std::set<std::string> Entries() const {
    disk.Post([] {}).wait();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(ToUtf8(entry.path().filename()));
    return names;
  }

  // A whole save of `bytes`, written in pieces as the report writer does.
  cost::Result<HandedSheet, SheetFileError> Save(const std::string& bytes) const {
    auto file = SheetFile::Create(disk, Folder(), kSheet);
    if (!file) return cost::Fail(file.error());
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
      const auto written = file->Write(std::string_view(bytes).substr(at, 1000));
      if (!written) return cost::Fail(written.error());
    }
    return file->Commit();
  }

  fs::path folder_;
  std::vector<std::string> hostLinks_;  // relative to the folder
};

TEST_F(WindowsSheetFileTest, GoldenSheetIsSavedByteForByteUnderACyrillicFolder) {
  const std::string golden = testing::DefaultReportFixture();
  ASSERT_GT(golden.size(), 1000u);
  PutBytes(Entry(kSheet), kEarlier);

  const auto handed = Save(golden);
  ASSERT_TRUE(handed) << handed.error().reason;

  EXPECT_EQ(Bytes(Entry(kSheet)), golden);
  const fs::path handedPath = FromUtf8(handed->path());
  EXPECT_EQ(handedPath.parent_path(), folder_);
  EXPECT_EQ(Bytes(handedPath), golden);
  // A copy of its own, hidden as Explorer hides a program's own files, and
  // nothing else beside the sheet.
  EXPECT_EQ(LinkCount(Entry(kSheet)), 1u);
  EXPECT_NE(GetFileAttributesW(handedPath.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(GetFileAttributesW(Entry(kSheet).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Entries(), (std::set<std::string>{kSheet, ToUtf8(handedPath.filename())}));
}

// A handed sheet stays while it is held, however many saves follow; let go,
// it is gone after the next save, young as it is.
TEST_F(WindowsSheetFileTest, AHandedSheetGoesWithTheNextSaveOnceLetGo) {
  auto handed = Save("first\r\n");
  ASSERT_TRUE(handed) << handed.error().reason;
  const fs::path first = FromUtf8(handed->path());
  auto later = Save("second\r\n");
  ASSERT_TRUE(later) << later.error().reason;
  EXPECT_EQ(Bytes(first), "first\r\n") << "a held handed sheet was removed";

  *handed = HandedSheet();
  const std::string laterName = ToUtf8(FromUtf8(later->path()).filename());
  const auto last = Save("third\r\n");
  ASSERT_TRUE(last) << last.error().reason;
  const std::string lastName = ToUtf8(FromUtf8(last->path()).filename());
  EXPECT_EQ(Entries(), (std::set<std::string>{kSheet, laterName, lastName}));
  EXPECT_EQ(Bytes(FromUtf8(later->path())), "second\r\n");
}

// A browser that keeps the handed sheet open, sharing reading only, stops no
// later save, and its sheet stays while it reads; "1.htm" is the newest.
TEST_F(WindowsSheetFileTest, ABrowserHoldingTheHandedSheetStopsNoLaterSave) {
  auto handed = Save("first\r\n");
  ASSERT_TRUE(handed) << handed.error().reason;
  const fs::path first = FromUtf8(handed->path());
  const HeldOpen browser(first);
  ASSERT_TRUE(browser.held()) << LastErrorText();
  *handed = HandedSheet();

  for (const char* bytes : {"second\r\n", "third\r\n"}) {
    const auto later = Save(bytes);
    ASSERT_TRUE(later) << bytes << later.error().reason;
    EXPECT_EQ(Bytes(Entry(kSheet)), bytes);
    EXPECT_EQ(Bytes(FromUtf8(later->path())), bytes);
  }
  EXPECT_EQ(Bytes(first), "first\r\n");
}

// A folder named with a closing separator is the folder itself.
TEST_F(WindowsSheetFileTest, AFolderNamedWithAClosingBackslashTakesTheSheet) {
  const auto handed = [&] {
    auto file = SheetFile::Create(disk, Folder() + "\\", kSheet);
    if (!file) return cost::Result<HandedSheet, SheetFileError>(cost::Fail(file.error()));
    if (auto written = file->Write("<HTML>the new sheet</HTML>\r\n"); !written) return cost::Result<HandedSheet, SheetFileError>(cost::Fail(written.error()));
    return file->Commit();
  }();
  ASSERT_TRUE(handed) << handed.error().reason;
  EXPECT_EQ(Bytes(Entry(kSheet)), "<HTML>the new sheet</HTML>\r\n");
}

TEST_F(WindowsSheetFileTest, TargetPathUsesBackslashes) {
  auto file = SheetFile::Create(disk, Folder(), kSheet);
  ASSERT_TRUE(file) << file.error().reason;
  EXPECT_EQ(file->targetPath(), Folder() + "\\1.htm");
}

TEST_F(WindowsSheetFileTest, EarlierSheetStaysReadableUntilTheCommit) {
  PutBytes(Entry(kSheet), kEarlier);
  auto file = SheetFile::Create(disk, Folder(), kSheet);
  ASSERT_TRUE(file) << file.error().reason;
  ASSERT_TRUE(file->Write("<HTML>the new sheet</HTML>\r\n"));
  EXPECT_EQ(Bytes(Entry(kSheet)), kEarlier);

  const auto handed = file->Commit();
  ASSERT_TRUE(handed) << handed.error().reason;
  EXPECT_EQ(Bytes(Entry(kSheet)), "<HTML>the new sheet</HTML>\r\n");
}

TEST_F(WindowsSheetFileTest, AbandonedSaveLeavesTheFolderAsItWas) {
  PutBytes(Entry(kSheet), kEarlier);
  {
    auto file = SheetFile::Create(disk, Folder(), kSheet);
    ASSERT_TRUE(file) << file.error().reason;
    ASSERT_TRUE(file->Write("<HTML>never finished"));
  }
  EXPECT_EQ(Bytes(Entry(kSheet)), kEarlier);
  EXPECT_EQ(Entries(), std::set<std::string>{kSheet});
}

// A viewer that holds the earlier sheet open without delete sharing makes the
// replace fail: the save is refused as the sheet being open elsewhere, the
// sheet it holds stays as it was and neither the temporary nor the handed
// name is left behind.
TEST_F(WindowsSheetFileTest, SheetHeldOpenRefusesTheReplaceAndKeepsTheEarlierSheet) {
  PutBytes(Entry(kSheet), kEarlier);
  const HeldOpen viewer(Entry(kSheet));
  ASSERT_TRUE(viewer.held()) << LastErrorText();

  const auto handed = Save("<HTML>the new sheet</HTML>\r\n");
  ASSERT_FALSE(handed);
  EXPECT_EQ(handed.error().problem, SheetFileProblem::ReplaceFailed);
  EXPECT_EQ(handed.error().cause, WriteTrouble::SheetInUse);
  EXPECT_EQ(handed.error().folder, Folder());
  EXPECT_FALSE(handed.error().reason.empty());
  EXPECT_EQ(Bytes(Entry(kSheet)), kEarlier);
  EXPECT_EQ(Entries(), std::set<std::string>{kSheet});
}

TEST_F(WindowsSheetFileTest, FolderNamedLikeTheSheetIsRefusedAndLeftAlone) {
  ASSERT_TRUE(fs::create_directory(Entry(kSheet)));
  PutBytes(Entry(kSheet) / "inside.txt", kVictim);

  const auto file = SheetFile::Create(disk, Folder(), kSheet);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().problem, SheetFileProblem::NameIsFolder);
  EXPECT_TRUE(fs::is_directory(Entry(kSheet)));
  EXPECT_EQ(Bytes(Entry(kSheet) / "inside.txt"), kVictim);
  EXPECT_EQ(Entries(), std::set<std::string>{kSheet});
}

struct UnusableFolder {
  const char* label;
  const char* name;  // inside the test's folder
  bool isFile;       // a regular file of that name is put there first
};

// Names the case in ctest and in failure messages.
std::ostream& operator<<(std::ostream& out, const UnusableFolder& c) { return out << c.label; }

class UnusableFolderTest : public WindowsSheetFileTest, public ::testing::WithParamInterface<UnusableFolder> {};

const UnusableFolder kUnusableFolders[] = {
    {"Missing", "нет такой папки", false},
    {"RegularFile", "обычный файл", true},
    {"BrokenUtf8", "\xC3\x28", false},
};

TEST_P(UnusableFolderTest, IsNamedInTheErrorAndNothingIsWritten) {
  if (GetParam().isFile) PutBytes(Entry(GetParam().name), kVictim);
  const std::string folder = Folder() + "\\" + GetParam().name;
  const std::set<std::string> before = Entries();

  const auto file = SheetFile::Create(disk, folder, kSheet);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().problem, SheetFileProblem::FolderUnusable);
  EXPECT_EQ(file.error().folder, folder);
  EXPECT_FALSE(file.error().reason.empty());
  EXPECT_EQ(Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolderTest, ::testing::ValuesIn(kUnusableFolders),
                         [](const auto& info) { return std::string(info.param.label); });

// A hard link named "1.htm" shares its data with another user's file; the
// save must replace the name, not write into the shared data.
TEST_F(WindowsSheetFileTest, HardLinkNamedLikeTheSheetIsReplacedAndItsOtherNameKept) {
  PutBytes(Entry("notes.txt"), kVictim);
  ASSERT_TRUE(CreateHardLinkW(Entry(kSheet).c_str(), Entry("notes.txt").c_str(), nullptr)) << LastErrorText();

  const auto handed = Save("<HTML>the new sheet</HTML>\r\n");
  ASSERT_TRUE(handed) << handed.error().reason;
  EXPECT_EQ(Bytes(Entry("notes.txt")), kVictim);
  EXPECT_EQ(Bytes(Entry(kSheet)), "<HTML>the new sheet</HTML>\r\n");
}

struct SymbolicLinkCase {
  const char* label;
  const char* target;  // relative to the folder
  DWORD flags;
  bool refused;  // a link to a folder counts as a folder
};

// Names the case in ctest and in failure messages.
std::ostream& operator<<(std::ostream& out, const SymbolicLinkCase& c) { return out << c.label; }

class SymbolicLinkTest : public WindowsSheetFileTest, public ::testing::WithParamInterface<SymbolicLinkCase> {};

const SymbolicLinkCase kSymbolicLinks[] = {
    {"ToAnotherUsersFile", "notes.txt", 0, false},
    {"Dangling", "gone.txt", 0, false},
    {"ToAFolder", "subfolder", SYMBOLIC_LINK_FLAG_DIRECTORY, true},
};

TEST_P(SymbolicLinkTest, IsReplacedNeverFollowed) {
  PutBytes(Entry("notes.txt"), kVictim);
  ASSERT_TRUE(fs::create_directory(Entry("subfolder")));
  if (!MakeLink(GetParam().target, kSheet, GetParam().flags)) {
    GTEST_SKIP() << "no symbolic link could be made here: Windows needs developer mode or the symbolic-link privilege";
  }

  const auto handed = Save("<HTML>the new sheet</HTML>\r\n");
  EXPECT_EQ(Bytes(Entry("notes.txt")), kVictim);
  EXPECT_TRUE(fs::is_empty(Entry("subfolder")));
  EXPECT_FALSE(fs::exists(Entry("gone.txt")));
  if (GetParam().refused) {
    ASSERT_FALSE(handed);
    EXPECT_EQ(handed.error().problem, SheetFileProblem::NameIsFolder);
    EXPECT_NE(GetFileAttributesW(Entry(kSheet).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  } else {
    ASSERT_TRUE(handed) << handed.error().reason;
    EXPECT_FALSE(fs::is_symlink(Entry(kSheet)));
    EXPECT_EQ(Bytes(Entry(kSheet)), "<HTML>the new sheet</HTML>\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Links, SymbolicLinkTest, ::testing::ValuesIn(kSymbolicLinks),
                         [](const auto& info) { return std::string(info.param.label); });

// Leftovers of the save's two patterns go as soon as nobody has them open,
// young or old, such as those of a save that was killed; everything else
// stays, however old.
TEST_F(WindowsSheetFileTest, OnlyUnheldLeftoversAreRemovedByTheNextSave) {
  struct Planted {
    std::string name;
    bool held;
    bool removed;
    DWORD share = FILE_SHARE_READ;  // of the holder
  };
  const std::vector<Planted> planted = {
      {kTemporaryLeftover, false, true},                // a killed writer's, just written
      {kHandedLeftover, false, true},                   // let go
      {".1.htm.Mm1Nn2Oo3Pp4.tmp", true, false},         // its writer still has it open
      {".1.htm.Gg5Ff6Ee7Dd8.htm", true, false},         // a browser still reads it
      {".1.htm.Rr4Ss5Tt6Uu7.htm", true, false,          // one that lets others remove what it reads
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {".1.htm.short.tmp", false, false},
      {".2.htm.Ab3dE6gH9jK2.tmp", false, false},
      {"1.htm.Ab3dE6gH9jK2.tmp", false, false},
      {".1.htm.Ab3dE6gH9jK2.tmp.txt", false, false},
      {"заметки.txt", false, false},
  };
  std::vector<std::unique_ptr<HeldOpen>> holders;
  for (const Planted& p : planted) {
    PutBytes(Entry(p.name), kVictim);
    if (p.held) holders.push_back(std::make_unique<HeldOpen>(Entry(p.name), p.share));
  }

  const auto file = SheetFile::Create(disk, Folder(), kSheet);
  ASSERT_TRUE(file) << file.error().reason;

  for (const Planted& p : planted) EXPECT_EQ(fs::exists(Entry(p.name)), !p.removed) << p.name;
}

// A leftover's blocks are freed before it goes, a step at a time: a large one
// goes whole, and one that is a second name of another file only loses its
// name, the other keeps every byte.
TEST_F(WindowsSheetFileTest, LeftoversAreFreedWholeButNeverThroughAnotherName) {
  constexpr std::size_t kLarge = 9 * 1024 * 1024 + 123;  // two whole steps and a part
  PutBytes(Entry(kHandedLeftover), std::string(kLarge, 'x'));
  const std::string notes(kLarge, 'n');
  PutBytes(Entry("notes.txt"), notes);
  ASSERT_TRUE(CreateHardLinkW(Entry(kTemporaryLeftover).c_str(), Entry("notes.txt").c_str(), nullptr))
      << LastErrorText();

  const auto handed = Save("<HTML>the new sheet</HTML>\r\n");
  ASSERT_TRUE(handed) << handed.error().reason;
  const std::string handedName = ToUtf8(FromUtf8(handed->path()).filename());
  EXPECT_EQ(Entries(), (std::set<std::string>{kSheet, handedName, "notes.txt"}));
  EXPECT_TRUE(Bytes(Entry("notes.txt")) == notes) << "the other name lost bytes";
  EXPECT_EQ(LinkCount(Entry("notes.txt")), 1u);
}

// A link named like a leftover is never removed through: what it points to
// stays, whoever holds it.
TEST_F(WindowsSheetFileTest, ALinkNamedLikeALeftoverLeavesWhatItPointsTo) {
  PutBytes(Entry("notes.txt"), kVictim);
  if (!MakeLink("notes.txt", kTemporaryLeftover)) GTEST_SKIP() << "no symbolic link here";

  const auto handed = Save("<HTML>the new sheet</HTML>\r\n");
  ASSERT_TRUE(handed) << handed.error().reason;
  EXPECT_EQ(Bytes(Entry("notes.txt")), kVictim);
}

// A link in the folder's place refuses the save; a folder reached through a
// linked parent is judged where it lies, so a link leads no save into a
// closed folder.
TEST_F(WindowsSheetFileTest, LinksToFoldersLeadNoSaveAstray) {
  ASSERT_TRUE(fs::create_directories(Entry("closed") / "sub"));
  if (!MakeLink("closed", "L", SYMBOLIC_LINK_FLAG_DIRECTORY)) GTEST_SKIP() << "no symbolic link here";

  const auto inLinksPlace = SheetFile::Create(disk, ToUtf8(Entry("L")), kSheet);
  ASSERT_FALSE(inLinksPlace);
  EXPECT_EQ(inLinksPlace.error().problem, SheetFileProblem::FolderUnusable);

  const std::vector<ClosedFolder> closed = {{ToUtf8(Entry("closed")), true}};
  const auto throughParent = SheetFile::Create(disk, ToUtf8(Entry("L") / "sub"), kSheet, closed);
  ASSERT_FALSE(throughParent);
  EXPECT_EQ(throughParent.error().problem, SheetFileProblem::InClosedFolder) << throughParent.error().reason;
  // Closed to nothing, the same folder takes the sheet.
  EXPECT_TRUE(SheetFile::Create(disk, ToUtf8(Entry("L") / "sub"), kSheet));
  EXPECT_TRUE(fs::is_empty(Entry("closed") / "sub"));
}

TEST_F(WindowsSheetFileTest, TwoSavesEachHandOutTheirOwnSheet) {
  auto first = SheetFile::Create(disk, Folder(), kSheet);
  auto second = SheetFile::Create(disk, Folder(), kSheet);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(first->Write("first\r\n"));
  ASSERT_TRUE(second->Write("second\r\n"));

  const auto firstHanded = first->Commit();
  const auto secondHanded = second->Commit();
  ASSERT_TRUE(firstHanded && secondHanded);
  EXPECT_NE(firstHanded->path(), secondHanded->path());
  EXPECT_EQ(Bytes(FromUtf8(firstHanded->path())), "first\r\n");
  EXPECT_EQ(Bytes(FromUtf8(secondHanded->path())), "second\r\n");
  EXPECT_EQ(Bytes(Entry(kSheet)), "second\r\n");
}

}  // namespace
}  // namespace report
