#include "order/OrderForm.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cost/NumberText.h"
#include "cost/PaperKinds.h"

namespace order {
namespace {

// The lists as start-up fills them and the item it picks in each, in the
// order it takes them: the format last, so that its pick fills the pages and
// the derived boxes.
struct StartPick {
  Field field;
  std::string_view item;
};

constexpr auto kStartRollWidthText = DigitsOf(kStartRollWidth);
constexpr std::array kStartPicks = {
    StartPick{Field::RollWidth, kStartRollWidthText.View()},
    StartPick{Field::PaperKind, "Газетная"},
    StartPick{Field::Pages, "8"},
    StartPick{Field::Format, kStartFormat},
};

// The boxes' start values, in the order they are written after «Тираж от»
// and «Тираж до», which is twice «Тираж от». The price is the start paper's,
// written without the zeros its pick writes ("26,7" for "26,70").
struct StartText {
  Field field;
  std::string_view text;
};

constexpr std::int32_t kStartRunFrom = 10000;
constexpr auto kStartRunFromText = DigitsOf(kStartRunFrom);
constexpr auto kStartRunToText = DigitsOf(2 * std::int64_t{kStartRunFrom});
constexpr std::array kStartTexts = {
    StartText{Field::RunStep, "1000"},
    StartText{Field::PricePerKg, {}},
    StartText{Field::Rolls, "1"},
    StartText{Field::PageCoefficient, "1"},
};

std::string_view StartItem(Field field) {
  for (const StartPick& pick : kStartPicks) {
    if (pick.field == field) return pick.item;
  }
  return {};
}

std::string_view StartValue(const StartText& start) {
  if (start.field != Field::PricePerKg) return start.text;
  return WithoutTrailingZeros(cost::PaperKindOf(StartItem(Field::PaperKind)).priceText);
}

// The items start-up fills a list with.
std::span<const std::string_view> StartItems(Field field) {
  switch (field) {
    case Field::RollWidth: return RollWidthTexts();
    case Field::PaperKind: return PaperKindTexts();
    case Field::Pages: return cost::PageCountLists(kStartFormat);
    case Field::Format: return FormatTexts();
    default: return {};
  }
}

// A roll width text as the trim sizes are keyed: a whole number of mm.
std::optional<std::int32_t> WholeWidth(std::string_view text) {
  const auto width = cost::ReadReal(text);
  if (!width) return std::nullopt;
  const double value = *width;
  if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) ||
      value != std::floor(value))
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string_view WithoutTrailingZeros(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return text;
  while (text.ends_with('0')) text.remove_suffix(1);
  if (text.ends_with(',')) text.remove_suffix(1);
  return text;
}

std::span<const std::string_view> RollWidthTexts() { return detail::kRollWidthTexts; }

std::span<const std::string_view> FormatTexts() { return cost::kFormats; }

// Made once from the paper kinds' table.
std::span<const std::string_view> PaperKindTexts() {
  static const auto names = [] {
    std::vector<std::string_view> all;
    for (const cost::PaperKind& kind : cost::PaperKinds()) all.push_back(kind.name);
    return all;
  }();
  return names;
}

void OrderForm::Load() {
  for (const StartPick& pick : kStartPicks) {
    const auto items = StartItems(pick.field);
    Fill(pick.field, items);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == pick.item) Select(pick.field, i);
    }
  }
  Write(Field::RunFrom, kStartRunFromText.View());
  Write(Field::RunTo, kStartRunToText.View());
  for (const StartText& start : kStartTexts) Write(start.field, StartValue(start));
}

void OrderForm::SetText(Field field, std::string_view text) { order_.*InfoOf(field).text = text; }

void OrderForm::Pick(Field field) {
  switch (field) {
    case Field::RollWidth: UpdateTrimSize(); break;
    case Field::PaperKind: PickPaperKind(); break;
    case Field::Format: PickFormat(); break;
    case Field::Pages: PickPages(); break;
    default: break;
  }
}

void OrderForm::LeavePrice() { Write(Field::PricePerKg, cost::ToDecimalComma(Text(Field::PricePerKg))); }

void OrderForm::UpdateTrimSize() {
  const auto width = WholeWidth(Text(Field::RollWidth));
  if (!width) return;
  const auto size = cost::LookupTrimSize(*width, Text(Field::Format));
  if (!size) return;
  trim_ = *size;
  if (view_ != nullptr) view_->ShowTrimSize();
}

void OrderForm::Write(Field field, std::string_view text) {
  SetText(field, text);
  if (view_ != nullptr) view_->ShowText(field);
}

void OrderForm::Fill(Field field, std::span<const std::string_view> items) {
  std::vector<std::string>& list = items_[IndexOf(field)];
  list.assign(items.begin(), items.end());
  if (view_ != nullptr) view_->ShowItems(field);
}

void OrderForm::Select(Field field, std::size_t index) {
  if (view_ != nullptr) {
    view_->PickItem(field, index);
    return;
  }
  SetText(field, Items(field)[index]);
  Pick(field);
}

// Any paper kind but newsprint is priced and weighed as offset.
void OrderForm::PickPaperKind() {
  const cost::PaperKind& kind = cost::PaperKindOf(Text(Field::PaperKind));
  Write(Field::PricePerKg, kind.priceText);
  Fill(Field::Density, kind.densities);
  Select(Field::Density, kind.startDensity);
}

// A format the lists do not name changes nothing. The trim size follows the
// format now chosen, so that a page set up from it is the right one.
void OrderForm::PickFormat() {
  const std::string format = Text(Field::Format);
  if (!cost::FindFormat(format)) return;
  Fill(Field::Pages, cost::PageCountLists(format));
  Select(Field::Pages, 0);
  UpdateTrimSize();
}

// Rolls and page coefficient of the format and page count; a page count
// without a line leaves them.
void OrderForm::PickPages() {
  const auto imposition = cost::LookupImposition(Text(Field::Format), Text(Field::Pages));
  if (!imposition) return;
  Write(Field::Rolls, imposition->rolls);
  Write(Field::PageCoefficient, imposition->pageCoefficient);
}

}  // namespace order
