#pragma once
// The order form's texts around the commands (order/Messages.h) as the
// window shows them: why a calculation was refused and what to type instead,
// the question before a very large report, what to do when the desktop cannot
// open something, and the title they are shown under.

#include <QString>

#include <cstdint>

#include "order/Messages.h"
#include "report/CheckedOrder.h"

namespace ui {

// One message naming the field by its caption and saying what to type; empty
// for a calculation the user cancelled.
QString CalcErrorMessage(const report::CalcError& error);

// The question before a large calculation: its row count and file size.
QString LargeReportQuestion(const report::SizePlan& plan);

// The desktop has no program for the sheet / the one it has could not open it.
QString ReportNotOpenedMessage(const QString& path);
QString ReportOpenerFailedMessage(const QString& path);
// The desktop opens no file whose path is as long as the sheet's.
QString ReportPathTooLongMessage(const QString& path, qsizetype longestOpened);
// Told to assistive technology once the sheet is handed to the browser.
QString ReportHandedNotice();
// The sheet was committed, but its folder was moved where no name leads.
QString ReportFolderMovedMessage();
// The sheet took its name, but the disk did not confirm the folder's sync.
QString ReportNotSyncedMessage(const QString& path);
QString LetterNotOpenedMessage(const QString& address);
// The order's texts make the letter longer than a mail program is handed.
QString LetterTooLongMessage(const QString& address);
QString SiteNotOpenedMessage(const QString& url);

// The title of every message box and dialog over the window: short, where
// window managers cut the window's own long title.
QString MessageTitle();

}  // namespace ui
