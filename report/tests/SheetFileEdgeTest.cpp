// The save at its edges, each made to happen on purpose: things that are not
// regular files under a leftover's name, a folder whose sync fails, a random
// name that is already taken, a file moved onto a leftover's name while the
// remover looks at it, and a link named "1.htm" with a mode of its own.
// Children of the test write the sheet where a shim preloaded into them
// changes what the system does.
#include "report/SheetFile.h"
#include "report/SheetThreads.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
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

constexpr const char* kTemporaryLeftover = ".1.htm.AAAAAAAAAAAA.tmp";
constexpr const char* kHandedLeftover = ".1.htm.BBBBBBBBBBBB.htm";

std::string Basename(const std::string& path) { return fs::path(path).filename().string(); }


// A child's save of `bytes` copies of 'c': the handed path, or a text
// starting with "error".
std::string SaveInChild(const std::string& folder, std::size_t bytes, const std::string& preload,
                        const std::vector<std::string>& variables = {}) {
  Child child({"write", folder, "c", std::to_string(bytes)}, preload, variables);
  if (!child.started()) return "error: no child";
  child.Send("go\n");
  return child.ReadLine();
}

std::string Preload(std::initializer_list<const char*> shims) {
  std::string list;
  for (const char* shim : shims) {
    if (shim == nullptr) continue;
    if (!list.empty()) list += ':';
    list += shim;
  }
  return list;
}

// How a child sees the folder: with unnamed temporaries, without them, or
// without hard links as well.
struct FileSystem {
  const char* name;
  const char* shim;  // nullptr: as it is
};

constexpr FileSystem kFileSystems[] = {
    {"UnnamedTemporary", nullptr},
    {"NamedTemporary", NO_UNNAMED_FILES_SHIM},
    {"NoHardLinks", NO_HARD_LINKS_SHIM},
};

std::string FileSystemName(const ::testing::TestParamInfo<FileSystem>& info) { return info.param.name; }

struct stat Lstat(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) info.st_ino = 0;
  return info;
}

// --- Things that are not regular files under a leftover's name ---

