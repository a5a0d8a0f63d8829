// The window's services as the Windows program has them: the per-user folder
// under %LOCALAPPDATA% and the Windows shell as the opener.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/Desktop.h"

namespace ui {
namespace {

using namespace Qt::StringLiterals;

// A program installed into Program Files writes here instead.
TEST(WindowsProgramTest, PerUserFolderIsInLocalAppData) {
  QCoreApplication::setOrganizationName(u"Vedran"_s);
  QCoreApplication::setApplicationName(u"newspaper-cost"_s);
  const char* localAppData = std::getenv("LOCALAPPDATA");
  ASSERT_NE(localAppData, nullptr);
  const std::string expected = std::string(localAppData) + "\\Vedran\\newspaper-cost";

  const report::ReportFolders folders = DefaultReportFolders();
  ASSERT_FALSE(folders.candidates.empty());
  EXPECT_EQ(folders.candidates.back(), expected);
  // The test program itself lies in a build folder, not a system folder.
  EXPECT_EQ(folders.candidates.front(),
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
}

// The shell opens on a thread of its own; its refusal comes back to the
// window's thread as the opener's later answer, which the window then tells
// the user in Russian.
TEST(WindowsProgramTest, ShellRefusalComesBackToTheWindowsThread) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  SystemDesktopOpener opener;
  bool refusedOnThisThread = false;
  int refusals = 0;
  const QThread* const windowThread = QThread::currentThread();
  EXPECT_TRUE(opener.Open(QUrl::fromLocalFile(folder.filePath(u"нет такого отчета.htm"_s)), [&] {
    ++refusals;
    refusedOnThisThread = QThread::currentThread() == windowThread;
  }));
  QElapsedTimer clock;
  clock.start();
  while (refusals == 0 && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(refusals, 1);
  EXPECT_TRUE(refusedOnThisThread);
}

}  // namespace
}  // namespace ui
