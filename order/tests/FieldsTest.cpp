// The fields of the order form: how each is named, labelled and explained,
// and where the order keeps its text.
#include "order/Fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace order {
namespace {

// What one field of the form is expected to give through InfoOf, Caption, QuotedName and Unit. The
// texts are written out here instead of being taken from kFields, so a changed word there has to
// be changed here too.
struct FieldCase {
  Field field;
  const char* name;
  const char* caption;
  // The name as messages put it between « and ». It is the caption without its colon, except that
  // "до" becomes "Тираж до", since "до" means nothing away from the box before it.
  const char* quoted;
  const char* unit;
  // The field itself, except for the rolls and the page coefficient: they are filled by the page
  // count's pick, so both lead to Pages.
  Field focus;
};

constexpr FieldCase kFieldCases[] = {
    {Field::RunFrom, "runFrom", "Тираж от", "Тираж от", "экз.", Field::RunFrom},
    {Field::RunTo, "runTo", "до", "Тираж до", "экз.", Field::RunTo},
    {Field::RunStep, "runStep", "Шаг расчета:", "Шаг расчета", "экз.", Field::RunStep},
    {Field::Format, "format", "Изделие:", "Изделие", "", Field::Format},
    {Field::Pages, "pages", "К-во полос:", "К-во полос", "", Field::Pages},
    {Field::Rolls, "rolls", "К-во ролей:", "К-во ролей", "", Field::Pages},
    {Field::PageCoefficient, "pageCoefficient", "Коэф. полос-ти:", "Коэф. полос-ти", "", Field::Pages},
    {Field::RollWidth, "rollWidth", "Формат:", "Формат", "мм", Field::RollWidth},
    {Field::PaperKind, "paperKind", "Произ-во:", "Произ-во", "", Field::PaperKind},
    {Field::Density, "density", "Плотность:", "Плотность", "г/кв.м", Field::Density},
    {Field::PricePerKg, "pricePerKg", "Цена за кг:", "Цена за кг", "руб.", Field::PricePerKg},
};

TEST(FieldsTest, EveryFieldIsNamedLabelledAndExplained) {
  // The loop walks this table and not kFields, so a field added there without a row here would go
  // unchecked but for this count.
  ASSERT_EQ(kFields.size(), std::size(kFieldCases));
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    const FieldInfo& info = InfoOf(c.field);
    EXPECT_EQ(info.field, c.field);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(Caption(c.field), c.caption);
    EXPECT_EQ(QuotedName(c.field), c.quoted);
    EXPECT_EQ(Unit(c.field), c.unit);
    EXPECT_EQ(info.focus, c.focus);
    // The form keeps its list items in an array indexed by IndexOf, so position and field must
    // agree.
    EXPECT_EQ(kFields[IndexOf(c.field)].field, c.field);
    EXPECT_TRUE(info.whatToType.ends_with(".")) << info.whatToType;
  }
}

TEST(FieldsTest, OnlyRollsAndCoefficientAreDerived) {
  for (const FieldInfo& info : kFields) {
    // Compares two truths, so it fails both for a derived field too many and for one of these two
    // not marked as derived.
    EXPECT_EQ(info.entry == Entry::Derived, info.field == Field::Rolls || info.field == Field::PageCoefficient)
        << info.name;
  }
}

TEST(FieldsTest, EachFieldHasATextOfItsOwnInTheOrder) {
  report::OrderTexts order;
  // Writes each field's own name through its member pointer. If two fields shared a text, the
  // later name would replace the earlier one and an expectation below would fail.
  for (const FieldInfo& info : kFields) order.*info.text = std::string(info.name);
  EXPECT_EQ(order.runFromText, "runFrom");
  EXPECT_EQ(order.runToText, "runTo");
  EXPECT_EQ(order.stepText, "runStep");
  EXPECT_EQ(order.formatText, "format");
  EXPECT_EQ(order.pagesText, "pages");
  EXPECT_EQ(order.rollsText, "rolls");
  EXPECT_EQ(order.pageCoefficientText, "pageCoefficient");
  EXPECT_EQ(order.rollWidthText, "rollWidth");
  EXPECT_EQ(order.paperKindText, "paperKind");
  EXPECT_EQ(order.densityText, "density");
  EXPECT_EQ(order.pricePerKgText, "pricePerKg");
}

TEST(FieldsTest, TheRollWidthHintListsThePressesWidths) {
  EXPECT_EQ(InfoOf(Field::RollWidth).whatToType, "выберите ширину роля в списке: 700, 800 или 840.");
}

TEST(FieldsTest, TheFormatHintListsTheFormats) {
  EXPECT_EQ(InfoOf(Field::Format).whatToType, "выберите изделие в списке: \u0410" "3 или \u0410" "2.");
}

}  // namespace
}  // namespace order
