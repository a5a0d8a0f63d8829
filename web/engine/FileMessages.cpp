#include "web/engine/FileMessages.h"

#include "order/Messages.h"
#include "report/WriteTrouble.h"

namespace web {
namespace {

// The browser's errors of a write, as the desktop's messages name the same
// troubles; any other is told as a write that broke off.
struct ErrorTrouble {
  std::string_view errorName;
  report::WriteTrouble trouble;
};

constexpr ErrorTrouble kErrorTroubles[] = {
    {"QuotaExceededError", report::WriteTrouble::DiskFull},
    {"NoModificationAllowedError", report::WriteTrouble::Refused},
    {"NotAllowedError", report::WriteTrouble::Refused},
};

report::WriteTrouble TroubleOf(std::string_view errorName) {
  for (const ErrorTrouble& entry : kErrorTroubles) {
    if (entry.errorName == errorName) return entry.trouble;
  }
  return report::WriteTrouble::Other;
}

}  // namespace

std::string FileSavedMessage(std::string_view fileName, std::int64_t bytes, std::int64_t rows) {
  return "Отчет сохранен в файл «" + std::string(fileName) + "»: " + order::SizeText(bytes) + ", строк в таблице — " +
         order::GroupedNumber(rows) + ". Такой большой отчет во вкладке браузера не открывается.";
}

std::string FileNotWrittenMessage(std::string_view fileName, std::string_view errorName) {
  return "Не удалось записать отчет в файл «" + std::string(fileName) + "»" +
         std::string(order::BrokenOffText(TroubleOf(errorName)));
}

}  // namespace web
