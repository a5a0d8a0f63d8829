#pragma once
// Which control of the window holds each field of the order form: the box or
// list that shows its text and the control a refusal of it sends the focus
// to. What the field is called, its unit and what to type into it are the
// form's (order/Fields.h).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "order/Fields.h"
#include "report/CheckedOrder.h"

namespace ui {

struct OrderFieldControl {
  report::Field field;
  std::string report::OrderTexts::*text;  // where the order keeps it
  std::string_view control;               // the box or list that holds it
  std::string_view focus;                 // the control a refusal focuses
  std::string_view whatToType;            // an instruction, in Russian
};

// Every field of the order, in the window's reading order.
std::span<const OrderFieldControl> OrderFieldControls();

const OrderFieldControl& ControlOfField(report::Field field);
// The field a box or list holds; none for the other controls.
std::optional<report::Field> FieldOfControl(std::string_view control);

// The caption of the field's label as the window shows it, e.g. "Цена за кг:".
std::string_view FieldCaption(report::Field field);
// The field's name as a message quotes it: the caption without its colon, or
// "Тираж до" for the run-to box, whose label "до" names it only in its row.
std::string_view QuotedFieldName(report::Field field);

// What assistive technology calls a box or list and says after it: the name
// a message quotes and the field's unit ("экз.", "мм", or empty). Empty for a
// control that holds no field.
std::string_view SpokenName(std::string_view control);
std::string_view SpokenUnit(std::string_view control);

}  // namespace ui
