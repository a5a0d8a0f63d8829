#include "ui/CalcMessages.h"

#include "ui/Utf8.h"

namespace ui {

namespace {

QString FromStd(const std::string& text) { return FromUtf8(text); }

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

QString CalcErrorMessage(const report::CalcError& error) { return FromStd(order::RefusalMessage(error)); }

QString LargeReportQuestion(const report::SizePlan& plan) { return FromStd(order::LargeSheetQuestion(plan)); }

QString ReportNotOpenedMessage(const QString& path) { return FromStd(order::ReportNotOpenedMessage(Utf8(path))); }

QString ReportFolderMovedMessage() { return FromStd(order::ReportFolderMovedMessage()); }

QString ReportOpenerFailedMessage(const QString& path) {
  return FromStd(order::ReportOpenerFailedMessage(Utf8(path)));
}

QString LetterNotOpenedMessage(const QString& address) {
  return FromStd(order::LetterNotOpenedMessage(Utf8(address)));
}

QString SiteNotOpenedMessage(const QString& url) { return FromStd(order::SiteNotOpenedMessage(Utf8(url))); }

QString MessageTitle() { return FromUtf8(order::kMessageTitle); }

}  // namespace ui
