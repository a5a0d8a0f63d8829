#include "report/Calculation.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#if defined(__linux__)
#include <fcntl.h>
#endif


#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "cost/CostModel.h"
#include "cost/Imposition.h"
#include "cost/NumberText.h"
#include "report/ReportWriter.h"

namespace report {
namespace {

// Rows are collected in memory and written in chunks of about this size.
constexpr std::size_t kChunkBytes = 64 * 1024;
// The progress callback hears from the command after every this many rows.
constexpr std::int64_t kProgressRows = 4096;

CalcError Refuse(Field field, Problem problem, std::string detail = {}) {
  CalcError error{field, problem, std::move(detail), {}, false};
  return error;
}

Problem ProblemOf(cost::ReadError error) {
  return error == cost::ReadError::OutOfRange ? Problem::OutOfRange : Problem::NotANumber;
}

Field FieldOf(cost::OrderField field) {
  switch (field) {
    case cost::OrderField::RunFrom: return Field::Text1;
    case cost::OrderField::RunTo: return Field::Text2;
    case cost::OrderField::RunStep: return Field::Text3;
    case cost::OrderField::Rolls: return Field::Text5;
    case cost::OrderField::PageCoefficient: return Field::Text6;
    case cost::OrderField::RollWidth: return Field::Combo1;
    case cost::OrderField::Density: return Field::Combo3;
    case cost::OrderField::PricePerKg: return Field::Text4;
  }
  return Field::Text1;
}

CalcError FromCostError(const cost::CostError& error, std::string detail = {}) {
  Problem problem = Problem::OutOfRange;
  switch (error.problem) {
    case cost::CostProblem::NotANumber: problem = Problem::NotANumber; break;
    case cost::CostProblem::OutOfRange: problem = Problem::OutOfRange; break;
    case cost::CostProblem::StepZero: problem = Problem::StepZero; break;
    case cost::CostProblem::DifferenceOverflow:
    case cost::CostProblem::RunOverflow: problem = Problem::SequenceOverflow; break;
    case cost::CostProblem::SheetsOverflow: problem = Problem::SheetsOverflow; break;
    case cost::CostProblem::ZeroRun: problem = Problem::RunBelowOne; break;
    case cost::CostProblem::AmountOverflow:
      problem = Problem::OutOfRange;
      if (detail.empty()) detail = "an amount of the row does not fit";
      break;
  }
  return Refuse(FieldOf(error.field), problem, std::move(detail));
}

cost::Result<std::int32_t, CalcError> ReadWhole(const std::string& text, Field field) {
  auto value = cost::ReadWholeNumber(text);
  if (!value) return cost::Fail(Refuse(field, ProblemOf(value.error()), text));
  return *value;
}

// An order that passed every test: what the rows are costed from.
struct Order {
  cost::OrderSpec orderSpec;
  cost::RunSequence runs;
  cost::PaperFactors factors;  // read only when there are rows
  // The first and the last row, costed on a scratch price entry, for the size
  // estimate.
  std::string probeRows;
};

// A run the price list has no price for: below 1 copy (no price per copy) or
// above its last run band.
std::optional<Problem> UnpricedRun(std::int32_t run) {
  if (run < 1) return Problem::RunBelowOne;
  if (!cost::FindRunBand(run)) return Problem::RunAboveBands;
  return std::nullopt;
}

// Reads every text in the order the command uses them and tests everything a
// row could fail on, so that the report file is touched only for an order
// that can be written in full. Texts only the rows use are tested only when
// there is a row.
cost::Result<Order, CalcError> ReadOrder(const WindowTexts& texts) {
  auto runFrom = ReadWhole(texts.Text1, Field::Text1);
  if (!runFrom) return cost::Fail(runFrom.error());
  auto runTo = ReadWhole(texts.Text2, Field::Text2);
  if (!runTo) return cost::Fail(runTo.error());
  auto runStep = ReadWhole(texts.Text3, Field::Text3);
  if (!runStep) return cost::Fail(runStep.error());

  auto price = cost::ReadMoney(cost::ToDecimalComma(texts.Text4));
  if (!price) return cost::Fail(Refuse(Field::Text4, ProblemOf(price.error()), texts.Text4));

  auto runs = cost::RunSequence::Create(*runFrom, *runTo, *runStep);
  if (!runs) {
    // runTo - runFrom leaves the 32-bit range only for ends far apart on either
    // side of 0. With a run-to the price list can cost, the run-from is the one
    // far below 1 copy.
    if (runs.error().problem == cost::CostProblem::DifferenceOverflow && !UnpricedRun(*runTo)) {
      return cost::Fail(Refuse(Field::Text1, Problem::RunBelowOne, std::to_string(*runFrom)));
    }
    return cost::Fail(FromCostError(runs.error()));
  }

  Order order{cost::OrderSpec{}, *runs, cost::PaperFactors{}, std::string{}};
  cost::OrderSpec& orderSpec = order.orderSpec;
  orderSpec.runFrom = *runFrom;
  orderSpec.runTo = *runTo;
  orderSpec.runStep = *runStep;
  orderSpec.formatText = texts.Combo5;
  orderSpec.pagesText = texts.Combo4;
  orderSpec.rollWidthText = texts.Combo1;
  orderSpec.paperKindText = texts.Combo2;
  orderSpec.densityText = texts.Combo3;
  orderSpec.pricePerKgText = texts.Text4;
  if (order.runs.size() == 0) {
    return order;
  }

  // The sequence is monotonic: its ends bound every run.
  const std::int32_t firstRun = order.runs[0];
  const std::int32_t lastRun = order.runs[order.runs.size() - 1];
  if (auto problem = UnpricedRun(firstRun)) {
    return cost::Fail(Refuse(Field::Text1, *problem, std::to_string(firstRun)));
  }
  if (auto problem = UnpricedRun(lastRun)) {
    return cost::Fail(Refuse(Field::Text2, *problem, std::to_string(lastRun)));
  }
  if (*price < cost::Money{}) {
    return cost::Fail(Refuse(Field::Text4, Problem::Negative, texts.Text4));
  }
  if (cost::FindPriceLine(orderSpec.formatText, orderSpec.pagesText) == nullptr) {
    const bool knownFormat = cost::FindFormat(orderSpec.formatText).has_value();
    return cost::Fail(Refuse(knownFormat ? Field::Combo4 : Field::Combo5, Problem::NotInPriceList,
                             knownFormat ? orderSpec.pagesText : orderSpec.formatText));
  }

  auto rolls = ReadWhole(texts.Text5, Field::Text5);
  if (!rolls) return cost::Fail(rolls.error());
  orderSpec.rolls = *rolls;
  auto coefficient = cost::ReadReal(texts.Text6);
  if (!coefficient) return cost::Fail(Refuse(Field::Text6, ProblemOf(coefficient.error()), texts.Text6));
  orderSpec.pageCoefficient = *coefficient;
  auto factors = cost::ReadPaperFactors(orderSpec);
  if (!factors) return cost::Fail(FromCostError(factors.error()));
  order.factors = *factors;
  if (!(order.factors.rollWidthMm > 0.0)) {
    return cost::Fail(Refuse(Field::Combo1, Problem::NotAboveZero, texts.Combo1));
  }
  if (!(order.factors.densityGsm > 0.0)) {
    return cost::Fail(Refuse(Field::Combo3, Problem::NotAboveZero, texts.Combo3));
  }
  for (std::int32_t run : {firstRun, lastRun}) {
    auto sheets = cost::SheetsForRun(orderSpec.pageCoefficient, run);
    if (!sheets) return cost::Fail(FromCostError(sheets.error(), std::to_string(run)));
  }

  // Rolls and coefficient are derived from format and pages; texts that no
  // longer match them would cost the paper of another imposition.
  const auto imposition = cost::LookupImposition(orderSpec.formatText, orderSpec.pagesText);
  if (!imposition) {
    return cost::Fail(Refuse(Field::Combo4, Problem::NotInPriceList, orderSpec.pagesText));
  }
  if (texts.Text5 != imposition->rolls) {
    return cost::Fail(Refuse(Field::Text5, Problem::StaleImposition, std::string(imposition->rolls)));
  }
  if (texts.Text6 != imposition->pageCoefficient) {
    return cost::Fail(Refuse(Field::Text6, Problem::StaleImposition, std::string(imposition->pageCoefficient)));
  }

  cost::PriceListEntry scratch;
  for (std::int32_t run : {firstRun, lastRun}) {
    auto row = cost::ComputeCostRow(orderSpec, order.factors, run, scratch);
    if (!row) return cost::Fail(FromCostError(row.error(), std::to_string(run)));
    WriteCostRow(order.probeRows, *row);
  }
  return order;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The save ends with a sync to disk. Handing each few megabytes to the disk as
// they are written lets that sync find little left to do, instead of the
// whole report.
void StartWriteBack(QSaveFile& file, qint64 offset, qint64 size) {
#if defined(__linux__)
  constexpr qint64 kWriteBackBytes = 4 * 1024 * 1024;
  if ((offset + size) / kWriteBackBytes != offset / kWriteBackBytes && file.handle() >= 0) {
    const qint64 start = (offset / kWriteBackBytes) * kWriteBackBytes;
    sync_file_range(file.handle(), start, offset + size - start, SYNC_FILE_RANGE_WRITE);
  }
#else
  (void)file;
  (void)offset;
  (void)size;
#endif
}

}  // namespace

std::string FieldCaption(Field field) {
  switch (field) {
    case Field::Text1: return "Тираж от";
    case Field::Text2: return "до";
    case Field::Text3: return "Шаг расчета:";
    case Field::Text4: return "Цена за кг:";
    case Field::Text5: return "К-во ролей:";
    case Field::Text6: return "Коэф. полос-ти:";
    case Field::Combo1: return "Формат:";
    case Field::Combo2: return "Произ-во:";
    case Field::Combo3: return "Плотность:";
    case Field::Combo4: return "К-во полос:";
    case Field::Combo5: return "Изделие:";
    case Field::ReportFolder: return {};
  }
  return {};
}

cost::Result<CalcPlan, CalcError> PlanCalculation(const WindowTexts& texts) {
  auto order = ReadOrder(texts);
  if (!order) return cost::Fail(order.error());
  std::string fixed;
  WriteReportHead(fixed);
  WriteInputSummary(fixed, order->orderSpec);
  WriteTableHead(fixed);
  WriteReportEnd(fixed);
  const std::int64_t rows = order->runs.size();
  // The probe holds the first and the last row; rows grow with the run.
  const auto rowBytes = static_cast<std::int64_t>(order->probeRows.size()) / 2;
  return CalcPlan{rows, static_cast<std::int64_t>(fixed.size()) + rows * rowBytes};
}

cost::Result<CalcSuccess, CalcError> RunCalculation(const WindowTexts& texts, const ReportFolders& folders,
                                                    cost::PriceListEntry& entry, ReportOpener& opener,
                                                    const ProgressCallback& progress) {
  auto order = ReadOrder(texts);
  if (!order) return cost::Fail(order.error());
  const cost::OrderSpec& orderSpec = order->orderSpec;

  // The first folder where a file can be created. QSaveFile writes into a
  // temporary file beside the report and renames it over the report only on
  // commit, so until then an earlier report stays as it was.
  QSaveFile file;
  QString reportPath;
  std::string failures;
  std::vector<std::string> failedFolders;
  for (const std::string& candidate : folders.candidates) {
    const QString folder = QString::fromStdString(candidate);
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
      file.setFileName(QDir(folder).filePath(QString::fromLatin1(kReportFileName)));
      if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reportPath = file.fileName();
        break;
      }
      failures += (failures.empty() ? "" : "; ") + candidate + ": " + Utf8(file.errorString());
    } else {
      failures += (failures.empty() ? "" : "; ") + candidate + ": the folder cannot be created";
    }
    failedFolders.push_back(Utf8(QDir::toNativeSeparators(folder)));
  }
  if (reportPath.isEmpty()) {
    if (failures.empty()) failures = "no report folder";
    CalcError error = Refuse(Field::ReportFolder, Problem::CannotWrite, failures);
    error.folders = std::move(failedFolders);
    return cost::Fail(std::move(error));
  }

