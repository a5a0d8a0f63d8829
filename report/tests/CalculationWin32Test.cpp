// The Calculate command's sheet on Windows: the window's start values give
// the golden sheet byte for byte in a folder with a Cyrillic name, and every
// refusal leaves the earlier sheet as it was. Files are checked through
// std::filesystem with wide names, independently of the save.
#include "report/Calculation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "report/tests/TestFiles.h"
#include "report/tests/JoinedSheet.h"

namespace report {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEarlier = "<HTML>the earlier sheet</HTML>\r\n";

using testing::Bytes;
using testing::FromUtf8;
using testing::PutBytes;
using testing::ToUtf8;

using testing::DefaultTexts;

class WindowsCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes that run at the same time out of each other's folders;
    // what a killed run left under the same name is removed below.
    root_ = fs::temp_directory_path() / (std::string("calc-") + test->name() + "-" +
                                         std::to_string(GetCurrentProcessId()));
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    folder_ = root_ / fs::path(u8"Газеты «Ведомости» ёж");
    // A parameterized test's name holds a slash, which puts its root one level deeper, so missing
    // parents have to be created too.
    ASSERT_TRUE(fs::create_directories(folder_)) << ToUtf8(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The texts are checked first, and a refused order returns here before any folder is touched. An
  // accepted one is written with the threads joined, so the folder can be listed as soon as this
  // returns.
  cost::Result<SavedSheet, CalcError> Run(const OrderTexts& texts, const ReportFolders& folders,
                                          const ProgressCallback& progress = {}) {
    const auto order = CheckOrder(texts);
    if (!order) return cost::Fail(order.error());
    return testing::WriteCostSheetJoined(*order, folders, entry_, progress);
  }
  cost::Result<SavedSheet, CalcError> Run(const OrderTexts& texts, const ProgressCallback& progress = {}) {
    return Run(texts, ReportFolders{{ToUtf8(folder_)}}, progress);
  }

  fs::path Sheet() const { return folder_ / "1.htm"; }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(ToUtf8(entry.path().filename()));
    return names;
  }
  // The list of names matters as much as the bytes: a temporary file left beside the sheet fails
  // here even when the sheet itself is intact.
  void ExpectUntouched() const {
    EXPECT_EQ(Bytes(Sheet()), kEarlier);
    EXPECT_EQ(Entries(), std::set<std::string>{"1.htm"});
  }

  fs::path root_;
  fs::path folder_;
  cost::PriceListEntry entry_;
};

TEST_F(WindowsCalculationTest, DefaultCalculationGivesTheGoldenSheetAndAWindowsPath) {
  const std::string golden = testing::DefaultReportFixture();
  // Guards the comparisons below: an empty or badly cut fixture could otherwise agree with an
  // empty sheet.
  ASSERT_GT(golden.size(), 1000u);
  PutBytes(Sheet(), kEarlier);

  const auto saved = Run(DefaultTexts());
  ASSERT_TRUE(saved) << saved.error().detail;

  EXPECT_EQ(Bytes(Sheet()), golden);
  // Compared as text, since fs::path on Windows takes both slashes as equal separators and would
  // hide a forward one.
  EXPECT_EQ(saved->path, ToUtf8(folder_) + "\\1.htm");
  EXPECT_EQ(Bytes(FromUtf8(saved->handed.path())), golden);
  EXPECT_EQ(FromUtf8(saved->handed.path()).parent_path(), folder_);
}

TEST_F(WindowsCalculationTest, FolderThatRefusesTheSheetGivesWayToTheNext) {
  const fs::path first = root_ / "program";
  // A folder that already bears the sheet's name: a file cannot replace it, so the save has to go
  // on to the second folder.
  ASSERT_TRUE(fs::create_directories(first / "1.htm"));

  const auto saved = Run(DefaultTexts(), ReportFolders{{ToUtf8(first), ToUtf8(folder_)}});
  ASSERT_TRUE(saved) << saved.error().detail;

  EXPECT_EQ(saved->path, ToUtf8(folder_) + "\\1.htm");
  EXPECT_EQ(Bytes(Sheet()), testing::DefaultReportFixture());
  EXPECT_TRUE(fs::is_empty(first / "1.htm"));
}

