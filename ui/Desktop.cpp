#include "ui/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include "report/ReportFolders.h"

namespace ui {

using namespace Qt::StringLiterals;

namespace {
constexpr int kShowProgressAfterMs = 500;
constexpr int kProgressSteps = 1000;
}  // namespace

bool SystemDesktopOpener::Open(const QUrl& url, const std::function<void()>& refused) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  const QString program = QStandardPaths::findExecutable(u"xdg-open"_s);
  if (program.isEmpty()) return false;
  // Not parented and not deleted while it runs: deleting a QProcess ends its
  // process. The list keeps the running ones reachable.
  static auto* const running = new QSet<QProcess*>;
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments({QString::fromUtf8(url.toEncoded())});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  auto clock = std::make_shared<QElapsedTimer>();
  QObject::connect(process, &QProcess::finished, process,
                   [process, clock, refused](int exitCode, QProcess::ExitStatus status) {
                     running->remove(process);
                     process->deleteLater();
                     const bool failed = status != QProcess::NormalExit || exitCode != 0;
                     if (failed && clock->elapsed() <= kOpenerAnswerMs && refused) refused();
                   });
  clock->start();
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  running->insert(process);
  return true;
#else
  (void)refused;
  return QDesktopServices::openUrl(url);
#endif
}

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
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return report::ReportFoldersFor(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString(),
                                  QDir::toNativeSeparators(data).toStdString());
}

}  // namespace ui
