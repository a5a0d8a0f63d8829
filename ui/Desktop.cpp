#include "ui/Desktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QKeyEvent>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include "report/ReportFolders.h"
#include "ui/CalcMessages.h"
#include "ui/Contrast.h"
#include "ui/InputHold.h"
#include "ui/Utf8.h"
#if defined(Q_OS_WIN)
#include "ui/ShellOpen.h"
#endif

namespace ui {

using namespace Qt::StringLiterals;

namespace {
constexpr int kShowProgressAfterMs = 500;
constexpr int kProgressSteps = 1000;
const QString kRowsText = FromUtf8(order::kRowsProgress);
const QString kCancelText = FromUtf8(order::kCancelAnswer);
const QString kSyncingText = FromUtf8(order::kSyncingProgress);
const QString kReplacingText = FromUtf8(order::kReplacingProgress);
const QString kSavingText = FromUtf8(order::kTooLateToCancel);

// A message box wraps lines only at spaces: a word longer than a line could
// hold gets places to break, after each of its path separators and, where a
// stretch has none, after so many characters. Shorter words stay as they are.
constexpr qsizetype kLongestUnbrokenRun = 40;
constexpr QChar kBreakHere = u'\u200B';  // zero-width space

QString WithBreaksInLongWords(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QStringView word = QStringView(text).sliced(start, end - start);
    if (word.size() <= kLongestUnbrokenRun) {
      out += word;
    } else {
      qsizetype run = 0;
      for (const QChar c : word) {
        out += c;
        if (c == u'\\' || c == u'/' || ++run == kLongestUnbrokenRun) {
          out += kBreakHere;
          run = 0;
        }
      }
    }
    while (end < text.size() && text[end].isSpace()) out += text[end++];
    start = end;
  }
  return out;
}

// A message box whose long words wrap; Ctrl+C copies its text without the
// breaks, so that a path copied from it is the path.
class MessageBox final : public QMessageBox {
 public:
  MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
      : QMessageBox(icon, title, text, QMessageBox::NoButton, parent) {
    setTextFormat(Qt::PlainText);
    for (QLabel* label : findChildren<QLabel*>()) {
      if (label->text() == text) label->setText(WithBreaksInLongWords(text));
    }
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QMessageBox::keyPressEvent(event);
    if (event->matches(QKeySequence::Copy)) {
      QClipboard* clipboard = QGuiApplication::clipboard();
      clipboard->setText(clipboard->text().remove(kBreakHere));
    }
  }
};

// A button that a click presses, no key: the keys go on to its dialog, where
// Escape rejects it.
class ClickOnlyButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
  void keyReleaseEvent(QKeyEvent* event) override { event->ignore(); }
};
}  // namespace

void SystemDesktopOpener::Prepare() {
#if defined(Q_OS_WIN)
  PrepareShell();
#endif
}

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
#elif defined(Q_OS_WIN)
  // A sheet goes to the shell off the window's thread; Qt hands a mailto: to
  // the mail program it finds itself, and a site's address goes its way too.
  if (url.isLocalFile()) {
    OpenThroughShell(url, refused);
    return true;
  }
  return QDesktopServices::openUrl(url);
#else
  (void)refused;
  return QDesktopServices::openUrl(url);
#endif
}

// Messages carry folder and file names, which may look like markup: every
// text is shown as it is.
void MessageBoxNotifier::Inform(const QString& text) {
  MessageBox box(QMessageBox::Warning, MessageTitle(), text, parent_);
  box.addButton(FromUtf8(order::kOkAnswer), QMessageBox::AcceptRole);
  box.exec();
}

bool MessageBoxNotifier::Confirm(const QString& text, const QString& accept, const QString& reject) {
  MessageBox box(QMessageBox::Question, MessageTitle(), text, parent_);
  QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(reject, QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

namespace {

// A window manager draws the title in a bold face, often larger than the
// dialog's, between the window's icon and its buttons, and cuts in the middle
// what does not fit («Стоимость... ати газет»): the dialog is made as wide as
// the title in its own bold face, with a quarter more and room for the icon
// and three buttons.
constexpr int kTitleGrowthPercent = 125;
constexpr int kTitleBarButtonsRoom = 160;  // pixels

int WidthForTitle(const QWidget& dialog) {
  QFont bold = dialog.font();
  bold.setBold(true);
  const int title = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
  return title * kTitleGrowthPercent / 100 + kTitleBarButtonsRoom;
}

}  // namespace

DialogProgress::DialogProgress(QWidget* parent) : parent_(parent) {}

DialogProgress::~DialogProgress() = default;

void DialogProgress::Begin(bool atOnce) {
  hold_.reset();
  dialog_.reset();
  stage_.reset();
  cancelled_ = false;
  savingTold_ = false;
  clock_.start();
  if (atOnce) Show();
}

void DialogProgress::Show() {
  // Made without a button of its own: each button given it brings its own
  // Escape shortcut, and two would leave Escape to neither.
  dialog_ = std::make_unique<QProgressDialog>(kRowsText, QString(), 0, kProgressSteps, parent_);
  auto* label = new QLabel;  // the dialog's from here on
  label->setTextFormat(Qt::PlainText);
  dialog_->setLabel(label);
  dialog_->setLabelText(kRowsText);
  dialog_->setWindowTitle(MessageTitle());
  // Only Escape, a click on Cancel or a close cancel: Enter (pressed again
  // and again, or held, for a slow calculation) and the space bar never
  // press the button.
  auto* cancel = new ClickOnlyButton(kCancelText);  // the dialog's from here on
  cancel->setAutoDefault(false);
  cancel->setDefault(false);
  dialog_->setCancelButton(cancel);
  dialog_->setMinimumWidth(std::max(dialog_->sizeHint().width(), WidthForTitle(*dialog_)));
  if (auto* bar = dialog_->findChild<QProgressBar*>()) KeepPercentageReadable(*bar);
  // Not modal: Qt drops the close request of a window that a modal dialog
  // blocks, and closing the window must stop the sheet. The hold keeps the
  // window's input away instead, as modality would.
  if (parent_ != nullptr) hold_ = std::make_unique<InputHold>(*parent_, *dialog_, [this] { CancelPressed(); });
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  // Cancel is answered here: the dialog must not hide itself while the
  // earlier sheet is being replaced.
  QObject::disconnect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), &QProgressDialog::cancel);
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] { CancelPressed(); });
  // Escape rejects the dialog, which hides it: the same as Cancel.
  QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), [this] { CancelPressed(); });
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

void DialogProgress::End() {
  hold_.reset();
  dialog_.reset();
}

report::ReportFolders DefaultReportFolders() {
  // The per-user folder stays on this machine: on Windows under
  // %LOCALAPPDATA%, not in the roaming profile that is copied at every
  // log-on; elsewhere the same folder as AppDataLocation (~/.local/share/...).
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return report::ReportFoldersFor(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString(),
                                  QDir::toNativeSeparators(data).toStdString());
}

}  // namespace ui
