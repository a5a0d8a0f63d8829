// The order form without a toolkit: its start values, what each pick and the
// price box's leaving change, and the order in which it tells its view.
#include "order/OrderForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace order {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> ItemsOf(const OrderForm& form, Field field) {
  return {form.Items(field).begin(), form.Items(field).end()};
}

class OrderFormTest : public ::testing::Test {
 protected:
  OrderFormTest() { form.Load(); }

  // A pick of the list's item as the user makes it.
  void Pick(Field field, const std::string& item) {
    form.SetText(field, item);
    form.Pick(field);
  }

  OrderForm form;
};

TEST_F(OrderFormTest, StartsWithTheStartValues) {
  const report::OrderTexts& order = form.Order();
  EXPECT_EQ(order.runFromText, "10000");
  EXPECT_EQ(order.runToText, "20000");
  EXPECT_EQ(order.stepText, "1000");
  EXPECT_EQ(order.formatText, "\u0410" "3");
  EXPECT_EQ(order.pagesText, "8");
  EXPECT_EQ(order.rollsText, "1");
  EXPECT_EQ(order.pageCoefficientText, "1");
  EXPECT_EQ(order.rollWidthText, "840");
  EXPECT_EQ(order.paperKindText, "Газетная");
  EXPECT_EQ(order.densityText, "45,5");
  EXPECT_EQ(order.pricePerKgText, "26,7");  // not the newsprint's "26,70"
  EXPECT_THAT(ItemsOf(form, Field::Format), ElementsAre("А3", "А2"));
  EXPECT_THAT(ItemsOf(form, Field::Pages), ElementsAre("8", "12", "16", "16*2", "20", "24", "24*3", "28", "32",
                                                       "32*4", "40", "48", "56", "64"));
  EXPECT_THAT(ItemsOf(form, Field::RollWidth), ElementsAre("700", "800", "840"));
  EXPECT_THAT(ItemsOf(form, Field::PaperKind), ElementsAre("Газетная", "Офсетная"));
  EXPECT_THAT(ItemsOf(form, Field::Density), ElementsAre("45,5"));
  EXPECT_TRUE(form.Items(Field::RunFrom).empty());
  EXPECT_EQ(form.TrimSize().width, 269);
  EXPECT_EQ(form.TrimSize().height, 400);
}

TEST_F(OrderFormTest, PaperKindsSetPriceAndDensities) {
  form.SetText(Field::PricePerKg, "99");
  form.SetText(Field::Density, "70");
  Pick(Field::PaperKind, "Офсетная");
  EXPECT_EQ(form.Text(Field::PricePerKg), "35,60");
  EXPECT_THAT(ItemsOf(form, Field::Density), ElementsAre("55", "60", "65"));
  EXPECT_EQ(form.Text(Field::Density), "65");
  Pick(Field::PaperKind, "Газетная");
  EXPECT_EQ(form.Text(Field::PricePerKg), "26,70");
  EXPECT_THAT(ItemsOf(form, Field::Density), ElementsAre("45,5"));
  EXPECT_EQ(form.Text(Field::Density), "45,5");
  // Any kind the list does not name is priced as offset.
  Pick(Field::PaperKind, "Мелованная");
  EXPECT_EQ(form.Text(Field::PricePerKg), "35,60");
}

TEST_F(OrderFormTest, AFormatPickRefillsThePagesAndDerivesFromTheFirst) {
  Pick(Field::Pages, "12");
  EXPECT_EQ(form.Text(Field::Rolls), "2");
  EXPECT_EQ(form.Text(Field::PageCoefficient), "1,5");
  Pick(Field::Format, "А2");
  EXPECT_THAT(ItemsOf(form, Field::Pages), ElementsAre("4", "6", "8", "10", "12", "14", "16", "20", "24", "28", "32"));
  EXPECT_EQ(form.Text(Field::Pages), "4");
  EXPECT_EQ(form.Text(Field::Rolls), "1");
  EXPECT_EQ(form.Text(Field::PageCoefficient), "1");
  EXPECT_EQ(form.TrimSize().width, 400);  // А2 on the 840 roll
  EXPECT_EQ(form.TrimSize().height, 558);
  Pick(Field::Pages, "14");
  EXPECT_EQ(form.Text(Field::Rolls), "4");
  EXPECT_EQ(form.Text(Field::PageCoefficient), "3,5");
}

TEST_F(OrderFormTest, TypedTextsPickNothing) {
  form.SetText(Field::Pages, "24");
  form.SetText(Field::Format, "A3");  // Latin A
  EXPECT_EQ(form.Text(Field::Rolls), "1");
  Pick(Field::Pages, "16*2");  // no line for a format the lists do not name
  EXPECT_EQ(form.Text(Field::Rolls), "1");
  EXPECT_EQ(form.Text(Field::PageCoefficient), "1");
  Pick(Field::Format, "A3");
  EXPECT_EQ(ItemsOf(form, Field::Pages).size(), 14u);
  EXPECT_EQ(form.Text(Field::Pages), "16*2");
}

