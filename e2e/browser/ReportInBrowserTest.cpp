// The golden default cost sheet as a real browser shows it. Headless Chromium
// loads the Windows-1251 file, decodes it by its <META> charset and dumps the
// DOM; the tests read the texts a reader sees from it. Exit code 77 (skipped)
// when no Chromium is installed.
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "report/ReportWriter.h"

#include "e2e/browser/HeadlessChromium.h"
#include "e2e/browser/ReportDom.h"

namespace {

using namespace std::chrono_literals;

// Has to be filled before RUN_ALL_TESTS, since the tests pass it straight to DumpDom.
QString chromium;  // set by main

// The report is parsed only from a successful dump. After a failed one it is merely empty, so a
// test should check the dump before comparing texts.
struct Rendered {
  e2e::DomDump dump;
  e2e::ReportDom report;
};

// Chromium runs once for all the tests.
const Rendered& DefaultReport() {
  // Initialised on the first call and kept for the process. A failed run is kept too, so later
  // tests report the same error instead of waiting up to another 60 s.
  static const Rendered rendered = [] {
    Rendered r;
    r.dump = e2e::DumpDom(chromium, QStringLiteral(NEWSPAPER_GOLDEN_REPORT), 60s);
    if (r.dump.ok) r.report = e2e::ParseReportDom(r.dump.dom);
    return r;
  }();
  return rendered;
}

// A macro, not a function: ASSERT_TRUE returns from the function it stands in, and inside a helper
// it would end only the helper while the test went on with an empty report.
#define ASSERT_RENDERED(r) ASSERT_TRUE((r).dump.ok) << (r).dump.error.toStdString()

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so it must live in the namespace of
// QString. The macro opens that namespace when Qt was built inside one and expands to nothing
// otherwise.
QT_BEGIN_NAMESPACE
// Lets GoogleTest print the QStrings of a failed comparison.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

TEST(DefaultReportInBrowser, CyrillicTextsDecodeFromWindows1251) {
  const Rendered& r = DefaultReport();
  ASSERT_RENDERED(r);
  EXPECT_EQ(r.report.title, u"СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ на печатной машине Uniset-70"_qs);
  // The third line keeps its leading blank, because the heading lines are not trimmed.
  EXPECT_EQ(r.report.heading, (QStringList{u"СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ"_qs, u"Печатная машина UNISET-70"_qs,
                                           u" ОАО «ВЕДРАНЬ» (прайс-лист 2008 года)"_qs}));
  EXPECT_EQ(r.report.summaryCaption, u"ИСХОДНЫЕ ДАННЫЕ ПО РАСЧЕТУ:"_qs);
  EXPECT_EQ(r.report.footer, u"ОАО \"Ведрань\""_qs);
  // A byte the code page does not map would show as U+FFFD.
  EXPECT_FALSE(r.dump.dom.contains(QChar(0xFFFD)));
}

TEST(DefaultReportInBrowser, InputSummaryShowsTheStartValuesInRed) {
  const Rendered& r = DefaultReport();
  ASSERT_RENDERED(r);
  // The order of the pairs counts as well as their texts. The first value starts with a blank
  // because values are kept untrimmed.
  const QList<QPair<QString, QString>> expected{
      {u"Тираж:"_qs, u" от 10 000 до 20 000 экз."_qs},
      {u"Шаг расчета:"_qs, u"1 000 экз."_qs},
      {u"Формат изделия:"_qs, u"А3"_qs},  // Cyrillic А
      {u"Количество полос:"_qs, u"8"_qs},
      {u"Формат роля:"_qs, u"840 мм"_qs},
      {u"Качество бумаги:"_qs, u"Газетная"_qs},
      {u"Цена бумаги за 1 кг:"_qs, u"26,7 руб."_qs},
      {u"Плотность бумаги:"_qs, u"45,5 г/кв. м"_qs},
  };
  EXPECT_EQ(r.report.summary, expected);
}

TEST(DefaultReportInBrowser, CostTableHasTheHeaderAndElevenRuns) {
  const Rendered& r = DefaultReport();
  ASSERT_RENDERED(r);
  // These are assertions, not expectations, because the lines below index into the table.
  ASSERT_TRUE(r.report.costTableError.isEmpty()) << r.report.costTableError.toStdString();
  const QList<QStringList>& table = r.report.costTable;
  // (20 000 - 10 000) / 1 000 + 1 gives 11 runs, and the header makes 12.
  ASSERT_EQ(table.size(), 12) << "a header row and the runs 10 000 to 20 000 by 1 000";
  EXPECT_EQ(table.front(), (QStringList{u"Тираж"_qs, u"Стоимость печати"_qs, u"Стоимость бумаги"_qs,
                                        u"Стоимость заказа"_qs, u"Цена за 1 экз."_qs}));
  // Printing is 11 520 + 10 × 295 = 14 470; adding paper at 7 048,52 gives 21 518,52, and a 10
  // 000th of that is 2,151852, shown as 2,15.
  EXPECT_EQ(table[1], (QStringList{u"10 000"_qs, u"14 470,00"_qs, u"7 048,52"_qs, u"21 518,52"_qs, u"2,15"_qs}));
  // The same rate applies: 11 520 + 20 × 295 = 17 420. The total of 30 773,84 over 20 000 copies
  // is 1,538692, shown as 1,54.
  EXPECT_EQ(table.back(), (QStringList{u"20 000"_qs, u"17 420,00"_qs, u"13 353,84"_qs, u"30 773,84"_qs, u"1,54"_qs}));
  // Row 0 is the header, so row i holds the run of 9 + i thousand: row 1 is 10 000 and row 11 is
  // 20 000.
  for (qsizetype i = 1; i < table.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "data row " << i);
    ASSERT_EQ(table[i].size(), 5);
    EXPECT_EQ(table[i][0], QStringLiteral("%1 000").arg(9 + i));
  }
}

