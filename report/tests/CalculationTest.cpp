#include "report/Calculation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "report/tests/TestFiles.h"

namespace report {
namespace {

using ::testing::_;
using ::testing::HasSubstr;
using ::testing::Return;

class MockOpener : public ReportOpener {
 public:
  MOCK_METHOD(bool, OpenReport, (const std::string& path), (override));
};

WindowTexts DefaultTexts() {
  WindowTexts t;
  t.Text1 = "10000";
  t.Text2 = "20000";
  t.Text3 = "1000";
  t.Text4 = "26,7";
  t.Text5 = "1";
  t.Text6 = "1";
  t.Combo1 = "840";
  t.Combo2 = "Газетная";
  t.Combo3 = "45,5";
  t.Combo4 = "8";
  t.Combo5 = "\u0410" "3";
  return t;
}

constexpr const char* kEarlierReport = "<HTML>the earlier report</HTML>\r\n";

class CalculationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  std::string Folder() const { return dir_.path().toStdString(); }
  std::string ReportPath() const { return Folder() + "/" + kReportFileName; }
  std::string Report() const { return testing::ReadBytes(ReportPath()); }
  void PutEarlierReport() const { testing::WriteBytes(ReportPath(), kEarlierReport); }
  // Names in the folder: a failed calculation must leave no temporary file.
  QStringList FolderEntries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
  // A path that cannot become a folder: it lies under a regular file.
  std::string Unwritable(const char* name) const {
    testing::WriteBytes(Folder() + "/regular-file", "x");
    return Folder() + "/regular-file/" + name;
  }

  cost::Result<CalcSuccess, CalcError> Run(const WindowTexts& texts, const ProgressCallback& progress = {}) {
    return RunCalculation(texts, ReportFolders{{Folder()}}, entry_, opener_, progress);
  }

  void ExpectUntouched() const {
    EXPECT_EQ(Report(), kEarlierReport);
    EXPECT_EQ(FolderEntries(), QStringList{QString::fromLatin1(kReportFileName)});
  }

  QTemporaryDir dir_;
  cost::PriceListEntry entry_;
  ::testing::StrictMock<MockOpener> opener_;
};

TEST_F(CalculationTest, DefaultCalculationGivesTheFixtureAndOpensIt) {
  PutEarlierReport();
  EXPECT_CALL(opener_, OpenReport(ReportPath())).WillOnce(Return(true));
  const auto result = Run(DefaultTexts());
  ASSERT_TRUE(result.has_value()) << static_cast<int>(result.error().problem) << " " << result.error().detail;
  EXPECT_EQ(result->reportPath, ReportPath());
  EXPECT_TRUE(result->opened);
  const std::string report = Report();
  EXPECT_EQ(report, testing::DefaultReportFixture());
  EXPECT_EQ(FolderEntries(), QStringList{QString::fromLatin1(kReportFileName)});
  // The program's price entry was used: it holds the last row's lookup.
  EXPECT_EQ(entry_.makeReadyCost(), cost::Money::FromWhole(11520));
  EXPECT_EQ(entry_.ratePerThousand(), cost::Money::FromWhole(295));

  const auto plan = PlanCalculation(DefaultTexts());
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->rows, 11);
  EXPECT_NEAR(static_cast<double>(plan->approximateBytes), static_cast<double>(report.size()), report.size() * 0.05);
}

TEST_F(CalculationTest, PointsInPriceAndDensityAreReadAsCommas) {
  WindowTexts texts = DefaultTexts();
  texts.Text4 = "26.7";
  texts.Combo3 = "45.5";
  EXPECT_CALL(opener_, OpenReport(_)).WillOnce(Return(true));
  ASSERT_TRUE(Run(texts).has_value());
  // Same figures; the price line shows the comma, the density line the text as typed.
  std::string expected = testing::DefaultReportFixture();
  const std::string density = "45,5 \xE3/\xEA\xE2. \xEC";  // "45,5 г/кв. м"
  expected.replace(expected.find(density), 4, "45.5");
  EXPECT_EQ(Report(), expected);
}

