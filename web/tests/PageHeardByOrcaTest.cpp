// The page as a blind user hears it: Debian's chromium on a private X
// display and accessibility bus, the built site served by web/serve.mjs with
// its headers, Orca reading it (e2e/window/ScreenReader.h), the keyboard
// only. Orca's own words are English (it runs in C.UTF-8), the page's
// Russian. Each test starts its own display, buses, reader, server and
// browser, with a fresh profile, and stops them. Skipped where Orca, openbox
// or a PID namespace are missing.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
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

// Keys pressed one by one at a person's pace, what Orca then says of the
// focus, in order, and what the page tells it meanwhile (its live regions,
// which come in either order with the focus's words, and may be patterns:
// see TimesSaid).
struct Step {
  std::initializer_list<const char*> keys;
  std::initializer_list<const char*> words;
  std::initializer_list<const char*> told = {};
  std::initializer_list<const char*> unsaid = {};  // by the time the rest is heard
};

constexpr auto kTypingPace = 250ms;

// Every field in the window's Tab order by its caption and value; the
// derived fields are told as «К-во полос» refills them, as the window tells
// them.
const Step kTabWalk[] = {
    {{"Tab"}, {"Тираж от entry 10000 selected.", "экз."}},
    {{"Tab"}, {"Тираж до entry 20000 selected.", "экз."}},
    {{"Tab"}, {"Шаг расчета: entry 1000 selected.", "экз."}},
    {{"Tab"}, {"Изделие: editable combo box.", "А3."}},
    {{"Tab"}, {"К-во полос: editable combo box.", "8."}},
    {{"ctrl+a", "1", "2", "Tab"},
     {"Произ-во: editable combo box.", "Газетная."},
     {"К-во ролей: 2, Коэф. полос-ти: 1,5"}},
    {{"Tab"}, {"Плотность: editable combo box.", "45,5.", "г/кв.м."}},
    {{"Tab"}, {"Формат: editable combo box.", "840.", "мм."}},
    {{"Tab"}, {"Цена за кг: entry 26,7 selected.", "руб."}},
    {{"Tab"}, {"Рассчитать push button."}},
    {{"Tab"}, {"Письмо link."}},
    {{"Tab"}, {"Сайт link."}},
};

constexpr const char* kRunFromRefused = "Поле «Тираж от»: введите целое число копий, например 10000.";