struct Refusal {
  const char* label;
  // A pointer to member lets each case spoil a single text while the others keep their default
  // values. The same "0" is refused as StepZero in the step but as NotAboveZero in the density.
  std::string OrderTexts::*field;
  const char* text;
  Problem problem;
};

// Names the case in ctest and in failure messages.
std::ostream& operator<<(std::ostream& out, const Refusal& c) { return out << c.label; }

class WindowsRefusalTest : public WindowsCalculationTest, public ::testing::WithParamInterface<Refusal> {};

const Refusal kRefusals[] = {
    {"RunFromNotANumber", &OrderTexts::runFromText, "десять", Problem::NotANumber},
    {"StepZero", &OrderTexts::stepText, "0", Problem::StepZero},
    {"PriceNegative", &OrderTexts::pricePerKgText, "-0,01", Problem::Negative},
    {"DensityZero", &OrderTexts::densityText, "0", Problem::NotAboveZero},
};

TEST_P(WindowsRefusalTest, OrderRefusalLeavesTheEarlierSheet) {
  PutBytes(Sheet(), kEarlier);
  OrderTexts texts = DefaultTexts();
  texts.*GetParam().field = GetParam().text;

  const auto saved = Run(texts);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().problem, GetParam().problem);
  ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Orders, WindowsRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(WindowsCalculationTest, CancelWhileWritingLeavesTheEarlierSheet) {
  PutBytes(Sheet(), kEarlier);
  OrderTexts texts = DefaultTexts();
  texts.runToText = "1000000";
  texts.runFromText = "1";
  texts.stepText = "1";

  // Returning false asks for the cancel. A run from 1 to 1000000 in steps of 1 makes the sheet
  // long enough for done to reach 8192 while it is still being written.
  const auto saved = Run(texts, [](std::int64_t done, std::int64_t) { return done < 8192; });
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().problem, Problem::Cancelled);
  ExpectUntouched();
}

// The sheet handed out last, let go, waits while the rows are written (the
// order's size says the disk has room) and is gone once the calculation ends.
TEST_F(WindowsCalculationTest, ALeftoverWaitsForTheNewSheetAndGoesAfterIt) {
  PutBytes(Sheet(), kEarlier);
  const fs::path leftover = folder_ / ".1.htm.Zz0Yy1Xx2Ww3.htm";
  PutBytes(leftover, std::string(5 * 1024 * 1024, 'x'));
  OrderTexts texts = DefaultTexts();
  texts.runFromText = "1";
  texts.runToText = "100000";
  texts.stepText = "1";

  bool seenDuringTheRows = false;
  const auto saved = Run(texts, [&](std::int64_t, std::int64_t) {
    seenDuringTheRows = seenDuringTheRows || fs::exists(leftover);
    return true;
  });
  ASSERT_TRUE(saved) << saved.error().detail;

  EXPECT_TRUE(seenDuringTheRows);
  EXPECT_EQ(Entries(), (std::set<std::string>{"1.htm", ToUtf8(FromUtf8(saved->handed.path()).filename())}));
}

// An editor that holds the earlier sheet open without delete sharing: the
// new sheet cannot take the name, the user is told which folder, and the
// earlier sheet and the folder stay as they were.
TEST_F(WindowsCalculationTest, SheetHeldOpenIsReportedAndKept) {
  PutBytes(Sheet(), kEarlier);
  const HANDLE editor = CreateFileW(Sheet().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);

  const auto saved = Run(DefaultTexts());
  CloseHandle(editor);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().problem, Problem::CannotWrite);
  EXPECT_EQ(saved.error().folders, std::vector<std::string>{ToUtf8(folder_)});
  EXPECT_EQ(saved.error().trouble, WriteTrouble::SheetInUse);
  ExpectUntouched();
}

}  // namespace
}  // namespace report
