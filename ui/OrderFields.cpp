#include "ui/OrderFields.h"

#include <array>
#include <cstddef>

namespace ui {
namespace {

using report::Field;

// The control of each field, in the order of the form's fields.
struct Holder {
  Field field;
  std::string_view control;
};

constexpr std::array<Holder, order::kFieldCount> kHolders = {{
    {Field::RunFrom, "Text1"},   {Field::RunTo, "Text2"},     {Field::RunStep, "Text3"},
    {Field::Format, "Combo5"},   {Field::Pages, "Combo4"},    {Field::Rolls, "Text5"},
    {Field::PageCoefficient, "Text6"}, {Field::RollWidth, "Combo1"}, {Field::PaperKind, "Combo2"},
    {Field::Density, "Combo3"},  {Field::PricePerKg, "Text4"},
}};

constexpr std::string_view HolderOf(Field field) {
  for (const Holder& holder : kHolders) {
    if (holder.field == field) return holder.control;
  }
  return {};
}

// The form's fields joined with their controls.
constexpr auto kFields = [] {
  std::array<OrderFieldControl, order::kFieldCount> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const order::FieldInfo& info = order::kFields[i];
    fields[i] = {info.field, info.text, HolderOf(info.field), HolderOf(info.focus), info.whatToType};
  }
  return fields;
}();

static_assert([] {
  for (std::size_t i = 0; i < kHolders.size(); ++i) {
    if (kHolders[i].field != order::kFields[i].field) return false;
  }
  return true;
}(), "one control for each field, in the form's order");

}  // namespace

std::span<const OrderFieldControl> OrderFieldControls() { return kFields; }

const OrderFieldControl& ControlOfField(Field field) { return kFields[order::IndexOf(field)]; }

std::optional<Field> FieldOfControl(std::string_view control) {
  for (const OrderFieldControl& entry : kFields) {
    if (entry.control == control) return entry.field;
  }
  return std::nullopt;
}

std::string_view FieldCaption(Field field) { return order::Caption(field); }

std::string_view QuotedFieldName(Field field) { return order::QuotedName(field); }

std::string_view SpokenName(std::string_view control) {
  const auto field = FieldOfControl(control);
  return field ? order::QuotedName(*field) : std::string_view();
}

std::string_view SpokenUnit(std::string_view control) {
  const auto field = FieldOfControl(control);
  return field ? order::Unit(*field) : std::string_view();
}

}  // namespace ui
