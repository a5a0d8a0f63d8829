// The request letter's body and the addresses handed to the desktop, as bytes.
#include "order/Letter.h"

#include <gtest/gtest.h>

namespace order {
namespace {

// The texts as they stand after the form's start-up. The letter leaves out the rolls, the page
// coefficient and the price, so changing those three here would not change the expected body.
report::OrderTexts StartOrder() {
  return {.runFromText = "10000", .runToText = "20000", .stepText = "1000", .formatText = "А3",
          .pagesText = "8", .rollsText = "1", .pageCoefficientText = "1", .rollWidthText = "840",
          .paperKindText = "Газетная", .densityText = "45,5", .pricePerKgText = "26,7"};
}

TEST(Letter, StartValuesGiveTheEightLines) {
  // Each line but the last ends in blanks and a lone "\r", and the blanks are part of the expected
  // bytes. MailtoUri later turns each "\r" into CR LF.
  EXPECT_EQ(LetterBody(StartOrder()),
            "ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:         \r"
            "Тираж: от 10 000 до 20 000 экз.    \r"
            "Шаг расчета: 1 000 экз.   \r"
            "Формат изделия: А3        \r"
            "Количество полос: 8        \r"
            "Формат роля: 840 мм        \r"
            "Качество бумаги: Газетная        \r"
            "Плотность бумаги: 45,5 г/кв. м");
}

// The pattern keeps its blank before the last three digits even when nothing stands in front of
// it: "2,5" becomes " 2", which gives two blanks after "от". A run that is no number, like
// "десять", passes unchanged, and so does the point in "48.8".
TEST(Letter, RunsGoThroughThePatternOtherTextsAsTyped) {
  report::OrderTexts order = StartOrder();
  order.runFromText = "2,5";       // an exact half to the even neighbour
  order.runToText = "1500000";     // one blank, before the last three digits
  order.stepText = "десять";
  order.densityText = "48.8";
  order.pagesText = "";
  const std::string body = LetterBody(order);
  // The leading "\r" ties the match to the start of a line, and the body is printed on failure
  // because the doubled blank is easy to miss.
  EXPECT_NE(body.find("\rТираж: от  2 до 1500 000 экз.    \r"), std::string::npos) << body;
  EXPECT_NE(body.find("\rШаг расчета: десять экз.   \r"), std::string::npos);
  EXPECT_NE(body.find("\rКоличество полос:         \r"), std::string::npos);
  EXPECT_TRUE(body.ends_with("\rПлотность бумаги: 48.8 г/кв. м"));
}

// The "&" and "=" typed in the body must come out as %26 and %3D, or "cc=x@y" would be read as a
// header of its own. The "@" stays as it is only in the address. The last case gives the string's
// length, since a plain literal would end at its zero byte.
TEST(MailtoUri, EncodesEverythingButUnreservedAndSendsCrLf) {
  EXPECT_EQ(MailtoUri("zakaz@vedran-print.example", "Запрос", "a b\r10&cc=x@y?#%~._-"),
            "mailto:zakaz@vedran-print.example?Subject=%D0%97%D0%B0%D0%BF%D1%80%D0%BE%D1%81"
            "&Body=a%20b%0D%0A10%26cc%3Dx%40y%3F%23%25~._-");
  // Bytes that are no UTF-8 are sent as they are, each encoded.
  EXPECT_EQ(MailtoUri("a b@c", "", std::string("\xFF\x00", 2)), "mailto:a%20b@c?Subject=&Body=%FF%00");
}

// The edges of the unreserved set, and the bytes just outside each edge.
struct EncodingCase {
  const char* name;
  const char* body;
  const char* encoded;
};

class PercentEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// The address and the empty subject stay the same in every case, so only the body's encoding can
// make a difference.
TEST_P(PercentEncodingTest, KeepsExactlyTheUnreservedBytes) {
  EXPECT_EQ(MailtoUri("a@b", "", GetParam().body), std::string("mailto:a@b?Subject=&Body=") + GetParam().encoded);
}

// The outside bytes are direct neighbours in ASCII: "/" (2F) comes just before "0" and ":" (3A)
// just after "9", so a range check that is off by one at either end fails here.
INSTANTIATE_TEST_SUITE_P(
    Edges, PercentEncodingTest,
    ::testing::Values(EncodingCase{"DigitsLettersAtTheirEnds", "09AZaz", "09AZaz"},
                      EncodingCase{"Marks", "-._~", "-._~"},
                      EncodingCase{"NeighboursOfTheRanges", "/:@[`{", "%2F%3A%40%5B%60%7B"},
                      EncodingCase{"NeighboursOfTheMarks", ",/^}", "%2C%2F%5E%7D"}),
    [](const auto& info) { return std::string(info.param.name); });

// A slash is encoded as well, so the argument must be a host alone: a path or a scheme passed
// along with it would be turned into escapes.
TEST(SiteUrl, BareHostGetsTheHttpsScheme) {
  EXPECT_EQ(SiteUrl(settings::WebSiteAddress), "https://vedran-print.example");
  EXPECT_EQ(SiteUrl("a b/c"), "https://a%20b%2Fc");
}

}  // namespace
}  // namespace order
