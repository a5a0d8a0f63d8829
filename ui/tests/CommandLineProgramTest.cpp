// The built program started from a terminal that has no display: --help and
// --version answer on standard output before Qt looks for a display, an
// argument that is neither the program's nor Qt's is refused with the usage,
// a missing display is told in Russian with status 1 rather than by Qt's
// English abort, and Qt's own options still reach Qt.
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Ends { Answering, StillRunning };

struct ProgramCase {
  const char* name;
  QStringList arguments;
  const char* display;  // nullptr: none set
  const char* outputFile;  // where standard output goes; nullptr: read by the test
  int exitCode;
  const char* firstLineOut;  // of standard output
  std::string err;           // the whole of standard error
  Ends ends = Ends::Answering;
};

const char* const kUsage = "Использование: newspaper-cost [ПАРАМЕТР]\nСправка: newspaper-cost --help\n";
const char* const kDesktopSession = " Калькулятор открывает окно: запустите его в графическом сеансе рабочего стола.\n";

class CommandLineProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CommandLineProgramTest, AnswersInRussianWithoutADisplay) {
  const ProgramCase& c = GetParam();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without a runtime folder Qt warns as the application starts: a message
  // held while it connects, and passed on once it is connected.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
    environment.remove(QString::fromLatin1(name));
  if (c.display != nullptr) environment.insert(u"DISPLAY"_qs, QString::fromLatin1(c.display));
  QProcess program;
  program.setProcessEnvironment(environment);
  if (c.outputFile != nullptr) program.setStandardOutputFile(QString::fromLatin1(c.outputFile));
  program.start(QString::fromUtf8(NEWSPAPER_PROGRAM), c.arguments);
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  if (c.ends == Ends::StillRunning) {
    // Qt took its options: the window runs on the offscreen platform they
    // name, where without them it would have found no display; and Qt's
    // start-up message comes while it runs.
    QByteArray err;
    const QDeadlineTimer deadline(10000);
    while (!err.contains("XDG_RUNTIME_DIR not set") && program.state() == QProcess::Running && !deadline.hasExpired()) {
      program.waitForReadyRead(100);
      err += program.readAllStandardError();
    }
    EXPECT_FALSE(program.waitForFinished(1000)) << err.toStdString();
    program.kill();
    program.waitForFinished(5000);
    err += program.readAllStandardError();
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
    EXPECT_FALSE(err.contains("newspaper-cost:")) << err.toStdString();
    EXPECT_TRUE(err.contains("XDG_RUNTIME_DIR not set")) << "Qt's start-up message still held: " << err.toStdString();
    return;
  }
  ASSERT_TRUE(program.waitForFinished(10000)) << program.errorString().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), c.exitCode);
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(out.section(u'\n', 0, 0), QString::fromUtf8(c.firstLineOut)) << out.toStdString();
  if (!out.isEmpty()) {
    EXPECT_TRUE(out.endsWith(u'\n'));
  }
  // Nothing from Qt: it never went looking for a display, or was not heard.
  EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()), QString::fromStdString(c.err));
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineProgramTest,
    ::testing::Values(
        ProgramCase{"Help", {"--help"}, nullptr, nullptr, 0, "Использование: newspaper-cost [ПАРАМЕТР]", ""},
        ProgramCase{"Version", {"--version"}, nullptr, nullptr, 0, "newspaper-cost " NEWSPAPER_EXPECTED_VERSION, ""},
        // The answer that could not be written is told by the status.
        ProgramCase{"HelpIntoAFullDisk", {"--help"}, nullptr, "/dev/full", 1, "", ""},
        ProgramCase{"Unknown", {"--bogus"}, nullptr, nullptr, 2, "",
                    std::string("newspaper-cost: неизвестный параметр «--bogus»\n") + kUsage},
        ProgramCase{"NoDisplay", {}, nullptr, nullptr, 1, "",
                    std::string("newspaper-cost: нет графического дисплея: не задана ни переменная DISPLAY, ни "
                                "WAYLAND_DISPLAY.") +
                        kDesktopSession},
        // A display number no server has.
        ProgramCase{"UnreachableDisplay", {"-style", "fusion"}, ":59991", nullptr, 1, "",
                    std::string("newspaper-cost: не удалось подключиться к графическому дисплею «:59991».") +
                        kDesktopSession},
        ProgramCase{"QtsOwnOptions", {"-platform", "offscreen", "-style=fusion", "-reverse"}, nullptr, nullptr, 0, "",
                    "", Ends::StillRunning}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
