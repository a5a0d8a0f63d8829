#include "report/Calculation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report/ReportFolders.h"
#include "report/tests/JoinedSheet.h"
#include "report/tests/TestFiles.h"
#include "testsupport/CaseName.h"
#include "testsupport/CaseProcess.h"
#include "testsupport/FileSizeLimit.h"

namespace report {
namespace {

using ::testing::HasSubstr;

using testing::DefaultTexts;

// The command's two steps: the order is checked, then its sheet written.
cost::Result<SavedSheet, CalcError> CheckAndWrite(const OrderTexts& texts, const ReportFolders& folders,
                                                   cost::PriceListEntry& entry,
                                                   const ProgressCallback& progress = {}) {
  // A refused order returns here with its error unchanged, so the writer is not called and the
  // folders are not touched.
  const auto order = CheckOrder(texts);
  if (!order) return cost::Fail(order.error());
  return testing::WriteCostSheetJoined(*order, folders, entry, progress);
}

// Unlike any sheet the program writes, so a comparison shows at once whether the file was
// replaced.
constexpr const char* kEarlierReport = "<HTML>the earlier report</HTML>\r\n";

// GoogleTest builds a new fixture object for each test, so the folder and the price entry start
// fresh every time, while several runs within one test share both.
class CalculationTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test builds its paths from a
  // folder that could not be made.
  void SetUp() override { ASSERT_TRUE(dir_.valid()); }

  std::string Folder() const { return dir_.path(); }
  std::string ReportPath() const { return Folder() + "/" + kReportFileName; }
  std::string Report() const { return testing::ReadBytes(ReportPath()); }
  void PutEarlierReport() const { testing::WriteBytes(ReportPath(), kEarlierReport); }
  // Names in the folder, hidden ones too: a failed calculation must leave no
  // temporary file.
  std::set<std::string> FolderEntries() const { return testing::Entries(Folder()); }
  // A path that cannot become a folder: it lies under a regular file.
  std::string Unwritable(const char* name) const {
    // The regular file stays in the test's folder, so a test that uses this cannot also call
    // ExpectUntouched, which accepts no entry but the sheet.
    testing::WriteBytes(Folder() + "/regular-file", "x");
    return Folder() + "/regular-file/" + name;
  }

  cost::Result<SavedSheet, CalcError> Run(const OrderTexts& texts, const ProgressCallback& progress = {}) {
    // With a single folder there is no next one to fall back to, so a failure in it reaches the
    // caller.
    return CheckAndWrite(texts, ReportFolders{{Folder()}}, entry_, progress);
  }

  // Holds only after PutEarlierReport. The names are compared as well as the bytes, since a
  // temporary file left beside an intact sheet would pass the first check.
  void ExpectUntouched() const {
    EXPECT_EQ(Report(), kEarlierReport);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{kReportFileName});
  }

  testing::TempFolder dir_;
  cost::PriceListEntry entry_;
};

// Starts with an earlier sheet in place, so the match with the fixture also shows that the old
// content was replaced.
TEST_F(CalculationTest, DefaultCalculationGivesTheFixtureAndItsPath) {
  PutEarlierReport();
  const auto result = Run(DefaultTexts());
  ASSERT_TRUE(result.has_value()) << static_cast<int>(result.error().problem) << " " << result.error().detail;
  EXPECT_EQ(result->path, ReportPath());
  const std::string report = Report();
  EXPECT_EQ(report, testing::DefaultReportFixture());
  // The browser is handed the same sheet under a name of this calculation's
  // own, beside "1.htm".
  const std::filesystem::path handed = result->handed.path();
  // Parent folder, bytes and name are checked apart: the set of entries then proves that the sheet
  // and the handed copy are two files and that nothing else was left over.
  EXPECT_EQ(handed.parent_path(), std::filesystem::path(Folder()));
  EXPECT_EQ(testing::ReadBytes(handed.string()), report);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{kReportFileName, handed.filename().string()}));
  // The program's price entry was used: it holds the last row's lookup.
  EXPECT_EQ(entry_.makeReadyCost(), cost::Money::FromWhole(11520));
  EXPECT_EQ(entry_.ratePerThousand(), cost::Money::FromWhole(295));

  const auto order = CheckOrder(DefaultTexts());
  ASSERT_TRUE(order.has_value());
  // From 10 000 to 20 000 by 1 000 is (20 000 - 10 000) / 1 000 + 1 = 11 rows, both ends counted.
  EXPECT_EQ(order->plan.rows, 11);
  // The size in the plan is an estimate made before any row exists, so it is held to within 5 % of
  // the real length, not to the exact byte count.
  EXPECT_NEAR(static_cast<double>(order->plan.approximateBytes), static_cast<double>(report.size()),
              report.size() * 0.05);
}

// The expected sheet is the default fixture with one edit, so any other difference made by the
// points, in a figure or in the layout, fails the comparison.
TEST_F(CalculationTest, PointsInPriceAndDensityAreReadAsCommas) {
  OrderTexts texts = DefaultTexts();
  texts.pricePerKgText = "26.7";
  texts.densityText = "45.5";
  ASSERT_TRUE(Run(texts).has_value());
  // Same figures; the price line shows the comma, the density line the text as typed.
  std::string expected = testing::DefaultReportFixture();
  // The search includes the unit after the number, in the sheet's Windows-1251 bytes, so that it
  // finds the density line and not the same digits elsewhere. Only the first 4 bytes, the number
  // itself, are then replaced.
  const std::string density = "45,5 \xE3/\xEA\xE2. \xEC";  // "45,5 г/кв. м"
  expected.replace(expected.find(density), 4, "45.5");
  EXPECT_EQ(Report(), expected);
}

