#pragma once
// The fields of the order form, described once: what each holds, the caption
// a form shows beside it, its unit, what to type into it and where the order
// keeps its text. Every front end names, labels and explains its inputs from
// this table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cost/Imposition.h"
#include "report/CheckedOrder.h"

namespace order {

using Field = report::Field;

// How a field is filled.
enum class Entry : std::uint8_t {
  Typed,    // a box the user types into
  Listed,   // a list to pick from or type into
  Derived,  // filled by the form from other fields; never typed
};

struct FieldInfo {
  Field field;
  std::string_view name;     // what the field is, for identifiers: "runFrom"
  std::string report::OrderTexts::*text;  // where the order keeps its text
  Entry entry;
  std::string_view caption;  // the label beside it: "Тираж от", "Шаг расчета:"
  std::string_view quoted;   // how messages name it, when not its caption without the colon
  std::string_view unit;     // what follows the value: "экз.", "мм"; empty where none
  std::string_view whatToType;  // the instruction of a refusal, in Russian
  Field focus;               // the field a refusal sends the user to
};

namespace detail {

// "выберите ширину роля в списке: 700, 800 или 840." from the press's roll
// widths, written into `out` when given; returns its length either way.
constexpr std::size_t WriteRollWidthHint(char* out) {
  std::size_t size = 0;
  const auto put = [&](std::string_view text) {
    for (char c : text) {
      if (out != nullptr) out[size] = c;
      ++size;
    }
  };
  put("выберите ширину роля в списке: ");
  for (std::size_t line = 0; line < cost::kRollWidths.size(); ++line) {
    if (line > 0) put(line + 1 == cost::kRollWidths.size() ? " или " : ", ");
    std::array<char, 10> digits{};  // a positive 32-bit width, from the last digit
    std::size_t count = 0;
    for (std::int32_t rest = cost::kRollWidths[line]; rest > 0; rest /= 10) digits[count++] = char('0' + rest % 10);
    while (count > 0) put(std::string_view(&digits[--count], 1));
  }
  put(".");
  return size;
}

inline constexpr auto kRollWidthHintChars = [] {
  std::array<char, WriteRollWidthHint(nullptr)> chars{};
  WriteRollWidthHint(chars.data());
  return chars;
}();

inline constexpr std::string_view kPickPagesHint =
    "выберите количество полос в списке «К-во полос», и поле заполнится само.";

}  // namespace detail

// Every field, in the form's reading order. The run boxes share the one unit
// «экз.»; the derived fields send the user to the page list that fills them.
inline constexpr std::array kFields = {
    FieldInfo{Field::RunFrom, "runFrom", &report::OrderTexts::runFromText, Entry::Typed, "Тираж от", {}, "экз.",
              "введите целое число копий, например 10000.", Field::RunFrom},
    FieldInfo{Field::RunTo, "runTo", &report::OrderTexts::runToText, Entry::Typed, "до", "Тираж до", "экз.",
              "введите целое число копий, например 20000.", Field::RunTo},
    FieldInfo{Field::RunStep, "runStep", &report::OrderTexts::stepText, Entry::Typed, "Шаг расчета:", {}, "экз.",
              "введите целое число копий, например 1000.", Field::RunStep},
    FieldInfo{Field::Format, "format", &report::OrderTexts::formatText, Entry::Listed, "Изделие:", {}, {},
              "выберите изделие в списке: А3 или А2.", Field::Format},
    FieldInfo{Field::Pages, "pages", &report::OrderTexts::pagesText, Entry::Listed, "К-во полос:", {}, {},
              "выберите количество полос в списке.", Field::Pages},
    FieldInfo{Field::Rolls, "rolls", &report::OrderTexts::rollsText, Entry::Derived, "К-во ролей:", {}, {},
              detail::kPickPagesHint, Field::Pages},
    FieldInfo{Field::PageCoefficient, "pageCoefficient", &report::OrderTexts::pageCoefficientText, Entry::Derived,
              "Коэф. полос-ти:", {}, {}, detail::kPickPagesHint, Field::Pages},
    FieldInfo{Field::RollWidth, "rollWidth", &report::OrderTexts::rollWidthText, Entry::Listed, "Формат:", {}, "мм",
              std::string_view(detail::kRollWidthHintChars.data(), detail::kRollWidthHintChars.size()),
              Field::RollWidth},
    FieldInfo{Field::PaperKind, "paperKind", &report::OrderTexts::paperKindText, Entry::Listed, "Произ-во:", {}, {},
              "выберите вид бумаги в списке.", Field::PaperKind},
    FieldInfo{Field::Density, "density", &report::OrderTexts::densityText, Entry::Listed, "Плотность:", {}, "г/кв.м",
              "введите плотность бумаги в г/кв. м, например 45,5.", Field::Density},
    FieldInfo{Field::PricePerKg, "pricePerKg", &report::OrderTexts::pricePerKgText, Entry::Typed, "Цена за кг:", {},
              "руб.", "введите цену за килограмм в рублях, например 26,7.", Field::PricePerKg},
};

inline constexpr std::size_t kFieldCount = kFields.size();

// The field's entry of kFields; every field has one.
constexpr const FieldInfo& InfoOf(Field field) {
  for (const FieldInfo& info : kFields) {
    if (info.field == field) return info;
  }
  return kFields.front();
}

// Its place in kFields, for arrays kept per field.
constexpr std::size_t IndexOf(Field field) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].field == field) return i;
  }
  return 0;
}

constexpr std::string_view Caption(Field field) { return InfoOf(field).caption; }
constexpr std::string_view Unit(Field field) { return InfoOf(field).unit; }

// The field's name in messages: "Тираж до", or the caption without its colon
// ("Шаг расчета").
constexpr std::string_view QuotedName(Field field) {
  const FieldInfo& info = InfoOf(field);
  if (!info.quoted.empty()) return info.quoted;
  std::string_view caption = info.caption;
  if (caption.ends_with(':')) caption.remove_suffix(1);
  return caption;
}

}  // namespace order
