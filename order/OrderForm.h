#pragma once
// The calculator's order form without a toolkit: the text of every field,
// the items of the lists, the trim size shown, and what each event of the
// form changes. A front end shows it and hands it its events; the order it
// holds is what the commands read.
//
// A list's pick is raised when its selected item changes: by the user's
// pick, and equally, at once and nested, when the form itself selects an
// item. The form asks its view to select (FormView::PickItem), so that a
// front end whose lists raise their own picks keeps them in its own order;
// the view answers by setting the list's text and calling Pick. Typing into
// a list picks nothing.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cost/Imposition.h"
#include "order/Fields.h"
#include "order/FixedText.h"
#include "report/CheckedOrder.h"

namespace order {

// What a front end shows of the form; told of every change the form makes.
class FormView {
 public:
  virtual ~FormView() = default;
  // The form wrote the field's text (also when it stayed the same).
  virtual void ShowText(Field field) = 0;
  // A list's items were replaced; its text is left to the next pick.
  virtual void ShowItems(Field field) = 0;
  // Select the list's item as code does: the list's text becomes the item's
  // and its pick runs (OrderForm::SetText, then OrderForm::Pick for a list
  // that has a pick) before this returns.
  virtual void PickItem(Field field, std::size_t index) = 0;
  // The trim size changed.
  virtual void ShowTrimSize() = 0;
};

// What a form calls the trim size it shows: "Обрезной формат: 269 × 400 мм".
inline constexpr std::string_view kTrimSizeCaption = "Обрезной формат";

// The roll width and the format start-up picks. The trim size a form shows
// before any pick is theirs, so that start-up leaves it as it is.
inline constexpr std::int32_t kStartRollWidth = 840;
inline constexpr std::string_view kStartFormat = cost::kFormatA3;
inline constexpr cost::TrimSize kStartTrimSize = cost::LookupTrimSize(kStartRollWidth, kStartFormat).value();

class OrderForm {
 public:
  // With no view, the form selects items itself and nothing is shown.
  explicit OrderForm(FormView* view = nullptr) : view_(view) {}

  // The start-up: the lists filled and their start items picked, in the
  // order the window always took (roll width, paper kind, pages, format),
  // then the boxes' start values.
  void Load();

  // Text typed or written into a field; raises nothing.
  void SetText(Field field, std::string_view text);
  // A list's pick: the list's own text decides (roll width, paper kind,
  // format and pages have one; the density has none).
  void Pick(Field field);
  // The focus left the price box: its first "." becomes ",".
  void LeavePrice();
  // The trim size from the roll width and the format; unchanged where either
  // names none.
  void UpdateTrimSize();

  const std::string& Text(Field field) const { return order_.*InfoOf(field).text; }
  // A list's items, in list order; empty for a box.
  std::span<const std::string> Items(Field field) const { return items_[IndexOf(field)]; }
  cost::TrimSize TrimSize() const { return trim_; }
  // The order as it stands: what the commands read.
  const report::OrderTexts& Order() const { return order_; }

 private:
  void Write(Field field, std::string_view text);
  void Fill(Field field, std::span<const std::string_view> items);
  void Select(Field field, std::size_t index);
  void PickPaperKind();
  void PickFormat();
  void PickPages();

  FormView* view_;
  report::OrderTexts order_;
  std::vector<std::string> items_[kFieldCount];
  cost::TrimSize trim_ = kStartTrimSize;
};

// A decimal text without the zeros at the end of its fraction, and without
// its comma when nothing is left after it: the start price as the box shows
// it ("26,7" for the paper's "26,70", "27" for "27,00").
std::string_view WithoutTrailingZeros(std::string_view text);

// The lists' items before any pick.
std::span<const std::string_view> RollWidthTexts();
std::span<const std::string_view> FormatTexts();
std::span<const std::string_view> PaperKindTexts();

}  // namespace order
