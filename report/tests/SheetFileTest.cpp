// The sheet's save in real folders: links named "1.htm", leftovers of a killed
// writer, two writers at once. File systems without unnamed temporaries (and
// without hard links, as FAT) are stood in for by a shim preloaded into a
// child writer, which makes O_TMPFILE (and linkat) fail there.
#include "report/SheetFile.h"
#include "report/SheetThreads.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/sysmacros.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report/SheetFileNames.h"
#include "report/tests/SheetFileChildProcess.h"
#include "report/tests/TestFiles.h"

extern char** environ;

namespace report {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::Entries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Basename(const std::string& path) { return fs::path(path).filename().string(); }


// How a sheet is saved: by this process (unnamed temporaries on this file
// system), or by a child on a file system it sees without them.
struct Saver {
  const char* name;
  const char* preload;  // nullptr: no shim
  bool inProcess;
  nlink_t sheetLinks;  // the handed name is a second link, or a copy
};

constexpr Saver kSavers[] = {
    {"UnnamedTemporary", nullptr, true, 2},
    {"NamedTemporary", NO_UNNAMED_FILES_SHIM, false, 2},
    {"NoHardLinks", NO_HARD_LINKS_SHIM, false, 1},
};

// Saves `count` copies of `byte` as "1.htm" in the folder; the handed path, or
// a text starting with "error".
std::string Save(const Saver& saver, const std::string& folder, char byte, std::size_t count) {
  JobThread disk;  // outlives the files made here
  if (saver.inProcess) {
    auto file = SheetFile::Create(disk, folder, "1.htm");
    if (!file) return "error " + file.error().reason;
    if (!file->Write(std::string(count, byte))) return "error writing";
    auto handed = file->Commit();
    if (!handed) return "error " + handed.error().reason;
    return handed->path();
  }
  Child child({"write", folder, std::string(1, byte), std::to_string(count)}, saver.preload);
  if (!child.started()) return "error: no child";
  child.Send("go\n");
  const std::string line = child.ReadLine();
  child.Wait();
  return line;
}

// What stands at "1.htm" before the save, beside a victim's file in a folder
// of its own.
struct Before {
  const char* name;
  std::function<void(const TempFolder& folder, const TempFolder& victims)> make;
};

const std::string kVictim = "notes of another user\n";
const std::string kNewSheet(3000, 's');

const Before kBefores[] = {
    {"Nothing", [](const TempFolder&, const TempFolder&) {}},
    {"EarlierSheet", [](const TempFolder& folder, const TempFolder&) { WriteBytes(folder / "1.htm", "earlier"); }},
    {"LinkToVictim",
     [](const TempFolder& folder, const TempFolder& victims) {
       ASSERT_EQ(symlink((victims / "notes.txt").c_str(), (folder / "1.htm").c_str()), 0);
     }},
    {"DanglingLink",
     [](const TempFolder& folder, const TempFolder& victims) {
       ASSERT_EQ(symlink((victims / "missing.txt").c_str(), (folder / "1.htm").c_str()), 0);
     }},
    // Held open over the replacing, the earlier entry must not block the save.
    {"Fifo", [](const TempFolder& folder, const TempFolder&) { ASSERT_EQ(mkfifo((folder / "1.htm").c_str(), 0600), 0); }},
    {"LinkLoop",
     [](const TempFolder& folder, const TempFolder&) {
       ASSERT_EQ(symlink("loop", (folder / "1.htm").c_str()), 0);
       ASSERT_EQ(symlink("1.htm", (folder / "loop").c_str()), 0);
     }},
};

class SheetReplacesTheEntryTest : public ::testing::TestWithParam<std::tuple<Saver, Before>> {};

TEST_P(SheetReplacesTheEntryTest, NameBecomesTheRegularSheetAndNothingElseChanges) {
  const auto& [saver, before] = GetParam();
  TempFolder folder, victims;
  ASSERT_TRUE(folder.valid());
  WriteBytes(victims / "notes.txt", kVictim);
  ASSERT_EQ(chmod((victims / "notes.txt").c_str(), 0600), 0);
  before.make(folder, victims);
  std::set<std::string> others = Entries(folder.path());
  others.erase("1.htm");

  const std::string handed = Save(saver, folder.path(), 's', kNewSheet.size());
  ASSERT_FALSE(handed.starts_with("error")) << handed;

  EXPECT_TRUE(IsRegularFile(folder / "1.htm"));
  EXPECT_EQ(ReadBytes(folder / "1.htm"), kNewSheet);
  struct stat sheet {};
  ASSERT_EQ(lstat((folder / "1.htm").c_str(), &sheet), 0);
  EXPECT_EQ(sheet.st_nlink, saver.sheetLinks);
  EXPECT_EQ(ReadBytes(handed), kNewSheet);
  EXPECT_EQ(fs::path(handed).parent_path(), fs::path(folder.path()));
  EXPECT_TRUE(IsSaveLeftoverName(Basename(handed), "1.htm")) << handed;
  EXPECT_EQ(ReadBytes(victims / "notes.txt"), kVictim);
  EXPECT_EQ(Entries(victims.path()), std::set<std::string>{"notes.txt"});  // the dangling target is not made
  std::set<std::string> expected = others;
  expected.insert({"1.htm", Basename(handed)});
  EXPECT_EQ(Entries(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Saves, SheetReplacesTheEntryTest,
                         ::testing::Combine(::testing::ValuesIn(kSavers), ::testing::ValuesIn(kBefores)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(SheetFileTest, FolderNamedLikeTheSheetIsLeftAlone) {
  JobThread disk;  // outlives the files made here
  TempFolder folder;
  ASSERT_EQ(mkdir((folder / "1.htm").c_str(), 0755), 0);
  WriteBytes(folder / "1.htm/inside", "kept");
  auto file = SheetFile::Create(disk, folder.path(), "1.htm");
  ASSERT_FALSE(file.has_value());
  EXPECT_EQ(file.error().problem, SheetFileProblem::NameIsFolder);
  EXPECT_EQ(file.error().folder, folder.path());
  EXPECT_EQ(ReadBytes(folder / "1.htm/inside"), "kept");
  EXPECT_EQ(Entries(folder.path()), std::set<std::string>{"1.htm"});
}

TEST(SheetFileTest, MissingFolderIsNamedInTheError) {
  JobThread disk;  // outlives the files made here
  TempFolder folder;
  auto file = SheetFile::Create(disk, folder / "gone", "1.htm");
  ASSERT_FALSE(file.has_value());
  EXPECT_EQ(file.error().problem, SheetFileProblem::FolderUnusable);
  EXPECT_EQ(file.error().folder, folder / "gone");
  EXPECT_FALSE(file.error().reason.empty());
}

// The folder as it is named. A link in the folder's own place is refused
// however its name ends; a folder reached through a linked parent takes the
// sheet and is handed to the browser by the name it was given. The temporary
// folder holds "real/sub" and the links "L" to "real/sub" and "P" to "real".
struct FolderNameCase {
  const char* name;
  const char* given;   // below the temporary folder
  const char* handed;  // the folder handed to the browser; nullptr: refused
};

class FolderNameTest : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(FolderNameTest, ALinkInTheFolderPlaceIsRefusedAndALinkedParentKeepsTheGivenName) {
  JobThread disk;  // outlives the files made here
  TempFolder top;
  ASSERT_TRUE(fs::create_directories(top / "real/sub"));
  ASSERT_EQ(symlink("real/sub", (top / "L").c_str()), 0);
  ASSERT_EQ(symlink("real", (top / "P").c_str()), 0);
  const std::string given = top / GetParam().given;
  auto file = SheetFile::Create(disk, given, "1.htm");
  if (GetParam().handed == nullptr) {
    ASSERT_FALSE(file.has_value());
    EXPECT_EQ(file.error().problem, SheetFileProblem::FolderUnusable);
    EXPECT_EQ(file.error().folder, given);
    EXPECT_TRUE(Entries(top / "real/sub").empty());
    return;
  }
  ASSERT_TRUE(file.has_value()) << file.error().reason;
  ASSERT_TRUE(file->Write("sheet"));
  const auto handed = file->Commit();
  ASSERT_TRUE(handed.has_value()) << handed.error().reason;
  const std::string folder = top / GetParam().handed;
  EXPECT_EQ(handed->folder(), folder);
  const std::string handedPrefix = folder + (folder.back() == '/' ? "" : "/") + ".1.htm.";
  EXPECT_EQ(handed->path().rfind(handedPrefix, 0), 0u) << handed->path();
  EXPECT_EQ(ReadBytes(top / "real/sub/1.htm"), "sheet");
}

INSTANTIATE_TEST_SUITE_P(
    Names, FolderNameTest,
    ::testing::Values(FolderNameCase{"ALink", "L", nullptr}, FolderNameCase{"ALinkWithAClosingSeparator", "L/", nullptr},
                      FolderNameCase{"ALinkWithTwoClosingSeparators", "L//", nullptr},
                      FolderNameCase{"ThroughALinkedParent", "P/sub", "P/sub"},
                      FolderNameCase{"ThroughALinkedParentWithAClosingSeparator", "P/sub/", "P/sub/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetFileTest, EarlierSheetStaysUntilTheCommitAndAfterAnAbandonedSave) {
  JobThread disk;  // outlives the files made here
  TempFolder folder;
  WriteBytes(folder / "1.htm", "earlier");
  ASSERT_EQ(chmod((folder / "1.htm").c_str(), 0640), 0);
  {
    auto file = SheetFile::Create(disk, folder.path(), "1.htm");
    ASSERT_TRUE(file.has_value()) << file.error().reason;
    EXPECT_EQ(file->targetPath(), folder / "1.htm");
    ASSERT_TRUE(file->Write("half a sheet"));
    EXPECT_EQ(ReadBytes(folder / "1.htm"), "earlier");
  }
  EXPECT_EQ(ReadBytes(folder / "1.htm"), "earlier");
  EXPECT_EQ(Entries(folder.path()), std::set<std::string>{"1.htm"});

  auto file = SheetFile::Create(disk, folder.path(), "1.htm");
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(file->Write("new"));
  EXPECT_EQ(ReadBytes(folder / "1.htm"), "earlier");
  ASSERT_TRUE(file->Commit().has_value());
  EXPECT_EQ(ReadBytes(folder / "1.htm"), "new");
  struct stat info {};
  ASSERT_EQ(stat((folder / "1.htm").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the user's permissions of the earlier sheet";
}

// A writer killed mid-way on a file system without unnamed temporaries leaves
// its named temporary; it stays while the writer lives and goes with the next
// save after its death. Near-misses of the pattern, links and folders stay.
TEST(SheetFileTest, LeftoversOfAKilledWriterGoWithTheNextSave) {
  JobThread disk;  // outlives the files made here
  TempFolder folder;
  Child writer({"hang", folder.path()}, NO_UNNAMED_FILES_SHIM);
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.ReadLine(), "ready");
  std::set<std::string> leftovers = Entries(folder.path());
  ASSERT_EQ(leftovers.size(), 1u);
  const std::string leftover = *leftovers.begin();
  ASSERT_TRUE(IsSaveLeftoverName(leftover, "1.htm")) << leftover;
  EXPECT_TRUE(leftover.ends_with(".tmp")) << leftover;

  const std::set<std::string> unrelated = {"notes.txt", ".1.htm.backup", ".1.htm.ABCDEFGHIJK.tmp",
                                           ".1.htm.ABCDEFGHIJKL.tmp.bak", "1.htm.ABCDEFGHIJKL.tmp",
                                           ".2.htm.ABCDEFGHIJKL.tmp"};
  for (const std::string& name : unrelated) WriteBytes(folder / name, "unrelated");
  ASSERT_EQ(symlink("notes.txt", (folder / ".1.htm.LINKLINKLINK.tmp").c_str()), 0);
  ASSERT_EQ(mkdir((folder / ".1.htm.FOLDERFOLDER.htm").c_str(), 0755), 0);

  auto first = SheetFile::Create(disk, folder.path(), "1.htm");
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->Write("first"));
  auto firstHanded = first->Commit();
  ASSERT_TRUE(firstHanded.has_value());
  EXPECT_TRUE(fs::exists(folder / leftover)) << "its writer is still running";

  writer.Kill();
  writer.Wait();
  ASSERT_TRUE(Save(kSavers[0], folder.path(), 'x', 10).find("error") == std::string::npos);
  EXPECT_FALSE(fs::exists(folder / leftover));
  EXPECT_TRUE(fs::exists(firstHanded->path())) << "held by this program for its browser";
  for (const std::string& name : unrelated) EXPECT_EQ(ReadBytes(folder / name), "unrelated") << name;
  EXPECT_TRUE(fs::is_symlink(folder / ".1.htm.LINKLINKLINK.tmp"));
  EXPECT_TRUE(fs::is_directory(folder / ".1.htm.FOLDERFOLDER.htm"));

  // Let go, the handed sheets are cleaned by the next save.
  const std::string firstPath = firstHanded->path();
  firstHanded = HandedSheet();
  const std::string last = Save(kSavers[0], folder.path(), 'y', 10);
  EXPECT_FALSE(fs::exists(firstPath));
  std::set<std::string> expected = unrelated;
  expected.insert({"1.htm", Basename(last), ".1.htm.LINKLINKLINK.tmp", ".1.htm.FOLDERFOLDER.htm"});
  EXPECT_EQ(Entries(folder.path()), expected);
}

class TwoWritersTest : public ::testing::TestWithParam<Saver> {};

// Two programs save different sheets into one folder at the same moment:
// each one's handed file holds its own sheet, read after both saves finished
// while both programs still hold them for their browsers, and "1.htm" holds
// one of them whole. (A program that has ended holds nothing: the other's
// next save may remove its handed file.)
TEST_P(TwoWritersTest, EachHandedFileHoldsItsOwnSheet) {
  constexpr std::size_t kBytes = 8 << 20;
  constexpr int kRounds = 3;
  TempFolder folder;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Child a({"write", folder.path(), "a", std::to_string(kBytes)}, GetParam().preload);
    Child b({"write", folder.path(), "b", std::to_string(kBytes)}, GetParam().preload);
    ASSERT_TRUE(a.started() && b.started());
    a.Send("go\n");
    b.Send("go\n");
    const std::string handedA = a.ReadLine();
    const std::string handedB = b.ReadLine();
    ASSERT_FALSE(handedA.starts_with("error") || handedA.empty()) << handedA;
    ASSERT_FALSE(handedB.starts_with("error") || handedB.empty()) << handedB;
    EXPECT_NE(handedA, handedB);
    EXPECT_TRUE(ReadBytes(handedA) == std::string(kBytes, 'a'));
    EXPECT_TRUE(ReadBytes(handedB) == std::string(kBytes, 'b'));
    const std::string sheet = ReadBytes(folder / "1.htm");
    EXPECT_TRUE(sheet == std::string(kBytes, 'a') || sheet == std::string(kBytes, 'b'));
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, TwoWritersTest, ::testing::ValuesIn(kSavers),
                         [](const auto& info) { return std::string(info.param.name); });

// A save given up while the disk is still syncing it ends at once: the
// earlier sheet stays, the dropped file leaves no name, and the next save in
// the folder, made while the old sync may still run, goes through.
class GivenUpSyncTest : public ::testing::TestWithParam<Saver> {};

TEST_P(GivenUpSyncTest, EndsAtOnceAndTheNextSaveGoesThrough) {
  TempFolder folder;
  WriteBytes(folder / "1.htm", "earlier");
  const std::string gate = folder / "gate";
  WriteBytes(gate, "");
  const std::string preload = std::string(SLOW_SYNC_SHIM) + (GetParam().preload ? std::string(":") + GetParam().preload : "");
  // The child's environment, copied from this one, names the gate for the shim.
  setenv("SLOW_SYNC_GATE", gate.c_str(), 1);
  Child child({"give-up", folder.path(), gate}, preload);
  unsetenv("SLOW_SYNC_GATE");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.ReadLine(), "gave up while syncing");
  EXPECT_EQ(ReadBytes(folder / "1.htm"), "earlier");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"1.htm", "gate", "gate.entered"}));
  ASSERT_EQ(unlink(gate.c_str()), 0);
  child.Send("go\n");
  const std::string handed = child.ReadLine();
  EXPECT_EQ(child.Wait(), 0);
  ASSERT_FALSE(handed.starts_with("error") || handed.empty()) << handed;
  EXPECT_EQ(ReadBytes(folder / "1.htm"), "again");
  EXPECT_EQ(ReadBytes(handed), "again");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"1.htm", Basename(handed), "gate.entered"}));
}

