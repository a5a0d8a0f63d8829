// The window's make-up: places and sizes, paint order, colours, fonts, icon.
#include <QApplication>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ui/ButtonSets.h"
#include "ui/Form1.h"
#include "ui/WindowLayout.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

QColor Face() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor Ink() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }
QColor PageWhite() { return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText); }

class LayoutTest : public ::testing::Test {
 protected:
  QImage Grab() { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

// The window's child controls where the make-up puts them, in pixels
// (twips / 15), copied out by hand.
struct Place {
  const char* name;
  QRect pixels;
};
const Place kPlaces[] = {
    {"Text1", {63, 6, 73, 19}},     {"Text2", {159, 6, 73, 19}},    {"Text3", {348, 6, 70, 19}},
    {"XpB1", {561, 3, 73, 25}},     {"Combo5", {63, 33, 66, 21}},   {"Combo4", {240, 33, 57, 21}},
    {"Text5", {396, 33, 58, 22}},   {"Text6", {558, 33, 55, 22}},   {"Combo2", {63, 63, 99, 21}},
    {"Combo3", {240, 63, 57, 21}},  {"Combo1", {396, 63, 60, 21}},  {"Text4", {558, 63, 55, 19}},
    {"XpB2", {453, 546, 70, 22}},   {"XpB3", {528, 546, 70, 22}},
};

QRect PlaceOf(std::string_view name) {
  for (const Place& place : kPlaces) {
    if (place.name == name) return place.pixels;
  }
  return {};
}

TEST_F(LayoutTest, EveryChildControlStandsAtItsPlaceInPixels) {
  int children = 0;
  for (const ControlEntry& entry : WindowControls()) {
    if (entry.kind == Kind::Label || entry.kind == Kind::Line) {
      EXPECT_EQ(form.Control(entry.name), nullptr) << entry.name;
      continue;
    }
    ++children;
    QWidget* widget = form.Control(entry.name);
    ASSERT_NE(widget, nullptr) << entry.name;
    EXPECT_EQ(widget->parentWidget(), &form);
    EXPECT_EQ(widget->geometry(), PlaceOf(entry.name)) << entry.name;
  }
  EXPECT_EQ(children, 14);  // six boxes, five lists, three buttons
  EXPECT_EQ(std::size(kPlaces), 14u);
  EXPECT_EQ(form.size(), QSize(652, 574));
  // A few places read off the layout tables directly.
  EXPECT_EQ(form.Text1->geometry(), QRect(63, 6, 73, 19));
  EXPECT_EQ(form.Control("Combo4")->geometry(), QRect(240, 33, 57, 21));
  EXPECT_EQ(form.Control("XpB1")->geometry(), QRect(561, 3, 73, 25));
  EXPECT_EQ(form.Control("XpB3")->geometry(), QRect(528, 546, 70, 22));
}

// The window's design, copied out by hand: each control's kind and its place
// and size in twips, a line's two points (X1, Y1, X2, Y2) in the same fields.
// The places are all whole pixels, so a slip of a twip or two in the table the
// window is built from moves no pixel today; the twips themselves are compared.
struct DesignPlace {
  const char* name;
  Kind kind;
  int left, top, width, height;
};

// clang-format off
constexpr DesignPlace kDesign[] = {
    // Inputs and captions, row by row.
    {"Label3", Kind::Label, 90, 135, 870, 255},      {"Text1", Kind::TextBox, 945, 90, 1095, 285},
    {"Label4", Kind::Label, 2115, 135, 285, 255},    {"Text2", Kind::TextBox, 2385, 90, 1095, 285},
    {"Label5", Kind::Label, 3600, 135, 465, 255},    {"Label6", Kind::Label, 4140, 135, 1095, 255},
    {"Text3", Kind::TextBox, 5220, 90, 1050, 285},   {"XpB1", Kind::Button, 8415, 45, 1095, 375},
    {"Label13", Kind::Label, 90, 540, 780, 255},     {"Combo5", Kind::List, 945, 495, 990, 315},
    {"Label12", Kind::Label, 2655, 540, 915, 255},   {"Combo4", Kind::List, 3600, 495, 855, 315},
    {"Label14", Kind::Label, 4995, 540, 915, 255},   {"Text5", Kind::TextBox, 5940, 495, 870, 330},
    {"Label43", Kind::Label, 7110, 540, 1230, 255},  {"Text6", Kind::TextBox, 8370, 495, 825, 330},
    {"Label2", Kind::Label, 90, 990, 915, 255},      {"Combo2", Kind::List, 945, 945, 1485, 315},
    {"Label8", Kind::Label, 2655, 990, 915, 255},    {"Combo3", Kind::List, 3600, 945, 855, 315},
    {"Label9", Kind::Label, 4500, 990, 600, 255},    {"Label1", Kind::Label, 5175, 990, 735, 255},
    {"Combo1", Kind::List, 5940, 945, 900, 315},     {"Label11", Kind::Label, 6885, 990, 420, 255},
    {"Label7", Kind::Label, 7425, 990, 960, 255},    {"Text4", Kind::TextBox, 8370, 945, 825, 285},
    {"Label10", Kind::Label, 9225, 990, 375, 255},
    // Notices on the left and the footer.
    {"Label15", Kind::Label, 90, 1575, 1770, 255},   {"Label16", Kind::Label, 90, 1935, 2580, 660},
    {"Label17", Kind::Label, 90, 2700, 2580, 660},   {"Label18", Kind::Label, 90, 3465, 2580, 2010},
    {"Label19", Kind::Label, 90, 5580, 2580, 1245},  {"Label20", Kind::Label, 90, 6930, 2580, 1065},
    {"Label21", Kind::Label, 90, 8235, 6450, 240},   {"XpB2", Kind::Button, 6795, 8190, 1050, 330},
    {"XpB3", Kind::Button, 7920, 8190, 1050, 330},
    // The page schematic's rectangles and figures.
    {"Label42", Kind::Label, 3420, 1395, 5505, 6720}, {"Label24", Kind::Label, 3825, 2070, 4380, 5685},
    {"Label25", Kind::Label, 4275, 2520, 3480, 4830}, {"Label34", Kind::Label, 4680, 2880, 2625, 4065},
    {"Label32", Kind::Label, 5040, 2205, 1950, 255},  {"Label47", Kind::Label, 4770, 2610, 2445, 255},
    {"Label33", Kind::Label, 5220, 3915, 1545, 525},  {"Label31", Kind::Label, 5895, 1485, 375, 255},
    {"Label30", Kind::Label, 8550, 4185, 330, 255},   {"Label26", Kind::Label, 3915, 1485, 240, 255},
    {"Label46", Kind::Label, 4410, 1485, 240, 255},   {"Label45", Kind::Label, 7425, 1485, 240, 255},
    {"Label29", Kind::Label, 7875, 1485, 240, 255},   {"Label28", Kind::Label, 8595, 2205, 240, 255},
    {"Label44", Kind::Label, 8595, 2610, 240, 255},   {"Label35", Kind::Label, 8595, 7065, 240, 255},
    {"Label27", Kind::Label, 8595, 7425, 240, 255},
    // The schematic's lines.
    {"Line14", Kind::Line, 3690, 1755, 8235, 1755},  {"Line15", Kind::Line, 3825, 1980, 3825, 1620},
    {"Line17", Kind::Line, 4275, 1980, 4275, 1620},  {"Line22", Kind::Line, 4725, 1980, 4725, 1620},
    {"Line21", Kind::Line, 7290, 1980, 7290, 1620},  {"Line18", Kind::Line, 7740, 1980, 7740, 1620},
    {"Line16", Kind::Line, 8190, 1980, 8190, 1620},  {"Line13", Kind::Line, 8505, 2025, 8505, 7785},
    {"Line11", Kind::Line, 8280, 2070, 8640, 2070},  {"Line9", Kind::Line, 8280, 2520, 8640, 2520},
    {"Line20", Kind::Line, 8280, 2880, 8640, 2880},  {"Line19", Kind::Line, 8280, 6975, 8640, 6975},
    {"Line10", Kind::Line, 8280, 7335, 8640, 7335},  {"Line12", Kind::Line, 8280, 7740, 8640, 7740},
    {"Line1", Kind::Line, 4275, 2250, 4275, 2430},   {"Line2", Kind::Line, 7740, 2250, 7740, 2430},
    {"Line3", Kind::Line, 4275, 7425, 4275, 7605},   {"Line4", Kind::Line, 7740, 7425, 7740, 7605},
    {"Line7", Kind::Line, 4005, 2520, 4185, 2520},   {"Line5", Kind::Line, 7830, 2520, 8010, 2520},
    {"Line8", Kind::Line, 4005, 7335, 4185, 7335},   {"Line6", Kind::Line, 7830, 7335, 8010, 7335},
};
// clang-format on

// The nearest whole pixel at 15 twips to the pixel (an odd number: no twips
// fall half-way).
int NearestPixel(int twips) { return (twips + 7) / 15; }

class DesignPlaceTest : public ::testing::TestWithParam<DesignPlace> {};

TEST_P(DesignPlaceTest, TheControlStandsWhereTheDesignPutsIt) {
  const DesignPlace& design = GetParam();
  const ControlEntry* entry = FindControl(design.name);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->kind, design.kind);
  EXPECT_EQ(entry->left, design.left);
  EXPECT_EQ(entry->top, design.top);
  EXPECT_EQ(entry->width, design.width);
  EXPECT_EQ(entry->height, design.height);
  if (design.kind == Kind::Label || design.kind == Kind::Line) return;
  testing::FakeDesktop desktop;
  const Form1 form(desktop.services);
  const QWidget* widget = form.Control(design.name);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->geometry(), QRect(NearestPixel(design.left), NearestPixel(design.top), NearestPixel(design.width),
                                      NearestPixel(design.height)));
}