// Hostile texts typed into every free-text box: the browser must show them as
// the text that was typed and build no element from them.
TEST(TypedTextsInBrowser, MarkupAndControlsShowAsText) {
  // The field name in front shows which box a value came from. The "&amp;" must come back as those
  // five characters, which proves that the ampersand itself is escaped.
  const auto typed = [](const char* field) {
    return std::string(field) + "<script>alert('pwned')</script>\"><img src=x onerror=alert(1)>&amp;" +
           std::string(1, '\0') + "\x01" + "\t|";
  };
  cost::OrderSpec order{.runFrom = 10000,
                        .runTo = 20000,
                        .runStep = 1000,
                        .formatText = typed("format"),
                        .pagesText = typed("pages"),
                        .rolls = 1,
                        .pageCoefficient = 1.0,
                        .rollWidthText = typed("roll"),
                        .paperKindText = typed("kind"),
                        .densityText = typed("density"),
                        .pricePerKgText = typed("price")};
  std::string sheet;
  // No data rows are written, so the table holds just its header; the nesting check at the end of
  // the test needs no more.
  report::WriteReportHead(sheet);
  report::WriteInputSummary(sheet, order);
  report::WriteTableHead(sheet);
  report::WriteReportEnd(sheet);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("1.htm"));
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before Chromium opens it. Binary mode writes the bytes unchanged.
  std::ofstream(path.toStdString(), std::ios::binary) << sheet;

  const e2e::DomDump dump = e2e::DumpDom(chromium, path, 60s);
  ASSERT_TRUE(dump.ok) << dump.error.toStdString();
  const e2e::ReportDom report = e2e::ParseReportDom(dump.dom);
  // What the reader sees: the typed text, each control but the tab shown as
  // the replacement character.
  const auto shown = [](const char* field, const char16_t* close) {
    // The two replacement characters stand for the NUL and the 0x01, in that order. The second
    // argument is the unit the sheet puts after the value, such as " мм", or empty.
    return QString::fromLatin1(field) +
           u"<script>alert('pwned')</script>\"><img src=x onerror=alert(1)>&amp;\uFFFD\uFFFD\t|"_qs +
           QString::fromUtf16(close);
  };
  const QList<QPair<QString, QString>> expected{
      {u"Тираж:"_qs, u" от 10 000 до 20 000 экз."_qs},
      {u"Шаг расчета:"_qs, u"1 000 экз."_qs},
      {u"Формат изделия:"_qs, shown("format", u"")},
      {u"Количество полос:"_qs, shown("pages", u"")},
      {u"Формат роля:"_qs, shown("roll", u" мм")},
      {u"Качество бумаги:"_qs, shown("kind", u"")},
      {u"Цена бумаги за 1 кг:"_qs, shown("price", u" руб.")},
      {u"Плотность бумаги:"_qs, shown("density", u" г/кв. м")},
  };
  EXPECT_EQ(report.summary, expected);
  EXPECT_EQ(report.title, u"СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ на печатной машине Uniset-70"_qs);
  // Searched in the raw DOM, not the decoded texts: typed markup appears there as "&lt;script", so
  // a literal "<script" would be a real element.
  EXPECT_FALSE(dump.dom.contains(u"<script"_qs, Qt::CaseInsensitive)) << dump.dom.toStdString();
  EXPECT_FALSE(dump.dom.contains(u"<img"_qs, Qt::CaseInsensitive)) << dump.dom.toStdString();
  // Typed text that closed a tag or a table early would break the nesting that ReadCostTable
  // checks.
  EXPECT_TRUE(report.costTableError.isEmpty()) << report.costTableError.toStdString();
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  // Looked up before the tests start, so a machine without a browser ends with the skip code and
  // no test fails.
  chromium = e2e::FindChromium();
  if (chromium.isEmpty()) {
    std::cout << "SKIP: no Chromium found (chromium, chromium-browser or google-chrome on PATH, or "
                 "NEWSPAPER_CHROMIUM); install the chromium package to check the cost sheet in a browser.\n";
    return 77;
  }
  std::cout << "browser: " << chromium.toStdString() << "\nreport: " << NEWSPAPER_GOLDEN_REPORT << '\n';
  return RUN_ALL_TESTS();
}
