// The engine's C interface for the page (web/site/engine.js). Texts cross in
// both directions as UTF-8 bytes with their lengths, never joined by a
// separator: the page writes a text into the input room (engine_input) and
// names its length; every text the engine returns is in the output room
// (engine_output, engine_output_length) until the next call that returns one.
//
// The module keeps one order form (order/OrderForm.h) and the checked reading
// of its order. Fields are numbered as order::kFields lists them; a list's
// items in list order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cost/PriceList.h"
#include "order/Fields.h"
#include "order/Letter.h"
#include "order/Messages.h"
#include "order/Notices.h"
#include "order/OrderForm.h"
#include "report/CheckedOrder.h"
#include "report/SheetProducer.h"
#include "web/engine/CostLine.h"
#include "web/engine/FileMessages.h"
#include "web/engine/PageChunks.h"

#define ENGINE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// What the page gives the engine while it writes a sheet.
extern "C" {
// Takes `size` bytes of the sheet; 0 stops it.
__attribute__((import_module("page"), import_name("sheet_chunk"))) std::int32_t page_sheet_chunk(const char* bytes,
                                                                                               std::size_t size);
// Writes `size` bytes of the sheet into the file the user picked; 0 stops it.
// The page waits for each write to finish before it returns (the module's
// stack is suspended meanwhile), so the sheet is never queued in memory.
__attribute__((import_module("page"), import_name("sheet_write"))) std::int32_t page_sheet_write(const char* bytes,
                                                                                               std::size_t size);
// Hears how far the sheet has come; 0 cancels it.
__attribute__((import_module("page"), import_name("sheet_progress"))) std::int32_t page_sheet_progress(
    double rowsDone, double rowsTotal);
}