// A format typed into its list, not picked, leaves the boxes derived from
// the format before; the order the command reads is refused on them rather
// than costed with the paper of a format and pages the boxes do not show.
TEST_F(OrderFormTest, ATypedFormatLeavesTheDerivedBoxesAndTheOrderIsRefused) {
  form.SetText(Field::Format, "\u0410" "2");  // А2 «8» has the coefficient 2
  EXPECT_EQ(form.Text(Field::PageCoefficient), "1");
  const auto checked = report::CheckOrder(form.Order());
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().field, Field::PageCoefficient);
  EXPECT_EQ(checked.error().problem, report::Problem::StaleImposition);
}

TEST_F(OrderFormTest, RollWidthPicksTheTrimSizeOfTheFormat) {
  Pick(Field::Format, "А2");
  Pick(Field::RollWidth, "800");
  EXPECT_EQ(form.TrimSize().width, 380);
  EXPECT_EQ(form.TrimSize().height, 558);
  Pick(Field::Format, "А3");
  EXPECT_EQ(form.TrimSize().width, 269);
  EXPECT_EQ(form.TrimSize().height, 380);
  // A width the press has no line for, or not whole, leaves it.
  for (const char* width : {"900", "800,5", "восемьсот", ""}) {
    Pick(Field::RollWidth, width);
    EXPECT_EQ(form.TrimSize().height, 380) << width;
  }
  Pick(Field::RollWidth, "700,0");
  EXPECT_EQ(form.TrimSize().height, 330);
}

TEST_F(OrderFormTest, LeavingThePriceTurnsItsFirstPointIntoAComma) {
  for (const auto& [typed, left] : {std::pair{"12.5", "12,5"}, {"1.2.3", "1,2.3"}, {"26,70", "26,70"}, {"", ""}}) {
    form.SetText(Field::PricePerKg, typed);
    form.LeavePrice();
    EXPECT_EQ(form.Text(Field::PricePerKg), left);
  }
}

// A front end may show the form before it loads: the schematic then gives
// the trim size of the start roll and format.
TEST(OrderFormStart, BeforeLoadTheTrimSizeIsTheStartOne) {
  const OrderForm form;
  EXPECT_EQ(form.TrimSize().width, 269);
  EXPECT_EQ(form.TrimSize().height, 400);
}

struct ZerosCase {
  const char* name;
  const char* text;
  const char* shown;
};

class WithoutTrailingZerosTest : public ::testing::TestWithParam<ZerosCase> {};

TEST_P(WithoutTrailingZerosTest, DropsTheFractionsZerosAndABareComma) {
  EXPECT_EQ(WithoutTrailingZeros(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Prices, WithoutTrailingZerosTest,
    ::testing::Values(ZerosCase{"OneZero", "26,70", "26,7"}, ZerosCase{"AWholePrice", "27,00", "27"},
                      ZerosCase{"ABareComma", "100,", "100"}, ZerosCase{"NoZeroToDrop", "45,5", "45,5"},
                      ZerosCase{"NoCommaKeepsItsZeros", "270", "270"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records what the form tells it; selects an item as a list does, by taking
// its text and running its pick.
class RecordingView final : public FormView {
 public:
  OrderForm* form = nullptr;
  std::vector<std::string> told;

  void ShowText(Field field) override { told.push_back("text " + Name(field) + "=" + form->Text(field)); }
  void ShowItems(Field field) override { told.push_back("items " + Name(field)); }
  void PickItem(Field field, std::size_t index) override {
    told.push_back("pick " + Name(field) + " " + std::to_string(index));
    form->SetText(field, form->Items(field)[index]);
    form->Pick(field);
    told.push_back("end pick " + Name(field));
  }
  void ShowTrimSize() override {
    told.push_back("trim " + std::to_string(form->TrimSize().width) + "x" + std::to_string(form->TrimSize().height));
  }

 private:
  static std::string Name(Field field) { return std::string(InfoOf(field).name); }
};

TEST(OrderFormView, LoadPicksInTheWindowsOrderWithTheFormatsPickNested) {
  RecordingView view;
  OrderForm form(&view);
  view.form = &form;
  form.Load();
  EXPECT_THAT(view.told,
              ElementsAre("items rollWidth", "pick rollWidth 2", "end pick rollWidth",  // no format yet: no trim
                          "items paperKind", "pick paperKind 0", "text pricePerKg=26,70", "items density",
                          "pick density 0", "end pick density", "end pick paperKind",  //
                          "items pages", "pick pages 0", "end pick pages",             // no format yet
                          "items format", "pick format 0", "items pages", "pick pages 0", "text rolls=1",
                          "text pageCoefficient=1", "end pick pages", "trim 269x400", "end pick format",
                          "text runFrom=10000", "text runTo=20000", "text runStep=1000", "text pricePerKg=26,7",
                          "text rolls=1", "text pageCoefficient=1"));
}

}  // namespace
}  // namespace order
