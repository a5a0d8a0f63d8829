// The letter's body and its mailto: address, and the site's address.
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "testsupport/CaseName.h"
#include "ui/RequestLetter.h"
#include "ui/tests/Fakes.h"

namespace ui {
namespace {

// The baseline order for the letter tests, held as text just as the boxes would give it, decimal
// commas included. Each call returns a fresh value, so a test can change a few fields without
// touching another test's order.
report::OrderTexts StartValues() {
  return {.runFromText = "10000",
          .runToText = "20000",
          .stepText = "1000",
          .formatText = "А3",
          .pagesText = "8",
          .rollsText = "1",
          .pageCoefficientText = "1",
          .rollWidthText = "840",
          .paperKindText = "Газетная",
          .densityText = "45,5",
          .pricePerKgText = "26,7"};
}

// The value of one header of a mailto: address, decoded.
QString HeaderValue(const QByteArray& uri, const QString& name) {
  // Strict parsing makes a malformed address an invalid URL, so the lookup then gives an empty
  // string and the caller's comparison fails. Full decoding turns %0D%0A back into a real CR LF
  // and %20 into a blank.
  const QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
  return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

TEST(LetterBody, StartValuesGiveTheEightLines) {
  const QString body = BuildLetterBody(StartValues());
  // The runs of blanks before each \r are part of the expected text. The run and step numbers are
  // regrouped ("10000" becomes "10 000"), while the density "45,5" goes in untouched.
  EXPECT_EQ(body,
            "ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:         \r"
            "Тираж: от 10 000 до 20 000 экз.    \r"
            "Шаг расчета: 1 000 экз.   \r"
            "Формат изделия: А3        \r"
            "Количество полос: 8        \r"
            "Формат роля: 840 мм        \r"
            "Качество бумаги: Газетная        \r"
            "Плотность бумаги: 45,5 г/кв. м");
  // Seven separators for eight lines: the last line has no \r after it.
  EXPECT_EQ(body.count(u'\r'), 7);
  EXPECT_FALSE(body.contains(u'\n'));
}

struct RunTextCase {
  const char* text;
  const char* formatted;
};

class RunTextTest : public ::testing::TestWithParam<RunTextCase> {};

TEST_P(RunTextTest, NumbersGoThroughThePatternOtherTextsUnchanged) {
  EXPECT_EQ(FormatRunText(GetParam().text), GetParam().formatted);
}

// The pattern sets one blank before the last three digits and no other, so 1500000 gives "1500
// 000", and a number below a thousand keeps that blank in front: " 500". A decimal comma makes a
// number, but "10.000" and "1 000" don't count as one and come back as typed. "-0,5" rounds to
// zero and loses its minus sign. The "Text" prefix keeps the test name non-empty for the empty
// text.
INSTANTIATE_TEST_SUITE_P(Texts, RunTextTest,
                         ::testing::Values(RunTextCase{"1500000", "1500 000"}, RunTextCase{"500", " 500"},
                                           RunTextCase{"", ""}, RunTextCase{"десять", "десять"},
                                           RunTextCase{"10.000", "10.000"}, RunTextCase{"1 000", "1 000"},
                                           // Halves go to the even neighbour, everything else to the nearest.
                                           RunTextCase{"2500,5", "2 500"}, RunTextCase{"2501,5", "2 502"},
                                           RunTextCase{"2,5", " 2"}, RunTextCase{"3,5", " 4"},
                                           RunTextCase{"2500,51", "2 501"}, RunTextCase{"-2,5", " -2"},
                                           RunTextCase{"0,5", " 0"}, RunTextCase{"-0,5", " 0"}),
    [](const auto& info) { return "Text" + testsupport::CaseName(info.param.text); });

TEST(LetterBody, ListTextsGoInAsTyped) {
  report::OrderTexts texts = StartValues();
  texts.densityText = "48.8";
  texts.pagesText = "";
  const QStringList lines = BuildLetterBody(texts).split(u'\r');
  // Stops here on a wrong count, since the indexes below reach up to 7.
  ASSERT_EQ(lines.size(), 8);
  // An empty value keeps its line: the blank after the colon and the eight trailing ones remain,
  // nine in all.
  EXPECT_EQ(lines[4], "Количество полос:         ");
  EXPECT_EQ(lines[7], "Плотность бумаги: 48.8 г/кв. м");
}

TEST(MailtoUri, StartValuesGiveAnAsciiAddressThatDecodesToTheLetter) {
  const QString body = BuildLetterBody(StartValues());
  const QByteArray uri = BuildMailtoUri("zakaz@vedran-print.example", QString::fromUtf8(kLetterSubject), body);
  EXPECT_TRUE(uri.startsWith("mailto:zakaz@vedran-print.example?Subject=%D0%97%D0%B0%D0%BF%D1%80%D0%BE%D1%81%20"));
  EXPECT_TRUE(uri.contains("&Body=%D0%9F%D0%A0%D0%9E%D0%A8%D0%A3%20"));
  EXPECT_TRUE(uri.contains("%20%20%0D%0A%D0%A2"));  // blanks, then CR LF before "Тираж"
  EXPECT_FALSE(uri.contains(' '));
  // Where char is signed, a byte of 0x80 or above is negative and would pass the comparison
  // without the cast.
  for (char c : uri) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  EXPECT_EQ(HeaderValue(uri, "Subject"), "Запрос на печать газеты");
  QString decoded = HeaderValue(uri, "Body");
  // Counted first, because replace() below changes the string in place. The body separates lines
  // with a lone \r and the address with CR LF, hence the conversion before comparing.
  EXPECT_EQ(decoded.count("\r\n"), 7);
  EXPECT_EQ(decoded.replace("\r\n", "\r"), body);
  // The desktop gets the same bytes back from the QUrl.
  EXPECT_EQ(QUrl::fromEncoded(uri, QUrl::StrictMode).toEncoded(), uri);
}

// An unescaped & would begin another header and an unescaped # would end the query. The run text
// isn't a number, so it reaches the body unformatted.
TEST(MailtoUri, DelimitersTypedIntoTheBoxesStayInsideTheBody) {
  report::OrderTexts texts = StartValues();
  texts.runFromText = "10&cc=x@y.example";
  texts.paperKindText = "Офсет 100% #1?";
  texts.densityText = "48.8";
  const QString body = BuildLetterBody(texts);
  const QByteArray uri = BuildMailtoUri("zakaz@vedran-print.example", QString::fromUtf8(kLetterSubject), body);
  const QByteArray query = uri.mid(uri.indexOf('?') + 1);
  EXPECT_EQ(query.count('&'), 1);  // only the one before Body=
  EXPECT_FALSE(query.contains('?'));
  EXPECT_FALSE(uri.contains('#'));
  EXPECT_TRUE(uri.contains("10%26cc%3Dx%40y.example"));
  EXPECT_TRUE(uri.contains("100%25%20%231%3F"));
  EXPECT_TRUE(uri.contains("48.8"));
  const QUrl url = QUrl::fromEncoded(uri, QUrl::StrictMode);
  // Subject and Body only: the typed "cc=" has not become a header of its own.
  EXPECT_EQ(QUrlQuery(url).queryItems().size(), 2);
  EXPECT_EQ(HeaderValue(uri, "Body").replace("\r\n", "\r"), body);
}

TEST(SiteUrl, BareHostGetsTheHttpsScheme) {
  EXPECT_EQ(BuildSiteUrl("vedran-print.example"), "https://vedran-print.example");
  // Without a scheme QUrl would read the bare name as a path and host() would be empty.
  EXPECT_EQ(QUrl::fromEncoded(BuildSiteUrl("vedran-print.example")).host(), "vedran-print.example");
}

}  // namespace
}  // namespace ui
