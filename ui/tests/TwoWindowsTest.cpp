// Two calculators writing into one folder: each browser is handed its own
// calculation's sheet, which stays as it was when the other calculates.
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testsupport/Files.h"
#include "ui/Form1.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using namespace Qt::StringLiterals;

using testsupport::ReadAll;

TEST(TwoWindowsTest, EachBrowserKeepsItsOwnSheetWhenTheOtherCalculates) {
  testing::FakeDesktop first, second;
  ASSERT_TRUE(first.folder.isValid());
  // Both write into the first one's folder.
  second.services.reportFolders = first.services.reportFolders;
  Form1 a(first.services), b(second.services);
  a.Text2->setText(u"20000"_s);
  b.Text2->setText(u"11000"_s);

  emit a.XpB1->Click();
  ASSERT_EQ(first.opener.urls.size(), 1u);
  const QByteArray sheetA = ReadAll(first.ReportPath());
  emit b.XpB1->Click();
  ASSERT_EQ(second.opener.urls.size(), 1u);
  const QByteArray sheetB = ReadAll(first.ReportPath());

  ASSERT_NE(sheetA, sheetB);
  // The table head opens two rows: the layout table's and the header's.
  EXPECT_EQ(sheetA.count("<TR>\r\n"), 2 + 11) << "runs 10 000 to 20 000";
  EXPECT_EQ(sheetB.count("<TR>\r\n"), 2 + 2) << "runs 10 000 and 11 000";
  // Read after both have finished, as a slow browser would.
  EXPECT_EQ(ReadAll(first.opener.urls[0].toLocalFile()), sheetA);
  EXPECT_EQ(ReadAll(second.opener.urls[0].toLocalFile()), sheetB);
  EXPECT_NE(first.opener.urls[0], second.opener.urls[0]);
}

}  // namespace
}  // namespace ui