namespace web {
namespace {

// A chunk of the sheet as the page gets it.
constexpr std::size_t kChunkBytes = 1024 * 1024;

// The largest sheet the page makes: a browser holds the whole sheet in
// memory, and then the tab that opens it. Headless Chromium on a 24 GiB
// machine made sheets of 1 GB (4 000 000 rows, 1.4 s) and 2 GB (8 000 000
// rows, 2.6 s); half of the larger leaves room for the tab and for smaller
// machines. The desktop program writes any sheet the price list allows.
constexpr std::int64_t kLargestSheetBytes = std::int64_t{1} << 30;
constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr std::string_view kTooLargeOpen = "Отчет будет слишком большим для браузера: около ";
constexpr std::string_view kTooLargeRows = " МБ, строк в таблице — ";
constexpr std::string_view kTooLargeClose =
    ". Уменьшите диапазон тиражей или увеличьте шаг расчета либо рассчитайте такой отчет в программе "
    "калькулятора для компьютера.";

struct State {
  std::string input;
  std::string output;
  order::OrderForm form;
  std::optional<report::CheckedOrder> checked;
  std::optional<report::CalcError> refusal;
  // The price list's one entry, as the desktop program keeps it.
  cost::PriceListEntry entry;
  // The page stopped the sheet being written (a cancel or a failed write).
  bool pageStopped = false;
};

State& Engine() {
  static State state;
  return state;
}

std::int32_t Output(std::string_view text) {
  Engine().output = text;
  return 1;
}

// The field numbered `index`, or nullptr.
const order::FieldInfo* FieldAt(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= order::kFieldCount) return nullptr;
  return &order::kFields[static_cast<std::size_t>(index)];
}

std::int32_t IndexOf(order::Field field) { return static_cast<std::int32_t>(order::IndexOf(field)); }

void Changed() {
  Engine().checked.reset();
  Engine().refusal.reset();
}

bool Handed(bool goOn) {
  if (!goOn) Engine().pageStopped = true;
  return goOn;
}
bool HandChunk(const char* bytes, std::size_t size) { return Handed(page_sheet_chunk(bytes, size) != 0); }
bool WriteChunk(const char* bytes, std::size_t size) { return Handed(page_sheet_write(bytes, size) != 0); }

// The checked order's sheet through `hand`: 1 complete, 0 stopped or
// refused, -1 without a checked order.
std::int32_t WriteSheet(PageChunks::Hand hand) {
  if (!Engine().checked) return -1;
  Engine().pageStopped = false;
  PageChunks chunks(hand, kChunkBytes);
  const report::ProgressCallback progress = [](std::int64_t done, std::int64_t total) {
    return page_sheet_progress(static_cast<double>(done), static_cast<double>(total)) != 0;
  };
  const auto abandoned = report::ProduceSheet(chunks, *Engine().checked, Engine().entry, progress);
  if (abandoned) {
    Engine().refusal = *abandoned;
    return 0;
  }
  return Engine().pageStopped ? 0 : 1;
}

// The file's name, the first `nameLength` bytes of the input, and what
// follows it; nullopt for a length out of range.
std::optional<std::pair<std::string_view, std::string_view>> NameAndRest(std::uint32_t nameLength) {
  const std::string_view input = Engine().input;
  if (nameLength > input.size()) return std::nullopt;
  return std::pair{input.substr(0, nameLength), input.substr(nameLength)};
}

// The texts of the form as a page shows them, by number.
enum class FormText : std::int32_t {
  GoOnAnswer,
  CancelAnswer,
  RowsProgress,
  Title,
  LetterAddress,
  SiteAddress,
  Footer,
  TrimSizeCaption,
};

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

// The form's start-up: lists filled, start items picked, start values.
ENGINE_EXPORT(engine_load) void engine_load() {
  Engine().form.Load();
  web::Changed();
}

ENGINE_EXPORT(engine_field_count) std::int32_t engine_field_count() {
  return static_cast<std::int32_t>(order::kFieldCount);
}

// A field's texts into the output: 0 its name, 1 its caption, 2 its unit,
// 3 what to type into it, 4 how messages name it. 0 for no such field or part.
ENGINE_EXPORT(engine_field) std::int32_t engine_field(std::int32_t index, std::int32_t part) {
  const order::FieldInfo* info = web::FieldAt(index);
  if (info == nullptr) return 0;
  switch (part) {
    case 0: return web::Output(info->name);
    case 1: return web::Output(info->caption);
    case 2: return web::Output(info->unit);
    case 3: return web::Output(info->whatToType);
    case 4: return web::Output(order::QuotedName(info->field));
    default: return 0;
  }
}

// The index of the field laid out `place`-th (order::kLayoutOrder); -1 for
// no such place.
ENGINE_EXPORT(engine_field_at_place) std::int32_t engine_field_at_place(std::int32_t place) {
  if (place < 0 || place >= static_cast<std::int32_t>(order::kLayoutOrder.size())) return -1;
  return static_cast<std::int32_t>(order::IndexOf(order::kLayoutOrder[static_cast<std::size_t>(place)]));
}

// How a field is filled, as order::Entry numbers it; -1 for no such field.
ENGINE_EXPORT(engine_field_entry) std::int32_t engine_field_entry(std::int32_t index) {
  const order::FieldInfo* info = web::FieldAt(index);
  return info == nullptr ? -1 : static_cast<std::int32_t>(info->entry);
}

// The field's text into the output; 0 for no such field.
ENGINE_EXPORT(engine_text) std::int32_t engine_text(std::int32_t index) {
  const order::FieldInfo* info = web::FieldAt(index);
  return info == nullptr ? 0 : web::Output(Engine().form.Text(info->field));
}

// The field's text is the first `length` bytes of the input (typed: no pick
// follows); 0 for no such field or a length out of range.
ENGINE_EXPORT(engine_set_text) std::int32_t engine_set_text(std::int32_t index, std::uint32_t length) {
  const order::FieldInfo* info = web::FieldAt(index);
  if (info == nullptr || length > Engine().input.size()) return 0;
  Engine().form.SetText(info->field, std::string_view(Engine().input).substr(0, length));
  web::Changed();
  return 1;
}

// A list's pick of the text it holds now (as a user's pick raises it).
ENGINE_EXPORT(engine_pick) std::int32_t engine_pick(std::int32_t index) {
  const order::FieldInfo* info = web::FieldAt(index);
  if (info == nullptr) return 0;
  Engine().form.Pick(info->field);
  web::Changed();
  return 1;
}

// The focus left the price box.
ENGINE_EXPORT(engine_leave_price) void engine_leave_price() {
  Engine().form.LeavePrice();
  web::Changed();
}

ENGINE_EXPORT(engine_item_count) std::int32_t engine_item_count(std::int32_t index) {
  const order::FieldInfo* info = web::FieldAt(index);
  return info == nullptr ? 0 : static_cast<std::int32_t>(Engine().form.Items(info->field).size());
}

// A list's item into the output; 0 for no such item.
ENGINE_EXPORT(engine_item) std::int32_t engine_item(std::int32_t index, std::int32_t item) {
  const order::FieldInfo* info = web::FieldAt(index);
  if (info == nullptr || item < 0) return 0;
  const auto items = Engine().form.Items(info->field);
  if (static_cast<std::size_t>(item) >= items.size()) return 0;
  return web::Output(items[static_cast<std::size_t>(item)]);
}

// The trim size shown: 0 its width, 1 its height, in mm.
ENGINE_EXPORT(engine_trim_size) std::int32_t engine_trim_size(std::int32_t part) {
  const cost::TrimSize size = Engine().form.TrimSize();
  return part == 0 ? size.width : size.height;
}

// One of the form's texts (web::FormText) into the output.
ENGINE_EXPORT(engine_form_text) std::int32_t engine_form_text(std::int32_t which) {
  using web::FormText;
  switch (static_cast<FormText>(which)) {
    case FormText::GoOnAnswer: return web::Output(order::kGoOnAnswer);
    case FormText::CancelAnswer: return web::Output(order::kCancelAnswer);
    case FormText::RowsProgress: return web::Output(order::kRowsProgress);
    case FormText::Title: return web::Output(order::kMessageTitle);
    case FormText::LetterAddress:
      return web::Output(order::MailtoUri(order::settings::SalesEmailAddress, order::kLetterSubject,
                                          order::LetterBody(Engine().form.Order())));
    case FormText::SiteAddress: return web::Output(order::SiteUrl(order::settings::WebSiteAddress));
    case FormText::TrimSizeCaption: return web::Output(order::kTrimSizeCaption);
    case FormText::Footer:
      return web::Output(std::string(order::kFooterLead) + order::settings::FooterPhoneNumbers);
  }
  return 0;
}

ENGINE_EXPORT(engine_notice_count) std::int32_t engine_notice_count() {
  return static_cast<std::int32_t>(order::kNotices.size());
}

// The notice's text into the output: 1 for a plain one, 2 for one the window
// emphasizes, 0 for none.
ENGINE_EXPORT(engine_notice) std::int32_t engine_notice(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= order::kNotices.size()) return 0;
  const order::Notice& notice = order::kNotices[static_cast<std::size_t>(index)];
  web::Output(notice.text);
  return notice.emphasized ? 2 : 1;
}

