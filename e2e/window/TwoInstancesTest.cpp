// Two calculators started from one program folder on one display, as two
// users of a shared folder run them: each is given an order of its own
// through its window, and both have «Рассчитать» pressed within a few
// milliseconds of each other. Each has its own stand-in for the desktop's
// opener, so every handed file is known to come from the calculator that
// handed it; the files are read only once both openers have been called.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/window/DesktopSession.h"
#include "e2e/window/DesktopTest.h"
#include "e2e/window/SheetChecks.h"
#include "testsupport/Files.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;
using testsupport::ReadAll;

using e2e::kWindowName;

// Centres of the controls used, in pixels of the window's client area
// (their places in twips divided by 15).
const QPoint kRunToBox(195, 15);       // Text2, «до»
const QPoint kCalculateButton(597, 15);  // XpB1, «Рассчитать»

// Where the two windows are moved, so that neither covers a control of the
// other on the 1280 x 1024 screen (a window is 652 x 574).
const std::array<QPoint, 2> kWindowPlaces = {QPoint(0, 0), QPoint(628, 450)};

// The «до» each calculator is given in each round; no value is used twice,
// so a sheet of another calculator or of an earlier round is told apart.
// All lie between the start values' 10 000 and 20 000, so each sheet is the
// golden sheet with a shorter range: the same rows, cut after «до».
// The clicks come at once, so that the two saves overlap, or a moment apart,
// so that the later save meets the sheet the earlier one has just handed to
// its browser; either window may be clicked first.
struct Round {
  int runTo[2];
  bool secondClickedFirst;
  int pauseMs;  // between the two clicks
};
constexpr Round kRounds[] = {
    {{14000, 17000}, false, 0},
    {{19000, 12000}, false, 150},
    {{11000, 16000}, true, 0},
    {{13000, 18000}, true, 150},
};
constexpr int kGoldenRunTo = 20000;
constexpr int kRunStep = 1000;

// A run as the sheet writes it: thousands apart by a space.
QByteArray Grouped(int run) {
  return QByteArray::number(run / 1000) + ' ' + QByteArray::number(run % 1000).rightJustified(3, '0');
}

QByteArray RowStart(int run) { return "<TR>\r\n    <TD vAlign=top align=middle>" + Grouped(run) + "</TD>"; }

// The golden sheet (runs 10 000 to 20 000 by 1 000) made the sheet of the
// start values with «до» `runTo`: the summary names it and the rows after
// it are gone.
QByteArray SheetRunningTo(int runTo) {
  QByteArray sheet = e2e::GoldenSheet();
  const QByteArray summary = "\xE4\xEE " + Grouped(kGoldenRunTo) + " \xFD\xEA\xE7.";  // "до 20 000 экз." in Windows-1251
  const qsizetype at = sheet.indexOf(summary);
  if (at < 0 || sheet.indexOf(summary, at + 1) >= 0)
    throw e2e::StepError("the golden report does not name its «до» once");
  sheet.replace(at, summary.size(), "\xE4\xEE " + Grouped(runTo) + " \xFD\xEA\xE7.");
  if (runTo < kGoldenRunTo) {
    const qsizetype cut = sheet.indexOf(RowStart(runTo + kRunStep));
    const qsizetype tableEnd = sheet.indexOf("</TBODY></TABLE>", cut);
    if (cut < 0 || tableEnd < 0 || sheet.indexOf(RowStart(kGoldenRunTo), cut) < 0)
      throw e2e::StepError("the golden report's rows are not where they are expected");
    sheet.remove(cut, tableEnd - cut);
  }
  return sheet;
}

