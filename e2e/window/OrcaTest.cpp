// The calculator as a blind user hears it: Orca, the GNOME screen reader, on
// a private X display with a window manager (openbox), a private session bus
// and accessibility bus, the program on the same bus, and the keyboard only.
// What Orca says is read from its debug file, where it writes every utterance
// it hands to its speech server as a line "SPEECH OUTPUT: '…'". The reader
// runs in the C.UTF-8 locale, so its own words (role names, "selected") are
// English while the window's are Russian. Skipped where Orca or openbox are
// not installed.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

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

const QByteArray kSpeechMark = "SPEECH OUTPUT: '";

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

class HeardByOrca : public e2e::DesktopTest {
 protected:
  HeardByOrca() : DesktopTest({{"orca", "orca"}, {"openbox", "openbox"}}) {}

  std::string MissingNeeds() const override {
    if (const QString missing = e2e::AccessibilityBus::MissingTools(); !missing.isEmpty())
      return "the accessibility bus needs the Debian packages " + missing.toStdString();
    return {};
  }

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(e2e::MakeFolders(root_, {"bus"}, {"bus"}));
    bus_ = std::make_unique<e2e::AccessibilityBus>(display_->name(), root_ + u"/bus"_s);
    const QProcessEnvironment env = e2e::ProgramEnvironment(bus_->environment(desktop_->environment()), root_);
    windowManager_ = std::make_unique<Started>(u"openbox"_s, QStringList{}, env, root_ + u"/openbox.log"_s);
    // Orca writes its debug file through a buffer that only a terminal
    // flushes line by line: script(1) gives it one, and copies what it writes
    // into the log at once.
    orca_ = std::make_unique<Started>(u"script"_s,
                                      QStringList{u"--quiet"_s, u"--flush"_s, u"--command"_s,
                                                  u"orca --debug-file=/dev/stdout"_s, OrcaLog()},
                                      env, root_ + u"/orca.out"_s);
    // Orca says it is on once it listens.
    if (!e2e::WaitUntil(Scaled(60s), [&] { return !Spoken().isEmpty() || !orca_->running(); }) || !orca_->running())
      FailStep(u"start Orca"_s, QString::fromUtf8(ReadAll(root_ + u"/orca.out"_s)));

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
    DesktopTest::TearDown();
    if (HasFailure()) std::cout << "--- what Orca said\n" << Spoken().join(u"\n"_s).toStdString() << "\n---\n";
  }

  QString OrcaLog() const { return root_ + u"/orca-debug.log"_s; }

  // Every utterance so far, in order.
  QStringList Spoken() const {
    QStringList spoken;
    for (const QByteArray& line : ReadAll(OrcaLog()).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const qsizetype at = trimmed.indexOf(kSpeechMark);
      // The utterance's quote closes before the voice Orca chose ("{…}" or
      // "[…]"), or at the end of the line.
      qsizetype end = std::max(trimmed.lastIndexOf("'{"), trimmed.lastIndexOf("'["));
      if (end < 0) end = trimmed.lastIndexOf('\'');
      if (at < 0 || end < at + kSpeechMark.size()) continue;
      spoken << QString::fromUtf8(trimmed.mid(at + kSpeechMark.size(), end - at - kSpeechMark.size()));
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
};

// A key and the utterances it makes Orca say, in order; other utterances
// (the key's echo, "Text unselected.") may come between.
struct Step {
  const char* key;  // nullptr: the window gets the focus
  std::initializer_list<const char*> words;
};

const Step kSteps[] = {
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
};

TEST_F(HeardByOrca, EveryControlIsHeardWholeAndEnterCalculates) {
  qsizetype from = 0;  // the window has the focus from its start
  for (const Step& step : kSteps) {
    const QString key = step.key != nullptr ? QString::fromLatin1(step.key) : u"focus"_s;
    if (step.key == nullptr) {
      desktop_->Focus(u"focus the window"_s, window_);
    } else {
      desktop_->Key(u"press "_s + key, {key});
    }
    QStringList words;
    for (const char* word : step.words) words << QString::fromUtf8(word);
    SCOPED_TRACE(words.join(u" "_s).toStdString());
    from = WaitToHear(key + u" to «"_s + words.first() + u"»"_s, from, words);
  }

  // Enter in a box calculates: the sheet goes to the browser, and Orca has
  // no message to read.
  desktop_->Key(u"press Enter"_s, {u"Return"_s});
  QStringList opened;
  e2e::WaitUntil(Scaled(20s), [&] {
    opened.clear();
    for (const QStringList& call : e2e::RecordedCalls(OpenerLog())) opened << call.join(u' ');
    return !opened.isEmpty();
  });
  ASSERT_EQ(opened.size(), 1) << opened.join(u"\n"_s).toStdString();
  EXPECT_TRUE(QUrl(opened[0]).toLocalFile().endsWith(u".htm"_s)) << opened[0].toStdString();
  for (const QString& said : Spoken().mid(from)) EXPECT_FALSE(said.startsWith(u"alert"_s)) << said.toStdString();
}

}  // namespace
