#include "ui/CommandLine.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "ui/ConsoleOutput.h"

#ifndef NEWSPAPER_VERSION
#error "NEWSPAPER_VERSION is the version of project() (ui/CMakeLists.txt)"
#endif

namespace ui {
namespace {

std::string HelpText();
std::string VersionText();

struct Option {
  std::string_view shortName;  // empty when there is none
  std::string_view longName;
  std::string (*answer)();     // what the program prints
  std::string_view description;
};

constexpr Option kOptions[] = {
    {"-h", "--help", HelpText, "показать эту справку и выйти"},
    {{}, "--version", VersionText, "показать версию программы и выйти"},
};

// How a Qt option takes its value.
enum class QtValue : unsigned char {
  None,               // -reverse
  NextArgument,       // -platform offscreen
  NextOrAfterEquals,  // -style fusion, -style=fusion
  AfterEquals,        // -dialogs=none (Windows)
};

// The options Qt takes out of the arguments itself, as Qt 6.4 does:
// QGuiApplication's, QApplication's, the X11 plugin's and the Windows
// plugin's. Each is also taken with two dashes ("--style").
struct QtOption {
  std::string_view name;
  QtValue value;
};

constexpr QtOption kQtOptions[] = {
    {"-platform", QtValue::NextArgument},       {"-platformpluginpath", QtValue::NextArgument},
    {"-platformtheme", QtValue::NextArgument},  {"-plugin", QtValue::NextArgument},
    {"-qwindowgeometry", QtValue::NextArgument}, {"-qwindowicon", QtValue::NextArgument},
    {"-qwindowtitle", QtValue::NextArgument},   {"-session", QtValue::NextArgument},
    {"-display", QtValue::NextArgument},        {"-geometry", QtValue::NextArgument},
    {"-name", QtValue::NextArgument},           {"-title", QtValue::NextArgument},
    {"-visual", QtValue::NextArgument},         {"-style", QtValue::NextOrAfterEquals},
    {"-stylesheet", QtValue::NextOrAfterEquals}, {"-qmljsdebugger", QtValue::NextOrAfterEquals},
    {"-dialogs", QtValue::AfterEquals},         {"-fontengine", QtValue::AfterEquals},
    {"-reverse", QtValue::None},                {"-widgetcount", QtValue::None},
    {"-nograb", QtValue::None},                 {"-dograb", QtValue::None},
    {"-testability", QtValue::None},            {"-qdevel", QtValue::None},
};

// The names column of the help is as wide as its longest entry plus this.
constexpr std::size_t kColumnGap = 2;

constexpr std::string_view kProgram = "newspaper-cost";
constexpr std::string_view kOptionIndent = "  ";
constexpr std::string_view kOptionNamesSeparator = ", ";
// A short name and its separator; the long names line up after it.
constexpr std::size_t kShortNameColumn = 4;

// "-h, --help", "    --version": ASCII, one byte a column.
std::string NamesOf(const Option& option) {
  std::string names;
  if (!option.shortName.empty()) {
    names += option.shortName;
    names += kOptionNamesSeparator;
  }
  names.resize(kShortNameColumn, ' ');
  names += option.longName;
  return names;
}

std::string HelpText() {
  std::size_t width = 0;
  for (const Option& option : kOptions) width = std::max(width, NamesOf(option).size());
  std::string text;
  text += "Использование: ";
  text += kProgram;
  text += " [ПАРАМЕТР]\n"
          "Расчет стоимости печати газет на машине Uniset-70 по прайс-листу 2008 года.\n"
          "Без параметров открывает окно калькулятора.\n"
          "\n"
          "Параметры:\n";
  for (const Option& option : kOptions) {
    const std::string names = NamesOf(option);
    text += kOptionIndent;
    text += names;
    text.append(width - names.size() + kColumnGap, ' ');
    text += option.description;
    text += '\n';
  }
  text += "\nПараметры библиотеки Qt (например, -style или -platform) передаются ей, любые другие отвергаются.\n";
  return text;
}

std::string VersionText() {
  std::string text;
  text += kProgram;
  text += " " NEWSPAPER_VERSION "\n"
          "Расчет стоимости печати газет на Uniset-70 по прайсу 2008 года\n"
          "© 2026 ОАО «Ведрань»\n";
  return text;
}

const Option* FindOption(std::string_view argument) {
  for (const Option& option : kOptions) {
    if (argument == option.longName || (!option.shortName.empty() && argument == option.shortName)) return &option;
  }
  return nullptr;
}

// How many arguments from `arguments[at]` on are one of Qt's options with
// its value; 0 when it is none of them.
std::size_t QtOptionLength(std::span<const char* const> arguments, std::size_t at) {
  std::string_view argument = arguments[at] != nullptr ? arguments[at] : "";
  if (argument.starts_with("--")) argument.remove_prefix(1);
  for (const QtOption& option : kQtOptions) {
    if (!argument.starts_with(option.name)) continue;
    const std::string_view rest = argument.substr(option.name.size());
    const bool equals = option.value == QtValue::NextOrAfterEquals || option.value == QtValue::AfterEquals;
    if (rest.empty() && option.value != QtValue::AfterEquals) {
      // Qt takes an option whose value is missing and ignores it.
      const bool next = option.value == QtValue::NextArgument || option.value == QtValue::NextOrAfterEquals;
      return next && at + 1 < arguments.size() ? 2 : 1;
    }
    if (equals && rest.starts_with('=')) return 1;
  }
  return 0;
}

CommandLineAnswer Refusal(std::string_view argument) {
  std::string text;
  text += kProgram;
  text += argument.starts_with('-') ? ": неизвестный параметр «" : ": лишний аргумент «";
  text += argument;
  text += "»\nИспользование: ";
  text += kProgram;
  text += " [ПАРАМЕТР]\nСправка: ";
  text += kProgram;
  text += " --help\n";
  return {std::move(text), kUsageErrorExitCode, true};
}

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> arguments) {
  for (std::size_t at = 0; at < arguments.size();) {
    const char* argument = arguments[at] != nullptr ? arguments[at] : "";
    if (const Option* option = FindOption(argument)) return CommandLineAnswer{option->answer(), 0};
    const std::size_t qts = QtOptionLength(arguments, at);
    if (qts == 0) return Refusal(argument);
    at += qts;
  }
  return std::nullopt;
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  const std::vector<const char*> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const auto answer = AnswerCommandLine(arguments);
  if (!answer) return std::nullopt;
  // A reader that has gone away (a closed pipe, a full disk) is told by the status.
  constexpr int kNotPrinted = 1;
  const bool printed = PrintToConsole(answer->text, answer->toErrorOutput ? Console::Error : Console::Output);
  return printed || answer->exitCode != 0 ? answer->exitCode : kNotPrinted;
}

}  // namespace ui
