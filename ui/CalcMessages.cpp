/*
 * Turns the order module's UTF-8 texts into QString for the window. The wording stays in
 * order/Messages.h: functions here convert a path or address to UTF-8 where there is one, call
 * their counterpart in `order` and convert the result back. No state is kept, so they can be
 * called in any order.
 */
#include "ui/CalcMessages.h"

#include "ui/Utf8.h"

namespace ui {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

QString CalcErrorMessage(const report::CalcError& error) { return FromUtf8(order::RefusalMessage(error)); }

QString LargeReportQuestion(const report::SizePlan& plan) { return FromUtf8(order::LargeSheetQuestion(plan)); }

// The order:: qualifier is needed: a bare name would find this function, which takes a QString,
// not the UTF-8 one.
QString ReportNotOpenedMessage(const QString& path) { return FromUtf8(order::ReportNotOpenedMessage(Utf8(path))); }

QString ReportPathTooLongMessage(const QString& path, qsizetype longestOpened) {
  return FromUtf8(order::ReportPathTooLongMessage(Utf8(path), longestOpened));
}

QString ReportFolderMovedMessage() { return FromUtf8(order::ReportFolderMovedMessage()); }

// This text is a constant in `order`, not a function, as it has nothing to fill in.
QString ReportHandedNotice() { return FromUtf8(order::kReportHandedNotice); }
QString ReportNotSyncedMessage(const QString& path) { return FromUtf8(order::ReportNotSyncedMessage(Utf8(path))); }

QString ReportOpenerFailedMessage(const QString& path) {
  return FromUtf8(order::ReportOpenerFailedMessage(Utf8(path)));
}

QString LetterNotOpenedMessage(const QString& address) {
  return FromUtf8(order::LetterNotOpenedMessage(Utf8(address)));
}

QString LetterTooLongMessage(const QString& address) { return FromUtf8(order::LetterTooLongMessage(Utf8(address))); }

QString SiteNotOpenedMessage(const QString& url) { return FromUtf8(order::SiteNotOpenedMessage(Utf8(url))); }

QString MessageTitle() { return FromUtf8(order::kMessageTitle); }

}  // namespace ui