class FreePaperTest : public CalculationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FreePaperTest, APriceOfZeroCostsThePaperAtZero) {
  OrderTexts texts = DefaultTexts();
  // The run-to now equals the run-from, so the sheet has a single row of 10 000 copies.
  texts.runToText = "10000";
  texts.pricePerKgText = GetParam();
  const auto result = Run(texts);
  ASSERT_TRUE(result.has_value()) << static_cast<int>(result.error().problem);
  // 10 000 copies: printing 11 520 + 295 × 10; no paper; 1,447 a copy.
  EXPECT_THAT(Report(), HasSubstr("<TR>\r\n"
                                  "    <TD vAlign=top align=middle>10 000</TD>\r\n"
                                  "    <TD vAlign=top align=middle>14 470,00</TD>\r\n"
                                  "    <TD vAlign=top align=middle> 0,00</TD>\r\n"
                                  "    <TD vAlign=top align=middle>14 470,00</TD>\r\n"
                                  "    <TD vAlign=top align=middle>1,45</TD>\r\n"
                                  "</TR>\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Prices, FreePaperTest, ::testing::Values("0", "-0", "0,00"),
    [](const auto& info) { return "Price" + testsupport::CaseName(info.param); });

// The first sheet has 11 rows and the second has 2, for 10 000 and 11 000 copies. Had the new
// sheet been written over the old one in place without cutting it, the tail of the longer one
// would remain and the comparison would fail.
TEST_F(CalculationTest, SecondCalculationReplacesTheFirst) {
  ASSERT_TRUE(Run(DefaultTexts()).has_value());
  OrderTexts texts = DefaultTexts();
  texts.runToText = "11000";
  ASSERT_TRUE(Run(texts).has_value());

  // The same order written into an empty folder gives the bytes to expect, so no second fixture is
  // needed.
  testing::TempFolder fresh;
  ASSERT_TRUE(CheckAndWrite(texts, ReportFolders{{fresh.path()}}, entry_).has_value());
  EXPECT_EQ(Report(), testing::ReadBytes(fresh / kReportFileName));
}

// One order that must be refused, given as changes to the default texts together with the field
// and the problem the error has to name.
struct RefusalCase {
  const char* name;
  // Pairs of a pointer to a member of OrderTexts and its new text, so that one table can change
  // any field.
  std::vector<std::pair<std::string OrderTexts::*, const char*>> changes;
  Field field;
  Problem problem;
  // GoogleTest finds this through argument-dependent lookup and prints the name of the case
  // instead of the raw bytes of the struct.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class CalculationRefusalTest : public CalculationTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CalculationRefusalTest, RefusesBeforeTouchingTheReport) {
  OrderTexts texts = DefaultTexts();
  // Texts not listed keep their defaults. A case that spoils several of them therefore also fixes
  // which problem is reported first.
  for (const auto& [member, text] : GetParam().changes) texts.*member = text;
  PutEarlierReport();
  const auto result = Run(texts);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().field, GetParam().field);
  EXPECT_EQ(result.error().problem, GetParam().problem);
  // The earlier sheet was put there before the run, so this shows that a refusal neither replaces
  // it nor leaves a file beside it.
  ExpectUntouched();
}

using W = OrderTexts;
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculationRefusalTest,
    ::testing::Values(
        RefusalCase{"RunFromEmpty", {{&W::runFromText, ""}}, Field::RunFrom, Problem::NotANumber},
        RefusalCase{"RunFromGrouped", {{&W::runFromText, "10 000"}}, Field::RunFrom, Problem::BlanksInNumber},
        RefusalCase{"RunToGroupedByNoBreakSpaces", {{&W::runToText, "20\u00A0000"}}, Field::RunTo,
                    Problem::BlanksInNumber},
        RefusalCase{"StepWithItsSignApart", {{&W::stepText, "- 1000"}}, Field::RunStep, Problem::BlanksInNumber},
        RefusalCase{"GroupedAndNotANumber", {{&W::runFromText, "10 000 экз."}}, Field::RunFrom, Problem::NotANumber},
        RefusalCase{"RunFromAbove32Bits", {{&W::runFromText, "2147483648"}}, Field::RunFrom, Problem::OutOfRange},
        RefusalCase{"RunToNotANumber", {{&W::runToText, "abc"}}, Field::RunTo, Problem::NotANumber},
        RefusalCase{"StepEmpty", {{&W::stepText, ""}}, Field::RunStep, Problem::NotANumber},
        RefusalCase{"StepZero", {{&W::stepText, "0"}}, Field::RunStep, Problem::StepZero},
        RefusalCase{"StepRoundsToZero", {{&W::stepText, "0,4"}}, Field::RunStep, Problem::StepRoundsToZero},
        RefusalCase{"StepRoundsToZeroFromBelow", {{&W::stepText, "-0,5"}}, Field::RunStep, Problem::StepRoundsToZero},
        RefusalCase{"StepZeroWithDecimals", {{&W::stepText, "-0,00"}}, Field::RunStep, Problem::StepZero},
        // A range that holds no run, with texts that only the rows read left bad:
        // the range is refused first.
        RefusalCase{"UpwardStepFromAboveTheRunTo",
                    {{&W::runFromText, "20000"}, {&W::runToText, "10000"}, {&W::rollsText, ""}, {&W::densityText, "x"}},
                    Field::RunStep, Problem::UpwardStepNoRuns},
        RefusalCase{"DownwardStepFromBelowTheRunTo", {{&W::stepText, "-1000"}}, Field::RunStep,
                    Problem::DownwardStepNoRuns},
        RefusalCase{"UpwardStepFromTheLargestRun", {{&W::runFromText, "2147483647"}}, Field::RunStep,
                    Problem::UpwardStepNoRuns},
        RefusalCase{"StepZeroWithoutRows", {{&W::runFromText, "20000"}, {&W::stepText, "0"}}, Field::RunStep,
                    Problem::StepZero},
        RefusalCase{"PriceEmpty", {{&W::pricePerKgText, ""}}, Field::PricePerKg, Problem::NotANumber},
        RefusalCase{"PriceTwoPoints", {{&W::pricePerKgText, "26.7.1"}}, Field::PricePerKg, Problem::NotANumber},
        RefusalCase{"PriceGroupedWithAPoint", {{&W::pricePerKgText, "1 000.5"}}, Field::PricePerKg,
                    Problem::BlanksInNumber},
        RefusalCase{"DensityWithANarrowNoBreakSpace", {{&W::densityText, "45\u202F,5"}}, Field::Density,
                    Problem::BlanksInNumber},
        RefusalCase{"RunToPastedWithALineBreak", {{&W::runToText, "12000\r\n"}}, Field::RunTo,
                    Problem::InvisibleInNumber},
        RefusalCase{"StepWithAZeroWidthSpace", {{&W::stepText, "1000\u200B"}}, Field::RunStep,
                    Problem::InvisibleInNumber},
        RefusalCase{"PriceAfterARightToLeftMark", {{&W::pricePerKgText, "\u200F26,7"}}, Field::PricePerKg,
                    Problem::InvisibleInNumber},
        RefusalCase{"PriceNegative", {{&W::pricePerKgText, "-0,01"}}, Field::PricePerKg, Problem::Negative},
        RefusalCase{"DifferenceOverflow", {{&W::runFromText, "-2147483648"}, {&W::runToText, "2147483647"}}, Field::RunTo,
                    Problem::SequenceOverflow},
        RefusalCase{"DifferenceOverflowFromFarBelowOne", {{&W::runFromText, "-2147483648"}}, Field::RunFrom,
                    Problem::RunBelowOne},
        RefusalCase{"RunOfZero", {{&W::runFromText, "0"}}, Field::RunFrom, Problem::RunBelowOne},
        RefusalCase{"DescendingBelowOne", {{&W::runFromText, "1000"}, {&W::runToText, "-1000"}, {&W::stepText, "-500"}},
                    Field::RunTo, Problem::RunBelowOne},
        // 1 000, 500 and 0: the last run is refused before the texts read later.
        RefusalCase{"DescendingToZero",
                    {{&W::runFromText, "1000"}, {&W::runToText, "0"}, {&W::stepText, "-500"}, {&W::pricePerKgText, "-1"},
                     {&W::rollsText, ""}, {&W::densityText, "x"}},
                    Field::RunTo, Problem::RunBelowOne},
        RefusalCase{"FirstRunAboveBands", {{&W::runFromText, "40000001"}, {&W::runToText, "40000001"}}, Field::RunFrom,
                    Problem::RunAboveBands},
        RefusalCase{"LastRunAboveBands", {{&W::runFromText, "39999000"}, {&W::runToText, "40001000"}}, Field::RunTo,
                    Problem::RunAboveBands},
        RefusalCase{"PagesNotInPriceList", {{&W::rollsText, "4"}, {&W::pagesText, "36"}}, Field::Pages,
                    Problem::NotInPriceList},
        RefusalCase{"LatinFormat", {{&W::formatText, "A3"}}, Field::Format, Problem::NotInPriceList},
        RefusalCase{"A3PagesForA2", {{&W::formatText, "\u0410" "2"}, {&W::pagesText, "16*2"}}, Field::Pages,
                    Problem::NotInPriceList},
        RefusalCase{"RollsEmpty", {{&W::rollsText, ""}}, Field::Rolls, Problem::NotANumber},
        RefusalCase{"CoefficientNotANumber", {{&W::pageCoefficientText, "x"}}, Field::PageCoefficient, Problem::NotANumber},
        RefusalCase{"RollWidthWithUnit", {{&W::rollWidthText, "840 mm"}}, Field::RollWidth, Problem::NotANumber},
        RefusalCase{"RollWidthZero", {{&W::rollWidthText, "0"}}, Field::RollWidth, Problem::NotAboveZero},
        RefusalCase{"RollWidthNegative", {{&W::rollWidthText, "-840"}}, Field::RollWidth, Problem::NotAboveZero},
        RefusalCase{"DensityEmpty", {{&W::densityText, ""}}, Field::Density, Problem::NotANumber},
        RefusalCase{"DensityZero", {{&W::densityText, "0"}}, Field::Density, Problem::NotAboveZero},
        RefusalCase{"DensityNegative", {{&W::densityText, "-45,5"}}, Field::Density, Problem::NotAboveZero},
        RefusalCase{"SheetsOverflow", {{&W::runFromText, "40000000"}, {&W::runToText, "40000000"}, {&W::pageCoefficientText, "100"}},
                    Field::PageCoefficient, Problem::SheetsOverflow},
        RefusalCase{"RollsNotOfTheImposition", {{&W::rollsText, "2"}}, Field::Rolls, Problem::StaleImposition},
        RefusalCase{"CoefficientSameValueOtherText", {{&W::pageCoefficientText, "1,0"}}, Field::PageCoefficient,
                    Problem::StaleImposition},
        RefusalCase{"BoxesOfThePreviousFormat", {{&W::formatText, "\u0410" "2"}, {&W::pagesText, "16"}}, Field::Rolls,
                    Problem::StaleImposition},
        RefusalCase{"PriceJustBelowZero", {{&W::pricePerKgText, "-0,00001"}}, Field::PricePerKg, Problem::Negative},
        RefusalCase{"PriceHalfAMoneyUnitBelowZero", {{&W::pricePerKgText, "-0,00005"}}, Field::PricePerKg,
                    Problem::Negative},
        RefusalCase{"PaperAmountOverflowFromRollWidth", {{&W::rollWidthText, "999999999999999999999"}},
                    Field::RollWidth, Problem::OutOfRange},
        RefusalCase{"PaperAmountOverflowFromDensity", {{&W::densityText, "99999999999999999999"}}, Field::Density,
                    Problem::OutOfRange},
        RefusalCase{"PaperAmountOverflowFromPrice", {{&W::pricePerKgText, "900000000000000"}}, Field::PricePerKg,
                    Problem::OutOfRange},
        // The paper of 40 000 000 copies of А3 «64» at this price fits Money
        // by itself, the paper and the printing together do not.
        RefusalCase{"OrderCostOverflowFromPrice",
                    {{&W::runFromText, "40000000"}, {&W::runToText, "40000000"}, {&W::pagesText, "64"},
                     {&W::rollsText, "4"}, {&W::pageCoefficientText, "8"}, {&W::pricePerKgText, "119262486,8823"}},
                    Field::PricePerKg, Problem::OutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

// The paper allowance falls from 1,68 to 1,48 past 2 000 sheets, so the row
// of 2 000 copies costs more than both ends of 1 to 2 001. At this price its
// order cost (paper 922 337 203 673 358,00 on the 15-digit rounding, printing
// 12 120,00) is past the largest amount, 922 337 203 685 477,5807, while the
// rows of 1 and 2 001 copies fit: the check refuses it, naming the row, before
// any writing.
TEST_F(CalculationTest, ARowBetweenTheEndsThatCostsTooMuchIsRefusedByTheCheck) {
  // A check of the first and last rows alone would let this order pass. CheckOrder is called by
  // itself here, so the refusal cannot come from the writing.
  OrderTexts texts = DefaultTexts();
  texts.runFromText = "1";
  texts.runToText = "2001";
  texts.stepText = "1";
  texts.pricePerKgText = "12426016566847,5635";
  const auto order = CheckOrder(texts);
  ASSERT_FALSE(order.has_value()) << "the order passed the check";
  EXPECT_EQ(order.error().field, Field::PricePerKg);
  EXPECT_EQ(order.error().problem, Problem::OutOfRange);
  // For this problem the detail holds the run of the failing row, as plain digits without
  // grouping.
  EXPECT_EQ(order.error().detail, "2000");
  // Counted down, the same row is the one that fails.
  std::swap(texts.runFromText, texts.runToText);
  // After the swap the runs go from 2 001 down to 1, and the step has to change sign with them, or
  // the order would be refused for having no runs.
  texts.stepText = "-1";
  const auto downward = CheckOrder(texts);
  ASSERT_FALSE(downward.has_value()) << "the order counted down passed the check";
  EXPECT_EQ(downward.error().detail, "2000");
  // Up to 1 999 copies every row fits (1 999: 921 876 035 083 640,70).
  texts.runFromText = "1";
  // Stops one copy short of the failing row with the price unchanged, which pins the refusal to
  // the row of 2 000 and not to the price as such.
  texts.runToText = "1999";
  texts.stepText = "1";
  EXPECT_TRUE(CheckOrder(texts).has_value());
}

TEST_F(CalculationTest, FallsBackToTheNextFolder) {
  testing::TempFolder second;
  // Two levels are missing here, so the writer has to make the parent folder as well.
  const std::string secondFolder = second / "per-user/app";  // created on demand
  const std::string secondReport = secondFolder + "/" + kReportFileName;
  // The first folder lies under a regular file and cannot be made, even by root, so the sheet has
  // to go to the second.
  const auto result = CheckAndWrite(DefaultTexts(), ReportFolders{{Unwritable("app"), secondFolder}}, entry_);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->path, secondReport);
  EXPECT_EQ(testing::ReadBytes(secondReport), testing::DefaultReportFixture());
}

TEST_F(CalculationTest, LaterFolderIsCreatedOnlyWhenUsed) {
  testing::TempFolder second;
  const std::string secondFolder = second / "per-user";
  const auto result = CheckAndWrite(DefaultTexts(), ReportFolders{{Folder(), secondFolder}}, entry_);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->path, ReportPath());
  // The first folder took the sheet, so the second must not have been made, not even empty.
  EXPECT_FALSE(std::filesystem::exists(secondFolder));
}

// A program whose folder was removed while it ran: the folder is not made
// again; the sheet goes to the per-user folder, which is made.
TEST_F(CalculationTest, ARemovedProgramFolderIsNotMadeAgain) {
  testing::TempFolder second;
  const std::string programFolder = Folder() + "/removed/app";
  const std::string userFolder = second / "per-user/app";
  const auto result = CheckAndWrite(DefaultTexts(), ReportFolders{{programFolder, userFolder}}, entry_);
  ASSERT_TRUE(result.has_value()) << result.error().detail;
  EXPECT_EQ(result->path, userFolder + "/" + kReportFileName);
  EXPECT_EQ(testing::ReadBytes(result->path), testing::DefaultReportFixture());
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/removed"));
}

TEST_F(CalculationTest, NoWritableFolderNamesEveryFolder) {
  const std::string first = Unwritable("one");
  const std::string second = Unwritable("two");
  const auto result = CheckAndWrite(DefaultTexts(), ReportFolders{{first, second}}, entry_);
  ASSERT_FALSE(result.has_value());
  // No field is named, because no text of the order is at fault and there is nothing for the user
  // to correct in it.
  EXPECT_EQ(result.error().field, std::nullopt);
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_THAT(result.error().detail, HasSubstr(first));
  EXPECT_THAT(result.error().detail, HasSubstr(second));
  // The folders come back as a list in the order they were tried, besides being named in the
  // detail text.
  EXPECT_EQ(result.error().folders, (std::vector<std::string>{first, second}));
  // No folder could be opened for the sheet, so no row was written. This tells the case apart from
  // a disk that fails part way.
  EXPECT_FALSE(result.error().writeStarted);

  // An empty list of folders is a failure to write as well, not a success without a file.
  const auto none = CheckAndWrite(DefaultTexts(), ReportFolders{}, entry_);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().problem, Problem::CannotWrite);
}

