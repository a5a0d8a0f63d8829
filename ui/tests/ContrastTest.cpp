// Text readable on its ground (4.5:1, WCAG AA) on the light and the dark
// desktop alike: the read-only boxes' figures on their pink, and the progress
// dialog's percentage on the bar's empty and filled parts, read off the
// pixels drawn.
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

#include "ui/Contrast.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"
#include "ui/tests/DarkDesktop.h"
#include "ui/tests/Fakes.h"

namespace ui {
namespace {

using testing::DarkDesktop;

// The most contrasting pixel of `area` against `ground`.
double MostContrast(const QImage& image, const QRect& area, const QColor& ground) {
  double most = 1.0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) most = std::max(most, ContrastRatio(image.pixelColor(x, y), ground));
  return most;
}

struct DesktopCase {
  const char* name;
  bool dark;
};

void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }

class ReadableTextTest : public ::testing::TestWithParam<DesktopCase> {
 protected:
  void SetUp() override {
    if (GetParam().dark) QApplication::setPalette(DarkDesktop());
  }
  void TearDown() override { QApplication::setPalette(desktop_); }
  const QPalette desktop_ = QApplication::palette();
};

TEST_P(ReadableTextTest, TheReadOnlyBoxesFiguresStandOutFromTheirPink) {
  testing::FakeDesktop services;
  Form1 form(services.services);
  for (QLineEdit* box : {form.Text5, form.Text6}) {
    const QImage shot = box->grab().toImage();
    const QColor pink = shot.pixelColor(4, shot.height() / 2);
    ASSERT_EQ(pink, QColor(255, 192, 192));
    // The figure «1», drawn across the middle of the box.
    const double contrast = MostContrast(shot, QRect(shot.width() / 3, 3, shot.width() / 3, shot.height() - 6), pink);
    EXPECT_GE(contrast, kReadableContrast) << box->objectName().toStdString();
    EXPECT_LT(contrast, 6.0) << "still grey, as a box the user cannot type into";
  }
}

TEST_P(ReadableTextTest, TheProgressPercentageStandsOutOnTheEmptyAndTheFilledPart) {
  QWidget parent;
  parent.show();
  DialogProgress progress(&parent);
  progress.Begin(true);
  auto* bar = parent.findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  bar->resize(300, bar->sizeHint().height());
  // 30 %: the percentage on the empty groove; 70 %: on the filled part.
  for (const int percent : {30, 70}) {
    SCOPED_TRACE(percent);
    ASSERT_TRUE(progress.Update(percent, 100, std::nullopt));
    const QImage shot = bar->grab().toImage();
    const int middle = shot.height() / 2;
    const QColor ground = percent < 50 ? shot.pixelColor(shot.width() - 20, middle) : shot.pixelColor(20, middle);
    const QRect text(shot.width() * 2 / 5, 2, shot.width() / 5, shot.height() - 4);
    EXPECT_GE(MostContrast(shot, text, ground), kReadableContrast);
  }
  progress.End();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ReadableTextTest,
                         ::testing::Values(DesktopCase{"Light", false}, DesktopCase{"Dark", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GreyCase {
  const char* name;
  QColor grey, text, back;
  QColor expected;
};

void PrintTo(const GreyCase& c, std::ostream* out) { *out << c.name; }

class ReadableGreyTextTest : public ::testing::TestWithParam<GreyCase> {};

// Moved by sixteenths of the way to the text colour, and no further than the
// first that reads.
TEST_P(ReadableGreyTextTest, MovesTowardsTheTextJustFarEnough) {
  const GreyCase& c = GetParam();
  EXPECT_EQ(ReadableGreyText(c.grey, c.text, c.back).name(), c.expected.name());
}

INSTANTIATE_TEST_SUITE_P(
    Greys, ReadableGreyTextTest,
    ::testing::Values(
        // The classic grey 190 on the pink (4.12:1 at 95, 4.97:1 at 83).
        GreyCase{"ClassicOnPink", QColor(190, 190, 190), QColor(0, 0, 0), QColor(255, 192, 192), QColor(83, 83, 83)},
        // Only the text colour itself reads (4.54:1 on white, 4.0:1 a sixteenth short of it).
        GreyCase{"OnlyTheTextColourReads", QColor(255, 255, 255), QColor(118, 118, 118), QColor(255, 255, 255),
                 QColor(118, 118, 118)},
        GreyCase{"AlreadyReadable", QColor(60, 60, 60), QColor(0, 0, 0), QColor(255, 192, 192), QColor(60, 60, 60)},
        // Light text on a dark box: towards white (4.12:1 at 131, 4.73:1 at 142).
        GreyCase{"TowardsWhite", QColor(90, 90, 90), QColor(255, 255, 255), QColor(36, 36, 36),
                 QColor(142, 142, 142)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