// Where the kernel has this thread of the process asleep in an open: a save
// that opened a FIFO without O_NONBLOCK waits there for a writer.
bool AsleepInAnOpen(long tid) {
  std::ifstream syscallFile("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  syscallFile >> number;
  return number == SYS_openat || number == SYS_open;
}

struct NotAFile {
  const char* name;
  // Makes it at `path`; false when this system does not let the test.
  std::function<bool(const std::string& path)> make;
};

const NotAFile kNotFiles[] = {
    {"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
    {"Socket",
     [](const std::string& path) {
       const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
       std::strcpy(address.sun_path, path.c_str());
       const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
       close(fd);
       return bound;
     }},
    {"Folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
    // The null device's numbers: reading it has no effect anyway.
    {"Device", [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
};

class NotAFileUnderALeftoverNameTest : public ::testing::TestWithParam<std::tuple<NotAFile, const char*>> {};

TEST_P(NotAFileUnderALeftoverNameTest, StaysAndTheSaveGoesOn) {
  JobThread disk;  // outlives the files made here
  const auto& [kind, name] = GetParam();
  TempFolder folder;
  ASSERT_TRUE(folder.valid());
  const std::string path = folder / name;
  if (!kind.make(path)) {
    ASSERT_TRUE(errno == EPERM && geteuid() != 0) << std::strerror(errno);
    GTEST_SKIP() << "only root makes a device";
  }
  const struct stat before = Lstat(path);

  std::promise<long> saverTid;
  std::future<long> tid = saverTid.get_future();
  std::future<std::string> saved = std::async(std::launch::async, [&] {
    saverTid.set_value(static_cast<long>(syscall(SYS_gettid)));
    auto file = SheetFile::Create(disk, folder.path(), "1.htm");
    if (!file) return "error " + file.error().reason;
    if (!file->Write("new")) return std::string("error writing");
    auto handed = file->Commit();
    return handed ? handed->path() : "error " + handed.error().reason;
  });
  // A save stuck in the FIFO's open is let go by a writer at the other end.
  bool stuck = false;
  const long saver = tid.get();
  while (saved.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    if (!AsleepInAnOpen(saver)) continue;
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
      stuck = true;
      close(writer);
    }
  }
  EXPECT_FALSE(stuck) << "the save waited in the FIFO's open";
  const std::string handed = saved.get();
  ASSERT_FALSE(handed.starts_with("error")) << handed;

  const struct stat after = Lstat(path);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not removed";
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(ReadBytes(folder / "1.htm"), "new");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"1.htm", Basename(handed), name}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileUnderALeftoverNameTest,
                         ::testing::Combine(::testing::ValuesIn(kNotFiles),
                                            ::testing::Values(kTemporaryLeftover, kHandedLeftover)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == kTemporaryLeftover ? "_Temporary" : "_Handed");
                         });

// --- The folder's sync after the rename ---

class FolderSyncFailureTest : public ::testing::TestWithParam<FileSystem> {};

// The disk does not confirm the folder's new entry, made by then: the new
// sheet is in place and handed over, told as one that may not survive a power
// loss.
TEST_P(FolderSyncFailureTest, TheNewSheetIsInPlaceAndToldAsNotSafeFromAPowerLoss) {
  TempFolder folder;
  WriteBytes(folder / "1.htm", "earlier");
  const std::string answer = SaveInChild(folder.path(), 3000, Preload({FOLDER_SYNC_FAIL_SHIM, GetParam().shim}));
  constexpr std::string_view kNotSynced = " (entry not synced)";
  ASSERT_TRUE(answer.ends_with(kNotSynced)) << answer;
  const std::string handed = answer.substr(0, answer.size() - kNotSynced.size());
  EXPECT_EQ(ReadBytes(folder / "1.htm"), std::string(3000, 'c'));
  EXPECT_EQ(ReadBytes(handed), std::string(3000, 'c'));
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"1.htm", Basename(handed)}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FolderSyncFailureTest, ::testing::ValuesIn(kFileSystems), FileSystemName);

// --- Random names that are taken ---

class TakenRandomNameTest : public ::testing::TestWithParam<FileSystem> {};

// With random names fixed by a shim, a writer's first name is the one that a
// writer still at work holds: that file stays as it is and the save takes
// another name.
TEST_P(TakenRandomNameTest, TheTakenFileStaysAndTheSaveTakesAnotherName) {
  TempFolder folder;
  Child holder({"hang", folder.path()}, Preload({FIXED_RANDOM_SHIM, NO_UNNAMED_FILES_SHIM}));
  ASSERT_TRUE(holder.started());
  ASSERT_EQ(holder.ReadLine(), "ready");
  const std::set<std::string> held = Entries(folder.path());
  ASSERT_EQ(held.size(), 1u);
  const std::string taken = *held.begin();
  const struct stat before = Lstat(folder / taken);

  const std::string handed = SaveInChild(folder.path(), 3000, Preload({FIXED_RANDOM_SHIM, GetParam().shim}));
  ASSERT_FALSE(handed.starts_with("error") || handed.empty()) << handed;
  EXPECT_NE(Basename(handed), taken);
  EXPECT_EQ(ReadBytes(handed), std::string(3000, 'c'));
  EXPECT_EQ(ReadBytes(folder / "1.htm"), std::string(3000, 'c'));
  const struct stat after = Lstat(folder / taken);
  EXPECT_EQ(after.st_ino, before.st_ino) << taken << " was replaced or removed";
  EXPECT_EQ(ReadBytes(folder / taken), std::string(64 * 1024, 'h')) << "what the holder wrote";
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"1.htm", Basename(handed), taken}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, TakenRandomNameTest, ::testing::ValuesIn(kFileSystems), FileSystemName);

// The shim fixes the names indeed: two processes draw the same first name.
TEST(FixedRandomShimTest, TwoWritersDrawTheSameFirstName) {
  TempFolder first, second;
  Child a({"hang", first.path()}, Preload({FIXED_RANDOM_SHIM, NO_UNNAMED_FILES_SHIM}));
  Child b({"hang", second.path()}, Preload({FIXED_RANDOM_SHIM, NO_UNNAMED_FILES_SHIM}));
  ASSERT_EQ(a.ReadLine(), "ready");
  ASSERT_EQ(b.ReadLine(), "ready");
  EXPECT_EQ(Entries(first.path()), Entries(second.path()));
}

// --- A file moved onto a leftover's name meanwhile ---

class MovedOntoALeftoverTest : public ::testing::TestWithParam<const char*> {};

