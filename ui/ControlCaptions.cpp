/*
 * Matches boxes and lists to labels by comparing rectangles in the layout table. Both lookups scan
 * the whole table from a named input and return nullptr without a match. The unit search reruns
 * the caption search over the inputs, rejecting a label that captions one.
 */
#include "ui/ControlCaptions.h"

namespace ui {
namespace {

bool IsInput(const ControlEntry& entry) { return entry.kind == Kind::TextBox || entry.kind == Kind::List; }

// The label and the control share a row when their heights overlap.
bool OnTheSameRow(const ControlEntry& a, const ControlEntry& b) {
  // Strict comparisons: a label ending at 10 and a box starting at 10 share no row.
  return a.top < b.top + b.height && b.top < a.top + a.height;
}

const ControlEntry* InputNamed(std::string_view name) {
  const ControlEntry* entry = FindControl(name);
  return entry != nullptr && IsInput(*entry) ? entry : nullptr;
}

}  // namespace

const ControlEntry* CaptionLabelOf(std::string_view control) {
  const ControlEntry* input = InputNamed(control);
  if (input == nullptr) return nullptr;
  const ControlEntry* nearest = nullptr;
  for (const ControlEntry& label : WindowControls()) {
    if (label.kind != Kind::Label || label.caption.empty() || !OnTheSameRow(label, *input)) continue;
    // A label may overlap the input's left half: with left 100 and width 40, up to 120.
    if (label.left + label.width > input->left + input->width / 2) continue;  // not left of it
    if (nearest == nullptr || label.left > nearest->left) nearest = &label;
  }
  return nearest;
}

const ControlEntry* UnitLabelOf(std::string_view control) {
  const ControlEntry* input = InputNamed(control);
  if (input == nullptr) return nullptr;
  const int right = input->left + input->width;
  const ControlEntry* next = nullptr;
  for (const ControlEntry& other : WindowControls()) {
    if (other.kind == Kind::Line || &other == input || !OnTheSameRow(other, *input) || other.left < right) continue;
    if (next == nullptr || other.left < next->left) next = &other;
  }
  // Checked after the scan, so a nearer button or box hides a label farther right.
  if (next == nullptr || next->kind != Kind::Label || next->caption.empty()) return nullptr;
  for (const ControlEntry& other : WindowControls()) {
    if (IsInput(other) && CaptionLabelOf(other.name) == next) return nullptr;
  }
  return next;
}

std::string_view CaptionAsName(std::string_view caption) {
  if (caption.ends_with(':')) caption.remove_suffix(1);
  return caption;
}

}  // namespace ui
