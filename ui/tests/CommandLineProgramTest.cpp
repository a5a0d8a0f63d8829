// The built program asked for --help and --version where there is no
// display: it answers on standard output and ends with status 0, before Qt
// looks for a display.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct ProgramCase {
  const char* name;
  const char* option;
  const char* firstLine;
};

class CommandLineProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CommandLineProgramTest, AnswersWithoutADisplay) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QString::fromUtf8(NEWSPAPER_PROGRAM), {QString::fromLatin1(GetParam().option)});
  ASSERT_TRUE(program.waitForFinished(10000)) << program.errorString().toStdString();
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(out.section(u'\n', 0, 0), QString::fromUtf8(GetParam().firstLine)) << out.toStdString();
  EXPECT_TRUE(out.endsWith(u'\n'));
  // Qt said nothing: it never went looking for a display.
  EXPECT_EQ(program.readAllStandardError(), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineProgramTest,
    ::testing::Values(ProgramCase{"Help", "--help", "Использование: newspaper-cost [ПАРАМЕТР]"},
                      ProgramCase{"Version", "--version", "newspaper-cost " NEWSPAPER_EXPECTED_VERSION}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