// Checks the form's order: 1 when it passes, 0 when it is refused.
ENGINE_EXPORT(engine_check) std::int32_t engine_check() {
  auto checked = report::CheckOrder(Engine().form.Order());
  if (!checked) {
    Engine().refusal = checked.error();
    Engine().checked.reset();
    return 0;
  }
  Engine().checked = std::move(*checked);
  Engine().refusal.reset();
  return 1;
}

// The refusal's message into the output; the number of the field to focus,
// -1 for none, -2 without a refusal.
ENGINE_EXPORT(engine_refusal) std::int32_t engine_refusal() {
  const auto& refusal = Engine().refusal;
  if (!refusal) return -2;
  Engine().output = order::RefusalMessage(*refusal);
  return refusal->field ? web::IndexOf(order::InfoOf(*refusal->field).focus) : -1;
}

// The checked order's rows; the question before its sheet into the output
// (empty when the sheet is small enough to make unasked).
ENGINE_EXPORT(engine_plan) double engine_plan() {
  const auto& checked = Engine().checked;
  if (!checked) return 0.0;
  Engine().output = order::AsksFirst(checked->plan) ? order::LargeSheetQuestion(checked->plan) : "";
  return static_cast<double>(checked->plan.rows);
}

// For a checked order whose sheet is larger than the page makes, the
// message that says so into the output: 1; else 0.
ENGINE_EXPORT(engine_too_large) std::int32_t engine_too_large() {
  const auto& checked = Engine().checked;
  if (!checked || checked->plan.approximateBytes <= web::kLargestSheetBytes) return 0;
  std::string message(web::kTooLargeOpen);
  message += order::GroupedNumber((checked->plan.approximateBytes + web::kMegabyte / 2) / web::kMegabyte);
  message += web::kTooLargeRows;
  message += order::GroupedNumber(checked->plan.rows);
  message += web::kTooLargeClose;
  return web::Output(message);
}

// The line under the fields: the order's cost and the price per copy at
// «Тираж от» and «Тираж до», for a checked order, into the output.
ENGINE_EXPORT(engine_cost_line) std::int32_t engine_cost_line() {
  if (!Engine().checked) return 0;
  return web::Output(web::CostLine(*Engine().checked));
}

// Writes the sheet of the checked order through page.sheet_chunk, with
// page.sheet_progress after every 4096 rows and at the end: 1 once it is
// complete, 0 when it was stopped or refused (engine_refusal; none when the
// page stopped it), -1 without a checked order.
ENGINE_EXPORT(engine_sheet) std::int32_t engine_sheet() { return web::WriteSheet(web::HandChunk); }

// The same through page.sheet_write, for a file the page writes as it goes.
ENGINE_EXPORT(engine_sheet_to_file) std::int32_t engine_sheet_to_file() { return web::WriteSheet(web::WriteChunk); }

// That the checked order's sheet was saved in the file named by the first
// `nameLength` bytes of the input, `bytes` long, into the output: 1; 0
// without a checked order or for a length out of range.
ENGINE_EXPORT(engine_file_saved) std::int32_t engine_file_saved(std::uint32_t nameLength, double bytes) {
  const auto texts = web::NameAndRest(nameLength);
  if (!Engine().checked || !texts) return 0;
  return web::Output(
      web::FileSavedMessage(texts->first, static_cast<std::int64_t>(bytes), Engine().checked->plan.rows));
}

// That writing the file named by the first `nameLength` bytes of the input
// failed with the DOMException named by the rest, into the output: 1; 0 for
// a length out of range.
ENGINE_EXPORT(engine_file_failed) std::int32_t engine_file_failed(std::uint32_t nameLength) {
  const auto texts = web::NameAndRest(nameLength);
  if (!texts) return 0;
  return web::Output(web::FileNotWrittenMessage(texts->first, texts->second));
}
