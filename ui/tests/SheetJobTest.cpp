// The calculation beside the window's thread: the window keeps handling
// events, the command buttons take no clicks meanwhile, cancelling and
// closing keep the earlier sheet, and the save's steps are shown.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "report/SheetThreads.h"
#include "testsupport/CaseName.h"
#include "ui/Form1.h"
#include "ui/SheetJob.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using report::SheetStage;
using namespace std::chrono_literals;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  std::atomic<int> paints{0};
};

// A sheet writer that takes its time: it reports rows until it is let go or
// cancelled, then goes through the save's steps and writes "1.htm" itself.
struct SlowSheet {
  cost::Result<report::SavedSheet, report::CalcError> operator()(const report::CheckedOrder&, const report::ReportFolders&,
                                                          cost::PriceListEntry&, const report::ProgressCallback& rows,
                                                          const report::StageCallback& stage) {
    ++calls;
    const report::CalcError cancelled{std::nullopt, report::Problem::Cancelled, {}, {}, false};
    const auto giveUp = std::chrono::steady_clock::now() + 5s;  // never let go: the window was not running
    for (std::int64_t done = 0; !released; done += 100) {
      if (std::chrono::steady_clock::now() > giveUp) {
        return cost::Fail(report::CalcError{std::nullopt, report::Problem::CannotWrite, "never let go", {}, true});
      }
      busy = true;
      if (!rows(done, 1000000)) {
        busy = false;
        return cost::Fail(cancelled);
      }
      std::this_thread::sleep_for(2ms);
    }
    busy = false;
    if (!stage(SheetStage::Syncing) || !stage(SheetStage::Replacing)) return cost::Fail(cancelled);
    WriteAll(path, "the new sheet");
    const QFileInfo sheet(path);
    return report::SavedSheet{path.toStdString(),
                              report::HandedSheet(sheet.path().toStdString(), sheet.fileName().toStdString(), -1)};
  }
  QString path;
  std::atomic<bool> busy{false};
  std::atomic<bool> released{false};
  std::atomic<int> calls{0};
};

class SheetJobTest : public ::testing::Test {
 protected:
  // Before the window is made: it takes its services as they are then.
  bool UseSlowSheet() {
    slow->path = desktop.ReportPath();
    desktop.services.writeSheet = [slow = slow](auto&&... args) { return (*slow)(std::forward<decltype(args)>(args)...); };
    WriteAll(desktop.ReportPath(), "the earlier sheet");
    return true;
  }

  // Runs `during` on the window's thread while the slow sheet is being
  // written, then lets the sheet go on.
  void CalculateWhile(const std::function<void()>& during) {
    QTimer::singleShot(30, &form, [&] {
      duringRan = slow->busy.load();
      during();
      QTimer::singleShot(30, &form, [&] { slow->released = true; });
    });
    emit form.XpB1->Click();
  }

  testing::FakeDesktop desktop;
  std::shared_ptr<SlowSheet> slow = std::make_shared<SlowSheet>();
  bool slowSheet = UseSlowSheet();
  Form1 form{desktop.services};
  bool duringRan = false;
};

TEST_F(SheetJobTest, TheWindowRepaintsAndTheButtonsTakeNoClicksWhileTheSheetIsWritten) {
  testing::ShowActive(form);
  PaintCounter counter;
  form.installEventFilter(&counter);
  int paintsWhileBusy = -1;
  CalculateWhile([&] {
    form.repaint();
    paintsWhileBusy = counter.paints;
    emit form.XpB2->Click();  // the letter
    emit form.XpB1->Click();  // a second calculation
  });
  EXPECT_TRUE(duringRan);
  EXPECT_GE(paintsWhileBusy, 1);
  EXPECT_EQ(slow->calls, 1);
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_EQ(desktop.opener.urls[0], QUrl::fromLocalFile(desktop.ReportPath()));
  // Nothing was kept back for later either.
  QTest::qWait(50);
  EXPECT_EQ(desktop.opener.urls.size(), 1u);
  EXPECT_EQ(slow->calls, 1);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the new sheet");
  EXPECT_EQ(desktop.progress.stages, (std::vector{SheetStage::Syncing, SheetStage::Replacing}));
  form.removeEventFilter(&counter);
}

TEST_F(SheetJobTest, CancellingWhileTheRowsAreWrittenKeepsTheEarlierSheet) {
  CalculateWhile([&] { desktop.progress.cancel = true; });
  EXPECT_TRUE(duringRan);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the earlier sheet");
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  EXPECT_EQ(desktop.progress.ended, 1);
}

