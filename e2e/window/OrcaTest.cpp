// The calculator as a blind user hears it: Orca (e2e/window/ScreenReader.h)
// on a private X display with a private session bus and accessibility bus,
// the program on the same bus, and the keyboard only. A test beside another
// reader of the same user (or beside the user's own) still hears its window.
// Skipped where Orca or openbox are not installed, or no PID namespace can be
// made.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <span>

#include "e2e/window/AccessibilityBus.h"
#include "e2e/window/DesktopSession.h"
#include "e2e/window/DesktopTest.h"
#include "e2e/window/ScreenReader.h"
#include "testsupport/Files.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;
using e2e::Started;
using testsupport::ReadAll;


// A key and the utterances it makes Orca say, in order; other utterances
// (the key's echo, "Text unselected.") may come between.
struct Step {
  const char* key;  // nullptr: the window gets the focus
  std::initializer_list<const char*> words;
};

// A way through the window, and the sheets it hands to the browser (by Enter).
struct Journey {
  const char* name;
  std::span<const Step> steps;
  int sheets;
};

constexpr const char* kSheetHanded = "notification Отчет записан и передан браузеру.";

const Step kEveryControl[] = {
    {nullptr, {"Тираж от text.", "10000.", "экз."}},
    {"Tab", {"Тираж до text.", "20000 selected.", "экз."}},
    {"Tab", {"Шаг расчета text.", "1000 selected.", "экз."}},
    {"Tab", {"Изделие editable combo box.", "А3."}},
    {"Down", {"А2", "notification Обрезной формат: 400 × 558 мм."}},
    {"Tab", {"К-во полос editable combo box.", "4."}},
    {"Tab", {"Произ-во editable combo box.", "Газетная."}},
    {"Tab", {"Плотность editable combo box.", "45,5.", "г/кв.м."}},
    {"Tab", {"Формат editable combo box.", "840.", "мм."}},
    {"Tab", {"Цена за кг text.", "26,7 selected.", "руб."}},
    {"Tab", {"Рассчитать push button."}},
    {"Tab", {"Письмо push button."}},
    {"Tab", {"Сайт push button."}},
    {"Tab", {"Тираж от text.", "10000 selected.", "экз."}},
    {"Return", {kSheetHanded}},
};

// «К-во полос» first: its derived boxes are announced by name, and the
// format's list, visited after it, still speaks every value it takes.
const Step kPagesBeforeFormat[] = {
    {nullptr, {"Тираж от text.", "10000.", "экз."}},
    {"Tab", {"Тираж до text."}},
    {"Tab", {"Шаг расчета text."}},
    {"Tab", {"Изделие editable combo box.", "А3."}},
    {"Tab", {"К-во полос editable combo box.", "8."}},
    {"Down", {"12", "notification К-во ролей: 2, Коэф. полос-ти: 1,5."}},
    {"Down", {"16", "notification К-во ролей: 1, Коэф. полос-ти: 2."}},
    {"shift+Tab", {"Изделие editable combo box.", "А3."}},
    {"Down", {"А2", "notification Обрезной формат: 400 × 558 мм.", "notification Коэф. полос-ти: 1."}},
    {"Up", {"А3", "notification Обрезной формат: 269 × 400 мм."}},
    {"Down", {"А2", "notification Обрезной формат: 400 × 558 мм."}},
    {"Tab", {"К-во полос editable combo box.", "4."}},
    {"Down", {"6", "notification К-во ролей: 2, Коэф. полос-ти: 1,5."}},
    {"Return", {kSheetHanded}},
};

void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

const Journey kJourneys[] = {
    {"EveryControlInTabOrder", kEveryControl, 1},
    {"PagesBeforeFormat", kPagesBeforeFormat, 1},
};

class HeardByOrca : public e2e::DesktopTest, public testing::WithParamInterface<Journey> {
 protected:
  HeardByOrca() : DesktopTest({{"orca", "orca"}, {"openbox", "openbox"}}) {}

