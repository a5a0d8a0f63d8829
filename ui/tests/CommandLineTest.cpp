// --help and --version: what the program prints instead of opening its
// window, and that it does so without a display.
#include "ui/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Compared with the answer as a whole, down to the line break at the end, so a new option has to
// be added here too.
constexpr const char* kHelp =
    "Использование: newspaper-cost [ПАРАМЕТР]\n"
    "Расчет стоимости печати газет на машине Uniset-70 по прайс-листу 2008 года.\n"
    "Без параметров открывает окно калькулятора.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help     показать эту справку и выйти\n"
    "      --version  показать версию программы и выйти\n"
    "\n"
    "Прочие параметры принимает библиотека Qt (например, -style или -platform).\n";

// The version is project()'s, given to the test by the build.
const std::string kVersion = "newspaper-cost " NEWSPAPER_EXPECTED_VERSION
                             "\n"
                             "Расчет стоимости печати газет на Uniset-70 по прайсу 2008 года\n"
                             "© 2026 ОАО «Ведрань»\n";

// Window stands for no answer at all: the program prints nothing of its own and goes on to open
// its window.
enum class Expected { Window, Help, Version };

struct ArgumentsCase {
  const char* name;
  // Holds the arguments alone, without the program's name in front; an empty list is a plain
  // start.
  std::vector<const char*> arguments;
  Expected expected;
};

class CommandLineTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineTest, AnswersTheFirstOfItsOptionsAndLeavesTheRestToTheWindow) {
  const auto answer = AnswerCommandLine(GetParam().arguments);
  switch (GetParam().expected) {
    // Returns instead of breaking, since the exit code check after the switch reads the answer,
    // which is empty here.
    case Expected::Window: EXPECT_FALSE(answer.has_value()); return;
    // ASSERT_TRUE leaves the test when there is no answer, before the next statement reads its
    // text.
    case Expected::Help: ASSERT_TRUE(answer.has_value()); EXPECT_EQ(answer->text, kHelp); break;
    case Expected::Version: ASSERT_TRUE(answer.has_value()); EXPECT_EQ(answer->text, kVersion); break;
  }
  EXPECT_EQ(answer->exitCode, 0);
}

// The options are matched exactly and in order. In {"-style", "fusion", "--version"} the first two
// are passed over and the third is answered; with {"--version", "--help"} the version wins.
// Another case, a single dash or an extra letter is no match, and neither is an empty argument.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(ArgumentsCase{"None", {}, Expected::Window},
                      ArgumentsCase{"Help", {"--help"}, Expected::Help},
                      ArgumentsCase{"ShortHelp", {"-h"}, Expected::Help},
                      ArgumentsCase{"Version", {"--version"}, Expected::Version},
                      ArgumentsCase{"AfterQtsOwn", {"-style", "fusion", "--version"}, Expected::Version},
                      ArgumentsCase{"FirstWins", {"--version", "--help"}, Expected::Version},
                      // Qt's options, and what is no option of the program's, open the window.
                      ArgumentsCase{"QtsOwn", {"-platform", "offscreen"}, Expected::Window},
                      ArgumentsCase{"NearMisses", {"--Help", "-help", "--versions", "help", "-H"}, Expected::Window},
                      ArgumentsCase{"Empty", {""}, Expected::Window}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