// «Тираж от» emptied, then «Рассчитать»: the desktop's message from the alert
// region, and the focus back on the field, announced as invalid. Then a new
// run typed: its cost told once the typing pauses; Enter in the emptied field
// is refused aloud too. Neither the half-typed runs nor the emptied field's
// problem are told while the user types.
const Step kRefusals[] = {
    {{"Tab"}, {"Тираж от entry 10000 selected."}},
    {{"ctrl+a", "BackSpace"}, {}},
    {{"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}, {"Рассчитать push button."}, {}, {kRunFromRefused}},
    {{"Return"}, {"Тираж от entry.", "invalid entry.", "экз."}, {kRunFromRefused}},
    {{"5", "0", "0", "0"},
     {},
     {"Тираж 5 000 экз.: заказ 16 912,90 руб., 3,38 руб. за 1 экз.; тираж 20 000 экз.: заказ 30 773,84 руб., "
      "1,54 руб. за 1 экз."},
     {"^Тираж 50?0? экз\\."}},
    {{"ctrl+a", "BackSpace", "Return"}, {}, {kRunFromRefused}},
};

// Four million rows (the question groups digits with no-break spaces): the
// question, its text and buttons; «Продолжить»; the progress's region by its
// label, the focus on its «Отмена», the bar's percentage; «Отмена» stops the
// sheet (it takes about 2 s here, ten times what hearing the focus takes).
const Step kLongSheet[] = {
    {{"Tab", "ctrl+a", "1", "Tab", "ctrl+a", "4", "0", "0", "0", "0", "0", "0", "Tab", "ctrl+a", "1"},
     {"Шаг расчета: entry 1000 selected."}},
    {{"Return"},
     {"alert Отчет будет очень большим: строк в таблице — 4\u00A0000\u00A0000, размер файла — около 942,2 МБ. Расчет может "
      "занять много времени, а браузер может открывать такой файл медленно. Продолжить расчет?",
      "Отмена push button."},
     {"Продолжить push button."}},
    {{"shift+Tab"}, {"Продолжить push button."}},
    {{"Return"}, {"region Расчет стоимости и запись отчета…", "Отмена push button."}, {"^\\d+ percent\\.$"}},
    {{"Return"}, {"Рассчитать push button."}},
};

// How many times Orca said `word` among `spoken` from `from` on: the
// utterance itself, or one that matches it where it starts with '^'.
qsizetype TimesSaid(const QStringList& spoken, qsizetype from, const QString& word) {
  const QRegularExpression pattern(word);
  qsizetype times = 0;
  for (qsizetype at = from; at < spoken.size(); ++at)
    if (word.startsWith(u'^') ? pattern.match(spoken[at]).hasMatch() : spoken[at] == word) ++times;
  return times;
}

struct Journey {
  const char* name;
  std::span<const Step> steps;
};

void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

const Journey kJourneys[] = {
    {"EveryFieldInTheWindowsTabOrder", kTabWalk},
    {"RefusalsAndTheCostLine", kRefusals},
    {"LongSheetQuestionProgressAndCancel", kLongSheet},
};

class PageHeardByOrca : public e2e::DesktopTest, public testing::WithParamInterface<Journey> {
 protected:
  PageHeardByOrca() : DesktopTest({{"chromium", "chromium"}, {"node", "nodejs"}}) {}

  std::string MissingNeeds() const override {
    if (!QFile::exists(QString::fromUtf8(WEB_SITE) + u"/index.html"_s))
      return "the site is not built (bash scripts/web.sh)";
    return e2e::ScreenReader::MissingNeeds();
  }

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(e2e::MakeFolders(root_, {"bus", "profile"}, {"bus", "profile"}));
    bus_ = std::make_unique<e2e::AccessibilityBus>(display_->name(), root_ + u"/bus"_s);
    const QProcessEnvironment env = e2e::ProgramEnvironment(bus_->environment(desktop_->environment()), root_);
    reader_ = std::make_unique<e2e::ScreenReader>(env, root_);

    // The server prints its address once it listens.
    server_ = std::make_unique<Started>(u"node"_s, QStringList{QString::fromUtf8(WEB_SERVER), QString::fromUtf8(WEB_SITE)},
                                        env, ServerLog());
    static const QRegularExpression address(u"^http://127\\.0\\.0\\.1:\\d+/$"_s, QRegularExpression::MultilineOption);
    QString url;
    e2e::WaitUntil(Scaled(15s), [&] {
      url = address.match(QString::fromUtf8(ReadAll(ServerLog()))).captured(0);
      return !url.isEmpty() || !server_->running();
    });
    if (url.isEmpty()) FailStep(u"serve the site"_s, QString::fromUtf8(ReadAll(ServerLog())));

    // A fresh profile that offers no translation of a Russian page to an
    // English browser; nothing of the browser's own traffic; --no-sandbox
    // for root, --test-type so that saying so is no bar across the page.
    ASSERT_TRUE(QDir().mkpath(root_ + u"/profile/Default"_s));
    QFile preferences(root_ + u"/profile/Default/Preferences"_s);
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly) && preferences.write(R"({"translate":{"enabled":false}})") > 0);
    preferences.close();
    browser_ = std::make_unique<Started>(
        u"chromium"_s,
        QStringList{u"--user-data-dir="_s + root_ + u"/profile"_s, u"--force-renderer-accessibility"_s,
                    u"--no-sandbox"_s, u"--test-type"_s, u"--no-first-run"_s, u"--no-default-browser-check"_s,
                    u"--disable-gpu"_s, u"--disable-quic"_s, u"--disable-background-networking"_s,
                    u"--disable-component-update"_s, u"--disable-sync"_s, u"--disable-features=Translate"_s,
                    u"--password-store=basic"_s, u"--lang=ru"_s, u"--window-position=0,0"_s,
                    u"--window-size=1280,1000"_s, url},
        env, root_ + u"/chromium.log"_s);
    // The page has loaded, and its form is built once the trim size, a
    // status the form writes, is told by its caption, as the window tells it.
    // (The title Orca names may be the page's static one or the form's,
    // which the form sets as it starts.)
    if (!e2e::WaitUntil(Scaled(60s), [&] { return TimesSaid(reader_->Spoken(), 0, u"^Finished loading "_s) > 0; }))
      FailStep(u"load the page"_s, u"Orca did not say the page finished loading"_s);
    reader_->WaitToHear(u"build the form"_s, 0, {u"Обрезной формат: 269 × 400 мм"_s}, Scaled(30s));
  }

  void TearDown() override {
    const QStringList spoken = reader_ ? reader_->Spoken() : QStringList{};
    const QString debugLog = reader_ ? reader_->DebugLog() : QString{};
    browser_.reset();
    server_.reset();
    reader_.reset();
    bus_.reset();
    DesktopTest::TearDown();
    if (!HasFailure()) return;
    std::cout << "--- what Orca said\n" << spoken.join(u"\n"_s).toStdString() << "\n---\n";
    std::cout << "--- chromium\n" << ReadAll(root_ + u"/chromium.log"_s).right(3000).toStdString() << "\n---\n";
    temp_.setAutoRemove(false);  // Orca's whole debug file, for the reason why
    std::cout << "Orca's debug file: " << debugLog.toStdString() << "\n";
  }

  QString ServerLog() const { return root_ + u"/server.log"_s; }

  std::unique_ptr<e2e::AccessibilityBus> bus_;
  std::unique_ptr<e2e::ScreenReader> reader_;
  std::unique_ptr<Started> server_;
  std::unique_ptr<Started> browser_;
};

TEST_P(PageHeardByOrca, SpeaksWhatThePageShows) {
  for (const Step& step : GetParam().steps) {
    QStringList keys;
    for (const char* key : step.keys) keys << QString::fromLatin1(key);
    const QString name = u"press "_s + keys.join(u' ');
    SCOPED_TRACE(name.toStdString());
    const qsizetype before = reader_->Spoken().size();
    for (qsizetype k = 0; k < keys.size(); ++k) {
      if (k > 0) QThread::msleep(kTypingPace.count());
      desktop_->Key(name, {keys[k]});
    }
    QStringList words;
    for (const char* word : step.words) words << QString::fromUtf8(word);
    // What the focus says, in order.
    qsizetype next = before;
    for (const QString& word : words)
      next = reader_->WaitToHear(name + u": «"_s + word + u"»"_s, next, {word}, Scaled(20s));
    // What the page tells, once each, whenever it comes after the key.
    for (const char* told : step.told) {
      const QString word = QString::fromUtf8(told);
      const bool heard = e2e::WaitUntil(Scaled(20s), [&] { return TimesSaid(reader_->Spoken(), before, word) > 0; });
      EXPECT_TRUE(heard) << "Orca was not told «" << told << "»";
    }
    for (const char* unsaid : step.unsaid)
      EXPECT_EQ(TimesSaid(reader_->Spoken(), before, QString::fromUtf8(unsaid)), 0) << "Orca said «" << unsaid << "»";
  }
}

INSTANTIATE_TEST_SUITE_P(Journeys, PageHeardByOrca, testing::ValuesIn(kJourneys),
                         [](const testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