TEST_F(SheetJobTest, ClosingTheWindowCancelsTheCalculationAndKeepsTheEarlierSheet) {
  testing::ShowActive(form);
  CalculateWhile([&] { form.close(); });
  EXPECT_TRUE(duringRan);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the earlier sheet");
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

// Escape cancels from the first moment, before the progress shows, wherever
// the focus is: in a box, in a list's edit box or on a button.
class EscapeBeforeTheProgressTest : public SheetJobTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapeBeforeTheProgressTest, CancelsTheCalculationAndKeepsTheEarlierSheet) {
  testing::ShowActive(form);
  form.Control(GetParam())->setFocus(Qt::OtherFocusReason);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  CalculateWhile([&] { QTest::keyClick(focused, Qt::Key_Escape); });
  EXPECT_TRUE(duringRan);
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the earlier sheet");
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
  EXPECT_TRUE(form.isVisible());  // Escape stops the calculation, not the window
}

INSTANTIATE_TEST_SUITE_P(Focus, EscapeBeforeTheProgressTest, ::testing::Values("Text1", "Combo1", "XpB2"),
                         [](const auto& info) { return std::string(info.param); });

// The real save: a cancel counts until the earlier sheet is replaced.
class SaveStageTest : public ::testing::TestWithParam<SheetStage> {};

TEST_P(SaveStageTest, ACancelUpToTheReplacingKeepsTheEarlierSheet) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  WriteAll(desktop.ReportPath(), "the earlier sheet");
  desktop.progress.cancelAt = GetParam();
  emit form.XpB1->Click();
  EXPECT_EQ(ReadAll(desktop.ReportPath()), "the earlier sheet");
  EXPECT_EQ(QDir(desktop.folder.path()).entryList(QDir::Files), QStringList{"1.htm"});
  EXPECT_TRUE(desktop.opener.urls.empty());
  EXPECT_EQ(desktop.progress.stages.back(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stages, SaveStageTest, ::testing::Values(SheetStage::Syncing, SheetStage::Replacing),
    [](const auto& info) {
                           return std::string(info.param == SheetStage::Syncing ? "Syncing" : "Replacing");
                         });

TEST(SheetJob, TheProgressShowsAtOnceOnlyAfterTheLargeReportQuestion) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  form.Text3->setText(QStringLiteral("1"));
  form.Text2->setText(QStringLiteral("110000"));  // 100 001 rows: asked first
  emit form.XpB1->Click();
  ASSERT_EQ(desktop.notifier.questions.size(), 1);
  EXPECT_TRUE(desktop.progress.shownAtOnce);
  form.Text2->setText(QStringLiteral("20000"));
  emit form.XpB1->Click();
  EXPECT_FALSE(desktop.progress.shownAtOnce);
  EXPECT_EQ(desktop.opener.urls.size(), 2u);
}

