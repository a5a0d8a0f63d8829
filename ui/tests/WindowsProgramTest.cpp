// The window's services as the Windows program has them: the per-user folder
// under %LOCALAPPDATA% and the Windows shell as the opener.
#include <QCoreApplication>
#include <QDir>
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

// The shell's refusal is the opener's answer, which the window then tells
// the user in Russian.
TEST(WindowsProgramTest, ShellRefusalIsReported) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  SystemDesktopOpener opener;
  bool lateRefusal = false;
  EXPECT_FALSE(opener.Open(QUrl::fromLocalFile(folder.filePath(u"нет такого отчета.htm"_s)),
                           [&lateRefusal] { lateRefusal = true; }));
  EXPECT_FALSE(lateRefusal);
}

}  // namespace
}  // namespace ui
