// The calculator driven like a user drives it: its real window on a private X
// display, a real pointer and keyboard (xdotool), and a stand-in for the
// desktop's opener that records what the program hands over. Each test starts
// its own Xvfb and its own copy of the program in a temporary folder, so the
// build tree is never written and tests may run side by side.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/window/DesktopSession.h"
#include "e2e/window/DesktopTest.h"
#include "e2e/window/SheetChecks.h"
#include "report/Windows1251.h"
#include "testsupport/Files.h"
#include "ui/Settings.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;

// Where the controls the tests touch stand on the window, in twips of its
// client area (15 twips make a pixel).
struct Place {
  std::string_view name;
  int left, top, width, height;
};

constexpr Place kPlaces[] = {
    {"Text1", 945, 90, 1095, 285},     {"Text2", 2385, 90, 1095, 285},    {"Text3", 5220, 90, 1050, 285},
    {"XpB1", 8415, 45, 1095, 375},     {"Combo5", 945, 495, 990, 315},    {"Combo4", 3600, 495, 855, 315},
    {"Combo2", 945, 945, 1485, 315},   {"Combo3", 3600, 945, 855, 315},   {"Combo1", 5940, 945, 900, 315},
    {"Text4", 8370, 945, 825, 285},    {"XpB2", 6795, 8190, 1050, 330},   {"XpB3", 7920, 8190, 1050, 330},
};
constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidth = 9780 / kTwipsPerPixel;   // 652
constexpr int kClientHeight = 8610 / kTwipsPerPixel;  // 574

const Place& PlaceOf(std::string_view name) {
  for (const Place& place : kPlaces)
    if (place.name == name) return place;
  throw e2e::StepError("no place for control " + std::string(name));
}

const QString kProgramClass = u"^newspaper-cost$"_s;

using testsupport::ReadAll;

using e2e::kWindowName;
using e2e::SameBytes;

std::string Cp1251(std::string_view utf8) { return report::ToWindows1251(utf8); }

using Cells = std::array<std::string, 5>;

// The cells of the cost sheet's data rows, in file order.
std::vector<Cells> ReportRows(const QByteArray& report) {
  static const std::regex row(
      "<TR>\r\n"
      "    <TD vAlign=top align=middle>([^<]*)</TD>\r\n"
      "    <TD vAlign=top align=middle>([^<]*)</TD>\r\n"
      "    <TD vAlign=top align=middle>([^<]*)</TD>\r\n"
      "    <TD vAlign=top align=middle>([^<]*)</TD>\r\n"
      "    <TD vAlign=top align=middle>([^<]*)</TD>\r\n"
      "</TR>\r\n");
  std::vector<Cells> rows;
  const std::string text = report.toStdString();
  for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
    rows.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5]});
  return rows;
}

// A mailto: address split into its parts, percent-decoding undone.
struct Mailto {
  QString address, subject, body;
};

Mailto ParseMailto(const QString& uri) {
  Mailto mail;
  if (!uri.startsWith(u"mailto:"_s)) throw e2e::StepError("not a mailto: address: " + uri.toStdString());
  const QString rest = uri.mid(7);
  mail.address = QUrl::fromPercentEncoding(rest.section(u'?', 0, 0).toLatin1());
  for (const QString& field : rest.section(u'?', 1).split(u'&')) {
    const QString value = QUrl::fromPercentEncoding(field.section(u'=', 1).toLatin1());
    if (field.startsWith(u"Subject="_s)) mail.subject = value;
    if (field.startsWith(u"Body="_s)) mail.body = value;
  }
  return mail;
}

// ---------------------------------------------------------------- fixture

class CalculatorWindow : public e2e::DesktopTest {
 protected:
  enum class RunAs { Self, Nobody };

  void TearDown() override {
    StopProgram();
    for (const QString& dir : unwritable_) QFile(dir).setPermissions(QFile(dir).permissions() | QFile::WriteOwner);
    DesktopTest::TearDown();
  }

