/*
 * Extracts the parts of the cost sheet from serialized DOM text with regular expressions and index
 * searches, so it depends on the form a browser writes, such as double-quoted attributes.
 * ParseReportDom works down the page from title to footer, capturing raw fragments and passing
 * them through PlainText. The cost table is handled apart: ReadCostTable first checks how the two
 * tables are nested and only then collects the rows. A problem there is recorded as a message and
 * does not stop the footer from being read.
 */
#include "e2e/browser/ReportDom.h"

#include <QRegularExpression>

namespace e2e {
namespace {

// The dot has to cross line breaks, since a cell or heading may span several lines.
constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// The pattern needs one capture group. No match and an empty capture give the same empty text.
QString FirstCapture(const QString& text, const QString& pattern) {
  const QRegularExpressionMatch match = QRegularExpression(pattern, kOptions).match(text);
  return match.hasMatch() ? match.captured(1) : QString();
}

QStringList AllCaptures(const QString& text, const QString& pattern) {
  QStringList captures;
  QRegularExpressionMatchIterator it = QRegularExpression(pattern, kOptions).globalMatch(text);
  while (it.hasNext()) captures << it.next().captured(1);
  return captures;
}

// The inner cost table must sit in the single cell of the outer layout table
// (id AutoNumber4): a browser moves misplaced table content out of tables.
QString ReadCostTable(const QString& dom, ReportDom& report) {
  static const QRegularExpression outerOpen(QStringLiteral(R"(<table\b[^>]*\bid="AutoNumber4"[^>]*>)"), kOptions);
  static const QRegularExpression innerOpen(QStringLiteral(R"(<table\b[^>]*\bclass="blueborder"[^>]*>)"), kOptions);
  // Anchored to the start of the remaining text, so only blanks may separate the closing tags. The
  // tbody is expected because an HTML parser inserts one even where the source has none.
  static const QRegularExpression outerClose(QStringLiteral(R"(^\s*</td>\s*</tr>\s*</tbody>\s*</table>)"), kOptions);

  const QRegularExpressionMatch outer = outerOpen.match(dom);
  if (!outer.hasMatch()) return QStringLiteral("no table with id AutoNumber4");
  const QRegularExpressionMatch inner = innerOpen.match(dom, outer.capturedEnd());
  if (!inner.hasMatch()) return QStringLiteral("no table of class blueborder after the AutoNumber4 table");
  if (innerOpen.match(dom, inner.capturedEnd()).hasMatch()) return QStringLiteral("more than one blueborder table");

  const QString between = dom.mid(outer.capturedEnd(), inner.capturedStart() - outer.capturedEnd());
  // A cell must have opened and not yet closed: "<tbody><tr><td>" passes, while a "</td>" or
  // "</table>" means the inner table slipped out.
  if (!between.contains(QStringLiteral("<td"), Qt::CaseInsensitive) ||
      between.contains(QStringLiteral("</td>"), Qt::CaseInsensitive) ||
      between.contains(QStringLiteral("</table>"), Qt::CaseInsensitive))
    return QStringLiteral("the blueborder table is not inside the cell of the AutoNumber4 table:\n") + between;

  // The first closing tag belongs to the inner table as long as no cell holds a table of its own.
  const qsizetype innerEnd = dom.indexOf(QStringLiteral("</table>"), inner.capturedEnd(), Qt::CaseInsensitive);
  if (innerEnd < 0) return QStringLiteral("the blueborder table is not closed");
  const QString body = dom.mid(inner.capturedEnd(), innerEnd - inner.capturedEnd());
  // 8 is the length of "</table>".
  if (!outerClose.match(dom.mid(innerEnd + 8)).hasMatch())
    return QStringLiteral("the AutoNumber4 cell, row and table do not close right after the blueborder table");

  // Reached only after all the checks, so a table with an error contributes no rows. Cells are
  // matched as td; a th would be passed over.
  for (const QString& row : AllCaptures(body, QStringLiteral(R"(<tr\b[^>]*>(.*?)</tr>)"))) {
    QStringList cells;
    for (const QString& cell : AllCaptures(row, QStringLiteral(R"(<td\b[^>]*>(.*?)</td>)"))) cells << PlainText(cell);
    report.costTable << cells;
  }
  return {};
}

}  // namespace

QString PlainText(QString fragment) {
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  // Tags go first, while typed angle brackets are still entities; decoding earlier would delete
  // them as markup.
  fragment.remove(tag);
  fragment.replace(QStringLiteral("&nbsp;"), QString(QChar(0x00A0)));
  fragment.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  fragment.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  fragment.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  // Last on purpose: "&amp;lt;" must become "&lt;", and decoding the ampersand sooner would turn
  // it into "<".
  fragment.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return fragment;
}

ReportDom ParseReportDom(const QString& dom) {
  ReportDom report;

  report.title = PlainText(FirstCapture(dom, QStringLiteral(R"(<title>(.*?)</title>)")));
  const QString heading = FirstCapture(dom, QStringLiteral(R"(<h3>(.*?)</h3>)"));
  // Split before PlainText, which would remove the <br> tags and join the lines.
  for (const QString& line : heading.split(QRegularExpression(QStringLiteral("<br>"), kOptions)))
    report.heading << PlainText(line);

  // The summary runs from the first <h1> to the cost table.
  const qsizetype summaryStart = dom.indexOf(QStringLiteral("<h1>"), 0, Qt::CaseInsensitive);
  const qsizetype tableStart = dom.indexOf(QStringLiteral("<table"), 0, Qt::CaseInsensitive);
  // If there is no table, or one comes before the <h1>, the caption and the summary stay empty.
  if (summaryStart >= 0 && tableStart > summaryStart) {
    const QString summary = dom.mid(summaryStart, tableStart - summaryStart);
    report.summaryCaption =
        PlainText(FirstCapture(summary, QStringLiteral(R"(<h1>(.*?)<br>)"))).trimmed();
    // The label cannot contain ";" or ">", so it starts after the nearest tag or entity: from
    // "<br>&nbsp;Тираж: <font ...>" it takes "Тираж:".
    static const QRegularExpression entry(
        QStringLiteral(R"(([^;>]*?)\s*<font\b[^>]*\bcolor="#FF0000"[^>]*>(.*?)</font>)"), kOptions);
    QRegularExpressionMatchIterator it = entry.globalMatch(summary);
    while (it.hasNext()) {
      const QRegularExpressionMatch match = it.next();
      // Only the label is trimmed; a leading blank in the value is kept, and callers compare it.
      report.summary << qMakePair(PlainText(match.captured(1)).trimmed(), PlainText(match.captured(2)));
    }
  }

  report.costTableError = ReadCostTable(dom, report);

  // The footer paragraph follows the tables.
  const qsizetype lastTableEnd = dom.lastIndexOf(QStringLiteral("</table>"), -1, Qt::CaseInsensitive);
  // With no table the index is -1, and the search then covers the whole document.
  report.footer =
      PlainText(FirstCapture(dom.mid(qMax<qsizetype>(0, lastTableEnd)), QStringLiteral(R"(<p>(.*?)</p>)"))).trimmed();
  return report;
}

}  // namespace e2e
