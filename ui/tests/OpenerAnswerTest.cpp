// The desktop's opener as the program really starts it: a stand-in xdg-open
// first on PATH records each call and answers as a real one can: it fails
// (exit status 3, "no method available"), succeeds, or keeps running as it
// does while the browser it started is open.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>

#include "testsupport/Files.h"
#include "ui/Form1.h"
#include "ui/Settings.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using namespace Qt::StringLiterals;

constexpr int kWaitMs = 20000;

// Runs the event loop until `done` holds or kWaitMs have passed.
bool WaitFor(const std::function<bool()>& done) {
  for (int waited = 0; waited < kWaitMs; waited += 10) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (done()) return true;
    QThread::msleep(10);
  }
  return done();
}

class OpenerAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin_.isValid());
    savedPath_ = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + savedPath_);
    desktop.services.opener = nullptr;  // the system's: xdg-open as a child process
  }
  void TearDown() override {
    QFile pids(bin_.filePath(u"pids"_s));
    if (pids.open(QIODevice::ReadOnly)) {
      for (const QByteArray& pid : pids.readAll().split('\n'))
        if (pid.toInt() > 0) ::kill(pid.toInt(), SIGKILL);
    }
    qputenv("PATH", savedPath_);
  }

  // The stand-in: logs its argument and its pid, then runs `then`.
  void InstallOpener(const QByteArray& then) {
    QFile script(bin_.filePath(u"xdg-open"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho $$ >> '" + QFile::encodeName(bin_.filePath(u"pids"_s)) + "'\nprintf '%s\\n' \"$1\" >> '" +
                 QFile::encodeName(bin_.filePath(u"calls"_s)) + "'\n" + then + "\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  QStringList Calls() const {
    return QString::fromUtf8(testsupport::ReadAll(bin_.filePath(u"calls"_s))).split(u'\n', Qt::SkipEmptyParts);
  }

  // How many openers were handed the sheet. The openers run side by side, so
  // their lines come in any order.
  qsizetype SheetCalls() const {
    const QStringList calls = Calls();
    return std::count_if(calls.begin(), calls.end(), [&](const QString& call) {
      return bool(testing::IsHandedSheet(QUrl(call), desktop.ReportPath()));
    });
  }

  bool OpenersGone(int count) const {
    QFile pids(bin_.filePath(u"pids"_s));
    if (!pids.open(QIODevice::ReadOnly)) return false;
    int gone = 0;
    for (const QByteArray& pid : pids.readAll().split('\n'))
      if (pid.toInt() > 0 && ::kill(pid.toInt(), 0) != 0) ++gone;
    return gone == count;
  }

  QTemporaryDir bin_;
  QByteArray savedPath_;
  testing::FakeDesktop desktop;
};

// Each command, and the start of the message its refused address gives.
struct Command {
  const char* name;
  const char* button;
  const char* message;
};

constexpr Command kCommands[] = {
    {"Calculate", "XpB1", "Отчет записан, но открыть его не удалось. Откройте файл отчета в браузере: "},
    {"Letter", "XpB2", "Не удалось открыть почтовую программу. Напишите нам по адресу "},
    {"Site", "XpB3", "Не удалось открыть браузер. Адрес нашего сайта: "},
};

void Press(Form1& form, const char* button) { emit static_cast<xpb::XpB*>(form.Control(button))->Click(); }

TEST_F(OpenerAnswerTest, AnOpenerThatFailsGivesOneMessageForEachCommand) {
  InstallOpener("exit 3");
  Form1 form(desktop.services);
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    const qsizetype before = desktop.notifier.messages.size();
    Press(form, command.button);
    ASSERT_TRUE(WaitFor([&] { return desktop.notifier.messages.size() > before; }))
        << "no message after the opener failed; calls: " << Calls().join(u' ').toStdString();
    QCoreApplication::processEvents();
    ASSERT_EQ(desktop.notifier.messages.size(), before + 1);
    const QString message = desktop.notifier.messages.back();
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(command.message))) << message.toStdString();
  }
  const QStringList messages = desktop.notifier.messages;
  ASSERT_EQ(messages.size(), 3);
  EXPECT_TRUE(messages[0].endsWith(QDir::toNativeSeparators(desktop.ReportPath()))) << messages[0].toStdString();
  EXPECT_TRUE(messages[1].contains(QString::fromUtf8(settings::SalesEmailAddress))) << messages[1].toStdString();
  EXPECT_TRUE(messages[2].contains(u"https://"_s)) << messages[2].toStdString();
  EXPECT_EQ(Calls().size(), 3);
}

TEST_F(OpenerAnswerTest, AnOpenerThatSucceedsGivesNoMessage) {
  InstallOpener("exit 0");
  Form1 form(desktop.services);
  for (const Command& command : kCommands) Press(form, command.button);
  ASSERT_TRUE(WaitFor([&] { return Calls().size() == 3; }));
  EXPECT_EQ(SheetCalls(), 1) << Calls().join(u' ').toStdString();
  // QProcess reaps an opener as it reports its end: once all three are gone,
  // every answer has been heard.
  ASSERT_TRUE(WaitFor([&] { return OpenersGone(3); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
}

// An opener that keeps running (as xdg-open does while the browser it
// started is open) holds up nothing: the next command runs at once.
TEST_F(OpenerAnswerTest, AnOpenerThatKeepsRunningDoesNotHoldTheWindow) {
  InstallOpener("exec sleep 600");
  Form1 form(desktop.services);
  Press(form, "XpB1");
  Press(form, "XpB3");
  ASSERT_TRUE(WaitFor([&] { return Calls().size() == 2; })) << Calls().join(u' ').toStdString();
  EXPECT_EQ(SheetCalls(), 1) << Calls().join(u' ').toStdString();
  Press(form, "XpB2");
  ASSERT_TRUE(WaitFor([&] { return Calls().size() == 3; }));
  EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
}

TEST(TextBoxTest, TextBoxesTakeAtMost32767Characters) {
  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  const QString pasted(40000, u'7');
  for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
    auto* box = qobject_cast<QLineEdit*>(form.Control(name));
    ASSERT_NE(box, nullptr) << name;
    box->clear();
    box->insert(pasted);
    EXPECT_EQ(box->text().size(), 32767) << name;
  }
}

}  // namespace
}  // namespace ui
