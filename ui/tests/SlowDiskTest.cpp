// A disk that takes long to sync or to write, stood in for by this program's
// own fdatasync and write, which wait while the disk is held: a cancel during
// the sync gives the window back at once, and the next calculation, started
// while the given-up sync still runs, saves its sheet; a cancel or a close
// during a write that does not return gives the window back, or closes it, at
// once, and the earlier sheet stays.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <ostream>

#include "ui/Form1.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace {

std::atomic<bool> diskHeld{false};
std::atomic<int> syncsWaiting{0};
std::atomic<bool> writesHeld{false};
std::atomic<int> writesWaiting{0};
std::atomic<bool> folderSyncFails{false};

}  // namespace

extern "C" int fdatasync(int fd) {
  if (diskHeld) {
    ++syncsWaiting;
    while (diskHeld) usleep(1000);
    --syncsWaiting;
  }
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

// A folder's sync fails, while it is made to, as on a disk that lost the
// entry's write.
extern "C" int fsync(int fd) {
  struct stat info {};
  if (folderSyncFails && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

// Writes into regular files wait while they are held.
extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  struct stat info {};
  if (writesHeld && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    ++writesWaiting;
    while (writesHeld) usleep(1000);
    --writesWaiting;
  }
  return syscall(SYS_write, fd, bytes, count);
}

namespace ui {
namespace {

// Whether the number of syncs waiting on the held disk reaches `count`; a
// sync that never gets there fails the test after some seconds instead of
// hanging it.
bool SyncsReach(int count) {
  constexpr int kPollsBeforeGivingUp = 10000;  // of 1 ms each
  for (int poll = 0; poll < kPollsBeforeGivingUp; ++poll) {
    if (syncsWaiting == count) return true;
    usleep(1000);
  }
  return syncsWaiting == count;
}

// Whether the number of writes waiting on the held disk reaches `count`, as
// SyncsReach.
bool WritesReach(int count) {
  constexpr int kPollsBeforeGivingUp = 10000;  // of 1 ms each
  for (int poll = 0; poll < kPollsBeforeGivingUp; ++poll) {
    if (writesWaiting == count) return true;
    usleep(1000);
  }
  return writesWaiting == count;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SlowDisk, CancelDuringTheSyncGivesTheWindowBackAndTheNextCalculationSaves) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  {
    QFile earlier(desktop.ReportPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier sheet");
  }
  diskHeld = true;
  // The cancel comes while the sync waits on the disk, not before the
  // syncer's thread has reached it.
  desktop.progress.cancelAt = report::SheetStage::Syncing;
  desktop.progress.cancelOnceAlso = [] { return syncsWaiting == 1; };
  QTimer giveUp;  // a window that waits for the sync fails here instead of hanging
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { diskHeld = false; });
  giveUp.start(5000);
  emit form.XpB1->Click();
  giveUp.stop();
  ASSERT_TRUE(diskHeld) << "the window waited for the sync";
  // The click has returned while the disk is held: the given-up sync still
  // waits in fdatasync.
  EXPECT_TRUE(SyncsReach(1)) << syncsWaiting << " syncs waiting";
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the earlier sheet");
  EXPECT_EQ(testing::ReportFolderEntries(desktop.folder.path()), QStringList{"1.htm"});
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());

  desktop.progress.cancelAt.reset();
  desktop.progress.cancelOnceAlso = nullptr;
  desktop.progress.cancel = false;
  // The disk is let go once the new sheet has reached its sync, which cannot
  // end while the disk is held.
  desktop.progress.stages.clear();
  QTimer letGo;
  QObject::connect(&letGo, &QTimer::timeout, [&desktop] {
    const auto& stages = desktop.progress.stages;
    if (std::find(stages.begin(), stages.end(), report::SheetStage::Syncing) != stages.end()) diskHeld = false;
  });
  letGo.start(1);
  giveUp.start(5000);
  emit form.XpB1->Click();
  letGo.stop();
  giveUp.stop();
  EXPECT_FALSE(diskHeld) << "the new sheet was saved before the disk was let go";
  EXPECT_EQ(ReadAll(desktop.ReportPath()), ReadAll(NEWSPAPER_GOLDEN_REPORT));
  EXPECT_EQ(testing::ReportFolderEntries(desktop.folder.path()), (QStringList{"1.htm", "<handed>"}));
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

struct StopCase {
  const char* name;
  bool close;  // the window is closed; else the sheet is cancelled
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class HungWriteTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(HungWriteTest, StoppingTheSheetDoesNotWaitForTheWriteAndKeepsTheEarlierSheet) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  // The held disk is let go before the window's own threads are joined.
  const struct LetGo {
    ~LetGo() { writesHeld = false; }
  } letGoAtTheEnd;
  testing::ShowActive(form);
  {
    QFile earlier(desktop.ReportPath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier sheet");
  }
  writesHeld = true;
  int updatesAtStop = -1;
  QTimer stop;  // once the sheet's write waits on the disk
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (writesWaiting != 1) return;
    stop.stop();
    updatesAtStop = desktop.progress.updates;
    if (GetParam().close) {
      form.close();
    } else {
      desktop.progress.cancel = true;
    }
  });
  stop.start(1);
  QTimer giveUp;  // a window that waits for the write fails here instead of hanging
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { writesHeld = false; });
  giveUp.start(5000);
  emit form.XpB1->Click();
  giveUp.stop();
  ASSERT_TRUE(writesHeld) << "the window waited for the write";
  EXPECT_TRUE(WritesReach(1)) << writesWaiting << " writes waiting";
  EXPECT_EQ(form.isVisible(), !GetParam().close);
  // Stopped, the sheet shows nothing more: the cancel's own answer at most.
  EXPECT_LE(desktop.progress.updates, updatesAtStop + 1);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the earlier sheet");
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();

  // Once the disk answers, the sheet left behind stops without a trace, and
  // the next calculation saves its own.
  writesHeld = false;
  desktop.progress.cancel = false;
  emit form.XpB1->Click();
  EXPECT_EQ(ReadAll(desktop.ReportPath()), ReadAll(NEWSPAPER_GOLDEN_REPORT));
  EXPECT_EQ(testing::ReportFolderEntries(desktop.folder.path()), (QStringList{"1.htm", "<handed>"}));
  EXPECT_EQ(desktop.opener.urls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stops, HungWriteTest, ::testing::Values(StopCase{"Cancel", false}, StopCase{"Close", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The sheet has taken its name when the disk does not confirm the folder's
// sync: the window hands it to the browser and says that a power loss may
// take it back.
TEST(FolderSyncFails, TheNewSheetIsHandedOverAndToldAsNotSafeFromAPowerLoss) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  folderSyncFails = true;
  emit form.XpB1->Click();
  folderSyncFails = false;
  EXPECT_EQ(ReadAll(desktop.ReportPath()), ReadAll(NEWSPAPER_GOLDEN_REPORT));
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], desktop.ReportPath()));
  EXPECT_EQ(desktop.notifier.messages,
            QStringList{u"Новый отчет записан, но диск не подтвердил его сохранение: при внезапном отключении "
                        u"питания новый отчет может пропасть, и на его месте окажется прежний. Файл отчета: "_qs +
                        QDir::toNativeSeparators(desktop.ReportPath())});
}

}  // namespace
}  // namespace ui
