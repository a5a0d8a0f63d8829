/*
 * Answers, from one constant table, which control holds each field of the order, which one takes
 * the focus, and what the field and its unit are called. Lookups by field go through
 * ControlOfField and lookups by control name through FieldIn; a name or unit the table leaves
 * empty is then taken from the label beside the control. Nothing here changes at run time, and the
 * roll width hint is itself built at compile time.
 */
#include "ui/OrderFields.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "cost/Imposition.h"
#include "ui/ControlCaptions.h"

namespace ui {
namespace {

using report::Field;
using T = report::OrderTexts;

// Writes "выберите ширину роля в списке: 700, 800 или 840." from the press's
// roll widths into `out` when it is given; returns its length either way.
constexpr std::size_t WriteRollWidthHint(char* out) {
  std::size_t size = 0;
  // With no buffer it still counts, so the measuring and the writing pass take the same steps and
  // cannot disagree on the length. It counts bytes, not letters.
  const auto put = [&](std::string_view text) {
    for (char c : text) {
      if (out != nullptr) out[size] = c;
      ++size;
    }
  };
  put("выберите ширину роля в списке: ");
  for (std::size_t line = 0; line < cost::kRollWidths.size(); ++line) {
    // With three widths, index 1 gets the comma and index 2, the last, gets the word: 700, 800 или
    // 840. A single width gets neither.
    if (line > 0) put(line + 1 == cost::kRollWidths.size() ? " или " : ", ");
    std::array<char, 10> digits{};  // a positive 32-bit width, from the last digit
    std::size_t count = 0;
    // For 840 this stores 0, 4, 8, and the loop below puts them out from the end. A width of zero
    // would leave no digits at all.
    for (std::int32_t rest = cost::kRollWidths[line]; rest > 0; rest /= 10) digits[count++] = char('0' + rest % 10);
    while (count > 0) put(std::string_view(&digits[--count], 1));
  }
  put(".");
  return size;
}

// The first call only measures, to size the array, and the second fills it. The array is a
// constant of its own because the view below points into it; it has no closing zero, so the view
// must carry the length.
constexpr auto kRollWidthHintChars = [] {
  std::array<char, WriteRollWidthHint(nullptr)> chars{};
  WriteRollWidthHint(chars.data());
  return chars;
}();
constexpr std::string_view kRollWidthHint(kRollWidthHintChars.data(), kRollWidthHintChars.size());

// The derived boxes cannot take the focus; the page list fills them. The run
// boxes share the one unit «экз.», which the window shows after «до» only.
constexpr std::array kFields = {
    OrderFieldControl{Field::RunFrom, &T::runFromText, "Text1", "Text1", {},
                      "введите целое число копий, например 10000.", "экз."},
    OrderFieldControl{Field::RunTo, &T::runToText, "Text2", "Text2", "Тираж до",
                      "введите целое число копий, например 20000.", {}},
    OrderFieldControl{Field::RunStep, &T::stepText, "Text3", "Text3", {},
                      "введите целое число копий, например 1000.", "экз."},
    OrderFieldControl{Field::Format, &T::formatText, "Combo5", "Combo5", {},
                      "выберите изделие в списке: А3 или А2.", {}},
    OrderFieldControl{Field::Pages, &T::pagesText, "Combo4", "Combo4", {},
                      "выберите количество полос в списке.", {}},
    OrderFieldControl{Field::Rolls, &T::rollsText, "Text5", "Combo4", {},
                      "выберите количество полос в списке «К-во полос», и поле заполнится само.", {}},
    OrderFieldControl{Field::PageCoefficient, &T::pageCoefficientText, "Text6", "Combo4", {},
                      "выберите количество полос в списке «К-во полос», и поле заполнится само.", {}},
    OrderFieldControl{Field::RollWidth, &T::rollWidthText, "Combo1", "Combo1", {},
                      kRollWidthHint, {}},
    OrderFieldControl{Field::PaperKind, &T::paperKindText, "Combo2", "Combo2", {},
                      "выберите вид бумаги в списке.", {}},
    OrderFieldControl{Field::Density, &T::densityText, "Combo3", "Combo3", {},
                      "введите плотность бумаги в г/кв. м, например 45,5.", {}},
    OrderFieldControl{Field::PricePerKg, &T::pricePerKgText, "Text4", "Text4", {},
                      "введите цену за килограмм в рублях, например 26,7.", {}},
};

}  // namespace

std::span<const OrderFieldControl> OrderFieldControls() { return kFields; }

const OrderFieldControl& ControlOfField(Field field) {
  for (const OrderFieldControl& entry : kFields) {
    if (entry.field == field) return entry;
  }
  // A field without a row above would pass for RunFrom here, so a new field needs its row first.
  return kFields.front();  // every field has its entry
}

std::string_view FieldCaption(Field field) {
  const ControlEntry* label = CaptionLabelOf(ControlOfField(field).control);
  return label != nullptr ? std::string_view(label->caption) : std::string_view();
}

std::string_view QuotedFieldName(Field field) {
  const OrderFieldControl& entry = ControlOfField(field);
  return entry.quoted.empty() ? CaptionAsName(FieldCaption(field)) : entry.quoted;
}

namespace {

// Matches the control that holds the field, not the one focused: Combo4 gives Pages, though Rolls
// and PageCoefficient name it as their focus.
const OrderFieldControl* FieldIn(std::string_view control) {
  for (const OrderFieldControl& entry : kFields) {
    if (entry.control == control) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string_view SpokenName(std::string_view control) {
  const OrderFieldControl* entry = FieldIn(control);
  return entry != nullptr ? QuotedFieldName(entry->field) : std::string_view();
}

std::string_view SpokenUnit(std::string_view control) {
  const OrderFieldControl* entry = FieldIn(control);
  if (entry == nullptr) return {};
  // The table's own unit goes first: Text1 gets «экз.» here, since the label after it is «до»,
  // which is no unit.
  if (!entry->unit.empty()) return entry->unit;
  const ControlEntry* label = UnitLabelOf(control);
  return label != nullptr ? std::string_view(label->caption) : std::string_view();
}

}  // namespace ui
