// Reads the cost sheet "1.htm" back from the DOM a browser serialized for it
// (lower-case tags, quoted attributes, UTF-8 text): the parts a reader sees.
// A part that is not there stays empty.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace e2e {

struct ReportDom {
  QString title;           // the <title>
  QStringList heading;     // the lines of the <h3> title block, split at <br>
  QString summaryCaption;  // the first line of the summary, before the red values
  // The summary of inputs: each label ("Тираж:") with the red text after it.
  QList<QPair<QString, QString>> summary;
  // The blue-bordered cost table, row by row, cell texts as the DOM has them;
  // the first row is the header.
  QList<QStringList> costTable;
  QString costTableError;  // empty when the table was found where it belongs
  QString footer;          // the paragraph under the table, trimmed
};

ReportDom ParseReportDom(const QString& dom);

// The text of an HTML fragment: tags dropped, the entities a serializer
// writes (&nbsp; &lt; &gt; &quot; &amp;) decoded, blanks kept as they are.
QString PlainText(QString fragment);

}  // namespace e2e