class TwoCalculatorsInOneFolder : public e2e::DesktopTest {
 protected:
  struct Calculator {
    QString name;  // "first", "second"
    QProcess process;
    QString window;
    QPoint origin;
  };

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(e2e::MakeFolders(root_, {"logs"}, {}));
    CopyProgram();
    calculators_[0].name = u"first"_s;
    calculators_[1].name = u"second"_s;
    for (Calculator& calculator : calculators_) {
      ASSERT_TRUE(QDir(root_).mkpath(OpenerFolder(calculator)));
      e2e::WriteOpenerStandIn(OpenerFolder(calculator), OpenerLog(calculator));
    }
  }

  void TearDown() override {
    for (Calculator& calculator : calculators_) {
      if (calculator.process.state() == QProcess::NotRunning) continue;
      calculator.process.terminate();
      if (!calculator.process.waitForFinished(int(Scaled(5s).count()))) {
        calculator.process.kill();
        calculator.process.waitForFinished(2000);
      }
    }
    DesktopTest::TearDown();
    if (HasFailure()) {
      for (Calculator& calculator : calculators_)
        std::cout << "--- opener log of the " << calculator.name.toStdString() << " calculator\n"
                  << ReadAll(OpenerLog(calculator)).toStdString() << "--- its output\n"
                  << ReadAll(ProgramLog(calculator)).toStdString();
      std::cout << "--- files of the program folder\n"
                << QDir(root_ + u"/app"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(u'\n').toStdString()
                << "\n---\n";
    }
  }

  QString Sheet() const { return root_ + u"/app/1.htm"_s; }
  QString OpenerFolder(const Calculator& c) const { return root_ + u"/opener-"_s + c.name; }
  QString OpenerLog(const Calculator& c) const { return root_ + u"/logs/opener-"_s + c.name + u".log"_s; }
  QString ProgramLog(const Calculator& c) const { return root_ + u"/logs/program-"_s + c.name + u".log"_s; }

  // The same user's environment for both; only the opener differs.
  QProcessEnvironment EnvironmentOf(const Calculator& calculator) const {
    QProcessEnvironment env = PlainEnvironment();
    env.insert(u"PATH"_s, OpenerFolder(calculator) + u':' + env.value(u"PATH"_s));
    return env;
  }

  static bool Running(Calculator& calculator) {
    calculator.process.waitForFinished(0);
    return calculator.process.state() == QProcess::Running;
  }

  void ExpectRunning(const QString& step) {
    for (Calculator& calculator : calculators_)
      if (!Running(calculator))
        FailStep(step, u"the "_s + calculator.name + u" calculator has exited; its output:\n"_s +
                           QString::fromLocal8Bit(ReadAll(ProgramLog(calculator))));
  }

  // The calculator's main window, found by its process id once it is shown.
  void FindWindow(Calculator& calculator) {
    const QString step = u"find the window of the "_s + calculator.name + u" calculator"_s;
    const QString pid = QString::number(calculator.process.processId());
    QStringList found;
    e2e::WaitUntil(Scaled(30s), [&] {
      ExpectRunning(step);
      const e2e::ToolResult search =
          e2e::RunTool(step, u"xdotool"_s, {u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, pid, u"--name"_s, kWindowName},
                       desktop_->environment(), Scaled(10s));
      found = QString::fromUtf8(search.out).split(u'\n', Qt::SkipEmptyParts);
      return !found.isEmpty();
    });
    if (found.size() != 1) FailStep(step, QString::number(found.size()) + u" main windows of process "_s + pid);
    calculator.window = found.first();
  }

  // Moves the window to `place` and waits until it stands there.
  void MoveWindow(Calculator& calculator, QPoint place) {
    const QString step = u"move the window of the "_s + calculator.name + u" calculator"_s;
    const e2e::ToolResult move =
        e2e::RunTool(step, u"xdotool"_s, {u"windowmove"_s, calculator.window, QString::number(place.x()), QString::number(place.y())},
                     desktop_->environment(), Scaled(10s));
    if (move.exitCode != 0) FailStep(step, QString::fromLocal8Bit(move.err));
    if (!e2e::WaitUntil(Scaled(10s), [&] {
          ExpectRunning(step);
          return desktop_->Geometry(step, calculator.window).position == place;
        }))
      FailStep(step, u"the window does not stand at the place it was moved to"_s);
    calculator.origin = place;
  }

  void StartBoth() {
    for (Calculator& calculator : calculators_) {
      calculator.process.setProcessEnvironment(EnvironmentOf(calculator));
      calculator.process.setStandardOutputFile(ProgramLog(calculator));
      calculator.process.setProcessChannelMode(QProcess::MergedChannels);
      calculator.process.start(ProgramCopy(), {});
      if (!calculator.process.waitForStarted(int(Scaled(10s).count())))
        FailStep(u"start the "_s + calculator.name + u" calculator"_s, calculator.process.errorString());
    }
    for (std::size_t i = 0; i < calculators_.size(); ++i) {
      FindWindow(calculators_[i]);
      MoveWindow(calculators_[i], kWindowPlaces[i]);
    }
  }

  void TypeRunTo(Calculator& calculator, int runTo) {
    const QString step = u"type «до» "_s + QString::number(runTo) + u" into the "_s + calculator.name + u" calculator"_s;
    ExpectRunning(step);
    desktop_->Focus(step, calculator.window);
    desktop_->ClickAt(step, calculator.origin + kRunToBox);
    desktop_->Key(step, {u"ctrl+a"_s});
    desktop_->Type(step, QString::number(runTo));
  }

  // «Рассчитать» clicked in both windows by one xdotool call.
  void CalculateInBoth(const Round& round) {
    const QString step = u"press Рассчитать in both windows"_s;
    ExpectRunning(step);
    QStringList args;
    for (std::size_t n = 0; n < calculators_.size(); ++n) {
      const std::size_t i = round.secondClickedFirst ? calculators_.size() - 1 - n : n;
      const QPoint at = calculators_[i].origin + kCalculateButton;
      if (n > 0 && round.pauseMs > 0) args << u"sleep"_s << QString::number(round.pauseMs / 1000.0);
      // No pause after a click (xdotool's default is 100 ms).
      args << u"mousemove"_s << u"--sync"_s << QString::number(at.x()) << QString::number(at.y()) << u"click"_s
           << u"--delay"_s << u"0"_s << u"1"_s;
    }
    const e2e::ToolResult click = e2e::RunTool(step, u"xdotool"_s, args, desktop_->environment(), Scaled(10s));
    if (click.exitCode != 0) FailStep(step, QString::fromLocal8Bit(click.err));
  }

  // Waits until each opener has been called `count` times in all; the last
  // call of each, which must hand over one file.
  std::array<QString, 2> WaitForHandedFiles(std::size_t count) {
    const QString step = u"both calculators reach their openers"_s;
    e2e::WaitUntil(Scaled(20s), [&] {
      ExpectRunning(step);
      for (const Calculator& calculator : calculators_)
        if (e2e::RecordedCalls(OpenerLog(calculator)).size() < count) return false;
      return true;
    });
    std::array<QString, 2> handed;
    for (std::size_t i = 0; i < calculators_.size(); ++i) {
      const std::vector<QStringList> calls = e2e::RecordedCalls(OpenerLog(calculators_[i]));
      if (calls.size() != count)
        FailStep(step, u"the opener of the "_s + calculators_[i].name + u" calculator was called "_s +
                           QString::number(calls.size()) + u" times, expected "_s + QString::number(count));
      const QUrl url = QUrl::fromEncoded(calls.back().value(0).toLatin1());
      if (calls.back().size() != 1 || !url.isLocalFile())
        FailStep(step, u"the "_s + calculators_[i].name + u" calculator handed over "_s + calls.back().join(u' '));
      handed[i] = url.toLocalFile();
    }
    return handed;
  }

  std::array<Calculator, 2> calculators_;
};

