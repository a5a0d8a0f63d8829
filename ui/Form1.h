#pragma once
// The calculator's only window: a view of the order form (order/OrderForm.h).
// Its controls show the form's texts and lists and hand it what the user
// types; each handler is one event of the form, which keeps the derived
// boxes, the page and density lists and the trim size in step with the lists'
// picks. The three buttons run the calculation, the request letter and the
// web site on the form's order.

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

#include "cost/PriceList.h"
#include "order/OrderForm.h"
#include "report/Calculation.h"
#include "ui/Desktop.h"
#include "ui/FormAccessible.h"

class QLineEdit;
class QUrl;
namespace report {
struct SheetThreads;
}
namespace xpb {
class XpB;
}

namespace ui {

class PickCombo;
class SheetJob;
struct ControlEntry;

class Form1 : public QWidget, public PaintedCaptions, private order::FormView {
  Q_OBJECT

 public:
  // What the window works with. Only priceEntry is required; the rest default
  // to the desktop's own.
  struct Services {
    // The program's one price entry; it must outlive the window, as a sheet
    // left behind may still be written with it.
    cost::PriceListEntry* priceEntry = nullptr;
    DesktopOpener* opener = nullptr;
    Notifier* notifier = nullptr;
    ProgressPresenter* progress = nullptr;
    std::function<report::ReportFolders()> reportFolders;
    // The sheet's threads, which must outlive the window: the program's own,
    // never joined (report/SheetThreads.h); the window's own unless set.
    report::SheetThreads* sheetThreads = nullptr;
    // Writes the sheet, on the worker; report::WriteCostSheet on sheetThreads
    // unless set.
    std::function<cost::Result<report::SavedSheet, report::CalcError>(
        const report::CheckedOrder&, const report::ReportFolders&, cost::PriceListEntry&, const report::ProgressCallback&,
        const report::StageCallback&)>
        writeSheet;
    // Told the name of each handler as it starts ("Combo4_Click") and as it
    // ends ("end Combo4_Click"), with the window as it stands then.
    std::function<void(const Form1&, const QString&)> trace;
  };

  // The most characters a text box takes, as many as a list's edit field.
  static constexpr int kMaxTextLength = 32767;

  explicit Form1(Services services, QWidget* parent = nullptr);
  ~Form1() override;

  // The trim-size labels from the roll width and the format.
  void ParamPolos();

  // The current caption of a painted label.
  QString LabelCaption(std::string_view name) const override;
  // The widget of a box, list or button; nullptr for labels and lines.
  QWidget* Control(std::string_view name) const;

  // The controls, by their names on the window.
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLineEdit* Text5 = nullptr;
  QLineEdit* Text6 = nullptr;
  PickCombo* Combo1 = nullptr;
  PickCombo* Combo2 = nullptr;
  PickCombo* Combo3 = nullptr;
  PickCombo* Combo4 = nullptr;
  PickCombo* Combo5 = nullptr;
  xpb::XpB* XpB1 = nullptr;
  xpb::XpB* XpB2 = nullptr;
  xpb::XpB* XpB3 = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter in a box or a closed list runs the command of XpB1, as a default
  // button would; on a focused button it presses that button. Escape during
  // a calculation cancels it.
  void keyPressEvent(QKeyEvent* event) override;
  // During a calculation: cancels it, and the window closes once it has
  // stopped, leaving the earlier sheet.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void SetLabelCaption(std::string_view name, const QString& caption);
  void PaintLabel(class QPainter& painter, const ControlEntry& entry, const struct LabelLook& look) const;
  // The form's side: its changes shown in the controls.
  void ShowText(report::Field field) override;
  void ShowItems(report::Field field) override;
  void PickItem(report::Field field, std::size_t index) override;
  void ShowTrimSize() override;
  // A box or list that holds a field hands the form every text it shows.
  void FollowText(QWidget& control, report::Field field);
  void ShowCalcError(const report::CalcError& error);
  // Hands `url` to the desktop; tells the user `noOpener` when the desktop has
  // nothing that opens it, `refused` when its opener answers that it could not;
  // true when the desktop took it.
  bool OpenOrTell(const QUrl& url, const QString& noOpener, const QString& refused);

  // Handlers.
  void Form_Load();
  void Combo1_Click();
  void Combo2_Click();
  void Combo4_Click();
  void Combo5_Click();
  void Text4_LostFocus();
  void XpB1_Click();
  void XpB2_Click();
  void XpB3_Click();

  class TraceScope;

  Services services_;
  order::OrderForm form_{this};
  std::unique_ptr<cost::PriceListEntry> ownPriceEntry_;
  std::unique_ptr<DesktopOpener> ownOpener_;
  std::unique_ptr<Notifier> ownNotifier_;
  std::unique_ptr<ProgressPresenter> ownProgress_;
  std::unique_ptr<report::SheetThreads> ownSheetThreads_;
  QHash<QString, QWidget*> widgets_;
  QHash<QString, QString> labelCaptions_;
  bool commandRunning_ = false;
  SheetJob* runningSheet_ = nullptr;  // the calculation under way
  bool closeAfterSheet_ = false;
  // The last sheet handed to the browser, kept from removal until the next
  // calculation.
  report::HandedSheet handedSheet_;
};

}  // namespace ui