TEST_F(CalculationTest, EmptySequenceGivesCompleteDocumentAndIsOpened) {
  WindowTexts texts = DefaultTexts();
  texts.Text1 = "20000";
  texts.Text2 = "10000";
  // Texts only the rows read are not read when there is no row.
  texts.Text5 = "";
  texts.Combo3 = "none";
  EXPECT_CALL(opener_, OpenReport(ReportPath())).WillOnce(Return(false));
  const auto result = Run(texts);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->opened);
  const std::string report = Report();
  EXPECT_EQ(report.find("<TR>\r\n", report.find("    </TR>\r\n")), std::string::npos);
  EXPECT_THAT(report, ::testing::EndsWith("</BODY></HTML>\r\r\n<P>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                          "&nbsp;&nbsp;\xCE\xC0\xCE \"\xC2\xE5\xE4\xF0\xE0\xED\xFC\"\r\n"));
  EXPECT_EQ(PlanCalculation(texts)->rows, 0);
}

TEST_F(CalculationTest, SecondCalculationReplacesTheFirst) {
  EXPECT_CALL(opener_, OpenReport(_)).Times(2).WillRepeatedly(Return(true));
  ASSERT_TRUE(Run(DefaultTexts()).has_value());
  WindowTexts texts = DefaultTexts();
  texts.Text2 = "11000";
  ASSERT_TRUE(Run(texts).has_value());

  QTemporaryDir fresh;
  MockOpener freshOpener;
  EXPECT_CALL(freshOpener, OpenReport(_)).WillOnce(Return(true));
  ASSERT_TRUE(RunCalculation(texts, ReportFolders{{fresh.path().toStdString()}}, entry_, freshOpener).has_value());
  EXPECT_EQ(Report(), testing::ReadBytes(fresh.path().toStdString() + "/" + kReportFileName));
}

struct RefusalCase {
  const char* name;
  std::vector<std::pair<std::string WindowTexts::*, const char*>> changes;
  Field field;
  Problem problem;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class CalculationRefusalTest : public CalculationTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CalculationRefusalTest, RefusesBeforeTouchingTheReport) {
  WindowTexts texts = DefaultTexts();
  for (const auto& [member, text] : GetParam().changes) texts.*member = text;
  PutEarlierReport();
  const auto result = Run(texts);  // the strict opener fails the test if called
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().field, GetParam().field);
  EXPECT_EQ(result.error().problem, GetParam().problem);
  ExpectUntouched();

  const auto plan = PlanCalculation(texts);
  ASSERT_FALSE(plan.has_value());
  EXPECT_EQ(plan.error().field, GetParam().field);
  EXPECT_EQ(plan.error().problem, GetParam().problem);
}

