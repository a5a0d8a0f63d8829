// --help and --version: what the program prints instead of opening its
// window, and that it does so without a display; Qt's own options left to
// Qt, and every other argument refused with the usage.
#include "ui/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Checks what AnswerCommandLine returns for a list of arguments, without starting the program. An
// empty result means that the window is to open; otherwise the answer carries a text, an exit
// status and whether the text goes to the error output. One table feeds one test, which chooses
// its checks by the outcome the case expects. The help text is compared character for character,
// so a new option has to be added here too.
constexpr const char* kHelp =
    "Использование: newspaper-cost [ПАРАМЕТР]\n"
    "Расчет стоимости печати газет на машине Uniset-70 по прайс-листу 2008 года.\n"
    "Без параметров открывает окно калькулятора.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help     показать эту справку и выйти\n"
    "      --version  показать версию программы и выйти\n"
    "\n"
    "Параметры библиотеки Qt (например, -style или -platform) передаются ей, любые другие отвергаются.\n";

// The version is project()'s, given to the test by the build.
const std::string kVersion = "newspaper-cost " NEWSPAPER_EXPECTED_VERSION
                             "\n"
                             "Расчет стоимости печати газет на Uniset-70 по прайсу 2008 года\n"
                             "© 2026 ОАО «Ведрань»\n";

// Window stands for no answer at all; the other three stand for an answer with a text.
enum class Expected { Window, Help, Version, Refused };

struct ArgumentsCase {
  const char* name;
  // The arguments after the program's own name, in the order typed; an empty list is a plain
  // start.
  std::vector<const char*> arguments;
  Expected expected;
  // Holds the reason as well as the argument: one that starts with a dash is called an unknown
  // parameter, anything else, even an empty string, a superfluous argument. Other outcomes leave
  // it at its default.
  const char* refused = "";  // the argument a refusal names, as it names it
};

class CommandLineTest : public ::testing::TestWithParam<ArgumentsCase> {};

// The first argument that decides wins. In "-reverse --bogus --help" the first is Qt's and is
// passed over, the second is refused, and --help has no effect. A Qt option with a separate value
// takes the next argument whatever it looks like, so "-qwindowtitle --version" opens the window,
// while "-style=fusion --version" prints the version.
TEST_P(CommandLineTest, AnswersTheFirstOfItsOptionsLeavesQtsToQtAndRefusesTheRest) {
  const auto answer = AnswerCommandLine(GetParam().arguments);
  switch (GetParam().expected) {
    // Returns at once, because the checks after the switch read the answer and there is none here.
    case Expected::Window: EXPECT_FALSE(answer.has_value()); return;
    // ASSERT_TRUE leaves the test on failure, so an empty optional is not dereferenced.
    case Expected::Help: ASSERT_TRUE(answer.has_value()); EXPECT_EQ(answer->text, kHelp); break;
    case Expected::Version: ASSERT_TRUE(answer.has_value()); EXPECT_EQ(answer->text, kVersion); break;
    case Expected::Refused:
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->text, std::string("newspaper-cost: ") + GetParam().refused +
                                  "\nИспользование: newspaper-cost [ПАРАМЕТР]\nСправка: newspaper-cost --help\n");
      // Status 2 tells a refused argument from status 1, with which the program reports a missing
      // display or an answer it could not write.
      EXPECT_EQ(answer->exitCode, 2);
      EXPECT_TRUE(answer->toErrorOutput);
      return;
  }
  // Reached for help and version alone: both succeed and print to standard output.
  EXPECT_EQ(answer->exitCode, 0);
  EXPECT_FALSE(answer->toErrorOutput);
}

// Names must match exactly, case included, so --Help, -help and -platforms are refused. The form
// of the value matters too: -style takes it after an equals sign, -platform only as the next
// argument, and -reverse takes none. A Qt option at the end without its value is still left to Qt.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(ArgumentsCase{"None", {}, Expected::Window},
                      ArgumentsCase{"Help", {"--help"}, Expected::Help},
                      ArgumentsCase{"ShortHelp", {"-h"}, Expected::Help},
                      ArgumentsCase{"Version", {"--version"}, Expected::Version},
                      ArgumentsCase{"AfterQtsOwn", {"-style", "fusion", "--version"}, Expected::Version},
                      ArgumentsCase{"FirstWins", {"--version", "--help"}, Expected::Version},
                      ArgumentsCase{"HelpBeforeAnUnknownOne", {"--help", "--bogus"}, Expected::Help},
                      // Qt's options with their values, in every form Qt takes them.
                      ArgumentsCase{"QtsOwn", {"-platform", "offscreen"}, Expected::Window},
                      ArgumentsCase{"QtsOwnWithTwoDashes", {"--platform", "offscreen", "--reverse"}, Expected::Window},
                      ArgumentsCase{"QtsOwnAfterEquals", {"-style=fusion", "-stylesheet=a.qss", "-dialogs=none"},
                                    Expected::Window},
                      ArgumentsCase{"AfterEqualsTakesNoNextArgument", {"-style=fusion", "--version"},
                                    Expected::Version},
                      ArgumentsCase{"QtsOwnWhoseValueLooksLikeAnOption",
                                    {"-qwindowtitle", "--version", "-session", "foo", "-widgetcount"},
                                    Expected::Window},
                      ArgumentsCase{"QtsOwnMissingItsValue", {"-reverse", "-platformtheme"}, Expected::Window},
                      // Anything else is refused, at the first such argument.
                      ArgumentsCase{"Unknown", {"--bogus"}, Expected::Refused, "неизвестный параметр «--bogus»"},
                      ArgumentsCase{"UnknownBeforeHelp", {"-reverse", "--bogus", "--help"}, Expected::Refused,
                                    "неизвестный параметр «--bogus»"},
                      ArgumentsCase{"NearMisses", {"--Help", "-help", "--versions"}, Expected::Refused,
                                    "неизвестный параметр «--Help»"},
                      ArgumentsCase{"NearAQtOne", {"-platforms", "xcb"}, Expected::Refused,
                                    "неизвестный параметр «-platforms»"},
                      ArgumentsCase{"AValueWhereQtTakesNone", {"-reverse=1"}, Expected::Refused,
                                    "неизвестный параметр «-reverse=1»"},
                      ArgumentsCase{"AValueWhereQtTakesItApart", {"-platform=xcb"}, Expected::Refused,
                                    "неизвестный параметр «-platform=xcb»"},
                      ArgumentsCase{"WindowsOnesTakeTheirValueAfterEquals", {"-fontengine", "freetype"},
                                    Expected::Refused, "неизвестный параметр «-fontengine»"},
                      ArgumentsCase{"AFileName", {"1.htm"}, Expected::Refused, "лишний аргумент «1.htm»"},
                      ArgumentsCase{"Empty", {""}, Expected::Refused, "лишний аргумент «»"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