INSTANTIATE_TEST_SUITE_P(Design, DesignPlaceTest, ::testing::ValuesIn(kDesign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowDesign, HasTheDesignsControlsAndNoOthers) {
  EXPECT_EQ(WindowControls().size(), std::size(kDesign));
  for (const ControlEntry& entry : WindowControls()) {
    EXPECT_TRUE(std::any_of(std::begin(kDesign), std::end(kDesign),
                            [&](const DesignPlace& design) { return entry.name == design.name; }))
        << entry.name;
  }
}

TEST_F(LayoutTest, PaintOrderHoldsEveryLabelAndLineOnce) {
  QSet<QString> painted;
  for (std::string_view name : PaintOrder()) {
    const ControlEntry* entry = FindControl(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_TRUE(entry->kind == Kind::Label || entry->kind == Kind::Line) << name;
    EXPECT_FALSE(painted.contains(QString::fromUtf8(name.data(), qsizetype(name.size())))) << name;
    painted.insert(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }
  int drawn = 0;
  for (const ControlEntry& entry : WindowControls()) drawn += entry.kind == Kind::Label || entry.kind == Kind::Line;
  EXPECT_EQ(painted.size(), drawn);
  EXPECT_EQ(drawn, 39 + 22);
}

TEST_F(LayoutTest, SchematicIsPaintedBottomUp) {
  const QImage image = Grab();
  EXPECT_EQ(image.pixelColor(232, 100), QColor(255, 224, 192));  // panel
  EXPECT_EQ(image.pixelColor(258, 300), PageWhite());             // PDF page on the panel
  EXPECT_EQ(image.pixelColor(290, 300), QColor(192, 255, 255));  // trimmed page on the PDF page
  EXPECT_EQ(image.pixelColor(320, 350), QColor(192, 255, 192));  // printable area on the trimmed page
  EXPECT_EQ(image.pixelColor(300, 117), Ink());                   // top dimension line
  EXPECT_EQ(image.pixelColor(567, 300), Ink());                   // right dimension line
  EXPECT_EQ(image.pixelColor(285, 155), Ink());                   // trim mark over the PDF page
  EXPECT_EQ(image.pixelColor(255, 108), QColor(255, 224, 192));  // a tick stops short of its Y2
  EXPECT_EQ(image.pixelColor(255, 109), Ink());
  EXPECT_EQ(image.pixelColor(255, 132), Ink());  // from its Y1
  EXPECT_EQ(image.pixelColor(640, 10), Face());  // window background
}

TEST_F(LayoutTest, RepaintingPartOfTheWindowDrawsThereWhatAFullPaintDraws) {
  const QImage full = Grab();
  // Bands that cut through wrapped captions, the dimension figures and lines.
  const QRegion part = QRegion(0, 243, 230, 37) + QRegion(200, 120, 452, 9) + QRegion(560, 140, 30, 200);
  QImage image(full.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  form.render(&image, QPoint(), part);  // the region's corner lands on the image's
  const QPoint corner = part.boundingRect().topLeft();
  int compared = 0;
  for (const QRect& rect : part) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        ASSERT_EQ(image.pixel(x - corner.x(), y - corner.y()), full.pixel(x, y)) << x << "," << y;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(image.pixelColor(QPoint(300, 400) - corner), QColor(Qt::magenta));  // outside the bands
}

TEST_F(LayoutTest, EnlargingTheWindowMovesNothing) {
  const QRect before = form.Text4->geometry();
  form.resize(900, 800);
  EXPECT_EQ(form.Text4->geometry(), before);
  EXPECT_EQ(form.Control("XpB3")->geometry(), QRect(528, 546, 70, 22));
  const QImage image = Grab();
  EXPECT_EQ(image.pixelColor(850, 700), Face());
  EXPECT_EQ(image.pixelColor(232, 100), QColor(255, 224, 192));
}

TEST_F(LayoutTest, BoxesCarryTheirFontsColoursAndAlignment) {
  const QFontInfo face(form.font());
  EXPECT_EQ(face.family(), "Liberation Sans");
  EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 8.25);
  EXPECT_EQ(form.Text1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(form.Text1->font().weight(), QFont::Normal);
  for (QLineEdit* derived : {form.Text5, form.Text6}) {
    EXPECT_FALSE(derived->isEnabled());
    EXPECT_EQ(derived->font().weight(), 700);
    EXPECT_EQ(derived->palette().color(QPalette::Disabled, QPalette::Base), QColor(255, 192, 192));
    // The derived figures stay readable in grey on pink (contrast at least 3:1).
    const auto luminance = [](const QColor& c) {
      const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
      return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double text = luminance(derived->palette().color(QPalette::Disabled, QPalette::Text));
    const double back = luminance(QColor(255, 192, 192));
    EXPECT_GE((std::max(text, back) + 0.05) / (std::min(text, back) + 0.05), 3.0);
  }
  EXPECT_EQ(form.LabelCaption("Label21"), "ОАО «Ведрань»   Тел.: (000) 000-00-00, 000-00-01");
}

TEST_F(LayoutTest, ButtonsAreLoadedFromTheirStoredSets) {
  EXPECT_EQ(form.XpB1->Caption(), "Рассчитать");
  EXPECT_EQ(form.XpB2->Caption(), "Письмо");
  EXPECT_EQ(form.XpB3->Caption(), "Сайт");
  for (xpb::XpB* button : {form.XpB1, form.XpB2, form.XpB3}) EXPECT_EQ(button->ButtonStyle(), 3);
  EXPECT_TRUE(form.XpB1->XPDefaultColors());
  EXPECT_TRUE(form.XpB1->ShowFocusRect());
  EXPECT_EQ(form.XpB2->XPColor_Hover(), 255);
  EXPECT_EQ(form.XpB3->XPColor_Pressed(), 16711680);
  EXPECT_FALSE(form.XpB3->ShowFocusRect());
  EXPECT_EQ(form.XpB3->MaskColor(), 8454143);
  EXPECT_EQ(form.XpB2->PicturePosition(), 0);
}

// The title bar's 16 pixels are the menus' small drawing
// (ui/resources/newspaper-cost-16.svg): the calculator with its orange key in
// front of the newspaper.
TEST_F(LayoutTest, IconIsTheCalculatorInFrontOfTheNewspaper) {
  const QImage icon = form.windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(16, 16));
  EXPECT_EQ(icon.pixelColor(12, 13), QColor(250, 140, 30));   // the orange key
  EXPECT_EQ(icon.pixelColor(5, 10), QColor(170, 205, 240));   // pale blue body
  EXPECT_EQ(icon.pixelColor(1, 5), QColor(244, 241, 232));    // the newspaper
  EXPECT_EQ(icon.pixelColor(15, 0).alpha(), 0);                // nothing above the calculator's right
}

}  // namespace
}  // namespace ui
