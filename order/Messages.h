#pragma once
// What the order form tells the user around its commands, as UTF-8 texts: why
// a calculation was refused and what to type instead, the question before a
// very large sheet, the progress of a calculation, what to do when the
// desktop cannot open something, and the title they are shown under.

#include <cstdint>
#include <string>
#include <string_view>

#include "report/CheckedOrder.h"

namespace order {

// Sheets with more rows than this are confirmed first.
inline constexpr std::int64_t kConfirmRowsAbove = 100000;
// True for a sheet that is confirmed first (LargeSheetQuestion).
constexpr bool AsksFirst(const report::SizePlan& plan) { return plan.rows > kConfirmRowsAbove; }

// One message naming the field as the form names it and saying what to type;
// empty for a calculation the user cancelled.
std::string RefusalMessage(const report::CalcError& error);

// The question before a large calculation: its row count and file size, and
// its two answers.
std::string LargeSheetQuestion(const report::SizePlan& plan);
inline constexpr std::string_view kGoOnAnswer = "Продолжить";
inline constexpr std::string_view kCancelAnswer = "Отмена";
// The one answer to a message.
inline constexpr std::string_view kOkAnswer = "ОК";

// The progress of a calculation: the rows, the sync, the replacing of the
// earlier sheet, and a cancel that comes too late.
inline constexpr std::string_view kRowsProgress = "Расчет стоимости и запись отчета…";
inline constexpr std::string_view kSyncingProgress = "Запись отчета на диск…";
inline constexpr std::string_view kReplacingProgress = "Отчет сохраняется…";
inline constexpr std::string_view kTooLateToCancel = "Отчет уже сохраняется, отменить нельзя.";

// The desktop has no program for the sheet / the one it has could not open it.
std::string ReportNotOpenedMessage(std::string_view path);
std::string ReportOpenerFailedMessage(std::string_view path);
// The desktop opens no file whose path is longer than `longestOpened`, and the
// sheet's is.
std::string ReportPathTooLongMessage(std::string_view path, std::int64_t longestOpened);
// The sheet was committed, but its folder was moved where no name leads.
std::string ReportFolderMovedMessage();
// The sheet took its name, but the disk did not confirm the folder's sync.
std::string ReportNotSyncedMessage(std::string_view path);
// Told to assistive technology once the sheet is handed to the browser.
inline constexpr std::string_view kReportHandedNotice = "Отчет записан и передан браузеру.";
std::string LetterNotOpenedMessage(std::string_view address);
// The order's texts make the letter longer than a mail program is handed.
std::string LetterTooLongMessage(std::string_view address);
std::string SiteNotOpenedMessage(std::string_view url);

// The title of every message and dialog: short, where window managers cut
// the window's own long title.
inline constexpr std::string_view kMessageTitle = "Стоимость печати газет";

// What follows the sheet's name in a message about a write that broke off,
// by what broke it: ": на диске не хватает места. …".
std::string_view BrokenOffText(report::WriteTrouble trouble);

// Bytes in the unit that suits them, as the Russian desktop writes a size:
// whole kilobytes below a megabyte, else one decimal after a comma.
std::string SizeText(std::int64_t bytes);

// A whole number grouped by threes with no-break spaces, as the Russian
// desktop writes it, so that a message never breaks it across lines.
std::string GroupedNumber(std::int64_t value);

}  // namespace order
