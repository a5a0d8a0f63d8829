#include "ui/CommandLine.h"

#include <algorithm>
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
  text += "\nПрочие параметры принимает библиотека Qt (например, -style или -platform).\n";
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

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> arguments) {
  for (const char* argument : arguments) {
    const Option* option = argument != nullptr ? FindOption(argument) : nullptr;
    if (option == nullptr) continue;
    return CommandLineAnswer{option->answer(), 0};
  }
  return std::nullopt;
}

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  const std::vector<const char*> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const auto answer = AnswerCommandLine(arguments);
  if (!answer) return std::nullopt;
  // A reader that has gone away (a closed pipe, a full disk) is told by the status.
  constexpr int kNotPrinted = 1;
  return PrintToConsole(answer->text) ? answer->exitCode : kNotPrinted;
}

}  // namespace ui
