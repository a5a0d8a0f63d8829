// The calculator as a blind user hears it: Orca, the GNOME screen reader, on
// a private X display with a window manager (openbox), a private session bus
// and accessibility bus, the program on the same bus, and the keyboard only.
// What Orca says is read from its debug file, where it writes every utterance
// it hands to its speech server as a line "SPEECH OUTPUT: '…'". The reader
// runs in the C.UTF-8 locale, so its own words (role names, "selected") are
// English while the window's are Russian. Orca looks for other readers of
// its user by process name and refuses to start beside one, so it runs in a
// PID namespace of its own, where it sees only itself: a test beside another
// (or beside the user's own reader) still hears its window. Skipped where
// Orca or openbox are not installed, or no PID namespace can be made.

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
#include "testsupport/Files.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;
using testsupport::ReadAll;


// A program in a process group of its own, stopped with all it started.
class Started {
 public:
  Started(const QString& program, const QStringList& args, const QProcessEnvironment& env, const QString& log) {
    process_.setProcessEnvironment(env);
    process_.setStandardOutputFile(log);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start(program, args);
    if (!process_.waitForStarted(int(Scaled(10s).count()))) FailStep(u"start "_s + program, process_.errorString());
    id_ = process_.processId();
  }
  ~Started() {
    ::kill(pid_t(-id_), SIGTERM);
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(2000);
    ::kill(pid_t(-id_), SIGKILL);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool running() { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  qint64 id_ = 0;
};

// The first way of giving a process a PID namespace of its own that works
// here: root may make one directly, any other user inside a user namespace
// that maps the user to itself (so the reader keeps its uid, and the buses
// take it for the same user). Empty when neither works.
QStringList IsolatedPidsPrefix() {
  const QStringList common{u"--pid"_s, u"--fork"_s, u"--mount-proc"_s, u"--kill-child"_s};
  for (const QStringList& extra : {QStringList{}, QStringList{u"--map-current-user"_s}}) {
    QProcess probe;
    probe.start(u"unshare"_s, extra + common + QStringList{u"true"_s});
    if (probe.waitForFinished(int(Scaled(10s).count())) && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0)
      return QStringList{u"unshare"_s} + extra + common;
  }
  return {};
}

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

  std::string MissingNeeds() const override {
    if (const QString missing = e2e::AccessibilityBus::MissingTools(); !missing.isEmpty())
      return "the accessibility bus needs the Debian packages " + missing.toStdString();
    if (IsolatedPidsPrefix().isEmpty()) return "unshare(1) can make no PID namespace here";
    return {};
  }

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
    windowManager_ = std::make_unique<Started>(u"openbox"_s, QStringList{}, env, root_ + u"/openbox.log"_s);
    // Orca writes its debug file through a buffer that only a terminal
    // flushes line by line: script(1) gives it one, and copies what it writes
    // into the log at once.
    // The namespace's first process, which inherits every orphan in it (the
    // speech server Orca starts leaves one), is a shell that reaps them:
    // script(1) there would spin on their exits.
    const QStringList isolated = IsolatedPidsPrefix();
    orca_ = std::make_unique<Started>(
        isolated.first(),
        isolated.mid(1) + QStringList{u"sh"_s, u"-c"_s, u"script --quiet --flush --command \"$1\" \"$2\" & wait $!"_s,
                                      u"sh"_s, u"orca --debug-file=/dev/stdout"_s, OrcaLog()},
        env, root_ + u"/orca.out"_s);
    // Orca says it is on once it listens.
    if (!e2e::WaitUntil(Scaled(60s), [&] { return !Spoken().isEmpty() || !orca_->running(); }) || !orca_->running())
      FailStep(u"start Orca"_s, QString::fromUtf8(ReadAll(root_ + u"/orca.out"_s) + ReadAll(OrcaLog()).right(2000)));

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
    orca_.reset();
    windowManager_.reset();
    bus_.reset();
    otherReader_.reset();
    DesktopTest::TearDown();
    if (!HasFailure()) return;
    std::cout << "--- what Orca said\n" << Spoken().join(u"\n"_s).toStdString() << "\n---\n";
    temp_.setAutoRemove(false);  // Orca's whole debug file, for the reason why
    std::cout << "Orca's debug file: " << OrcaLog().toStdString() << "\n";
  }

  QString OrcaLog() const { return root_ + u"/orca-debug.log"_s; }

  // Every utterance so far, in order.
  QStringList Spoken() const {
    // The utterance's quote closes before the voice Orca chose ("{…}", "[…]",
    // or " {…}" for what it echoes of keys and caret moves).
    static const QRegularExpression utterance(u"SPEECH OUTPUT: '(.*)' ?[\\[{]"_s);
    QStringList spoken;
    for (const QByteArray& line : ReadAll(OrcaLog()).split('\n')) {
      const QRegularExpressionMatch match = utterance.match(QString::fromUtf8(line));
      if (match.hasMatch()) spoken << match.captured(1);
    }
    return spoken;
  }

  // Waits until Orca, from utterance `from` on, has said each of `words` as
  // an utterance of its own, in that order; returns the utterance after the
  // last one, or fails naming what was missing.
  qsizetype WaitToHear(const QString& step, qsizetype from, const QStringList& words) {
    qsizetype next = from;
    QString missing;
    const bool heard = e2e::WaitUntil(Scaled(15s), [&] {
      const QStringList spoken = Spoken();
      next = from;
      for (const QString& word : words) {
        qsizetype at = next;
        while (at < spoken.size() && spoken[at] != word) ++at;
        if (at == spoken.size()) {
          missing = word;
          return false;
        }
        next = at + 1;
      }
      return true;
    });
    if (!heard) FailStep(step, u"Orca did not say «"_s + missing + u"» after utterance "_s + QString::number(from));
    return next;
  }

  std::unique_ptr<e2e::AccessibilityBus> bus_;
  std::unique_ptr<Started> windowManager_;
  std::unique_ptr<Started> orca_;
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
    from = WaitToHear(key + u" to «"_s + words.first() + u"»"_s, from, words);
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
  const QStringList afterEnter = Spoken().mid(beforeSheet);
  EXPECT_EQ(afterEnter.count(QString::fromUtf8(kSheetHanded)), GetParam().sheets) << afterEnter.join(u"\n"_s).toStdString();
  for (const QString& said : afterEnter) EXPECT_FALSE(said.startsWith(u"alert"_s)) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Journeys, HeardByOrca, testing::ValuesIn(kJourneys),
                         [](const testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

}  // namespace