INSTANTIATE_TEST_SUITE_P(Saves, GivenUpSyncTest, ::testing::ValuesIn(kSavers),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands under a name the save looks at when it is no regular file. An
// open can have side effects on a device or a FIFO (it wakes the FIFO's
// writer), so the save looks without opening and leaves such files alone.
struct SpecialEntry {
  const char* name;
  const char* entry;
  bool device;  // a character device (the numbers of /dev/null), else a FIFO
};

constexpr SpecialEntry kSpecialEntries[] = {
    {"FifoAsTheSheet", "1.htm", false},
    {"FifoAsATemporary", ".1.htm.ABCDEFGHIJKL.tmp", false},
    {"FifoAsAHandedSheet", ".1.htm.ABCDEFGHIJKL.htm", false},
    {"DeviceAsTheSheet", "1.htm", true},
    {"DeviceAsATemporary", ".1.htm.ABCDEFGHIJKL.tmp", true},
};

class SpecialEntryTest : public ::testing::TestWithParam<SpecialEntry> {};

TEST_P(SpecialEntryTest, IsNeverOpened) {
  const SpecialEntry& special = GetParam();
  if (special.device && geteuid() != 0) GTEST_SKIP() << "only root makes a device node";
  TempFolder folder;
  const std::string path = folder / special.entry;
  ASSERT_EQ(special.device ? mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) : mkfifo(path.c_str(), 0666), 0)
      << std::strerror(errno);
  // Every open in the folder, by anyone, is an event with the name opened.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_OPEN), 0);

  const std::string handed = Save(kSavers[0], folder.path(), 's', 100);
  ASSERT_FALSE(handed.starts_with("error")) << handed;

  std::vector<std::string> opened;
  alignas(inotify_event) char events[64 * 1024];
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) opened.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_TRUE(std::find(opened.begin(), opened.end(), special.entry) == opened.end()) << special.entry;
}

INSTANTIATE_TEST_SUITE_P(Entries, SpecialEntryTest, ::testing::ValuesIn(kSpecialEntries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
