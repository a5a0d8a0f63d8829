/*
 * Joins the form's fields with the window's holders of them in one table, built at the first call
 * and shared by later ones. Lookups by field index that table; lookups by control name scan the
 * holders, and go on from the field found to the form's own texts.
 */
#include "ui/OrderFields.h"

#include <array>
#include <cstddef>

#include "ui/WindowLayout.h"

namespace ui {
namespace {

using report::Field;

std::string_view HolderOf(Field field) {
  for (const FieldHolder& holder : FieldHolders()) {
    if (holder.field == field) return holder.control;
  }
  return {};
}

// The form's fields joined with their controls.
const std::array<OrderFieldControl, order::kFieldCount>& Fields() {
  static const auto fields = [] {
    std::array<OrderFieldControl, order::kFieldCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
      const order::FieldInfo& info = order::kFields[i];
      // The focus is given as a field too, so its control is looked up likewise; a field without a
      // holder gets an empty name.
      all[i] = {info.field, info.text, HolderOf(info.field), HolderOf(info.focus), info.whatToType};
    }
    return all;
  }();
  return fields;
}

}  // namespace

std::span<const OrderFieldControl> OrderFieldControls() { return Fields(); }

// The index is not checked: IndexOf must give the field's position in order::kFields, whose order
// the table follows.
const OrderFieldControl& ControlOfField(Field field) { return Fields()[order::IndexOf(field)]; }

std::optional<Field> FieldOfControl(std::string_view control) {
  for (const FieldHolder& holder : FieldHolders()) {
    if (holder.control == control) return holder.field;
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