// The leftover has no writer left, but between the remover's look and its
// lock another file takes its name: the remover checks the name again and
// keeps that file.
TEST_P(MovedOntoALeftoverTest, TheFileMovedInIsKept) {
  const char* leftover = GetParam();
  TempFolder folder;
  WriteBytes(folder / leftover, "abandoned");
  WriteBytes(folder / "moving-in", "moved in");
  const std::string handed = SaveInChild(folder.path(), 3000, NAME_SWAP_SHIM,
                                         {"NAME_SWAP_FROM=" + (folder / "moving-in"), "NAME_SWAP_TO=" + (folder / leftover)});
  ASSERT_FALSE(handed.starts_with("error") || handed.empty()) << handed;
  EXPECT_EQ(ReadBytes(folder / leftover), "moved in");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"1.htm", Basename(handed), leftover}));
}

INSTANTIATE_TEST_SUITE_P(Leftovers, MovedOntoALeftoverTest, ::testing::Values(kTemporaryLeftover, kHandedLeftover),
                         [](const auto& info) {
                           return std::string(info.param == kTemporaryLeftover ? "Temporary" : "Handed");
                         });

// --- A link named "1.htm" and the sheet's mode ---

// The process's umask for one test.
class Umask {
 public:
  explicit Umask(mode_t mask) : before_(umask(mask)) {}
  ~Umask() { umask(before_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t before_;
};

struct LinkCase {
  const char* name;
  const char* target;    // relative to the victims' folder
  mode_t targetMode;     // 0: no target
};

class LinkModeTest : public ::testing::TestWithParam<LinkCase> {};

// The new sheet keeps the mode of an earlier regular sheet only: after a
// link it has 0666 less the umask (027 here), whatever the link points to.
TEST_P(LinkModeTest, TheSheetHasTheModeOfANewFile) {
  JobThread disk;  // outlives the files made here
  const LinkCase& c = GetParam();
  TempFolder folder, victims;
  const std::string target = victims / c.target;
  if (c.targetMode != 0) {
    WriteBytes(target, "victim");
    ASSERT_EQ(chmod(target.c_str(), c.targetMode), 0);
  }
  ASSERT_EQ(symlink(target.c_str(), (folder / "1.htm").c_str()), 0);
  {
    const Umask mask(027);
    auto file = SheetFile::Create(disk, folder.path(), "1.htm");
    ASSERT_TRUE(file.has_value()) << file.error().reason;
    ASSERT_TRUE(file->Write("new"));
    auto committed = file->Commit();
    ASSERT_TRUE(committed.has_value()) << committed.error().reason;
  }
  const struct stat sheet = Lstat(folder / "1.htm");
  EXPECT_TRUE(S_ISREG(sheet.st_mode));
  EXPECT_EQ(sheet.st_mode & 07777, 0640u);
  if (c.targetMode != 0) {
    EXPECT_EQ(Lstat(target).st_mode & 07777, c.targetMode);
    EXPECT_EQ(ReadBytes(target), "victim");
  }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkModeTest,
                         ::testing::Values(LinkCase{"Dangling", "missing.htm", 0},
                                           LinkCase{"ToAPrivateFile", "private.htm", 0600},
                                           LinkCase{"ToAnOpenFile", "open.htm", 0777}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A closed folder named with a trailing separator ---

struct SeparatorCase {
  const char* name;
  const char* closedSuffix;  // after the closed folder's path
  bool withSubfolders;
  const char* candidate;  // below the closed folder; "" for itself
  bool refused;
  friend void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }
};

class ClosedFolderSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

// The save judges the folder it opened: a closed folder's name that ends in
// separators closes the same folders as without them.
TEST_P(ClosedFolderSeparatorTest, ClosesWhatTheNameWithoutSeparatorsCloses) {
  JobThread disk;  // outlives the files made here
  const SeparatorCase& c = GetParam();
  TempFolder top;
  ASSERT_EQ(mkdir((top / "calc").c_str(), 0700), 0);
  const std::string candidate = *c.candidate == '\0' ? top.path() : top / c.candidate;
  auto file = SheetFile::Create(disk, candidate, "1.htm", {ClosedFolder{top.path() + c.closedSuffix, c.withSubfolders}});
  if (c.refused) {
    ASSERT_FALSE(file.has_value());
    EXPECT_EQ(file.error().problem, SheetFileProblem::InClosedFolder);
  } else {
    ASSERT_TRUE(file.has_value()) << file.error().reason;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Separators, ClosedFolderSeparatorTest,
    ::testing::Values(SeparatorCase{"SubfolderOfATopEndingInASeparator", "/", true, "calc", true},
                      SeparatorCase{"SubfolderOfATopEndingInTwoSeparators", "//", true, "calc", true},
                      SeparatorCase{"TheTopItselfClosedAlone", "/", false, "", true},
                      SeparatorCase{"SubfolderOfATopClosedAlone", "/", false, "calc", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
