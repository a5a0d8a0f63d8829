#pragma once
// Stand-ins for the desktop, so that the window's commands can be driven and
// their effects recorded without dialogs, a mail program or a browser.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <memory>
#include <optional>
#include <vector>

#include "cost/PriceList.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"

namespace ui::testing {

class FakeOpener final : public DesktopOpener {
 public:
  bool Open(const QUrl& url) override {
    urls.push_back(url);
    return answer;
  }
  std::vector<QUrl> urls;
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
    if (cancelAt && stage == *cancelAt) cancel = true;
    return !cancel;
  }
  void End() override { ++ended; }
  int begun = 0, updates = 0, ended = 0;
  bool shownAtOnce = false;
  bool cancel = false;
  // The save's steps as they were shown, each once.
  std::vector<report::SheetStage> stages;
  // Asks to cancel when this step is shown.
  std::optional<report::SheetStage> cancelAt;
};

// A window wired to the fakes, writing its report into a fresh folder.
struct FakeDesktop {
  FakeDesktop() {
    services.priceEntry = &priceEntry;
    services.opener = &opener;
    services.notifier = &notifier;
    services.progress = &progress;
    services.reportFolders = [this] { return report::ReportFolders{{folder.path().toStdString()}}; };
  }
  QString ReportPath() const { return folder.filePath(QStringLiteral("1.htm")); }

  cost::PriceListEntry priceEntry;
  FakeOpener opener;
  FakeNotifier notifier;
  FakeProgress progress;
  QTemporaryDir folder;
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