// Permissions do not stop root: run as root, the calculation acts as nobody,
// to whom the folder is handed, and takes root back afterwards.
class ActingAsNobody {
 public:
  // Does nothing for a process that is not root, as permissions already hold for it.
  explicit ActingAsNobody(const std::string& folder) : asRoot_(geteuid() == 0) {
    if (!asRoot_) return;
    // The order matters: handing over the folder and changing the group need root's rights, which
    // the last call gives up. The chain stops at the first failure and leaves acting_ false. Only
    // the effective ids change, which is what lets the destructor take root back.
    acting_ = chown(folder.c_str(), kNobody, kNobody) == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0;
  }
  // The user comes first, as it brings back the rights to set the group. The folder stays with its
  // new owner.
  ~ActingAsNobody() {
    if (!asRoot_) return;
    (void)seteuid(0);
    (void)setegid(0);
  }
  // The end of a copy would take root back while the first object still counts on acting as
  // nobody.
  ActingAsNobody(const ActingAsNobody&) = delete;
  ActingAsNobody& operator=(const ActingAsNobody&) = delete;
  // Whether permissions now hold for this process.
  bool acting() const { return !asRoot_ || acting_; }

 private:
  static constexpr uid_t kNobody = 65534;
  // Kept from the start, because by the time of the destructor geteuid() gives nobody's id and no
  // longer tells that root has to be restored.
  bool asRoot_;
  bool acting_ = false;
};

