#include "ui/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>

namespace ui {

using namespace Qt::StringLiterals;

namespace {
constexpr int kShowProgressAfterMs = 500;
constexpr int kProgressSteps = 1000;
const QString kRowsText = u"Расчет стоимости и запись отчета…"_s;
const QString kSyncingText = u"Запись отчета на диск…"_s;
const QString kReplacingText = u"Отчет сохраняется…"_s;
const QString kSavingText = u"Отчет уже сохраняется, отменить нельзя."_s;
}  // namespace

bool SystemDesktopOpener::Open(const QUrl& url) { return QDesktopServices::openUrl(url); }

void MessageBoxNotifier::Inform(const QString& text) {
  QMessageBox box(QMessageBox::Warning, parent_ != nullptr ? parent_->windowTitle() : QString(), text,
                  QMessageBox::NoButton, parent_);
  box.addButton(u"ОК"_s, QMessageBox::AcceptRole);
  box.exec();
}

bool MessageBoxNotifier::Confirm(const QString& text, const QString& accept, const QString& reject) {
  QMessageBox box(QMessageBox::Question, parent_ != nullptr ? parent_->windowTitle() : QString(), text,
                  QMessageBox::NoButton, parent_);
  QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(reject, QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

DialogProgress::DialogProgress(QWidget* parent) : parent_(parent) {}

DialogProgress::~DialogProgress() = default;

void DialogProgress::Begin(bool atOnce) {
  dialog_.reset();
  stage_.reset();
  cancelled_ = false;
  savingTold_ = false;
  clock_.start();
  if (atOnce) Show();
}

void DialogProgress::Show() {
  dialog_ = std::make_unique<QProgressDialog>(kRowsText, u"Отмена"_s, 0, kProgressSteps, parent_);
  dialog_->setWindowTitle(parent_ != nullptr ? parent_->windowTitle() : QString());
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  // Cancel is answered here: the dialog must not hide itself while the
  // earlier sheet is being replaced.
  QObject::disconnect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), &QProgressDialog::cancel);
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] { CancelPressed(); });
  dialog_->show();
}

void DialogProgress::CancelPressed() {
  if (stage_ == report::SheetStage::Replacing) {
    savingTold_ = true;
    dialog_->setLabelText(kSavingText);
    dialog_->show();  // Escape or the frame's close hid it
    return;
  }
  cancelled_ = true;
  dialog_->hide();
}

bool DialogProgress::Update(std::int64_t rowsDone, std::int64_t rowsTotal, std::optional<report::SheetStage> stage) {
  if (cancelled_) return false;
  if (!dialog_ && clock_.elapsed() >= kShowProgressAfterMs) Show();
  stage_ = stage;
  const QString& label = !stage                                  ? kRowsText
                         : *stage == report::SheetStage::Syncing ? kSyncingText
                         : savingTold_                           ? kSavingText
                                                                 : kReplacingText;
  if (dialog_ && dialog_->labelText() != label) dialog_->setLabelText(label);
  if (dialog_) {
    const std::int64_t step = rowsTotal > 0 ? rowsDone * kProgressSteps / rowsTotal : 0;
    dialog_->setValue(stage ? kProgressSteps : int(std::clamp<std::int64_t>(step, 0, kProgressSteps)));
  }
  return true;
}

void DialogProgress::End() { dialog_.reset(); }

report::ReportFolders DefaultReportFolders() {
  report::ReportFolders folders;
  folders.candidates.push_back(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!data.isEmpty() && QDir().mkpath(data)) folders.candidates.push_back(QDir::toNativeSeparators(data).toStdString());
  return folders;
}

}  // namespace ui