  // The program built in this tree, copied into the temporary folder.
  void StartBuiltProgram() {
    CopyProgram();
    StartProgram(ProgramCopy());
  }

  void StartProgram(const QString& executable, RunAs user = RunAs::Self) {
    if (user == RunAs::Nobody) {
      DesktopTest::StartProgram(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, executable},
                                PlainEnvironment());
    } else {
      DesktopTest::StartProgram(executable, {}, PlainEnvironment());
    }
  }

  // ---- pointer and keyboard

  QPoint Centre(std::string_view control) const {
    const Place& p = PlaceOf(control);
    return Origin() + QPoint((2 * p.left + p.width) / (2 * kTwipsPerPixel), (2 * p.top + p.height) / (2 * kTwipsPerPixel));
  }

  void Click(std::string_view control) {
    const QString step = u"click "_s + QString::fromUtf8(control.data(), qsizetype(control.size()));
    ExpectProgramRunning(step);
    desktop_->ClickAt(step, Centre(control));
  }

  // Opens the list by its arrow, waits for the drop-down, clicks the item in
  // the middle of its row and waits for the drop-down to close. The rows
  // share the drop-down's height equally.
  void PickItem(std::string_view list, int index, int count) {
    const QString name = QString::fromUtf8(list.data(), qsizetype(list.size()));
    const QString step = u"pick item "_s + QString::number(index) + u" of "_s + name;
    ExpectProgramRunning(step);
    const Place& p = PlaceOf(list);
    const QPoint arrow = Origin() + QPoint((p.left + p.width) / kTwipsPerPixel - 8, Centre(list).y() - Origin().y());
    const QStringList before = desktop_->VisibleWindowsOfClass(kProgramClass);
    desktop_->ClickAt(u"open "_s + name, arrow);
    const QString opened = u"see the drop-down of "_s + name;
    const QString popup = desktop_->WaitForNewWindow(opened, kProgramClass, before, Scaled(5s), Alive(opened));
    const e2e::WindowGeometry drop = desktop_->Geometry(u"read the drop-down of "_s + name, popup);
    const QPoint item(drop.position.x() + drop.width / 2,
                      drop.position.y() + drop.height * (2 * index + 1) / (2 * count));
    desktop_->ClickAt(step, item);
    const QString closed = u"close the drop-down of "_s + name;
    desktop_->WaitUntilGone(closed, popup, kProgramClass, Scaled(5s), Alive(closed));
  }

  // Clicks into the box, selects its text and types over it.
  void TypeInto(std::string_view box, const QString& text) {
    Click(box);
    desktop_->Key(u"select the text"_s, {u"ctrl+a"_s});
    desktop_->Type(u"type "_s + text, text);
  }

  // ---- what reached the opener

  // Whether an opener call was handed the sheet at `sheetPath`: one file
  // address, of a name of the calculation's own beside "1.htm"
  // (".1.htm.<random>.htm"), holding the same bytes.
  static testing::AssertionResult IsHandedSheet(const QStringList& call, const QString& sheetPath) {
    if (call.size() != 1) return testing::AssertionFailure() << "not one argument: " << call.join(u' ').toStdString();
    const QUrl url = QUrl::fromEncoded(call[0].toLatin1());
    const QFileInfo handed(url.toLocalFile());
    static const QRegularExpression name(u"^\\.1\\.htm\\.[A-Za-z0-9]{12}\\.htm$"_s);
    if (!url.isLocalFile() || handed.absolutePath() != QFileInfo(sheetPath).absolutePath() ||
        !name.match(handed.fileName()).hasMatch())
      return testing::AssertionFailure() << call[0].toStdString() << " is not a handed name beside "
                                         << sheetPath.toStdString();
    if (ReadAll(handed.filePath()) != ReadAll(sheetPath))
      return testing::AssertionFailure() << handed.filePath().toStdString() << " does not hold "
                                         << sheetPath.toStdString();
    return testing::AssertionSuccess();
  }

  static QString SiteUrl() { return u"https://"_s + QString::fromUtf8(ui::settings::WebSiteAddress); }

  QStringList unwritable_;  // folders made read-only, writable again at the end
};

