#pragma once
// Which control of the window holds each field of the order: where the
// Calculate command reads its text, which control a refusal of it sends the
// focus to and what the user is told to type. The label that names it is the
// caption beside its control (ControlCaptions.h).

#include <span>
#include <string>
#include <string_view>

#include "report/CheckedOrder.h"

namespace ui {

struct OrderFieldControl {
  report::Field field;
  std::string report::OrderTexts::*text;  // where the command reads it
  std::string_view control;               // the box or list that holds it
  std::string_view focus;                 // the control a refusal focuses
  std::string_view quoted;                // the name a message quotes, when not the label's caption
  std::string_view whatToType;            // an instruction, in Russian
  std::string_view unit;                  // what a screen reader says after it, when no label beside it shows it
};

// Every field of the order, in the window's reading order.
std::span<const OrderFieldControl> OrderFieldControls();

const OrderFieldControl& ControlOfField(report::Field field);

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
