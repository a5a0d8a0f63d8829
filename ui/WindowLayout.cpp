/*
 * Holds the main window's layout as compile-time tables and hands them out through read-only
 * views. kControls describes each control once; the paint order, the tab order and the field
 * holders refer to controls by name, and FindControl turns such a name back into its table entry.
 * Captions, units, notices, the footer's lead and the starting trim size come from the order form,
 * so a change there reaches the window without an edit here. Two static assertions tie the tables
 * to the form: the holders must follow its field order, and the tab order must start with its
 * entered fields in layout order. Nothing here changes at run time, so there is no order of calls
 * to keep.
 */
#include "ui/WindowLayout.h"

#include <array>

#include "order/Fields.h"
#include "order/FixedText.h"
#include "order/Notices.h"
#include "order/OrderForm.h"

namespace ui {
namespace {

// Letters for the kind column of kControls. The kind also decides how a row's four numbers are
// read, so it must be known before they are used as a rectangle.
constexpr Kind L = Kind::Label;
// Rows of this kind give two end points instead of a size. Line14 runs from (3690, 1755) to (8235,
// 1755); taken as a width, 8235 would end at 11925, beyond the client width of 9780.
constexpr Kind N = Kind::Line;
constexpr Kind T = Kind::TextBox;
constexpr Kind C = Kind::List;
constexpr Kind B = Kind::Button;

// The inputs' captions and units, the notices and the footer are the order form's.
using order::kNotices;
using F = order::Field;
using order::Caption;
using order::Unit;

// The trim size as the form starts with it, until it shows its own.
constexpr auto kStartTrimWidth = order::DigitsOf(order::kStartTrimSize.width);
// Named objects at namespace scope, because a caption in kControls is a string_view and owns no
// characters: the digits it points to must live as long as the table does.
constexpr auto kStartTrimHeight = order::DigitsOf(order::kStartTrimSize.height);

// An empty optional, not a colour value: whoever draws the control must test for it and pick the
// default for that kind.
constexpr Colour Df = kDefault;  // the control's default colour
// Used as a text colour only, for two of the notices and the schematic's figures.
constexpr Colour kRed = Rgb(255, 0, 0);
// Background of the two disabled boxes, Text5 and Text6, which sets them apart from the boxes a
// user fills.
constexpr Colour kPink = Rgb(255, 192, 192);
// Labels are opaque, so a figure on the schematic repeats the colour of the rectangle beneath it.
// Changing the colour of Label42 alone would leave the figures standing in patches.
constexpr Colour kPeach = Rgb(255, 224, 192);
// Shared by the rectangle Label25 and its caption Label47, which have to match for the same
// reason.
constexpr Colour kCyan = Rgb(192, 255, 255);
// Shared by the innermost rectangle Label34 and its caption Label33.
constexpr Colour kGreen = Rgb(192, 255, 192);
// A system text colour used here as a background, for the rectangle Label24. It follows the
// desktop's colours, unlike the fixed ones above.
constexpr Colour kTitleText = Sys(xpb::COLOR_CAPTIONTEXT);
// Background of the caption Label32, which lies on Label24. The two are separate system colours,
// so on a desktop where they differ the caption shows as a strip of its own.
constexpr Colour kHighlightText = Sys(xpb::COLOR_HIGHLIGHTTEXT);

// clang-format off
constexpr std::array kControls = std::to_array<ControlEntry>({
  // name       kind  left   top  width height caption                                   back   fore  flags
  // Inputs, row by row.
  {"Label3",    L,      90,   135,  870,  255, Caption(F::RunFrom),                      Df,    Df,   kNone},
  {"Text1",     T,     945,    90, 1095,  285, "",                                       Df,    Df,   kCentred},
  {"Label4",    L,    2115,   135,  285,  255, Caption(F::RunTo),                        Df,    Df,   kNone},
  {"Text2",     T,    2385,    90, 1095,  285, "",                                       Df,    Df,   kCentred},
  {"Label5",    L,    3600,   135,  465,  255, Unit(F::RunTo),                           Df,    Df,   kNone},
  {"Label6",    L,    4140,   135, 1095,  255, Caption(F::RunStep),                      Df,    Df,   kNone},
  {"Text3",     T,    5220,    90, 1050,  285, "",                                       Df,    Df,   kCentred},
  {"XpB1",      B,    8415,    45, 1095,  375, "Рассчитать",                             Df,    Df,   kNone},
  {"Label13",   L,      90,   540,  780,  255, Caption(F::Format),                       Df,    Df,   kNone},
  {"Combo5",    C,     945,   495,  990,  315, "",                                       Df,    Df,   kNone},
  {"Label12",   L,    2655,   540,  915,  255, Caption(F::Pages),                        Df,    Df,   kNone},
  {"Combo4",    C,    3600,   495,  855,  315, "",                                       Df,    Df,   kNone},
  {"Label14",   L,    4995,   540,  915,  255, Caption(F::Rolls),                        Df,    Df,   kNone},
  {"Text5",     T,    5940,   495,  870,  330, "",                                       kPink, Df,   kDisabled | kCentred | kBold},
  {"Label43",   L,    7110,   540, 1230,  255, Caption(F::PageCoefficient),              Df,    Df,   kNone},
  {"Text6",     T,    8370,   495,  825,  330, "",                                       kPink, Df,   kDisabled | kCentred | kBold},
  {"Label2",    L,      90,   990,  915,  255, Caption(F::PaperKind),                    Df,    Df,   kNone},
  {"Combo2",    C,     945,   945, 1485,  315, "",                                       Df,    Df,   kNone},
  {"Label8",    L,    2655,   990,  915,  255, Caption(F::Density),                      Df,    Df,   kNone},
  {"Combo3",    C,    3600,   945,  855,  315, "",                                       Df,    Df,   kNone},
  {"Label9",    L,    4500,   990,  600,  255, Unit(F::Density),                         Df,    Df,   kNone},
  {"Label1",    L,    5175,   990,  735,  255, Caption(F::RollWidth),                    Df,    Df,   kNone},
  {"Combo1",    C,    5940,   945,  900,  315, "",                                       Df,    Df,   kNone},
  {"Label11",   L,    6885,   990,  420,  255, Unit(F::RollWidth),                       Df,    Df,   kNone},
  {"Label7",    L,    7425,   990,  960,  255, Caption(F::PricePerKg),                   Df,    Df,   kNone},
  {"Text4",     T,    8370,   945,  825,  285, "",                                       Df,    Df,   kCentred},
  {"Label10",   L,    9225,   990,  375,  255, Unit(F::PricePerKg),                      Df,    Df,   kNone},

  // Notices on the left and the footer.
  {"Label15",   L,      90,  1575, 1770,  255, kNotices[0].text,                         Df,    kRed, kBold},
  {"Label16",   L,      90,  1935, 2580,  660, kNotices[1].text,                         Df,    Df,   kNone},
  {"Label17",   L,      90,  2700, 2580,  660, kNotices[2].text,                         Df,    Df,   kNone},
  {"Label18",   L,      90,  3465, 2580, 2010, kNotices[3].text,                         Df,    Df,   kNone},
  {"Label19",   L,      90,  5580, 2580, 1245, kNotices[4].text,                         Df,    Df,   kNone},
  {"Label20",   L,      90,  6930, 2580, 1065, kNotices[5].text,                         Df,    kRed, kBold},
  {"Label21",   L,      90,  8235, 6450,  240, order::kFooterLead,                       Df,    Df,   kBold | kPhones},
  {"XpB2",      B,    6795,  8190, 1050,  330, "Письмо",                                 Df,    Df,   kNone},
  {"XpB3",      B,    7920,  8190, 1050,  330, "Сайт",                                   Df,    Df,   kNone},

  // The page schematic: rectangles and figures.
  {"Label42",   L,    3420,  1395, 5505, 6720, "",                                       kPeach, Df,  kNone},
  {"Label24",   L,    3825,  2070, 4380, 5685, "",                                       kTitleText, Df, kNone},
  {"Label25",   L,    4275,  2520, 3480, 4830, "",                                       kCyan, Df,   kNone},
  {"Label34",   L,    4680,  2880, 2625, 4065, "",                                       kGreen, Df,  kNone},
  {"Label32",   L,    5040,  2205, 1950,  255, "PDF-файл",                               kHighlightText, Df, kCentred | kBold},
  {"Label47",   L,    4770,  2610, 2445,  255, "Незапечатываемое поле",                  kCyan, Df,   kCentred | kBold},
  {"Label33",   L,    5220,  3915, 1545,  525, "Запечатываемое поле",                    kGreen, Df,  kCentred | kBold},
  {"Label31",   L,    5895,  1485,  375,  255, kStartTrimWidth.View(),                   kPeach, kRed, kNone},
  {"Label30",   L,    8550,  4185,  330,  255, kStartTrimHeight.View(),                  kPeach, kRed, kNone},
  {"Label26",   L,    3915,  1485,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label46",   L,    4410,  1485,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label45",   L,    7425,  1485,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label29",   L,    7875,  1485,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label28",   L,    8595,  2205,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label44",   L,    8595,  2610,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label35",   L,    8595,  7065,  240,  255, "10",                                     kPeach, kRed, kNone},
  {"Label27",   L,    8595,  7425,  240,  255, "10",                                     kPeach, kRed, kNone},

  // The schematic's lines:  X1     Y1     X2     Y2
  {"Line14",    N,    3690,  1755, 8235, 1755, "", Df, Df, kNone},  // top dimension line
  {"Line15",    N,    3825,  1980, 3825, 1620, "", Df, Df, kNone},  // top ticks: PDF page,
  {"Line17",    N,    4275,  1980, 4275, 1620, "", Df, Df, kNone},  //   trimmed page,
  {"Line22",    N,    4725,  1980, 4725, 1620, "", Df, Df, kNone},  //   printable area
  {"Line21",    N,    7290,  1980, 7290, 1620, "", Df, Df, kNone},
  {"Line18",    N,    7740,  1980, 7740, 1620, "", Df, Df, kNone},
  {"Line16",    N,    8190,  1980, 8190, 1620, "", Df, Df, kNone},
  {"Line13",    N,    8505,  2025, 8505, 7785, "", Df, Df, kNone},  // right dimension line
  {"Line11",    N,    8280,  2070, 8640, 2070, "", Df, Df, kNone},  // right ticks, top to bottom
  {"Line9",     N,    8280,  2520, 8640, 2520, "", Df, Df, kNone},
  {"Line20",    N,    8280,  2880, 8640, 2880, "", Df, Df, kNone},
  {"Line19",    N,    8280,  6975, 8640, 6975, "", Df, Df, kNone},
  {"Line10",    N,    8280,  7335, 8640, 7335, "", Df, Df, kNone},
  {"Line12",    N,    8280,  7740, 8640, 7740, "", Df, Df, kNone},
  {"Line1",     N,    4275,  2250, 4275, 2430, "", Df, Df, kNone},  // trim marks
  {"Line2",     N,    7740,  2250, 7740, 2430, "", Df, Df, kNone},
  {"Line3",     N,    4275,  7425, 4275, 7605, "", Df, Df, kNone},
  {"Line4",     N,    7740,  7425, 7740, 7605, "", Df, Df, kNone},
  {"Line7",     N,    4005,  2520, 4185, 2520, "", Df, Df, kNone},
  {"Line5",     N,    7830,  2520, 8010, 2520, "", Df, Df, kNone},
  {"Line8",     N,    4005,  7335, 4185, 7335, "", Df, Df, kNone},
  {"Line6",     N,    7830,  7335, 8010, 7335, "", Df, Df, kNone},
});

// Position decides what stays visible, since labels are opaque. The nested rectangles go from the
// outside in: Label42, Label24, Label25, Label34. Each caption or figure follows the rectangle it
// lies on; Label33, for one, lies wholly inside Label34 and would vanish if painted before it. A
// label or line added to kControls needs its name here as well, after whatever it overlaps.
constexpr auto kPaintOrder = std::to_array<std::string_view>({
  "Label42",
  "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
  "Label8", "Label9", "Label10", "Label11", "Label12", "Label13", "Label14",
  "Label24", "Label25",
  "Line1", "Line2", "Line3", "Line4", "Line5", "Line6", "Line7", "Line8", "Line9",
  "Line10", "Line11", "Line12", "Line13", "Line14", "Line15", "Line16", "Line17", "Line18",
  "Label26", "Label27", "Label28", "Label29", "Label30", "Label31",
  "Label32", "Label43", "Label34", "Label33",
  "Line19", "Line20",
  "Label35", "Label44",
  "Line21", "Line22",
  "Label45", "Label46", "Label47",
  "Label15", "Label16", "Label17", "Label18", "Label19", "Label20", "Label21",
});
// clang-format on

constexpr auto kTabOrder = std::to_array<std::string_view>({
    "Text1", "Text2", "Text3", "Combo5", "Combo4", "Combo2", "Combo3", "Combo1", "Text4", "XpB1", "XpB2", "XpB3",
});

// Ordered as order::kFields, not as the window reads: RollWidth comes before PaperKind here, while
// the tab key reaches Combo1 after Combo2 and Combo3. The tab order check below indexes this table
// by field, so the rows cannot be rearranged to suit the layout.
constexpr std::array<FieldHolder, order::kFieldCount> kFieldHolders = {{
    {F::RunFrom, "Text1"},
    {F::RunTo, "Text2"},
    {F::RunStep, "Text3"},
    {F::Format, "Combo5"},
    {F::Pages, "Combo4"},
    {F::Rolls, "Text5"},
    {F::PageCoefficient, "Text6"},
    {F::RollWidth, "Combo1"},
    {F::PaperKind, "Combo2"},
    {F::Density, "Combo3"},
    {F::PricePerKg, "Text4"},
}};

// The lambda runs during compilation, so a field moved in the form without its row here stops the
// build instead of tying a box to the wrong field.
static_assert([] {
  for (std::size_t i = 0; i < kFieldHolders.size(); ++i) {
    if (kFieldHolders[i].field != order::kFields[i].field) return false;
  }
  return true;
}(), "one control for each field, in the form's order");

}  // namespace

// The view refers to a constant that lives as long as the program, so callers may keep it, or
// pointers into it, without copying.
std::span<const ControlEntry> WindowControls() { return kControls; }

// The window's Tab order starts with the fields a user fills, in the form's
// layout order, which the page follows too.
static_assert([] {
  // Position in kTabOrder of the next expected control; it advances only for fields the user
  // enters.
  std::size_t next = 0;
  for (order::Field field : order::kLayoutOrder) {
    // Derived fields take no tab stop. Text5 and Text6 are missing from kTabOrder, so the fields
    // they hold must be skipped here for the assertion to pass.
    if (order::InfoOf(field).entry == order::Entry::Derived) continue;
    // The size is tested first, so that a form with more entered fields than tab stops fails the
    // assertion instead of reading past the array. The first entered field, for example, must be
    // the one held by Text1, the second the one held by Text2.
    if (next == kTabOrder.size() || kFieldHolders[order::IndexOf(field)].control != kTabOrder[next]) return false;
    ++next;
  }
  // Entries from next onwards are not compared, which leaves room for the buttons XpB1, XpB2 and
  // XpB3 at the end.
  return true;
}());

// The first assertion lets a caller find a field's row by the field's position in the form,
// without searching.
std::span<const FieldHolder> FieldHolders() { return kFieldHolders; }

// Resolves the names given by PaintOrder, TabOrder and FieldHolders. The comparison is exact, case
// included, and walks the table from the top, so a repeated name would yield its first row.
const ControlEntry* FindControl(std::string_view name) {
  // By reference, because the address of the entry is returned: it must point into kControls, not
  // at a copy that ends with the loop.
  for (const ControlEntry& entry : kControls) {
    if (entry.name == name) return &entry;
  }
  // Reached for a name that is in no row, an empty one included, so a caller has to test the
  // result before using it.
  return nullptr;
}

// Gives names only; the place and colours of each come from FindControl.
std::span<const std::string_view> PaintOrder() { return kPaintOrder; }

// Holds boxes, lists and buttons, never labels or lines, which take no input.
std::span<const std::string_view> TabOrder() { return kTabOrder; }

}  // namespace ui