const QStringList kStartLetterLines = {
    u"ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:         "_s,
    u"Тираж: от 10 000 до 20 000 экз.    "_s,
    u"Шаг расчета: 1 000 экз.   "_s,
    u"Формат изделия: А3        "_s,
    u"Количество полос: 8        "_s,
    u"Формат роля: 840 мм        "_s,
    u"Качество бумаги: Газетная        "_s,
    u"Плотность бумаги: 45,5 г/кв. м"_s,
};

// ---------------------------------------------------------------- tests

TEST_F(CalculatorWindow, StartValuesThroughThePointerReachTheOpener) {
  StartBuiltProgram();
  EXPECT_EQ(WindowSize(), QSize(kClientWidth, kClientHeight)) << "client area";
  // Centred on the 1280 x 1024 screen, which has no frame around the window.
  EXPECT_EQ(Origin(), QPoint((1280 - kClientWidth) / 2, (1024 - kClientHeight) / 2)) << "window place";

  Click("XpB1");
  auto calls = WaitForOpenerCalls(u"the report reaches the opener"_s, 1);
  const QString report = root_ + u"/app/1.htm"_s;
  EXPECT_TRUE(IsHandedSheet(calls[0], report));
  EXPECT_TRUE(SameBytes(ReadAll(report), e2e::GoldenSheet())) << "the report of the start values";

  Click("XpB2");
  calls = WaitForOpenerCalls(u"the letter reaches the opener"_s, 2);
  ASSERT_EQ(calls[1].size(), 1) << "one argument: " << calls[1].join(u' ').toStdString();
  const Mailto mail = ParseMailto(calls[1][0]);
  EXPECT_EQ(mail.address, QString::fromUtf8(ui::settings::SalesEmailAddress));
  EXPECT_EQ(mail.subject, u"Запрос на печать газеты"_s);
  // Each line break of the letter travels as CR LF, the line break of a
  // mailto: body; nothing follows the last line.
  EXPECT_EQ(mail.body.split(u"\r\n"_s), kStartLetterLines);
  EXPECT_EQ(mail.body.count(u'\r'), 7);
  EXPECT_EQ(mail.body.count(u'\n'), 7);

  Click("XpB3");
  calls = WaitForOpenerCalls(u"the site reaches the opener"_s, 3);
  EXPECT_EQ(calls[2], QStringList{SiteUrl()});
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(CalculatorWindow, OffsetPaperOnA2PickedFromTheListsIsCosted) {
  StartBuiltProgram();
  PickItem("Combo5", 1, 2);   // А2: the page list becomes the 11 А2 entries
  PickItem("Combo4", 6, 11);  // "16": 2 rolls, coefficient 4
  PickItem("Combo2", 1, 2);   // Офсетная: price 35,60, densities 55, 60, 65 with 65 shown
  PickItem("Combo1", 0, 3);   // roll width 700
  Click("XpB1");
  const auto calls = WaitForOpenerCalls(u"the report reaches the opener"_s, 1);
  const QString path = root_ + u"/app/1.htm"_s;
  EXPECT_TRUE(IsHandedSheet(calls[0], path));
  const QByteArray report = ReadAll(path);
  const std::string text = report.toStdString();

  const char* const red = "<font color=\"#FF0000\">";
  for (const std::string& shown :
       {"Формат изделия: " + std::string(red) + "А2</font>", "Количество полос: " + std::string(red) + "16</font>",
        "Формат роля: " + std::string(red) + "700 мм</font>", "Качество бумаги: " + std::string(red) + "Офсетная</font>",
        "Цена бумаги за 1 кг: " + std::string(red) + "35,60 руб.</font>",
        "Плотность бумаги: " + std::string(red) + "65 г/кв. м</font>"})
    EXPECT_NE(text.find(Cp1251(shown)), std::string::npos) << "the summary shows " << shown;

  // Runs 10 000 to 20 000 of А2 "16" (priced as А3 "32": 25 680 and 1 180 a
  // thousand), 2 rolls, 4 sheets a copy, roll 700, density 65, 35,60 a kg;
  // worked out apart from the program (the first row: 0,7 × 0,578 × 40 000 /
  // 1000 × 65 = 1051,96 kg, × 1,138 × 35,6 = 42 617,85).
  const std::vector<Cells> expected = {
      {"10 000", "37 480,00", "42 617,85", "80 097,85", "8,01"},
      {"11 000", "38 660,00", "46 344,10", "85 004,10", "7,73"},
      {"12 000", "39 840,00", "50 557,20", "90 397,20", "7,53"},
      {"13 000", "41 020,00", "54 380,82", "95 400,82", "7,34"},
      {"14 000", "42 200,00", "58 563,96", "100 763,96", "7,20"},
      {"15 000", "43 380,00", "62 747,10", "106 127,10", "7,08"},
      {"16 000", "44 560,00", "66 211,20", "110 771,20", "6,92"},
      {"17 000", "45 740,00", "70 349,40", "116 089,40", "6,83"},
      {"18 000", "46 920,00", "74 487,60", "121 407,60", "6,74"},
      {"19 000", "48 100,00", "78 625,80", "126 725,80", "6,67"},
      {"20 000", "49 280,00", "82 764,00", "132 044,00", "6,60"},
  };
  ASSERT_EQ(ReportRows(report).size(), 11u);
  EXPECT_EQ(ReportRows(report), expected);

  // The letter reads the lists as they now stand.
  Click("XpB2");
  const auto withLetter = WaitForOpenerCalls(u"the letter reaches the opener"_s, 2);
  const QStringList lines = ParseMailto(withLetter[1].value(0)).body.split(u"\r\n"_s);
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines.mid(3), (QStringList{u"Формат изделия: А2        "_s, u"Количество полос: 16        "_s,
                                       u"Формат роля: 700 мм        "_s, u"Качество бумаги: Офсетная        "_s,
                                       u"Плотность бумаги: 65 г/кв. м"_s}));
}

