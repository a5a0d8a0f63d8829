// While the application connects to its display, Qt's messages are held; once
// it is connected they go on, in order, to the handler there was before, and
// every later one goes there directly. (A failed connection is the program's
// own test: ui.Options/CommandLineProgramTest.*.)
#include "ui/DisplayConnection.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace ui {
namespace {

QStringList& Passed() {
  static QStringList passed;
  return passed;
}

void Capture(QtMsgType, const QMessageLogContext& context, const QString& text) {
  Passed() << QString::fromLatin1(context.category) + u": "_qs + text;
}

TEST(DisplayConnectionWatch, HoldsQtsMessagesUntilConnectedThenPassesThemOnAndStepsAside) {
  Passed().clear();
  const QtMessageHandler before = qInstallMessageHandler(&Capture);
  {
    DisplayConnectionWatch watch;
    qWarning("could not connect yet");
    qDebug("still connecting");
    EXPECT_EQ(Passed(), QStringList{});
    watch.Connected();
    EXPECT_EQ(Passed(), (QStringList{"default: could not connect yet", "default: still connecting"}));
    qWarning("the window runs");
    EXPECT_EQ(Passed().value(2), "default: the window runs");
    watch.Connected();  // once only
    EXPECT_EQ(Passed().size(), 3);
  }
  EXPECT_EQ(Passed().size(), 3);
  qInstallMessageHandler(before);
}

}  // namespace
}  // namespace ui
