// The window's side of the order's fields: the caption each is named by and
// the control a refusal sends the focus to.
#include "ui/OrderFields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ui {
namespace {

using report::Field;

// Checks two lookups of the window, from a field to its texts and controls and from a control to
// the order text it feeds. A row's quoted name drops the caption's colon and stands on its own in
// a message: "до" becomes "Тираж до". The focus differs from the control just for Rolls and
// PageCoefficient, whose boxes Text5 and Text6 are disabled and cannot take it, so Combo4 gets it.
struct FieldCase {
  Field field;
  const char* caption;  // as on the window
  const char* quoted;   // as a message names it
  const char* control;
  const char* focus;
};

constexpr FieldCase kFieldCases[] = {
    {Field::RunFrom, "Тираж от", "Тираж от", "Text1", "Text1"},
    {Field::RunTo, "до", "Тираж до", "Text2", "Text2"},
    {Field::RunStep, "Шаг расчета:", "Шаг расчета", "Text3", "Text3"},
    {Field::PricePerKg, "Цена за кг:", "Цена за кг", "Text4", "Text4"},
    {Field::Rolls, "К-во ролей:", "К-во ролей", "Text5", "Combo4"},
    {Field::PageCoefficient, "Коэф. полос-ти:", "Коэф. полос-ти", "Text6", "Combo4"},
    {Field::RollWidth, "Формат:", "Формат", "Combo1", "Combo1"},
    {Field::PaperKind, "Произ-во:", "Произ-во", "Combo2", "Combo2"},
    {Field::Density, "Плотность:", "Плотность", "Combo3", "Combo3"},
    {Field::Pages, "К-во полос:", "К-во полос", "Combo4", "Combo4"},
    {Field::Format, "Изделие:", "Изделие", "Combo5", "Combo5"},
};

TEST(OrderFieldsTest, NamesEveryFieldByItsCaptionAndFocusesItsControl) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(FieldCaption(c.field), c.caption);
    EXPECT_EQ(QuotedFieldName(c.field), c.quoted);
    EXPECT_EQ(ControlOfField(c.field).control, c.control);
    EXPECT_EQ(ControlOfField(c.field).focus, c.focus);
    EXPECT_FALSE(ControlOfField(c.field).whatToType.empty());
  }
}

// Each entry's text is a pointer to a member of OrderTexts, so the loop stores every control's own
// name in the order text it feeds. Two swapped entries then show up as exchanged names, and an
// absent one as a text without its control's name.
TEST(OrderFieldsTest, EveryTextOfTheOrderIsReadFromItsControl) {
  report::OrderTexts texts;
  for (const OrderFieldControl& entry : OrderFieldControls()) texts.*entry.text = std::string(entry.control);
  EXPECT_EQ(texts.runFromText, "Text1");
  EXPECT_EQ(texts.runToText, "Text2");
  EXPECT_EQ(texts.stepText, "Text3");
  EXPECT_EQ(texts.pricePerKgText, "Text4");
  EXPECT_EQ(texts.rollsText, "Text5");
  EXPECT_EQ(texts.pageCoefficientText, "Text6");
  EXPECT_EQ(texts.rollWidthText, "Combo1");
  EXPECT_EQ(texts.paperKindText, "Combo2");
  EXPECT_EQ(texts.densityText, "Combo3");
  EXPECT_EQ(texts.pagesText, "Combo4");
  EXPECT_EQ(texts.formatText, "Combo5");
}

}  // namespace
}  // namespace ui
