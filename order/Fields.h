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
#include "order/FixedText.h"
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

// The press's roll widths as the list shows them: "700", "800", "840".
inline constexpr auto kRollWidthDigits = [] {
  std::array<FixedText<kDigitsCapacity>, cost::kRollWidths.size()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = DigitsOf(cost::kRollWidths[i]);
  return all;
}();
inline constexpr auto kRollWidthTexts = [] {
  std::array<std::string_view, cost::kRollWidths.size()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = kRollWidthDigits[i].View();
  return all;
}();

// "выберите ширину роля в списке: 700, 800 или 840." and "выберите изделие
// в списке: А3 или А2.", from the lists they name.
inline constexpr std::string_view kRollWidthLead = "выберите ширину роля в списке: ";
inline constexpr auto kRollWidthHint =
    ListSentence<ListSentenceSize(kRollWidthLead, kRollWidthTexts)>(kRollWidthLead, kRollWidthTexts);
inline constexpr std::string_view kFormatLead = "выберите изделие в списке: ";
inline constexpr auto kFormatHint = ListSentence<ListSentenceSize(kFormatLead, cost::kFormats)>(kFormatLead, cost::kFormats);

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
              detail::kFormatHint.View(), Field::Format},
    FieldInfo{Field::Pages, "pages", &report::OrderTexts::pagesText, Entry::Listed, "К-во полос:", {}, {},
              "выберите количество полос в списке.", Field::Pages},
    FieldInfo{Field::Rolls, "rolls", &report::OrderTexts::rollsText, Entry::Derived, "К-во ролей:", {}, {},
              detail::kPickPagesHint, Field::Pages},
    FieldInfo{Field::PageCoefficient, "pageCoefficient", &report::OrderTexts::pageCoefficientText, Entry::Derived,
              "Коэф. полос-ти:", {}, {}, detail::kPickPagesHint, Field::Pages},
    FieldInfo{Field::RollWidth, "rollWidth", &report::OrderTexts::rollWidthText, Entry::Listed, "Формат:", {}, "мм",
              detail::kRollWidthHint.View(), Field::RollWidth},
    FieldInfo{Field::PaperKind, "paperKind", &report::OrderTexts::paperKindText, Entry::Listed, "Произ-во:", {}, {},
              "выберите вид бумаги в списке.", Field::PaperKind},
    FieldInfo{Field::Density, "density", &report::OrderTexts::densityText, Entry::Listed, "Плотность:", {}, "г/кв.м",
              "введите плотность бумаги в г/кв. м, например 45,5.", Field::Density},
    FieldInfo{Field::PricePerKg, "pricePerKg", &report::OrderTexts::pricePerKgText, Entry::Typed, "Цена за кг:", {},
              "руб.", "введите цену за килограмм в рублях, например 26,7.", Field::PricePerKg},
};

inline constexpr std::size_t kFieldCount = kFields.size();

// Every field in the order a form lays it out and the keyboard visits the
// ones a user fills: the window's Tab order, the derived fields beside the
// page list that fills them.
inline constexpr std::array kLayoutOrder = {
    Field::RunFrom,   Field::RunTo,   Field::RunStep,   Field::Format,    Field::Pages,      Field::Rolls,
    Field::PageCoefficient, Field::PaperKind, Field::Density, Field::RollWidth, Field::PricePerKg,
};
static_assert(kLayoutOrder.size() == kFieldCount, "a field missing from the layout order");

namespace detail {

// Each field's place in kFields, by the field's value. The last field of
// OrderField is PricePerKg; every field has exactly one entry, or this does
// not compile.
inline constexpr auto kFieldIndexes = [] {
  static_assert(static_cast<std::size_t>(Field::PricePerKg) + 1 == kFieldCount, "a field without an entry");
  std::array<std::size_t, kFieldCount> indexes{};
  for (std::size_t i = 0; i < kFieldCount; ++i) indexes[static_cast<std::size_t>(kFields[i].field)] = i;
  return indexes;
}();

constexpr bool EveryFieldOnce() {
  for (std::size_t value = 0; value < kFieldCount; ++value) {
    if (static_cast<std::size_t>(kFields[kFieldIndexes[value]].field) != value) return false;
  }
  return true;
}
static_assert(EveryFieldOnce(), "a field with two entries in kFields");

}  // namespace detail

// Its place in kFields, for arrays kept per field.
constexpr std::size_t IndexOf(Field field) { return detail::kFieldIndexes[static_cast<std::size_t>(field)]; }

// The field's entry of kFields.
constexpr const FieldInfo& InfoOf(Field field) { return kFields[IndexOf(field)]; }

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