using W = WindowTexts;
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculationRefusalTest,
    ::testing::Values(
        RefusalCase{"RunFromEmpty", {{&W::Text1, ""}}, Field::Text1, Problem::NotANumber},
        RefusalCase{"RunFromGrouped", {{&W::Text1, "10 000"}}, Field::Text1, Problem::NotANumber},
        RefusalCase{"RunFromAbove32Bits", {{&W::Text1, "2147483648"}}, Field::Text1, Problem::OutOfRange},
        RefusalCase{"RunToNotANumber", {{&W::Text2, "abc"}}, Field::Text2, Problem::NotANumber},
        RefusalCase{"StepEmpty", {{&W::Text3, ""}}, Field::Text3, Problem::NotANumber},
        RefusalCase{"StepZero", {{&W::Text3, "0"}}, Field::Text3, Problem::StepZero},
        RefusalCase{"StepRoundsToZero", {{&W::Text3, "0,4"}}, Field::Text3, Problem::StepZero},
        RefusalCase{"StepZeroWithoutRows", {{&W::Text1, "20000"}, {&W::Text3, "0"}}, Field::Text3,
                    Problem::StepZero},
        RefusalCase{"PriceEmpty", {{&W::Text4, ""}}, Field::Text4, Problem::NotANumber},
        RefusalCase{"PriceTwoPoints", {{&W::Text4, "26.7.1"}}, Field::Text4, Problem::NotANumber},
        RefusalCase{"PriceNegative", {{&W::Text4, "-0,01"}}, Field::Text4, Problem::Negative},
        RefusalCase{"DifferenceOverflow", {{&W::Text1, "-2147483648"}, {&W::Text2, "2147483647"}}, Field::Text2,
                    Problem::SequenceOverflow},
        RefusalCase{"DifferenceOverflowFromFarBelowOne", {{&W::Text1, "-2147483648"}}, Field::Text1,
                    Problem::RunBelowOne},
        RefusalCase{"RunOfZero", {{&W::Text1, "0"}}, Field::Text1, Problem::RunBelowOne},
        RefusalCase{"DescendingBelowOne", {{&W::Text1, "1000"}, {&W::Text2, "-1000"}, {&W::Text3, "-500"}},
                    Field::Text2, Problem::RunBelowOne},
        RefusalCase{"FirstRunAboveBands", {{&W::Text1, "40000001"}, {&W::Text2, "40000001"}}, Field::Text1,
                    Problem::RunAboveBands},
        RefusalCase{"LastRunAboveBands", {{&W::Text1, "39999000"}, {&W::Text2, "40001000"}}, Field::Text2,
                    Problem::RunAboveBands},
        RefusalCase{"PagesNotInPriceList", {{&W::Text5, "4"}, {&W::Combo4, "36"}}, Field::Combo4,
                    Problem::NotInPriceList},
        RefusalCase{"LatinFormat", {{&W::Combo5, "A3"}}, Field::Combo5, Problem::NotInPriceList},
        RefusalCase{"A3PagesForA2", {{&W::Combo5, "\u0410" "2"}, {&W::Combo4, "16*2"}}, Field::Combo4,
                    Problem::NotInPriceList},
        RefusalCase{"RollsEmpty", {{&W::Text5, ""}}, Field::Text5, Problem::NotANumber},
        RefusalCase{"CoefficientNotANumber", {{&W::Text6, "x"}}, Field::Text6, Problem::NotANumber},
        RefusalCase{"RollWidthWithUnit", {{&W::Combo1, "840 mm"}}, Field::Combo1, Problem::NotANumber},
        RefusalCase{"RollWidthZero", {{&W::Combo1, "0"}}, Field::Combo1, Problem::NotAboveZero},
        RefusalCase{"RollWidthNegative", {{&W::Combo1, "-840"}}, Field::Combo1, Problem::NotAboveZero},
        RefusalCase{"DensityEmpty", {{&W::Combo3, ""}}, Field::Combo3, Problem::NotANumber},
        RefusalCase{"DensityZero", {{&W::Combo3, "0"}}, Field::Combo3, Problem::NotAboveZero},
        RefusalCase{"DensityNegative", {{&W::Combo3, "-45,5"}}, Field::Combo3, Problem::NotAboveZero},
        RefusalCase{"SheetsOverflow", {{&W::Text1, "40000000"}, {&W::Text2, "40000000"}, {&W::Text6, "100"}},
                    Field::Text6, Problem::SheetsOverflow},
        RefusalCase{"RollsNotOfTheImposition", {{&W::Text5, "2"}}, Field::Text5, Problem::StaleImposition},
        RefusalCase{"CoefficientSameValueOtherText", {{&W::Text6, "1,0"}}, Field::Text6,
                    Problem::StaleImposition},
        RefusalCase{"BoxesOfThePreviousFormat", {{&W::Combo5, "\u0410" "2"}, {&W::Combo4, "16"}}, Field::Text5,
                    Problem::StaleImposition},
        RefusalCase{"PaperAmountOverflow", {{&W::Combo1, "999999999999999999999"}}, Field::Text4,
                    Problem::OutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldCaptionTest, NamesEveryFieldByItsCaption) {
  const std::vector<std::pair<Field, std::string>> captions = {
      {Field::Text1, "Тираж от"},        {Field::Text2, "до"},          {Field::Text3, "Шаг расчета:"},
      {Field::Text4, "Цена за кг:"},     {Field::Text5, "К-во ролей:"}, {Field::Text6, "Коэф. полос-ти:"},
      {Field::Combo1, "Формат:"},        {Field::Combo2, "Произ-во:"},  {Field::Combo3, "Плотность:"},
      {Field::Combo4, "К-во полос:"},    {Field::Combo5, "Изделие:"},   {Field::ReportFolder, ""}};
  for (const auto& [field, caption] : captions) EXPECT_EQ(FieldCaption(field), caption);
}

TEST_F(CalculationTest, FallsBackToTheNextFolder) {
  QTemporaryDir second;
  const std::string secondFolder = second.path().toStdString() + "/per-user/app";  // created on demand
  const std::string secondReport = secondFolder + "/" + kReportFileName;
  EXPECT_CALL(opener_, OpenReport(secondReport)).WillOnce(Return(true));
  const auto result =
      RunCalculation(DefaultTexts(), ReportFolders{{Unwritable("app"), secondFolder}}, entry_, opener_);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->reportPath, secondReport);
  EXPECT_EQ(testing::ReadBytes(secondReport), testing::DefaultReportFixture());
}

