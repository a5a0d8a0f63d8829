#pragma once
// The texts the window shows around the commands: why a calculation was
// refused and what to type instead, the question before a very large report,
// and what to do when the desktop cannot open something.

#include <QString>

#include <cstdint>

#include "report/CheckedOrder.h"

namespace ui {

// Reports with more rows than this are confirmed first.
inline constexpr std::int64_t kConfirmRowsAbove = 100000;

// One message naming the field by its caption and saying what to type; empty
// for a calculation the user cancelled.
QString CalcErrorMessage(const report::CalcError& error);

// The question before a large calculation: its row count and file size.
QString LargeReportQuestion(const report::SizePlan& plan);

QString ReportNotOpenedMessage(const QString& path);
QString LetterNotOpenedMessage(const QString& address);
QString SiteNotOpenedMessage(const QString& url);

}  // namespace ui