TEST_F(CalculatorWindow, LettersInTheRunBoxAreRefusedAndTheReportKept) {
  StartBuiltProgram();
  Click("XpB1");
  WaitForOpenerCalls(u"the first report reaches the opener"_s, 1);
  const QString path = root_ + u"/app/1.htm"_s;
  const QByteArray before = ReadAll(path);
  const QDateTime writtenAt = QFileInfo(path).lastModified();

  TypeInto("Text1", u"abc"_s);
  const QStringList shown = desktop_->VisibleWindowsOfClass(kProgramClass);
  Click("XpB1");
  const QString appears = u"a message box appears"_s;
  const QString box = desktop_->WaitForNewWindow(appears, kProgramClass, shown, Scaled(10s), Alive(appears));
  desktop_->Focus(u"focus the message box"_s, box);
  desktop_->Key(u"dismiss the message box"_s, {u"Return"_s});
  const QString closes = u"the message box closes on Enter"_s;
  desktop_->WaitUntilGone(closes, box, kProgramClass, Scaled(10s), Alive(closes));

  // A call that followed the refused calculation would be logged before this
  // one: the site is the marker that everything before it has arrived.
  Click("XpB3");
  const auto calls = WaitForOpenerCalls(u"the site reaches the opener"_s, 2);
  ASSERT_EQ(calls.size(), 2u) << "the refused report was not opened";
  EXPECT_TRUE(IsHandedSheet(calls[0], path));
  EXPECT_EQ(calls[1], QStringList{SiteUrl()});
  EXPECT_TRUE(SameBytes(ReadAll(path), before)) << "the earlier report is unchanged";
  EXPECT_EQ(QFileInfo(path).lastModified(), writtenAt) << "the earlier report was not rewritten";
}

