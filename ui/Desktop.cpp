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

void DialogProgress::Begin() {
  dialog_.reset();
  clock_.start();
}

bool DialogProgress::Update(std::int64_t rowsDone, std::int64_t rowsTotal) {
  if (!dialog_) {
    if (clock_.elapsed() < kShowProgressAfterMs) return true;
    dialog_ = std::make_unique<QProgressDialog>(u"Расчет стоимости и запись отчета…"_s, u"Отмена"_s, 0,
                                                kProgressSteps, parent_);
    dialog_->setWindowTitle(parent_ != nullptr ? parent_->windowTitle() : QString());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  const std::int64_t step = rowsTotal > 0 ? rowsDone * kProgressSteps / rowsTotal : 0;
  dialog_->setValue(int(std::clamp<std::int64_t>(step, 0, kProgressSteps)));
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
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