// A cancelled work that takes a moment to stop, as a file's close does, is
// waited for and its end heard. The wait is made far longer than the moment,
// so that only a job that does not wait at all leaves it behind.
TEST(SheetJob, ACancelledWorkThatStopsWithinTheWaitIsHeard) {
  testing::FakeProgress progress;
  report::JobThread worker;
  SheetJob job(progress, worker, /*leaveBehindMs=*/60'000);
  const auto started = std::make_shared<std::atomic<bool>>(false);
  QTimer cancelOnceStarted;
  cancelOnceStarted.setInterval(1);
  QObject::connect(&cancelOnceStarted, &QTimer::timeout, [&] {
    if (!started->load()) return;
    cancelOnceStarted.stop();
    job.Cancel();
  });
  cancelOnceStarted.start();
  const bool ended = job.Run(false, [started](const SheetProgress& sheet) {
    *started = true;
    while (sheet.rows(0, 1)) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(30ms);
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(progress.ended, 1);
}

QProgressDialog* ShownDialog(QWidget& parent) {
  auto* dialog = parent.findChild<QProgressDialog*>();
  return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

TEST(DialogProgress, ShowsAfterHalfASecondAndCancelsUntilTheReplacing) {
  QWidget parent;
  parent.show();
  DialogProgress progress(&parent);
  progress.Begin(false);
  EXPECT_TRUE(progress.Update(0, 100, std::nullopt));
  EXPECT_EQ(ShownDialog(parent), nullptr);
  QTest::qWait(550);
  EXPECT_TRUE(progress.Update(50, 100, std::nullopt));
  QProgressDialog* dialog = ShownDialog(parent);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Стоимость печати газет"));  // the message boxes' title
  EXPECT_EQ(dialog->value(), 500);
  dialog->findChild<QPushButton*>()->click();
  EXPECT_FALSE(progress.Update(60, 100, std::nullopt));
  EXPECT_EQ(ShownDialog(parent), nullptr);
  progress.End();

  progress.Begin(true);
  dialog = ShownDialog(parent);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(progress.Update(100, 100, SheetStage::Syncing));
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Запись отчета на диск…"));
  EXPECT_TRUE(progress.Update(100, 100, SheetStage::Replacing));
  dialog->findChild<QPushButton*>()->click();
  EXPECT_TRUE(progress.Update(100, 100, SheetStage::Replacing));
  EXPECT_EQ(ShownDialog(parent), dialog);
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Отчет уже сохраняется, отменить нельзя."));
  progress.End();

  // Escape is Cancel too.
  progress.Begin(true);
  dialog = ShownDialog(parent);
  ASSERT_NE(dialog, nullptr);
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_FALSE(progress.Update(10, 100, std::nullopt));
  progress.End();
}

// The bar reads what share of the rows is done, from none of them, shown as
// soon as the dialog is, to all of them once the save's steps begin.
TEST(DialogProgress, TheBarReadsTheShareOfTheRowsFromNoneToAll) {
  QWidget parent;
  parent.show();
  DialogProgress progress(&parent);
  progress.Begin(true);
  QProgressDialog* dialog = ShownDialog(parent);
  ASSERT_NE(dialog, nullptr);
  auto* bar = dialog->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(progress.Update(0, 80, std::nullopt));
  EXPECT_EQ(bar->text(), QStringLiteral("0%"));
  EXPECT_TRUE(progress.Update(20, 80, std::nullopt));
  EXPECT_EQ(bar->text(), QStringLiteral("25%"));
  EXPECT_TRUE(progress.Update(80, 80, SheetStage::Syncing));
  EXPECT_EQ(bar->text(), QStringLiteral("100%"));
  progress.End();
}

// The dialog is not modal, so that the window hears its close request; the
// window takes no input while it shows all the same, and Escape there
// cancels as in the dialog.
TEST(DialogProgress, WhileItShowsTheWindowTakesNoInputAndEscapeThereCancels) {
  QWidget parent;
  auto* box = new QLineEdit(&parent);
  testing::ShowActive(parent);
  DialogProgress progress(&parent);
  progress.Begin(true);
  ASSERT_NE(ShownDialog(parent), nullptr);
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClicks(box, QStringLiteral("25"));
  EXPECT_EQ(box->text(), QString());
  EXPECT_TRUE(progress.Update(10, 100, std::nullopt));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(progress.Update(20, 100, std::nullopt));
  EXPECT_EQ(ShownDialog(parent), nullptr);
  progress.End();
  QTest::keyClicks(box, QStringLiteral("25"));
  EXPECT_EQ(box->text(), QStringLiteral("25"));  // the window's own again
}

// The window held while the dialog shows, through the input a user gives:
// a real click (QPushButton::click() would pass by the event filters), the
// wheel, and a click on the window itself.
class HeldWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list->addItems({QStringLiteral("А3"), QStringLiteral("А2")});
    list->move(0, 40);
    testing::ShowActive(parent);
    progress.Begin(true);
    dialog = ShownDialog(parent);
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override { progress.End(); }

  // A turn of the wheel over the list, one notch down.
  void TurnTheWheel() {
    const QPointF centre = QRectF(list->rect()).center();
    QWheelEvent wheel(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
  }

  QWidget parent;
  QLineEdit* box = new QLineEdit(&parent);
  QComboBox* list = new QComboBox(&parent);
  DialogProgress progress{&parent};
  QProgressDialog* dialog = nullptr;
};

TEST_F(HeldWindowTest, AClickOnCancelCancels) {
  QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
  EXPECT_FALSE(progress.Update(10, 100, std::nullopt));
  EXPECT_EQ(ShownDialog(parent), nullptr);
}

TEST_F(HeldWindowTest, TheWheelOverAListLeavesItsValue) {
  TurnTheWheel();
  EXPECT_EQ(list->currentIndex(), 0);
  progress.End();
  TurnTheWheel();
  EXPECT_EQ(list->currentIndex(), 1) << "the wheel turns the list of a window that is not held";
}

TEST_F(HeldWindowTest, AClickOnTheWindowBringsTheDialogForward) {
  testing::ShowActive(parent);
  ASSERT_EQ(QApplication::activeWindow(), &parent);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
}

}  // namespace
}  // namespace ui