  const auto writeFailure = [&] {
    std::string detail = Utf8(QDir::toNativeSeparators(reportPath)) + ": " + Utf8(file.errorString());
    file.cancelWriting();
    CalcError error = Refuse(Field::ReportFolder, Problem::CannotWrite, std::move(detail));
    error.folders = {Utf8(QDir::toNativeSeparators(QFileInfo(reportPath).absolutePath()))};
    error.writeStarted = true;
    return error;
  };
  std::string buffer;
  buffer.reserve(kChunkBytes + 4096);
  qint64 flushedBytes = 0;
  const auto flush = [&] {
    const auto size = static_cast<qint64>(buffer.size());
    const bool written = size == 0 || file.write(buffer.data(), size) == size;
    buffer.clear();
    if (written) StartWriteBack(file, flushedBytes, size);
    flushedBytes += size;
    return written;
  };

  WriteReportHead(buffer);
  WriteInputSummary(buffer, orderSpec);
  WriteTableHead(buffer);
  const std::int64_t rows = order->runs.size();
  for (std::int64_t i = 0; i < rows; ++i) {
    auto row = cost::ComputeCostRow(orderSpec, order->factors, order->runs[i], entry);
    if (!row) {
      file.cancelWriting();
      return cost::Fail(FromCostError(row.error(), std::to_string(order->runs[i])));
    }
    WriteCostRow(buffer, *row);
    if (buffer.size() >= kChunkBytes && !flush()) {
      return cost::Fail(writeFailure());
    }
    const std::int64_t done = i + 1;
    if (progress && done % kProgressRows == 0 && !progress(done, rows)) {
      file.cancelWriting();
      return cost::Fail(Refuse(Field::ReportFolder, Problem::Cancelled));
    }
  }
  WriteReportEnd(buffer);
  if (!flush()) {
    return cost::Fail(writeFailure());
  }
  if (progress && (rows == 0 || rows % kProgressRows != 0) && !progress(rows, rows)) {
    file.cancelWriting();
    return cost::Fail(Refuse(Field::ReportFolder, Problem::Cancelled));
  }
  if (!file.commit()) {
    CalcError error = Refuse(Field::ReportFolder, Problem::CannotWrite,
                             Utf8(QDir::toNativeSeparators(reportPath)) + ": " + Utf8(file.errorString()));
    error.folders = {Utf8(QDir::toNativeSeparators(QFileInfo(reportPath).absolutePath()))};
    error.writeStarted = true;
    return cost::Fail(std::move(error));
  }

  CalcSuccess success;
  success.reportPath = Utf8(QDir::toNativeSeparators(reportPath));
  success.opened = opener.OpenReport(success.reportPath);
  return success;
}

}  // namespace report