TEST_F(CalculationTest, ReadOnlyFolderKeepsTheEarlierReport) {
  PutEarlierReport();
  namespace fs = std::filesystem;
  // Readable and searchable but not writable, so no file can be made or replaced in it. The bits
  // are the owner's: when root runs the test the folder is handed to nobody, who then meets them
  // as its owner.
  fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec);
  // Filled inside the block below and checked after it, once the process has its own user back. It
  // is optional so that it can be declared before there is a result.
  std::optional<cost::Result<SavedSheet, CalcError>> result;
  {
    const ActingAsNobody nobody(Folder());
    ASSERT_TRUE(nobody.acting()) << "root could not act as nobody";
    // The folder is refused for its own mode, not for a way to it that is closed.
    ASSERT_EQ(faccessat(AT_FDCWD, Folder().c_str(), R_OK | X_OK, AT_EACCESS), 0) << Folder() << " cannot be reached";
    // AT_EACCESS asks for the effective user, which is the one ActingAsNobody changes. Without the
    // flag the answer would be for the real user, still root, for whom the folder is writable.
    ASSERT_NE(faccessat(AT_FDCWD, Folder().c_str(), W_OK, AT_EACCESS), 0) << Folder() << " is writable";
    result.emplace(Run(DefaultTexts()));
  }
  // Given back before the assertions, so that a failing one does not leave a folder that cannot be
  // emptied.
  fs::permissions(Folder(), fs::perms::owner_all);
  ASSERT_FALSE(result->has_value());
  EXPECT_EQ(result->error().problem, Problem::CannotWrite);
  ExpectUntouched();
}

