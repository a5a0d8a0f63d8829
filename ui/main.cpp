// The newspaper printing cost calculator: one window, Form1.
#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include "cost/PriceList.h"
#include "report/SheetThreads.h"
#include "ui/CommandLine.h"
#include "ui/DisplayConnection.h"
#include "ui/EarlyFontSetup.h"
#include "ui/Form1.h"
#include "ui/ProgramEnd.h"
#include "ui/QtSetup.h"
#include "ui/ScrolledWindow.h"

namespace {

int RunWindow(int argc, char** argv, report::SheetThreads& sheetThreads, cost::PriceListEntry& priceEntry) {
  ui::EarlyFontSetup fontSetup;
  ui::DisplayConnectionWatch displayWatch;  // no display: a Russian message, and status 1
  QApplication app(argc, argv);
  displayWatch.Connected();
  QCoreApplication::setOrganizationName(QStringLiteral("Vedran"));
  QCoreApplication::setApplicationName(QStringLiteral("newspaper-cost"));
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

  // Qt's own texts (dialog buttons, the edit boxes' context menu) in Russian.
  QTranslator qtTranslator;
  ui::SetUpQt(qtTranslator);

  fontSetup.Wait();  // the window's controls lay out their texts as they are made
  ui::Form1::Services services;
  services.priceEntry = &priceEntry;
  services.sheetThreads = &sheetThreads;
  ui::Form1 form(services);
  const ui::WindowOnScreen shown(form);  // scrolled where the screen is too small for it
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  // --help, --version, and any argument that is no option of the program's or Qt's
  if (const auto answered = ui::AnswerCommandLine(argc, argv)) return *answered;
  // Never destroyed, so never joined: the program ends without waiting for a
  // disk that a given-up save still waits on. The price entry, which a sheet
  // left behind may still use, lives as long.
  report::SheetThreads sheetThreads;
  cost::PriceListEntry priceEntry;  // the program's one price entry
  ui::EndProgram(RunWindow(argc, argv, sheetThreads, priceEntry));
}