TEST_F(CalculatorWindow, TabFromTheRunBoxReachesCalculateAndSpacePressesIt) {
  StartBuiltProgram();
  desktop_->Focus(u"give the window the keyboard"_s, window_);
  // Text1 has the focus at start; nine Tabs pass Text2, Text3, Combo5,
  // Combo4, Combo2, Combo3, Combo1 and Text4 and land on XpB1.
  desktop_->Key(u"nine Tabs"_s, QStringList(9, u"Tab"_s));
  desktop_->Key(u"Space on the focused button"_s, {u"space"_s});
  const auto calls = WaitForOpenerCalls(u"the report reaches the opener"_s, 1);
  const QString path = root_ + u"/app/1.htm"_s;
  EXPECT_TRUE(IsHandedSheet(calls[0], path));
  EXPECT_TRUE(SameBytes(ReadAll(path), e2e::GoldenSheet())) << "Tab passed over the boxes without changing them";
}

// The program as installed by `cmake --install`.
class InstalledCalculator : public CalculatorWindow {
 protected:
  QString Install() {
    const QString prefix = root_ + u"/prefix"_s;
    const e2e::ToolResult install =
        e2e::RunTool(u"install the build"_s, QString::fromUtf8(NEWSPAPER_CMAKE),
                     {u"--install"_s, QString::fromUtf8(NEWSPAPER_BUILD_DIR), u"--prefix"_s, prefix},
                     QProcessEnvironment::systemEnvironment(), Scaled(120s));
    if (install.exitCode != 0)
      FailStep(u"install the build"_s, QString::fromLocal8Bit(install.out + install.err));
    return prefix + u"/bin"_s;
  }

  void CalculateAndExpectReportAt(const QString& path) {
    Click("XpB1");
    const auto calls = WaitForOpenerCalls(u"the report reaches the opener"_s, 1);
    EXPECT_TRUE(IsHandedSheet(calls[0], path)) << "where the report went";
    EXPECT_TRUE(SameBytes(ReadAll(path), e2e::GoldenSheet())) << path.toStdString();
  }
};

TEST_F(InstalledCalculator, WritesTheReportBesideItself) {
  const QString bin = Install();
  StartProgram(bin + u"/newspaper-cost"_s);
  CalculateAndExpectReportAt(bin + u"/1.htm"_s);
}