TEST_F(TwoCalculatorsInOneFolder, EachBrowserIsHandedItsOwnSheetWhenBothCalculateAtOnce) {
  StartBoth();
  static const QRegularExpression handedName(u"^\\.1\\.htm\\.[A-Za-z0-9]{12}\\.htm$"_s);
  std::size_t round = 0;
  for (const Round& orders : kRounds) {
    ++round;
    SCOPED_TRACE(testing::Message() << "round " << round << ": the " << (orders.secondClickedFirst ? "second" : "first")
                                    << " window clicked first, " << orders.pauseMs << " ms before the other");
    for (std::size_t i = 0; i < calculators_.size(); ++i) TypeRunTo(calculators_[i], orders.runTo[i]);
    CalculateInBoth(orders);
    const std::array<QString, 2> handed = WaitForHandedFiles(round);

    std::array<QByteArray, 2> expected;
    for (std::size_t i = 0; i < calculators_.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "the " << calculators_[i].name.toStdString() << " calculator, «до» "
                                      << orders.runTo[i]);
      expected[i] = SheetRunningTo(orders.runTo[i]);
      const QFileInfo file(handed[i]);
      EXPECT_EQ(file.absolutePath(), root_ + u"/app"_s) << "the sheet is handed from beside the program";
      EXPECT_TRUE(handedName.match(file.fileName()).hasMatch()) << handed[i].toStdString();
      EXPECT_TRUE(e2e::SameBytes(ReadAll(handed[i]), expected[i])) << handed[i].toStdString();
    }
    const QByteArray entry = ReadAll(Sheet());
    EXPECT_TRUE(entry == expected[0] || entry == expected[1])
        << "1.htm holds neither sheet of this round: " << e2e::SameBytes(entry, expected[0]).message() << "; "
        << e2e::SameBytes(entry, expected[1]).message();
  }
}

}  // namespace
