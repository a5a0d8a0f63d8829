// The request letter's mailto: address (ui/RequestLetter.h).
//
// Input: texts separated by 0xFF bytes (a byte UTF-8 never uses): address,
// subject, body, then the eight window texts the letter reads. Each URI
// built must consist of allowed characters only, split into the address and
// exactly the two query keys Subject and Body, and give back exactly the
// texts it was built from, by our own percent-decoder and by QUrl/QUrlQuery.

#include <cstdint>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include "fuzz/FuzzCheck.h"
#include "ui/RequestLetter.h"
#include "ui/Settings.h"

namespace {

using fuzz::Quoted;

std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower-case hex digits are not what we write either
}

// Decodes a part made of unreserved characters, `extra` ones and %HH triplets
// (upper-case hex); anything else in the part is a violation.
std::string PercentDecode(std::string_view part, std::string_view extra, const std::string& uri) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (IsUnreserved(c) || extra.find(c) != std::string_view::npos) {
      out += c;
      continue;
    }
    FUZZ_CHECK(c == '%', "character " + Quoted(std::string_view(&part[i], 1)) + " not allowed in " + Quoted(uri));
    FUZZ_CHECK(i + 2 < part.size(), "truncated escape in " + Quoted(uri));
    const int high = HexValue(part[i + 1]);
    const int low = HexValue(part[i + 2]);
    FUZZ_CHECK(high >= 0 && low >= 0, "bad escape in " + Quoted(uri));
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool HasNoncharacter(const QString& text) {
  for (const char32_t cp : text.toUcs4()) {
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return true;
  }
  return false;
}

void CheckUri(const QByteArray& built, const QString& address, const QString& subject, const QString& body) {
  const std::string uri = Std(built);
  QString crlfBody = body;
  crlfBody.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));

  // mailto:ADDRESS?Subject=SUBJECT&Body=BODY, split on the first "?" and the
  // first "&", which no encoded part may hold.
  const std::string_view scheme = "mailto:";
  FUZZ_CHECK(uri.compare(0, scheme.size(), scheme) == 0, "no mailto: in " + Quoted(uri));
  const std::size_t question = uri.find('?');
  FUZZ_CHECK(question != std::string::npos, "no query in " + Quoted(uri));
  const std::size_t amp = uri.find('&', question);
  FUZZ_CHECK(amp != std::string::npos, "one query key only in " + Quoted(uri));
  const std::string_view subjectKey = "?Subject=";
  const std::string_view bodyKey = "&Body=";
  FUZZ_CHECK(uri.compare(question, subjectKey.size(), subjectKey) == 0, "no Subject first in " + Quoted(uri));
  FUZZ_CHECK(uri.compare(amp, bodyKey.size(), bodyKey) == 0, "no Body second in " + Quoted(uri));
  const std::string_view whole(uri);
  const std::string_view addressPart = whole.substr(scheme.size(), question - scheme.size());
  const std::string_view subjectPart = whole.substr(question + subjectKey.size(), amp - question - subjectKey.size());
  const std::string_view bodyPart = whole.substr(amp + bodyKey.size());

  FUZZ_CHECK(PercentDecode(addressPart, "@", uri) == Std(address.toUtf8()), "address changed in " + Quoted(uri));
  FUZZ_CHECK(PercentDecode(subjectPart, "", uri) == Std(subject.toUtf8()), "subject changed in " + Quoted(uri));
  FUZZ_CHECK(PercentDecode(bodyPart, "", uri) == Std(crlfBody.toUtf8()), "body changed in " + Quoted(uri));

  // Qt reads the same address, and exactly the two keys with their texts.
  // (QUrl decodes a noncharacter such as U+FFFF as U+FFFD; there our own
  // decoder above is the judge.)
  const QUrl url = QUrl::fromEncoded(built, QUrl::StrictMode);
  FUZZ_CHECK(url.isValid(), "QUrl refuses " + Quoted(uri) + ": " + url.errorString().toStdString());
  FUZZ_CHECK(url.scheme() == QStringLiteral("mailto"), "QUrl scheme of " + Quoted(uri));
  const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  FUZZ_CHECK(items.size() == 2, "QUrlQuery finds " + std::to_string(items.size()) + " keys in " + Quoted(uri));
  FUZZ_CHECK(items[0].first == QStringLiteral("Subject") && items[1].first == QStringLiteral("Body"),
             "QUrlQuery keys of " + Quoted(uri));
  FUZZ_CHECK(HasNoncharacter(address) || url.path(QUrl::FullyDecoded) == address, "QUrl address of " + Quoted(uri));
  FUZZ_CHECK(HasNoncharacter(subject) || items[0].second == subject, "QUrlQuery Subject of " + Quoted(uri));
  FUZZ_CHECK(HasNoncharacter(body) || items[1].second == crlfBody, "QUrlQuery Body of " + Quoted(uri));
}

qsizetype CountOf(const QString& text, char16_t c) { return text.count(QChar(c)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const auto next = [&in] {
    const std::string_view bytes = in.Until(0xFF);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  };
  const QString address = next();
  const QString subject = next();
  const QString body = next();
  // The texts the letter reads, in the order of its lines.
  using T = report::OrderTexts;
  report::OrderTexts texts;
  qsizetype typedCr = 0;
  qsizetype typedLf = 0;
  for (std::string T::*field : {&T::runFromText, &T::runToText, &T::stepText, &T::formatText, &T::pagesText,
                                &T::rollWidthText, &T::paperKindText, &T::densityText}) {
    const QString typed = next();
    typedCr += CountOf(typed, u'\r');
    typedLf += CountOf(typed, u'\n');
    texts.*field = typed.toStdString();
  }

  CheckUri(ui::BuildMailtoUri(address, subject, body), address, subject, body);

  // The letter as the window sends it: seven carriage returns of its own, and
  // no line feed but those typed into the boxes.
  const QString letter = ui::BuildLetterBody(texts);
  FUZZ_CHECK(CountOf(letter, u'\r') == 7 + typedCr && CountOf(letter, u'\n') == typedLf,
             "line ends of the letter " + Quoted(letter.toStdString()));
  const QString salesAddress = QString::fromUtf8(ui::settings::SalesEmailAddress);
  const QString letterSubject = QString::fromUtf8(ui::kLetterSubject);
  CheckUri(ui::BuildMailtoUri(salesAddress, letterSubject, letter), salesAddress, letterSubject, letter);
  return 0;
}
