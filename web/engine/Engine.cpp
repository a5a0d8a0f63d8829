// The engine's C interface for the page (web/site/engine.js). Texts cross in
// both directions as UTF-8 bytes with their lengths, never joined by a
// separator: the page writes a text into the input room (engine_input) and
// names its length; every text the engine returns is in the output room
// (engine_output, engine_output_length) until the next call. The module keeps
// one order: its texts, the checked reading of them and its sheet.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cost/Imposition.h"
#include "cost/PriceList.h"
#include "report/CheckedOrder.h"
#include "report/SheetProducer.h"
#include "web/engine/PageChunks.h"

#define ENGINE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// What the page gives the engine while it writes a sheet.
extern "C" {
// Takes `size` bytes of the sheet; 0 stops it.
__attribute__((import_module("page"), import_name("sheet_chunk"))) std::int32_t page_sheet_chunk(const char* bytes,
                                                                                               std::size_t size);
// Hears how far the sheet has come; 0 cancels it.
__attribute__((import_module("page"), import_name("sheet_progress"))) std::int32_t page_sheet_progress(
    double rowsDone, double rowsTotal);
}

namespace web {
namespace {

// The texts of the order, numbered as the page numbers them.
constexpr std::string report::OrderTexts::*kTexts[] = {
    &report::OrderTexts::runFromText,   &report::OrderTexts::runToText,       &report::OrderTexts::stepText,
    &report::OrderTexts::formatText,    &report::OrderTexts::pagesText,       &report::OrderTexts::rollsText,
    &report::OrderTexts::pageCoefficientText, &report::OrderTexts::rollWidthText,
    &report::OrderTexts::paperKindText, &report::OrderTexts::densityText,    &report::OrderTexts::pricePerKgText,
};
constexpr std::int32_t kTextCount = sizeof kTexts / sizeof kTexts[0];

// A chunk of the sheet as the page gets it.
constexpr std::size_t kChunkBytes = 1024 * 1024;

struct State {
  std::string input;
  std::string output;
  report::OrderTexts texts;
  std::optional<report::CheckedOrder> checked;
  std::optional<report::CalcError> refusal;
  // The price list's one entry, as the desktop program keeps it.
  cost::PriceListEntry entry;
};

State& Engine() {
  static State state;
  return state;
}

bool HandChunk(const char* bytes, std::size_t size) { return page_sheet_chunk(bytes, size) != 0; }

}  // namespace
}  // namespace web

using web::Engine;

// Room for `bytes` bytes of input.
ENGINE_EXPORT(engine_input) char* engine_input(std::uint32_t bytes) {
  Engine().input.resize(bytes);
  return Engine().input.data();
}

ENGINE_EXPORT(engine_output) const char* engine_output() { return Engine().output.data(); }
ENGINE_EXPORT(engine_output_length) std::uint32_t engine_output_length() {
  return static_cast<std::uint32_t>(Engine().output.size());
}

// The order's text number `text` is the first `length` bytes of the input;
// 0 for a number or length out of range. The order must be checked again.
ENGINE_EXPORT(engine_set_text) std::int32_t engine_set_text(std::int32_t text, std::uint32_t length) {
  if (text < 0 || text >= web::kTextCount || length > Engine().input.size()) return 0;
  Engine().texts.*web::kTexts[text] = Engine().input.substr(0, length);
  Engine().checked.reset();
  Engine().refusal.reset();
  return 1;
}

// Checks the order: 1 when it passes, 0 when it is refused.
ENGINE_EXPORT(engine_check) std::int32_t engine_check() {
  auto checked = report::CheckOrder(Engine().texts);
  if (!checked) {
    Engine().refusal = checked.error();
    Engine().checked.reset();
    return 0;
  }
  Engine().checked = std::move(*checked);
  Engine().refusal.reset();
  return 1;
}

// The refused field's number as cost::OrderField numbers it, -1 for none.
ENGINE_EXPORT(engine_refusal_field) std::int32_t engine_refusal_field() {
  const auto& refusal = Engine().refusal;
  return refusal && refusal->field ? static_cast<std::int32_t>(*refusal->field) : -1;
}
// The refusal's problem as report::Problem numbers it, -1 for none; its
// detail goes to the output.
ENGINE_EXPORT(engine_refusal_problem) std::int32_t engine_refusal_problem() {
  const auto& refusal = Engine().refusal;
  Engine().output = refusal ? refusal->detail : std::string();
  return refusal ? static_cast<std::int32_t>(refusal->problem) : -1;
}

// The checked order's size plan: its rows and the approximate bytes of its sheet.
ENGINE_EXPORT(engine_plan_rows) double engine_plan_rows() {
  return Engine().checked ? static_cast<double>(Engine().checked->plan.rows) : 0.0;
}
ENGINE_EXPORT(engine_plan_bytes) double engine_plan_bytes() {
  return Engine().checked ? static_cast<double>(Engine().checked->plan.approximateBytes) : 0.0;
}

// Writes the sheet of the checked order through page.sheet_chunk, with
// page.sheet_progress after every 4096 rows and at the end: 1 once it is
// complete, 0 when it was stopped or refused (engine_refusal_*), -1 without a
// checked order.
ENGINE_EXPORT(engine_sheet) std::int32_t engine_sheet() {
  if (!Engine().checked) return -1;
  web::PageChunks chunks(web::HandChunk, web::kChunkBytes);
  bool stopped = false;
  const report::ProgressCallback progress = [&stopped](std::int64_t done, std::int64_t total) {
    stopped = page_sheet_progress(static_cast<double>(done), static_cast<double>(total)) == 0;
    return !stopped;
  };
  const auto abandoned = report::ProduceSheet(chunks, *Engine().checked, Engine().entry, progress);
  if (abandoned) {
    Engine().refusal = *abandoned;
    return 0;
  }
  return 1;
}
