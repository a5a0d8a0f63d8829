// Faults of the disk and the desktop during a calculation, through the
// window: each keeps the earlier cost sheet byte for byte, shows one message
// and leaves the window ready for the next calculation.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "testsupport/FileSizeLimit.h"
#include "testsupport/Files.h"
#include "ui/Form1.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using testsupport::ReadAll;

using namespace Qt::StringLiterals;

const QString kCannotWrite = u"Не удалось записать отчет «1.htm»"_s;

class FaultTest : public ::testing::Test {
 protected:
  FaultTest() {
    desktop.services.reportFolders = [this] { return report::ReportFolders{candidates}; };
    form = std::make_unique<Form1>(desktop.services);
  }
  ~FaultTest() override {
    for (auto it = restore.rbegin(); it != restore.rend(); ++it) (*it)();
  }

  QString Folder() const { return desktop.folder.path(); }

  void Calculate() { emit form->XpB1->Click(); }

  // A sheet of the start values in the folder, as the fault will find it.
  void WriteEarlierSheet() {
    candidates = {Folder().toStdString()};
    Calculate();
    earlier = ReadAll(desktop.ReportPath());
    ASSERT_EQ(earlier, ReadAll(NEWSPAPER_GOLDEN_REPORT)) << desktop.notifier.messages.join(u'\n').toStdString();
    desktop.opener.urls.clear();
  }

  void PutRight() {
    for (auto it = restore.rbegin(); it != restore.rend(); ++it) (*it)();
    restore.clear();
  }

  void ExpectEarlierSheetKept() {
    EXPECT_EQ(ReadAll(desktop.ReportPath()), earlier);
    // No temporary is left; the name handed to the browser for the earlier
    // sheet may still be there until a save in this folder removes it.
    QStringList entries = testing::ReportFolderEntries(Folder());
    EXPECT_LE(entries.removeAll(u"<handed>"_s), 1) << entries.join(u' ').toStdString();
    EXPECT_EQ(entries, QStringList{u"1.htm"_s});
  }

  // With the fault put right, the start values give the sheet again.
  void ExpectUsable() {
    candidates = {Folder().toStdString()};
    desktop.notifier.messages.clear();
    desktop.opener.urls.clear();
    desktop.opener.answer = true;
    Calculate();
    EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
    EXPECT_EQ(desktop.opener.urls.size(), 1u);
    EXPECT_EQ(ReadAll(desktop.ReportPath()), ReadAll(NEWSPAPER_GOLDEN_REPORT));
  }

  testing::FakeDesktop desktop;
  std::vector<std::string> candidates;
  std::unique_ptr<Form1> form;
  QByteArray earlier;
  std::vector<std::function<void()>> restore;  // undone in reverse, also when a test stops early
};

TEST_F(FaultTest, AFolderThatCannotBeCreatedIsReportedOnce) {
  WriteEarlierSheet();
  const QString folder = desktop.ReportPath() + u"/reports"_s;  // under a regular file
  candidates = {folder.toStdString()};
  Calculate();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith(kCannotWrite));
  EXPECT_TRUE(desktop.notifier.messages[0].contains(u"«"_s + QDir::toNativeSeparators(folder) + u"»"_s))
      << desktop.notifier.messages[0].toStdString();
  EXPECT_TRUE(desktop.opener.urls.empty());
  ExpectEarlierSheetKept();
  ExpectUsable();
}

TEST_F(FaultTest, AReadOnlyFolderIsReportedOnce) {
  WriteEarlierSheet();
  ASSERT_TRUE(QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
  restore.push_back([this] {
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  });
  if (geteuid() == 0) {
    // Permissions do not stop root: calculate as nobody, keeping the way back.
    constexpr uid_t kNobody = 65534;
    if (seteuid(kNobody) != 0) GTEST_SKIP() << "running as root and cannot act as nobody; root writes anyway";
    restore.push_back([] { (void)seteuid(0); });
  }
  Calculate();
  PutRight();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith(kCannotWrite));
  EXPECT_TRUE(desktop.opener.urls.empty());
  ExpectEarlierSheetKept();
  ExpectUsable();
}

// A file size limit makes a write fail part way, as a full disk does.
TEST_F(FaultTest, ADiskThatFillsDuringTheWriteIsReportedOnce) {
  WriteEarlierSheet();
  form->Text1->setText(u"1000"_s);
  form->Text3->setText(u"1"_s);  // 19 001 rows, about 4 MB
  auto limit = std::make_shared<testsupport::FileSizeLimit>(200 * 1024);
  ASSERT_TRUE(limit->active());
  restore.push_back([held = std::move(limit)]() mutable { held.reset(); });
  Calculate();
  PutRight();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].startsWith(kCannotWrite));
  EXPECT_TRUE(desktop.notifier.messages[0].contains(u"запись прервалась"_s)) << desktop.notifier.messages[0].toStdString();
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_EQ(desktop.progress.begun, desktop.progress.ended);
  ExpectEarlierSheetKept();
  form->Text1->setText(u"10000"_s);
  form->Text3->setText(u"1000"_s);
  ExpectUsable();
}

// The sheet is complete before it is handed over, so it stands in the folder
// whole; the message says where it lies.
TEST_F(FaultTest, ADesktopThatCannotOpenTheSheetIsReportedOnce) {
  WriteEarlierSheet();
  desktop.opener.answer = false;
  Calculate();
  ASSERT_EQ(desktop.notifier.messages.size(), 1);
  EXPECT_TRUE(desktop.notifier.messages[0].contains(QDir::toNativeSeparators(desktop.ReportPath())));
  EXPECT_EQ(desktop.opener.urls.size(), 1u);
  ExpectEarlierSheetKept();  // the same inputs: the same bytes, and no leftovers
  ExpectUsable();
}

TEST_F(FaultTest, AMissingFolderIsCreated) {
  WriteEarlierSheet();
  const QString deeper = Folder() + u"/new/reports"_s;
  candidates = {deeper.toStdString()};
  Calculate();
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], deeper + u"/1.htm"_s));
  EXPECT_EQ(ReadAll(deeper + u"/1.htm"_s), earlier);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), earlier);
}

TEST_F(FaultTest, AFolderThatCannotBeCreatedGivesWayToTheNext) {
  WriteEarlierSheet();
  QTemporaryDir next;
  candidates = {(desktop.ReportPath() + u"/reports"_s).toStdString(), next.path().toStdString()};
  Calculate();
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], next.filePath(u"1.htm"_s)));
  EXPECT_EQ(ReadAll(next.filePath(u"1.htm"_s)), earlier);
  ExpectEarlierSheetKept();
}

}  // namespace
}  // namespace ui