TEST_F(InstalledCalculator, InAReadOnlyFolderWritesTheReportToTheUserDataFolder) {
  const QString bin = Install();
  RunAs user = RunAs::Self;
  if (::geteuid() == 0) {
    // Root writes into any folder; the program runs as nobody instead, with
    // its own folders handed over to that user.
    if (QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
      GTEST_SKIP() << "running as root without setpriv (util-linux): a read-only program folder cannot be shown";
    user = RunAs::Nobody;
    ::chmod(QFile::encodeName(root_).constData(), 0755);
    for (const char* dir : {"home", "data", "runtime", "opener-log"})
      ASSERT_EQ(::chown(QFile::encodeName(root_ + u'/' + QString::fromLatin1(dir)).constData(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(bin).constData(), 0555), 0);
  unwritable_ << bin;
  StartProgram(bin + u"/newspaper-cost"_s, user);

  Click("XpB1");
  const auto calls = WaitForOpenerCalls(u"the report reaches the opener"_s, 1);
  ASSERT_EQ(calls[0].size(), 1);
  const QString path =
      QFileInfo(QUrl::fromEncoded(calls[0][0].toLatin1()).toLocalFile()).absolutePath() + u"/1.htm"_s;
  EXPECT_TRUE(path.startsWith(root_ + u"/data/"_s))
      << "the report went to " << calls[0][0].toStdString() << ", not into XDG_DATA_HOME";
  EXPECT_TRUE(IsHandedSheet(calls[0], path));
  // The program's own folder in the per-user data, by its organisation and name.
  EXPECT_EQ(path, root_ + u"/data/Vedran/newspaper-cost/1.htm"_s);
  EXPECT_TRUE(SameBytes(ReadAll(path), e2e::GoldenSheet())) << path.toStdString();
  EXPECT_FALSE(QFileInfo::exists(bin + u"/1.htm"_s)) << "nothing is written into the read-only folder";
}

// Installed into a system folder and run by root, who could write there, the
// program leaves its folder as it was installed.
TEST_F(InstalledCalculator, InASystemFolderAsRootWritesNothingBesideItself) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can install into /opt";
  QTemporaryDir system(u"/opt/newspaper-cost-e2e-XXXXXX"_s);
  ASSERT_TRUE(system.isValid()) << "a folder under /opt";
  const e2e::ToolResult install =
      e2e::RunTool(u"install the build"_s, QString::fromUtf8(NEWSPAPER_CMAKE),
                   {u"--install"_s, QString::fromUtf8(NEWSPAPER_BUILD_DIR), u"--prefix"_s, system.path()},
                   QProcessEnvironment::systemEnvironment(), Scaled(120s));
  if (install.exitCode != 0) FailStep(u"install the build"_s, QString::fromLocal8Bit(install.out + install.err));
  const QString bin = system.path() + u"/bin"_s;
  const QStringList installed = QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  StartProgram(bin + u"/newspaper-cost"_s);

  Click("XpB1");
  const auto calls = WaitForOpenerCalls(u"the report reaches the opener"_s, 1);
  ASSERT_EQ(calls[0].size(), 1);
  const QString path =
      QFileInfo(QUrl::fromEncoded(calls[0][0].toLatin1()).toLocalFile()).absolutePath() + u"/1.htm"_s;
  EXPECT_TRUE(path.startsWith(root_ + u"/data/"_s)) << "the report went to " << calls[0][0].toStdString();
  EXPECT_TRUE(IsHandedSheet(calls[0], path));
  EXPECT_TRUE(SameBytes(ReadAll(path), e2e::GoldenSheet())) << path.toStdString();
  EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), installed)
      << "nothing is written into the program's folder";
  StopProgram();
}

TEST_F(CalculatorWindow, ScreenshotsOfTheWindowAndTheHoveredCalculateButton) {
  if (QStandardPaths::findExecutable(u"import"_s).isEmpty())
    GTEST_SKIP() << "ImageMagick's import is not installed (Debian package imagemagick)";
  StartBuiltProgram();
  const QString artifacts = QString::fromUtf8(E2E_ARTIFACTS_DIR);
  ASSERT_TRUE(QDir().mkpath(artifacts));
  const QString start = artifacts + u"/window-start.png"_s;
  const QString hover = artifacts + u"/window-hover-calculate.png"_s;

  desktop_->MoveTo(u"move the pointer off the window"_s, {2, 2});
  desktop_->Screenshot(u"screenshot after start-up"_s, window_, start);
  desktop_->MoveTo(u"move the pointer over Рассчитать"_s, Centre("XpB1"));
  QThread::msleep(300 * E2E_TIME_FACTOR);  // the button repaints on the pointer's entry
  desktop_->Screenshot(u"screenshot of the hovered button"_s, window_, hover);

  const QImage startImage(start);
  const QImage hoverImage(hover);
  ASSERT_EQ(startImage.size(), QSize(kClientWidth, kClientHeight)) << start.toStdString();
  ASSERT_EQ(hoverImage.size(), QSize(kClientWidth, kClientHeight)) << hover.toStdString();
  const Place& button = PlaceOf("XpB1");
  const QRect face(button.left / kTwipsPerPixel, button.top / kTwipsPerPixel, button.width / kTwipsPerPixel,
                   button.height / kTwipsPerPixel);
  EXPECT_NE(startImage.copy(face), hoverImage.copy(face)) << "the button looks the same with the pointer over it";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
