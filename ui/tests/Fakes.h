#pragma once
// Stand-ins for the desktop, so that the window's commands can be driven and
// their effects recorded without dialogs, a mail program or a browser.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cost/PriceList.h"
#include "report/SheetThreads.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"

namespace ui::testing {

class FakeOpener final : public DesktopOpener {
 public:
  bool Open(const QUrl& url, const std::function<void()>& refused) override {
    urls.push_back(url);
    refusals.push_back(refused);
    return answer;
  }
  std::vector<QUrl> urls;
  // What each call was given to report a late refusal.
  std::vector<std::function<void()>> refusals;
  bool answer = true;
};

class FakeNotifier final : public Notifier {
 public:
  void Inform(const QString& text) override { messages << text; }
  bool Confirm(const QString& text, const QString& accept, const QString& reject) override {
    questions << text;
    buttons << accept << reject;
    return confirmAnswer;
  }
  QStringList messages;
  QStringList questions;
  QStringList buttons;
  bool confirmAnswer = true;
};

class FakeProgress final : public ProgressPresenter {
 public:
  void Begin(bool atOnce) override {
    ++begun;
    shownAtOnce = atOnce;
  }
  bool Update(std::int64_t, std::int64_t, std::optional<report::SheetStage> stage) override {
    ++updates;
    if (stage && (stages.empty() || stages.back() != *stage)) stages.push_back(*stage);
    if (cancelAt && stage == *cancelAt && (!cancelOnceAlso || cancelOnceAlso())) cancel = true;
    return !cancel;
  }
  void End() override { ++ended; }
  int begun = 0, updates = 0, ended = 0;
  bool shownAtOnce = false;
  bool cancel = false;
  // The save's steps as they were shown, each once.
  std::vector<report::SheetStage> stages;
  // Asks to cancel when this step is shown, and once cancelOnceAlso (when
  // set) holds too: the progress is asked again while the step lasts.
  std::optional<report::SheetStage> cancelAt;
  std::function<bool()> cancelOnceAlso;
};

// The name a calculation hands to the browser beside "1.htm".
inline bool IsHandedSheetName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^\\.1\\.htm\\.[A-Za-z0-9]{12}\\.htm$"));
  return pattern.match(name).hasMatch();
}

// Whether `url` is what a calculation hands to the browser for the sheet at
// `sheetPath`: a file of its own beside "1.htm" that holds the same bytes.
inline ::testing::AssertionResult IsHandedSheet(const QUrl& url, const QString& sheetPath) {
  const QFileInfo handed(url.toLocalFile());
  const QFileInfo sheet(sheetPath);
  if (!url.isLocalFile()) return ::testing::AssertionFailure() << "not a file: " << url.toString().toStdString();
  if (handed.absolutePath() != sheet.absolutePath() || !IsHandedSheetName(handed.fileName()))
    return ::testing::AssertionFailure() << url.toString().toStdString() << " is not a handed name beside "
                                         << sheetPath.toStdString();
  QFile a(handed.filePath()), b(sheetPath);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
    return ::testing::AssertionFailure() << handed.filePath().toStdString() << " does not hold the sheet "
                                         << sheetPath.toStdString();
  return ::testing::AssertionSuccess();
}

// The names in a report folder, hidden ones too, with a handed sheet's name
// shown as "<handed>".
inline QStringList ReportFolderEntries(const QString& folder) {
  QStringList names;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
    names << (IsHandedSheetName(name) ? QStringLiteral("<handed>") : name);
  names.sort();
  return names;
}

// What a folder holds after one or more committed sheets: "1.htm" and the
// sheet handed to the browser last, which the window holds.
inline QStringList SheetAndHanded() { return {QStringLiteral("1.htm"), QStringLiteral("<handed>")}; }

// A window wired to the fakes, writing its report into a fresh folder.
struct FakeDesktop {
  FakeDesktop() {
    services.priceEntry = &priceEntry;
    services.opener = &opener;
    services.notifier = &notifier;
    services.progress = &progress;
    services.reportFolders = [this] { return report::ReportFolders{{folder.path().toStdString()}}; };
    services.sheetThreads = &threads;
  }
  QString ReportPath() const { return folder.filePath(QStringLiteral("1.htm")); }
  // The report folder's names once the disk thread has done what the saves
  // left it.
  QStringList Entries() {
    threads.disk.Post([] {}).wait();
    return ReportFolderEntries(folder.path());
  }

  cost::PriceListEntry priceEntry;
  FakeOpener opener;
  FakeNotifier notifier;
  FakeProgress progress;
  QTemporaryDir folder;
  report::SheetThreads threads;  // ends before the folder goes
  Form1::Services services;
};

// Shows the window and gives it the keyboard focus.
inline void ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  window.activateWindow();
  (void)QTest::qWaitForWindowActive(&window);
}

}  // namespace ui::testing

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (const QString& text : texts) *out << '"' << text.toStdString() << "\" ";
  *out << '}';
}
