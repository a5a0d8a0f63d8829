#pragma once
// What the window tests compare the sheets a program wrote with: the golden
// sheet of the window's start values, and equal bytes or where they part.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "e2e/window/DesktopSession.h"
#include "testsupport/Files.h"

namespace e2e {

// The golden sheet (report/tests/make_default_report.py); throws when it
// cannot be read.
inline QByteArray GoldenSheet() {
  const QByteArray golden = testsupport::ReadAll(QString::fromUtf8(NEWSPAPER_GOLDEN_REPORT));
  if (golden.isEmpty()) throw StepError("the golden report " NEWSPAPER_GOLDEN_REPORT " cannot be read");
  return golden;
}

// Equal bytes, or where they first differ.
inline ::testing::AssertionResult SameBytes(const QByteArray& actual, const QByteArray& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  qsizetype at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << at << ": got \""
                                       << actual.mid(at, 60).toStdString() << "\", expected \""
                                       << expected.mid(at, 60).toStdString() << "\"";
}

}  // namespace e2e