TEST_F(CalculationTest, NoWritableFolderNamesEveryFolder) {
  const std::string first = Unwritable("one");
  const std::string second = Unwritable("two");
  const auto result = RunCalculation(DefaultTexts(), ReportFolders{{first, second}}, entry_, opener_);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().field, Field::ReportFolder);
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_THAT(result.error().detail, HasSubstr(first));
  EXPECT_THAT(result.error().detail, HasSubstr(second));
  EXPECT_EQ(result.error().folders, (std::vector<std::string>{first, second}));
  EXPECT_FALSE(result.error().writeStarted);

  const auto none = RunCalculation(DefaultTexts(), ReportFolders{}, entry_, opener_);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().problem, Problem::CannotWrite);
}

TEST_F(CalculationTest, ReadOnlyFolderKeepsTheEarlierReport) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  PutEarlierReport();
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
  const auto result = Run(DefaultTexts());
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  ExpectUntouched();
}

// A file size limit makes the writes fail part way, as a full disk does.
TEST_F(CalculationTest, FailedWriteKeepsTheEarlierReport) {
  PutEarlierReport();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 200 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  WindowTexts texts = DefaultTexts();
  texts.Text1 = "1000";
  texts.Text3 = "1";  // 19 001 rows, about 4 MB
  const auto result = Run(texts);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().field, Field::ReportFolder);
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_THAT(result.error().detail, HasSubstr(ReportPath()));
  EXPECT_EQ(result.error().folders, (std::vector<std::string>{Folder()}));
  EXPECT_TRUE(result.error().writeStarted);
  ExpectUntouched();
}

TEST_F(CalculationTest, CancelKeepsTheEarlierReport) {
  PutEarlierReport();
  WindowTexts texts = DefaultTexts();
  texts.Text1 = "1000";
  texts.Text3 = "1";
  int calls = 0;
  const auto result = Run(texts, [&](std::int64_t, std::int64_t) { return ++calls < 2; });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::Cancelled);
  EXPECT_EQ(calls, 2);
  ExpectUntouched();
}

TEST_F(CalculationTest, CancelAtTheLastReportKeepsTheEarlierReport) {
  PutEarlierReport();
  const auto result = Run(DefaultTexts(), [](std::int64_t, std::int64_t) { return false; });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::Cancelled);
  ExpectUntouched();
}

TEST_F(CalculationTest, ProgressIsReportedEveryFewThousandRowsAndAtTheEnd) {
  WindowTexts texts = DefaultTexts();
  texts.Text1 = "10000";
  texts.Text3 = "1";  // 10 001 rows
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  EXPECT_CALL(opener_, OpenReport(_)).WillOnce(Return(true));
  const auto result = Run(texts, [&](std::int64_t done, std::int64_t total) {
    calls.emplace_back(done, total);
    return true;
  });
  ASSERT_TRUE(result.has_value());
  using Call = std::pair<std::int64_t, std::int64_t>;
  EXPECT_EQ(calls, (std::vector<Call>{{4096, 10001}, {8192, 10001}, {10001, 10001}}));
}

}  // namespace
}  // namespace report
