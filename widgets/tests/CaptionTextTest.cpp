// Access keys and the ampersand rules of captions.
#include "testsupport/CaseName.h"
#include "widgets/CaptionText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks how captions treat ampersands and how much room their text takes. A table of captions
// with expected keys runs through AccessKeyOf, an empty key meaning the caption has none. Two
// single tests cover the shown text with its underlines, and the measured size when words wrap.
struct AccessKeyCase {
  const char* caption;
  const char* key;
  friend void PrintTo(const AccessKeyCase& c, std::ostream* os) { *os << '"' << c.caption << '"'; }
};

class AccessKey : public ::testing::TestWithParam<AccessKeyCase> {};

TEST_P(AccessKey, IsTakenFromTheFirstMarkedCharacter) {
  EXPECT_EQ(xpb::AccessKeyOf(QString::fromUtf8(GetParam().caption)),
            QString::fromUtf8(GetParam().key));
}

// Expected keys are lower case even where the caption has a capital. In "&&&X" the first two
// ampersands pair up as a literal one and the third marks X. Test names come from the captions,
// and GoogleTest needs them unique.
INSTANTIATE_TEST_SUITE_P(Captions, AccessKey,
                         ::testing::Values(AccessKeyCase{"&Да", "д"}, AccessKeyCase{"A&&B", ""},
                                           AccessKeyCase{"&&&X", "x"},
                                           AccessKeyCase{"a&&b&&c&d", ""},
                                           AccessKeyCase{"Go&", ""}, AccessKeyCase{"&", ""},
                                           AccessKeyCase{"", ""}, AccessKeyCase{"Plain", ""},
                                           AccessKeyCase{"Save &As", "a"},
                                           AccessKeyCase{"&&x&", ""}),
    [](const auto& info) { return testsupport::CaseName(info.param.caption); });

TEST(ShownCaption, DoubledAmpersandShowsOnceAndMarkedCharacterIsUnderlined) {
  // The underline index counts in the shown text: G is character 6 of the source but 4 of "A&B
  // Go". The trailing ampersand vanishes.
  const auto shown = xpb::ResolveAmpersands(QStringLiteral("A&&B &Go&"));
  EXPECT_EQ(shown.text, QStringLiteral("A&B Go"));
  EXPECT_EQ(shown.underlined, QList<int>{4});
}

TEST(CaptionMeasure, WrapsAtBlanksAndKeepsAnOverWideWordWhole) {
  const QFont font;
  QImage device(10, 10, QImage::Format_RGB32);
  // Metrics use the same device as the measuring, so line heights compare exactly.
  const QFontMetrics fm(font, &device);
  const int line = fm.height();
  const xpb::TextMargins margins;
  const xpb::Rect wide{0, 0, 1000, 100};
  const auto one = xpb::MeasureCaptionText(QStringLiteral("aaaa bbbb"), font, &device, wide, margins);
  EXPECT_EQ(one.height, line);

  // Three pixels short of the one-line width forces a break at the blank.
  const xpb::Rect narrow{0, 0, one.width - 3, 100};
  const auto two = xpb::MeasureCaptionText(QStringLiteral("aaaa bbbb"), font, &device, narrow, margins);
  EXPECT_EQ(two.height, 2 * line);
  EXPECT_LE(two.width, narrow.Width());

  const xpb::Rect tiny{0, 0, 8, 100};
  const auto whole = xpb::MeasureCaptionText(QStringLiteral("aaaa"), font, &device, tiny, margins);
  EXPECT_EQ(whole.height, line);
  EXPECT_GT(whole.width, tiny.Width());
  // The ampersand of the access key takes no room.
  EXPECT_EQ(xpb::MeasureCaptionText(QStringLiteral("aa&aa"), font, &device, wide, margins).width,
            xpb::MeasureCaptionText(QStringLiteral("aaaa"), font, &device, wide, margins).width);
}

}  // namespace