// A file size limit makes the writes fail part way, as a full disk does.
TEST_F(CalculationTest, FailedWriteKeepsTheEarlierReport) {
  PutEarlierReport();
  OrderTexts texts = DefaultTexts();
  texts.runFromText = "1000";
  texts.stepText = "1";  // 19 001 rows, about 4 MB
  // 200 KB is far more than the earlier sheet and far less than the new one, so the save begins
  // and then fails among the rows. The limit is held by pointer so that it can be ended before the
  // test does.
  auto limit = std::make_unique<testsupport::FileSizeLimit>(200 * 1024);
  ASSERT_TRUE(limit->active());
  const auto result = Run(texts);
  // Lifted before the checks, so that it covers nothing but the save.
  limit.reset();

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().field, std::nullopt);
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_THAT(result.error().detail, HasSubstr(ReportPath()));
  EXPECT_EQ(result.error().folders, (std::vector<std::string>{Folder()}));
  // Unlike a folder that cannot be opened, this one took part of the sheet before it failed.
  EXPECT_TRUE(result.error().writeStarted);
  ExpectUntouched();
}

TEST_F(CalculationTest, CancelKeepsTheEarlierReport) {
  PutEarlierReport();
  OrderTexts texts = DefaultTexts();
  texts.runFromText = "1000";
  texts.stepText = "1";
  int calls = 0;
  // Agrees at the first report and refuses at the second. With reports every 4 096 rows, that
  // stops the save at 8 192 of 19 001 rows, and the count of 2 shows that the callback is not
  // asked again after its refusal.
  const auto result = Run(texts, [&](std::int64_t, std::int64_t) { return ++calls < 2; });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::Cancelled);
  EXPECT_EQ(calls, 2);
  ExpectUntouched();
}

// The default sheet has 11 rows, too few for a report on the way, so the refusal falls on the one
// at the end. Even with the rows done, the sheet must not take the place of the earlier one.
TEST_F(CalculationTest, CancelAtTheLastReportKeepsTheEarlierReport) {
  PutEarlierReport();
  const auto result = Run(DefaultTexts(), [](std::int64_t, std::int64_t) { return false; });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::Cancelled);
  ExpectUntouched();
}

// Every 4 096 rows and at the end, each count once: a sheet of a whole number
// of reports hears its total once, not again after the end is written.
struct ProgressCase {
  const char* name;
  const char* runFrom;  // up to 20 000 in steps of 1
  std::vector<std::int64_t> reported;
};