  std::string MissingNeeds() const override { return e2e::ScreenReader::MissingNeeds(); }

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(e2e::MakeFolders(root_, {"bus", "other"}, {"bus"}));
    // Another reader of the same user, as Orca finds one: a process named
    // "orca". The test's own reader must start beside it.
    const QString otherReader = root_ + u"/other/orca"_s;
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(u"sleep"_s), otherReader));
    otherReader_ = std::make_unique<Started>(otherReader, QStringList{u"600"_s}, QProcessEnvironment::systemEnvironment(),
                                             root_ + u"/other.log"_s);
    bus_ = std::make_unique<e2e::AccessibilityBus>(display_->name(), root_ + u"/bus"_s);
    const QProcessEnvironment env = e2e::ProgramEnvironment(bus_->environment(desktop_->environment()), root_);
    reader_ = std::make_unique<e2e::ScreenReader>(env, root_);

    CopyProgram();
    calculator_ = std::make_unique<Started>(ProgramCopy(), QStringList{}, env, ProgramLog());
    QStringList found;
    e2e::WaitUntil(Scaled(30s), [&] {
      found = desktop_->VisibleWindowsNamed(e2e::kWindowName);
      return !found.isEmpty() || !calculator_->running();
    });
    if (found.size() != 1) FailStep(u"find the main window"_s, QString::number(found.size()) + u" windows"_s);
    window_ = found.first();
  }

  void TearDown() override {
    calculator_.reset();
    const QStringList spoken = reader_ ? reader_->Spoken() : QStringList{};
    const QString debugLog = reader_ ? reader_->DebugLog() : QString{};
    reader_.reset();
    bus_.reset();
    otherReader_.reset();
    DesktopTest::TearDown();
    if (!HasFailure()) return;
    std::cout << "--- what Orca said\n" << spoken.join(u"\n"_s).toStdString() << "\n---\n";
    temp_.setAutoRemove(false);  // Orca's whole debug file, for the reason why
    std::cout << "Orca's debug file: " << debugLog.toStdString() << "\n";
  }

  std::unique_ptr<e2e::AccessibilityBus> bus_;
  std::unique_ptr<e2e::ScreenReader> reader_;
  std::unique_ptr<Started> calculator_;  // in a process group of its own, as Orca is
  std::unique_ptr<Started> otherReader_;
};



TEST_P(HeardByOrca, EveryChangeIsHeardAndEnterCalculates) {
  qsizetype from = 0;  // the window has the focus from its start
  qsizetype beforeSheet = 0;
  for (const Step& step : GetParam().steps) {
    const QString key = step.key != nullptr ? QString::fromLatin1(step.key) : u"focus"_s;
    if (step.key == nullptr) {
      desktop_->Focus(u"focus the window"_s, window_);
    } else {
      if (key == u"Return"_s) beforeSheet = from;
      desktop_->Key(u"press "_s + key, {key});
    }
    QStringList words;
    for (const char* word : step.words) words << QString::fromUtf8(word);
    SCOPED_TRACE(words.join(u" "_s).toStdString());
    from = reader_->WaitToHear(key + u" to «"_s + words.first() + u"»"_s, from, words, Scaled(15s));
  }

  // Enter in a box calculates: the sheet goes to the browser, Orca says so
  // once, and it has no message to read.
  QStringList opened;
  e2e::WaitUntil(Scaled(20s), [&] {
    opened = QString::fromUtf8(ReadAll(OpenerLog())).split(u'\n', Qt::SkipEmptyParts);
    return int(opened.size()) >= GetParam().sheets;
  });
  ASSERT_EQ(opened.size(), GetParam().sheets) << opened.join(u"\n"_s).toStdString();
  for (const QString& sheet : opened) EXPECT_TRUE(QUrl(sheet).toLocalFile().endsWith(u".htm"_s)) << sheet.toStdString();
  QThread::msleep(Scaled(1s).count());  // a second announcement would have come by now
  const QStringList afterEnter = reader_->Spoken().mid(beforeSheet);
  EXPECT_EQ(afterEnter.count(QString::fromUtf8(kSheetHanded)), GetParam().sheets) << afterEnter.join(u"\n"_s).toStdString();
  for (const QString& said : afterEnter) EXPECT_FALSE(said.startsWith(u"alert"_s)) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Journeys, HeardByOrca, testing::ValuesIn(kJourneys),
                         [](const testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

}  // namespace