class ProgressReportTest : public CalculationTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressReportTest, ProgressIsReportedEveryFewThousandRowsAndAtTheEnd) {
  OrderTexts texts = DefaultTexts();
  texts.runFromText = GetParam().runFrom;
  texts.stepText = "1";
  const std::int64_t rows = 20000 - std::stoll(GetParam().runFrom) + 1;
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  const auto result = Run(texts, [&](std::int64_t done, std::int64_t total) {
    calls.emplace_back(done, total);
    return true;
  });
  ASSERT_TRUE(result.has_value());
  std::vector<std::pair<std::int64_t, std::int64_t>> expected;
  for (const std::int64_t done : GetParam().reported) expected.emplace_back(done, rows);
  EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgressReportTest,
                         ::testing::Values(ProgressCase{"TenThousandAndOne", "10000", {4096, 8192, 10001}},
                                           ProgressCase{"TwoWholeReports", "11809", {4096, 8192}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole table row as the sheet should hold it, so that a match ties the run to its own costs and
// not just to its number.
struct LongSheetRow {
  const char* name;
  const char* row;
  friend void PrintTo(const LongSheetRow& r, std::ostream* os) { *os << r.name; }
};

class LongSheetTest : public CalculationTest, public ::testing::WithParamInterface<LongSheetRow> {};

// Runs 10 000 to 10 100 step 1: rows past the first batches of costing hold
// their own runs, as make_default_report.py's rules cost them.
TEST_P(LongSheetTest, RowsFarIntoTheSheetHoldTheirOwnRuns) {
  OrderTexts texts = DefaultTexts();
  texts.runToText = "10100";
  texts.stepText = "1";
  ASSERT_TRUE(Run(texts).has_value());
  const std::string report = Report();
  const std::size_t at = report.find(GetParam().row);
  ASSERT_NE(at, std::string::npos) << GetParam().row;
  // The second search starts one byte past the first match, so a repeated row would be found.
  // Batches that overlapped or were written twice would show up here.
  EXPECT_EQ(report.find(GetParam().row, at + 1), std::string::npos) << "only once";
}

// With 101 rows, 10 064 is the 65th and 10 100 the last. For 10 064 copies, printing is 11 520 +
// 295 × 10,064 = 14 488,88; with 6 749,33 for paper that makes 21 238,21, or 2,11 a copy.
INSTANTIATE_TEST_SUITE_P(
    Rows, LongSheetTest,
    ::testing::Values(LongSheetRow{"Run10064", "<TR>\r\n"
                                               "    <TD vAlign=top align=middle>10 064</TD>\r\n"
                                               "    <TD vAlign=top align=middle>14 488,88</TD>\r\n"
                                               "    <TD vAlign=top align=middle>6 749,33</TD>\r\n"
                                               "    <TD vAlign=top align=middle>21 238,21</TD>\r\n"
                                               "    <TD vAlign=top align=middle>2,11</TD>\r\n"
                                               "</TR>\r\n"},
                      LongSheetRow{"Run10100", "<TR>\r\n"
                                               "    <TD vAlign=top align=middle>10 100</TD>\r\n"
                                               "    <TD vAlign=top align=middle>14 499,50</TD>\r\n"
                                               "    <TD vAlign=top align=middle>6 773,48</TD>\r\n"
                                               "    <TD vAlign=top align=middle>21 272,98</TD>\r\n"
                                               "    <TD vAlign=top align=middle>2,11</TD>\r\n"
                                               "</TR>\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder moved while its sheet was saved: the sheet is committed into the
// folder where it now is, and that is where the browser and the message find it.
TEST_F(CalculationTest, FolderMovedDuringTheSaveIsNamedWhereItIsNow) {
  // A folder inside the test's own is used, so that it can be renamed while the TempFolder around
  // it keeps its path.
  const std::string before = Folder() + "/calc";
  const std::string after = Folder() + "/moved";
  ASSERT_EQ(mkdir(before.c_str(), 0755), 0);
  const auto order = CheckOrder(DefaultTexts());
  ASSERT_TRUE(order.has_value());
  // Calls the writer directly, because CheckAndWrite has no parameter for the callback on stages.
  const auto result = testing::WriteCostSheetJoined(*order, ReportFolders{{before}}, entry_, {}, [&](SheetStage stage) {
    if (stage == SheetStage::Replacing) {
      // EXPECT and not ASSERT, whose bare return does not compile in a lambda that returns a bool.
      EXPECT_EQ(rename(before.c_str(), after.c_str()), 0);
    }
    return true;
  });
  ASSERT_TRUE(result.has_value()) << result.error().detail;
  // The path has to be the new one although the folders passed in still name the old, which no
  // longer exists.
  EXPECT_EQ(result->path, after + "/" + kReportFileName);
  EXPECT_EQ(std::filesystem::path(result->handed.path()).parent_path(), std::filesystem::path(after));
  EXPECT_EQ(testing::ReadBytes(result->handed.path()), testing::DefaultReportFixture());
  EXPECT_EQ(testing::ReadBytes(result->path), testing::DefaultReportFixture());
}

// A calculator run by root whose folders lead into the system's own folders
// by a name or a link. The case runs in a mount namespace of its own, with an
// empty /opt and /srv of its own: a fault writes there, and nowhere else.
struct SystemFolderCase {
  const char* name;
  // Makes the folders that stand at the start in the test's folder `tmp`.
  std::function<void(const std::string& tmp)> before;
  const char* programFolder;  // "@" stands for the test's folder
  const char* userFolder;
  // Done once the folders were chosen, before the save.
  std::function<void(const std::string& tmp)> swap;
  const char* sheetFolder;  // where the sheet goes; nullptr: it is refused
  // How a refusal is told: as the system's folders only when every folder was one.
  WriteTrouble refusal = WriteTrouble::SystemFolder;
  friend void PrintTo(const SystemFolderCase& c, std::ostream* os) { *os << c.name; }
};

// With the test's folder at /tmp/x, "@/calc" becomes "/tmp/x/calc", while "/usr/bin" is returned
// as it stands.
std::string InTest(const std::string& tmp, const char* folder) {
  const std::string name = folder;
  return name.starts_with("@") ? tmp + name.substr(1) : name;
}

// Makes missing parents too, and a folder that already exists is no error.
void MakeFolders(const std::string& path) { std::filesystem::create_directories(path); }

void SwapForLink(const std::string& link, const std::string& target) {
  // A symbolic link cannot be made over an existing name, so the folder goes first. The target is
  // made as well, so that the link leads to a real folder that could take a sheet.
  std::filesystem::remove_all(link);
  MakeFolders(target);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

// Every name under the folder, at every depth.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> names;
  // The iterator does not follow links to folders, so a link counts as one name. Full paths are
  // stored, which keeps the names from /opt and /srv apart when the sets are merged.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

// Shows the folder `from` also at `to`, made first, as `mount --bind` does.
void BindMount(const std::string& from, const std::string& to) {
  MakeFolders(from);
  MakeFolders(to);
  ASSERT_EQ(mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr), 0) << from << " on " << to << ": " << errno;
}

constexpr const char* kOwnSystemFolders[] = {"/opt", "/srv"};

class SystemFolderSaveTest : public ::testing::TestWithParam<SystemFolderCase> {};

TEST_P(SystemFolderSaveTest, TheSheetNeverGoesIntoASystemFolder) {
  if (!testsupport::InCaseProcess()) {
    EXPECT_EQ(testsupport::RunCaseInOwnMounts(), 0);
    return;
  }
  for (const char* system : kOwnSystemFolders) {
    ASSERT_EQ(mount("tmpfs", system, "tmpfs", MS_NOSUID | MS_NODEV, "size=4m"), 0) << system << ": " << errno;
  }
  const SystemFolderCase& c = GetParam();
  testing::TempFolder tmp;
  c.before(tmp.path());
  const ReportFolders folders = ReportFoldersFor(InTest(tmp.path(), c.programFolder), InTest(tmp.path(), c.userFolder));
  c.swap(tmp.path());
  std::set<std::string> systemTrees;
  for (const char* system : kOwnSystemFolders) systemTrees.merge(Tree(system));

  cost::PriceListEntry entry;
  const auto result = CheckAndWrite(testing::DefaultTexts(), folders, entry);
  std::set<std::string> after;
  for (const char* system : kOwnSystemFolders) after.merge(Tree(system));
  EXPECT_EQ(after, systemTrees) << "nothing made in a system folder";
  if (c.sheetFolder == nullptr) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().problem, Problem::CannotWrite);
    EXPECT_FALSE(result.error().writeStarted);
    EXPECT_EQ(result.error().trouble, c.refusal);
  } else {
    ASSERT_TRUE(result.has_value()) << result.error().detail;
    const std::string folder = InTest(tmp.path(), c.sheetFolder);
    EXPECT_EQ(result->path, folder + "/" + kReportFileName);
    EXPECT_EQ(testing::ReadBytes(result->path), testing::DefaultReportFixture());
  }
}

const auto kNothing = [](const std::string&) {};

INSTANTIATE_TEST_SUITE_P(
    Folders, SystemFolderSaveTest,
    ::testing::Values(
        SystemFolderCase{"ProgramFolderSwappedForALinkToOpt", [](const std::string& t) { MakeFolders(t + "/calc"); },
                         "@/calc", "@/user", [](const std::string& t) { SwapForLink(t + "/calc", "/opt/app"); },
                         "@/user"},
        SystemFolderCase{"ProgramFoldersParentSwappedForALinkToSrv",
                         [](const std::string& t) { MakeFolders(t + "/disk/calc"); }, "@/disk/calc", "@/user",
                         [](const std::string& t) {
                           SwapForLink(t + "/disk", "/srv/disk");
                           MakeFolders("/srv/disk/calc");
                         },
                         "@/user"},
        SystemFolderCase{"UserFolderUnderOpt", kNothing, "/usr/bin", "/opt/data/Vedran/newspaper-cost", kNothing,
                         nullptr},
        SystemFolderCase{"UserFolderThroughALinkToSrv",
                         [](const std::string& t) { ASSERT_EQ(symlink("/srv", (t + "/share").c_str()), 0); },
                         "/usr/bin", "@/share/Vedran/newspaper-cost", kNothing, nullptr},
        // Refused as a link in the folder's place, whatever it leads to.
        SystemFolderCase{"UserFolderSwappedForALinkToOpt",
                         [](const std::string& t) { MakeFolders(t + "/user"); }, "/usr/bin", "@/user",
                         [](const std::string& t) { SwapForLink(t + "/user", "/opt/user"); }, nullptr,
                         WriteTrouble::Other},
        // Bind mounts: ".." at a bind mount's root leads to where it is
        // mounted, not to where its folder lies.
        SystemFolderCase{"ProgramFolderIsABindMountOfAFolderInOpt",
                         [](const std::string& t) { BindMount("/opt/victim", t + "/app"); }, "@/app", "@/user",
                         kNothing, "@/user"},
        SystemFolderCase{"ProgramFolderIsABindMountOfAFolderDeepInSrv",
                         [](const std::string& t) { BindMount("/srv/www/html", t + "/app"); }, "@/app", "@/user",
                         kNothing, "@/user"},
        SystemFolderCase{"ProgramFolderMountedOverByAFolderInOptOnceChosen",
                         [](const std::string& t) { MakeFolders(t + "/app"); }, "@/app", "@/user",
                         [](const std::string& t) { BindMount("/opt/victim", t + "/app"); }, "@/user"},
        SystemFolderCase{"ProgramFolderIsABindMountOfADiskMountedInOpt",
                         [](const std::string& t) {
                           MakeFolders("/opt/disk");
                           ASSERT_EQ(mount("tmpfs", "/opt/disk", "tmpfs", MS_NOSUID | MS_NODEV, "size=1m"), 0);
                           BindMount("/opt/disk/app", t + "/app");
                         },
                         "@/app", "@/user", kNothing, "@/user"},
        SystemFolderCase{"UserFolderMadeInABindMountOfAFolderInSrv",
                         [](const std::string& t) { BindMount("/srv/data", t + "/share"); }, "/usr/bin",
                         "@/share/Vedran/newspaper-cost", kNothing, nullptr},
        SystemFolderCase{"ProgramFolderIsABindMountOfAUsersFolder",
                         [](const std::string& t) { BindMount(t + "/data", t + "/app"); }, "@/app", "@/user",
                         kNothing, "@/app"},
        // Without the mount table nothing tells where a folder really lies:
        // every folder counts as a system folder.
        SystemFolderCase{"FoldersWhereNoMountTableTellsWhereTheyLie",
                         [](const std::string& t) { MakeFolders(t + "/calc"); }, "@/calc", "@/user",
                         [](const std::string&) {
                           ASSERT_EQ(mount("tmpfs", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k"), 0) << errno;
                           // The leak checker reads /proc at the case's exit.
                           std::atexit([] { umount2("/proc", MNT_DETACH); });
                         },
                         nullptr},
        // One folder lies under a regular file, the other under /opt: not
        // every folder was a system folder.
        SystemFolderCase{"ProgramFolderUnderAFileAndUserFolderUnderOpt",
                         [](const std::string& t) { testing::WriteBytes(t + "/file", "x"); }, "@/file/sub",
                         "/opt/data/Vedran/newspaper-cost", kNothing, nullptr, WriteTrouble::Other}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder made read-only once the rows are written: the save is refused for
// the folder's sake, not the disk's. Run as an unprivileged user, whom the
// folder's permissions stop.
TEST_F(CalculationTest, FolderMadeReadOnlyDuringTheSaveIsToldApartFromAFullDisk) {
  if (!testsupport::InCaseProcess()) {
    EXPECT_EQ(testsupport::RunCaseUnprivileged(), 0);
    return;
  }
  PutEarlierReport();
  const auto order = CheckOrder(DefaultTexts());
  ASSERT_TRUE(order.has_value());
  // The mode changes at the syncing stage, when the rows are already in a file and what remains is
  // to put it in place under its name. The writer is called directly to reach that stage.
  const auto result = testing::WriteCostSheetJoined(*order, ReportFolders{{Folder()}}, entry_, {}, [&](SheetStage stage) {
    if (stage == SheetStage::Syncing) {
      EXPECT_EQ(chmod(Folder().c_str(), 0555), 0);
    }
    return true;
  });
  // Write permission returns before the result is checked, so that the folder can be emptied
  // afterwards whatever the outcome.
  ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_TRUE(result.error().writeStarted);
  // The write had begun, as with a full disk, so the kind of trouble is what tells the two apart.
  EXPECT_EQ(result.error().trouble, WriteTrouble::Refused);
  ExpectUntouched();
}

// A disk that fills up during the save: a small file system of its own,
// mounted over the folder in a mount namespace of the case's own.
TEST_F(CalculationTest, FullDiskIsToldApartFromAFolderThatRefuses) {
  if (!testsupport::InCaseProcess()) {
    EXPECT_EQ(testsupport::RunCaseInOwnMounts(), 0);
    return;
  }
  // The mount hides whatever the folder held, so the earlier sheet is put there afterwards. 256 KB
  // holds that sheet and the start of the new one, but not its 4 MB.
  ASSERT_EQ(mount("tmpfs", Folder().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k"), 0) << errno;
  PutEarlierReport();
  OrderTexts texts = DefaultTexts();
  texts.runFromText = "1000";
  texts.stepText = "1";  // 19 001 rows, about 4 MB
  const auto result = Run(texts);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_TRUE(result.error().writeStarted);
  EXPECT_EQ(result.error().trouble, WriteTrouble::DiskFull);
  ExpectUntouched();
  // MNT_DETACH takes the mount off the path even if something still uses it, so the fixture
  // removes an ordinary folder when the test ends.
  EXPECT_EQ(umount2(Folder().c_str(), MNT_DETACH), 0);
}

// What the disk answers to the sheet's bytes decides what the user is told: a
// used-up quota is a full disk as ENOSPC is, a disk turned read-only refuses.
// The case runs again in a process of its own with a write shim preloaded.
struct WriteAnswerCase {
  const char* name;
  int error;
  WriteTrouble trouble;
};

class WriteAnswerTest : public CalculationTest, public ::testing::WithParamInterface<WriteAnswerCase> {};

TEST_P(WriteAnswerTest, NamesWhatTheDiskSaid) {
  if (!testsupport::InCaseProcess()) {
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    if (const char* options = std::getenv("ASAN_OPTIONS")) asan = "ASAN_OPTIONS=" + std::string(options) + ":verify_asan_link_order=0";
    EXPECT_EQ(testsupport::RunCaseThrough({"env", "LD_PRELOAD=" FAILED_WRITE_SHIM,
                                           "NEWSPAPER_FAILED_WRITE=" + std::to_string(GetParam().error), asan}),
              0);
    return;
  }
  PutEarlierReport();
  const auto result = Run(DefaultTexts());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().problem, Problem::CannotWrite);
  EXPECT_TRUE(result.error().writeStarted);
  EXPECT_EQ(result.error().trouble, GetParam().trouble);
  ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Answers, WriteAnswerTest,
                         ::testing::Values(WriteAnswerCase{"QuotaUsedUp", EDQUOT, WriteTrouble::DiskFull},
                                           WriteAnswerCase{"NoSpaceLeft", ENOSPC, WriteTrouble::DiskFull},
                                           WriteAnswerCase{"ReadOnlyDisk", EROFS, WriteTrouble::Refused},
                                           WriteAnswerCase{"InputOutputError", EIO, WriteTrouble::Other}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace report
