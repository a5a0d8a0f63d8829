/*
 * Builds the window from the layout table, paints its labels and lines itself, and runs the three
 * button commands. Text typed or set in a control flows into form_ through FollowText, and
 * ShowText, ShowItems, PickItem and ShowTrimSize carry form_'s values back to the screen. The
 * commands share commandRunning_, so that one runs at a time. A calculation works beside the
 * window's thread while events still arrive; runningSheet_ and closeAfterSheet_ let Escape and a
 * close request reach it. The controls must exist before the tab order is set and the form is
 * loaded.
 */
#include "ui/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "ui/ButtonSets.h"
#include "ui/CalcMessages.h"
#include "ui/ClassicPalette.h"
#include "ui/Contrast.h"
#include "ui/ControlCaptions.h"
#include "ui/FormAccessible.h"
#include "ui/Module2.h"
#include "ui/OrderFields.h"
#include "ui/PickCombo.h"
#include "ui/QtSetup.h"
#include "ui/RequestLetter.h"
#include "report/SheetThreads.h"
#include "ui/SheetJob.h"
#include "ui/Settings.h"
#include "ui/WindowIcon.h"
#include "ui/Utf8.h"
#include "ui/WindowLayout.h"
#include "widgets/XpB.h"

namespace ui {

using namespace Qt::StringLiterals;

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }


// The table's colour, or the control's default where it has none.
QColor Resolve(const Colour& colour, const QColor& fallback) {
  if (!colour) return fallback;
  const xpb::Color rgb = xpb::TranslateColor(*colour);
  return {xpb::RedOf(rgb), xpb::GreenOf(rgb), xpb::BlueOf(rgb)};
}

// A box or list is named by its field, as the messages name it, and
// described by its unit, its value staying its text. A list's edit box
// carries the same name.
void NameAfterCaption(QWidget& widget, const ControlEntry& entry) {
  const std::string_view spoken = SpokenName(entry.name);
  if (spoken.empty()) return;
  const QString name = FromUtf8(spoken);
  widget.setAccessibleName(name);
  widget.setAccessibleDescription(FromUtf8(SpokenUnit(entry.name)));
  // A list that cannot be edited has no edit box, hence the second check.
  if (auto* list = qobject_cast<QComboBox*>(&widget); list != nullptr && list->lineEdit() != nullptr) {
    list->lineEdit()->setAccessibleName(name);
    list->lineEdit()->setAccessibleDescription(widget.accessibleDescription());
  }
}

}  // namespace

// Reports a handler's start and end to the tracing hook.
class Form1::TraceScope {
 public:
  TraceScope(const Form1& form, QString name) : form_(form), name_(std::move(name)) {
    if (form_.services_.trace) form_.services_.trace(form_, name_);
  }
  // Being a destructor, this reports the end on each early return too: "XpB1_Click" is followed by
  // "end XpB1_Click".
  ~TraceScope() {
    if (form_.services_.trace) form_.services_.trace(form_, u"end "_s + name_);
  }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  const Form1& form_;
  QString name_;
};

// A service the caller left unset is replaced by a default that the window owns, and services_
// then points at it. From here on the handlers use the services without a null check; only trace
// may stay empty.
Form1::Form1(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  if (services_.priceEntry == nullptr) {
    ownPriceEntry_ = std::make_unique<cost::PriceListEntry>();
    services_.priceEntry = ownPriceEntry_.get();
  }
  if (services_.opener == nullptr) {
    ownOpener_ = std::make_unique<SystemDesktopOpener>();
    services_.opener = ownOpener_.get();
  }
  if (services_.notifier == nullptr) {
    ownNotifier_ = std::make_unique<MessageBoxNotifier>(this);
    services_.notifier = ownNotifier_.get();
  }
  if (services_.progress == nullptr) {
    ownProgress_ = std::make_unique<DialogProgress>(this);
    services_.progress = ownProgress_.get();
  }
  if (!services_.reportFolders) services_.reportFolders = &DefaultReportFolders;
  if (services_.sheetThreads == nullptr) {
    ownSheetThreads_ = std::make_unique<report::SheetThreads>();
    services_.sheetThreads = ownSheetThreads_.get();
  }
  // Must follow the default for sheetThreads above: the lambda copies that pointer now. It
  // captures no `this`, so copies of it do not depend on the window object itself.
  if (!services_.writeSheet) {
    services_.writeSheet = [threads = services_.sheetThreads](auto&&... args) {
      return report::WriteCostSheet(*threads, std::forward<decltype(args)>(args)...);
    };
  }

  setObjectName(u"Form1"_s);
  setWindowTitle(FromUtf8(kWindowCaption));
  setWindowIcon(WindowIcon());
  setFont(WindowFont(false));
  KeepClassicLook(*this);
  resize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));

  // The order matters: CreateControls fills widgets_ and the named pointers, which the tab order,
  // the load and the focus then use.
  CreateControls();
  SetTabOrder();
  Form_Load();
  Text1->setFocus(Qt::OtherFocusReason);
}

Form1::~Form1() = default;

void Form1::CreateControls() {
  InstallFormAccessibleFactory();
  const QPalette classic = palette();
  for (const ControlEntry& entry : WindowControls()) {
    const QString name = FromUtf8(entry.name);
    QWidget* widget = nullptr;
    switch (entry.kind) {
      case Kind::Label:
        // A label becomes no widget. Its caption, with the phone numbers added where the flag asks
        // for them, is kept here for paintEvent, and `continue` skips the naming and placing that
        // widgets get below.
        labelCaptions_.insert(name, FromUtf8(entry.caption) +
                                        ((entry.flags & kPhones) != 0 ? QString::fromUtf8(settings::FooterPhoneNumbers)
                                                                     : QString()));
        continue;
      case Kind::Line: continue;
      case Kind::TextBox: {
        auto* box = new QLineEdit(this);
        box->setMaxLength(kMaxTextLength);
        box->setAlignment(((entry.flags & kCentred) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        QPalette palette = box->palette();
        if (entry.back) {
          const QColor back = Resolve(entry.back, QColor());
          // Set for each colour group, so that the box keeps its table colour when it is disabled
          // or the window is inactive.
          for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, back);
        }
        // Comes after the background is set, because the grey is chosen against the disabled Base
        // colour just written.
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         ReadableGreyText(Resolve(Sys(xpb::COLOR_GRAYTEXT), {}),
                                          classic.color(QPalette::Active, QPalette::Text),
                                          palette.color(QPalette::Disabled, QPalette::Base)));
        box->setPalette(palette);
        // Connected before the text is set, so that form_ also receives the starting text, which
        // is the control's own name ("Text1" in Text1).
        if (const auto field = FieldOfControl(entry.name)) FollowText(*box, *field);
        box->setText(name);
        if ((entry.flags & kDisabled) != 0) {
          box->setEnabled(false);
          box->setReadOnly(true);  // what assistive technology says of a box only code writes
          // Connected after the starting text was set, so that only later changes are announced to
          // assistive technology.
          connect(box, &QLineEdit::textChanged, this, [this, box] { NotifyDerivedBoxChanged(*this, *box); });
        }
        widget = box;
        break;
      }
      case Kind::List: {
        auto* list = new PickCombo(this);
        // As with the boxes, form_ follows the list before its starting text goes in.
        if (const auto field = FieldOfControl(entry.name)) FollowText(*list, *field);
        list->setEditText(name);
        widget = list;
        break;
      }
      case Kind::Button: {
        auto* button = new xpb::XpB(name, this);
        button->ReadProperties(StoredButtonProperties(entry.name));
        widget = button;
        break;
      }
    }
    // The object name has to equal the key in widgets_: keyPressEvent uses it to recognise the
    // window's own controls.
    widget->setObjectName(name);
    NameAfterCaption(*widget, entry);
    if ((entry.flags & kBold) != 0) widget->setFont(WindowFont(true));
    widget->setGeometry(PixelRect(entry));
    widgets_.insert(name, widget);
  }

  // A name that the table lacks, or gives another kind, yields null here. The connections below
  // use most of these pointers unchecked, so a rename in the table has to be made here as well.
  Text1 = qobject_cast<QLineEdit*>(widgets_.value(u"Text1"_s));
  Text2 = qobject_cast<QLineEdit*>(widgets_.value(u"Text2"_s));
  Text3 = qobject_cast<QLineEdit*>(widgets_.value(u"Text3"_s));
  Text4 = qobject_cast<QLineEdit*>(widgets_.value(u"Text4"_s));
  Text5 = qobject_cast<QLineEdit*>(widgets_.value(u"Text5"_s));
  Text6 = qobject_cast<QLineEdit*>(widgets_.value(u"Text6"_s));
  Combo1 = qobject_cast<PickCombo*>(widgets_.value(u"Combo1"_s));
  Combo2 = qobject_cast<PickCombo*>(widgets_.value(u"Combo2"_s));
  Combo3 = qobject_cast<PickCombo*>(widgets_.value(u"Combo3"_s));
  Combo4 = qobject_cast<PickCombo*>(widgets_.value(u"Combo4"_s));
  Combo5 = qobject_cast<PickCombo*>(widgets_.value(u"Combo5"_s));
  XpB1 = qobject_cast<xpb::XpB*>(widgets_.value(u"XpB1"_s));
  XpB2 = qobject_cast<xpb::XpB*>(widgets_.value(u"XpB2"_s));
  XpB3 = qobject_cast<xpb::XpB*>(widgets_.value(u"XpB3"_s));

  connect(Combo1, &PickCombo::Click, this, &Form1::Combo1_Click);
  connect(Combo2, &PickCombo::Click, this, &Form1::Combo2_Click);
  connect(Combo4, &PickCombo::Click, this, &Form1::Combo4_Click);
  connect(Combo5, &PickCombo::Click, this, &Form1::Combo5_Click);
  // The window sees the box's focus events through eventFilter; the other handlers here hang on
  // signals.
  Text4->installEventFilter(this);
  connect(XpB1, &xpb::XpB::Click, this, &Form1::XpB1_Click);
  connect(XpB2, &xpb::XpB::Click, this, &Form1::XpB2_Click);
  connect(XpB3, &xpb::XpB::Click, this, &Form1::XpB3_Click);
}

void Form1::SetTabOrder() {
  QWidget* previous = nullptr;
  // Links neighbours in pairs. A name without a widget is passed over and `previous` stays, so A,
  // missing, C still gives A to C.
  for (std::string_view name : TabOrder()) {
    QWidget* widget = Control(name);
    if (previous != nullptr && widget != nullptr) QWidget::setTabOrder(previous, widget);
    if (widget != nullptr) previous = widget;
  }
}

QWidget* Form1::Control(std::string_view name) const { return widgets_.value(FromUtf8(name), nullptr); }

QString Form1::LabelCaption(std::string_view name) const { return labelCaptions_.value(FromUtf8(name)); }

// Changes what is painted, not the layout table. A name that is unknown or belongs to no label is
// ignored. Only the label's own rectangle is repainted, and the change is announced because a
// painted text has no widget to do so.
void Form1::SetLabelCaption(std::string_view name, const QString& caption) {
  const ControlEntry* entry = FindControl(name);
  if (entry == nullptr || entry->kind != Kind::Label) return;
  labelCaptions_.insert(FromUtf8(name), caption);
  update(PixelRect(*entry));
  NotifyPaintedTextChanged(*this, name);
}

// ---------------------------------------------------------------- painting

// What every label shares, resolved once per paint rather than per label.
struct LabelLook {
  QFont normal = WindowFont(false);
  QFont bold = WindowFont(true);
  QColor back;
  QColor text;
};

void Form1::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QPalette classic = palette();
  const LabelLook look{.back = classic.color(QPalette::Active, QPalette::Button),
                       .text = classic.color(QPalette::Active, QPalette::ButtonText)};
  // The background goes first; the labels and lines then follow in the table's paint order, so a
  // later one covers an earlier one where they overlap.
  painter.fillRect(rect(), Resolve(Sys(xpb::COLOR_BTNFACE), {}));
  const QColor lineColour = Resolve(Sys(xpb::COLOR_WINDOWTEXT), {});
  for (std::string_view name : PaintOrder()) {
    const ControlEntry* entry = FindControl(name);
    if (entry == nullptr) continue;
    if (entry->kind == Kind::Label) {
      // A repaint of part of the window (a box's blinking cursor, an
      // uncovered corner) lays out only the labels it reaches.
      if (event->region().intersects(PixelRect(*entry))) PaintLabel(painter, *entry, look);
    } else if (entry->kind == Kind::Line) {
      // One pixel wide, from the first point up to, not including, the second.
      const QPoint from(TwipsToPixels(entry->left), TwipsToPixels(entry->top));
      // For a line, the width and height fields hold its second point, not a size.
      const QPoint to(TwipsToPixels(entry->width), TwipsToPixels(entry->height));
      if (from.y() == to.y() && from.x() != to.x()) {
        // QRect includes both corners, so the end is pulled back by one towards the start: 10 to
        // 50 fills columns 10 to 49, and 50 to 10 fills columns 50 down to 11.
        const int last = to.x() > from.x() ? to.x() - 1 : to.x() + 1;
        painter.fillRect(QRect(QPoint(qMin(from.x(), last), from.y()), QPoint(qMax(from.x(), last), from.y())),
                         lineColour);
      } else if (from.x() == to.x() && from.y() != to.y()) {
        // The same for a vertical line: 20 to 5 fills rows 20 down to 6.
        const int last = to.y() > from.y() ? to.y() - 1 : to.y() + 1;
        painter.fillRect(QRect(QPoint(from.x(), qMin(from.y(), last)), QPoint(from.x(), qMax(from.y(), last))),
                         lineColour);
      } else {
        // Slanted lines come here, and so does a line whose two points fall on the same pixel. A
        // pen of width 0 draws one pixel wide at any scale.
        painter.setPen(QPen(lineColour, 0));
        painter.drawLine(from, to);
      }
    }
  }
}

void Form1::PaintLabel(QPainter& painter, const ControlEntry& entry, const LabelLook& look) const {
  const QRect rect = PixelRect(entry);
  // Filled before the caption is looked at, so an empty label still shows its background.
  painter.fillRect(rect, Resolve(entry.back, look.back));
  const QString caption = labelCaptions_.value(FromUtf8(entry.name));
  if (caption.isEmpty()) return;
  // The caption is cut at the label's edge; the paint event's own clip stays
  // in force beneath this one, and what follows is drawn unclipped again.
  painter.setClipRect(rect);
  painter.setFont((entry.flags & kBold) != 0 ? look.bold : look.normal);
  painter.setPen(Resolve(entry.fore, look.text));
  const int align = Qt::AlignTop | ((entry.flags & kCentred) != 0 ? Qt::AlignHCenter : Qt::AlignLeft);
  painter.drawText(rect, align | Qt::TextWordWrap, caption);
  painter.setClipping(false);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text4 && event->type() == QEvent::FocusOut) {
    // The focus moving to another control of the window; not the window
    // losing its activation, nor the box's own context menu opening.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A filter runs before the box handles the event itself, so form_ learns of the leaving first.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Text4_LostFocus();
  }
  // The event is passed on rather than swallowed; otherwise the box would miss its own loss of
  // focus.
  return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
  // A box or a closed list passes Enter on to the window (an open list's popup
  // takes it itself, to pick); the buttons act on the space bar only.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the numeric keypad carries the keypad flag; without dropping it, that key would count
  // as modified and run nothing.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // Escape stops a calculation before its progress shows, as the dialog's
  // Cancel does once it shows.
  if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && runningSheet_ != nullptr) {
    event->accept();
    // Only asks the job to stop. XpB1_Click is still waiting in Run and does the clearing up when
    // that returns.
    runningSheet_->Cancel();
    return;
  }
  // The focus may sit inside a control, as in a list's edit box. Climbing to the window's direct
  // child finds the list itself, whose name is in widgets_.
  QWidget* control = focusWidget();
  while (control != nullptr && control->parentWidget() != this) control = control->parentWidget();
  if (!enter || modifiers != Qt::NoModifier || control == nullptr || !widgets_.contains(control->objectName())) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Accepted before the repeat check, so that the repeats of a held Enter do not travel on to a
  // parent window either.
  event->accept();
  if (event->isAutoRepeat()) return;  // a held key runs the command once
  xpb::XpB* button = qobject_cast<xpb::XpB*>(control);
  // Enter on a button runs that button; in a box or a list it runs the calculation.
  if (button == nullptr) button = XpB1;
  // Raises the same signal as a click, so the key takes the same path through the handlers and
  // their guard.
  if (button->isEnabled()) emit button->Click();
}

// ---------------------------------------------------------------- handlers

void Form1::Form_Load() {
  TraceScope trace(*this, u"Form_Load"_s);
  CenterOnScreen(*this);
  form_.Load();
  // Sized once, for the А3 list start-up leaves in it; later refills keep it.
  FitDropDownToItems(*Combo4);
}

void Form1::Combo1_Click() {
  TraceScope trace(*this, u"Combo1_Click"_s);
  // Only the field is passed on; the list's text reaches form_ separately, through the connection
  // made in FollowText.
  form_.Pick(report::Field::RollWidth);
}

void Form1::ParamPolos() { form_.UpdateTrimSize(); }

void Form1::Combo2_Click() {
  TraceScope trace(*this, u"Combo2_Click"_s);
  form_.Pick(report::Field::PaperKind);
}

void Form1::Combo5_Click() {
  TraceScope trace(*this, u"Combo5_Click"_s);
  form_.Pick(report::Field::Format);
}

void Form1::Combo4_Click() {
  TraceScope trace(*this, u"Combo4_Click"_s);
  form_.Pick(report::Field::Pages);
}

void Form1::Text4_LostFocus() {
  TraceScope trace(*this, u"Text4_LostFocus"_s);
  form_.LeavePrice();
}

// ---------------------------------------------------------------- the form's view

void Form1::FollowText(QWidget& control, report::Field field) {
  // textChanged also fires for text set by code, so what ShowText writes comes back to form_
  // through here. Setting an equal text raises no signal, which keeps the two from echoing each
  // other. One of the two casts below matches, depending on the control.
  const auto follow = [this, field](const QString& text) { form_.SetText(field, Utf8(text)); };
  if (auto* box = qobject_cast<QLineEdit*>(&control)) connect(box, &QLineEdit::textChanged, this, follow);
  if (auto* list = qobject_cast<PickCombo*>(&control)) connect(list, &PickCombo::editTextChanged, this, follow);
}

void Form1::ShowText(report::Field field) {
  QWidget* control = Control(ControlOfField(field).control);
  const QString text = FromUtf8(form_.Text(field));
  if (auto* box = qobject_cast<QLineEdit*>(control)) box->setText(text);
  if (auto* list = qobject_cast<PickCombo*>(control)) list->setEditText(text);
}

// Clearing and filling a list raise no pick; the form picks next.
void Form1::ShowItems(report::Field field) {
  auto* list = qobject_cast<PickCombo*>(Control(ControlOfField(field).control));
  if (list == nullptr) return;
  // The old items have to go first, since addItem appends.
  list->clear();
  for (const std::string& item : form_.Items(field)) list->addItem(FromUtf8(item));
}

void Form1::PickItem(report::Field field, std::size_t index) {
  if (auto* list = qobject_cast<PickCombo*>(Control(ControlOfField(field).control))) {
    list->SetListIndex(int(index));
  }
}

void Form1::ShowTrimSize() {
  const cost::TrimSize size = form_.TrimSize();
  // These numbers are painted labels, so they go through SetLabelCaption, which also repaints
  // them. QString::number ignores the user's locale.
  SetLabelCaption("Label30", QString::number(size.height));
  SetLabelCaption("Label31", QString::number(size.width));
}

// ---------------------------------------------------------------- commands

namespace {

// Marks a command as running for as long as it runs.
class CommandGuard {
 public:
  // entered_ takes the flag's value from before it is set. A second command started while the
  // first runs finds it true and gets entered() false.
  explicit CommandGuard(bool& running) : running_(running), entered_(!running) { running_ = true; }
  ~CommandGuard() {
    // Only the guard that set the flag clears it; a refused second command would otherwise open
    // the way for a third while the first still runs.
    if (entered_) running_ = false;
  }
  CommandGuard(const CommandGuard&) = delete;
  CommandGuard& operator=(const CommandGuard&) = delete;
  bool entered() const { return entered_; }

 private:
  bool& running_;
  bool entered_;
};

}  // namespace

void Form1::ShowCalcError(const report::CalcError& error) {
  const QString message = CalcErrorMessage(error);
  if (message.isEmpty()) return;  // cancelled by the user
  // The message box returns once it is closed, so the focus set below is not taken away by it.
  services_.notifier->Inform(message);
  if (!error.field) return;
  // `focus` names the control to put the cursor in, which the table keeps apart from the `control`
  // that shows the field.
  QWidget* field = Control(ControlOfField(*error.field).focus);
  if (field == nullptr) return;
  field->setFocus(Qt::OtherFocusReason);
  // With the whole text selected, the next key typed replaces the wrong value.
  if (auto* box = qobject_cast<QLineEdit*>(field)) box->selectAll();
  if (auto* list = qobject_cast<PickCombo*>(field)) list->lineEdit()->selectAll();
}

void Form1::XpB1_Click() {
  // Taken before anything else: the question and the job below both handle events, so another
  // click or Enter can arrive while this handler is still on the stack. A refused one is not
  // traced.
  const CommandGuard guard(commandRunning_);
  if (!guard.entered()) return;
  TraceScope trace(*this, u"XpB1_Click"_s);

  // Checked before the opener is readied or the last sheet let go, so a faulty order leaves both
  // as they were.
  const auto checked = report::CheckOrder(form_.Order());
  if (!checked) {
    ShowCalcError(checked.error());
    return;
  }
  const bool asked = order::AsksFirst(checked->plan);
  if (asked && !services_.notifier->Confirm(LargeReportQuestion(checked->plan), FromUtf8(order::kGoOnAnswer),
                                            FromUtf8(order::kCancelAnswer)))
    return;

  // The sheet goes to the opener when it is written; the opener gets ready meanwhile.
  services_.opener->Prepare();
  // The sheet handed out last is let go: this calculation's save removes it,
  // its browser has long read it.
  handedSheet_ = report::HandedSheet();
  // The sheet is written beside the window's thread, which goes on handling
  // events; the guard above keeps every command from starting meanwhile. The
  // work keeps what it uses: a cancelled one that the disk keeps waiting is
  // left behind, and may outlive the window.
  struct SheetWork {
    report::CheckedOrder order;
    report::ReportFolders folders;
    decltype(services_.writeSheet) writeSheet;
    cost::PriceListEntry* priceEntry;
    // Filled in by the work function, and read here only after Run has said that the work ended.
    std::optional<cost::Result<report::SavedSheet, report::CalcError>> written = {};
  };
  // Shared with the lambda below, so the order, the folders and the writer last as long as the
  // work does, even when this handler has returned.
  const auto work = std::make_shared<SheetWork>(
      SheetWork{*checked, services_.reportFolders(), services_.writeSheet, services_.priceEntry});
  SheetJob job(*services_.progress, services_.sheetThreads->worker);
  // Points at a local object, so it is set only around Run and cleared straight after. Meanwhile
  // keyPressEvent and closeEvent cancel the job through it.
  runningSheet_ = &job;
  const bool ended = job.Run(asked, [work](const SheetProgress& progress) {
    work->written.emplace(
        work->writeSheet(work->order, work->folders, *work->priceEntry, progress.rows, progress.stage));
  });
  runningSheet_ = nullptr;
  // Has to come after runningSheet_ is cleared, or closeEvent would take the job for running and
  // refuse the close again. The exchange resets the flag, so one request closes once. A sheet
  // finished in the meantime is neither opened nor reported.
  if (std::exchange(closeAfterSheet_, false)) {
    window()->close();  // the frame too, where the window is shown in one
    return;
  }
  // The work may still be running here, so `written` must not be touched.
  if (!ended) return;  // cancelled and left behind: the earlier sheet stays
  // Two layers: the optional says that the work ran to its end, the result inside it whether a
  // sheet or an error came out.
  auto& sheet = *work->written;
  if (!sheet) {
    ShowCalcError(sheet.error());
    return;
  }
  // The browser gets the name no later calculation replaces; the message
  // names "1.htm", where the user finds the sheet.
  handedSheet_ = std::move(sheet->handed);
  // A saved sheet without a path to hand out cannot be opened; the user gets a message instead.
  if (handedSheet_.path().empty()) {
    services_.notifier->Inform(ReportFolderMovedMessage());
    return;
  }
  // Two paths from here on: `handed` is what gets opened and measured, `path` is what the messages
  // show.
  const QString handed = QString::fromStdString(handedSheet_.path());
  const QString path = QDir::toNativeSeparators(QString::fromStdString(sheet->path));
  // Only picks the wording, used if Open says no. On Windows a handed path of 260 characters gets
  // the "too long" message and one of 259 the general one; elsewhere the limit is the largest
  // qsizetype, so the general one is used.
  const QString noOpener = handed.size() > kLongestOpenedPath ? ReportPathTooLongMessage(path, kLongestOpenedPath)
                                                              : ReportNotOpenedMessage(path);
  if (OpenOrTell(QUrl::fromLocalFile(QDir::fromNativeSeparators(handed)), noOpener, ReportOpenerFailedMessage(path)))
    AnnounceSheetHanded(*this, ReportHandedNotice());
  // Told whether or not the opening worked, since it concerns the saved file and not the browser.
  if (!handedSheet_.entrySynced()) services_.notifier->Inform(ReportNotSyncedMessage(path));
}

// True means that the opener took the address, not that it is open: a refusal can still come
// later, through the callback, with its own message. False means that the user has already been
// told.
bool Form1::OpenOrTell(const QUrl& url, const QString& noOpener, const QString& refused) {
  // The callback may come after the window is gone; the QPointer is null by then and the message
  // is dropped.
  const auto tell = [window = QPointer<Form1>(this)](const QString& message) {
    if (window) window->services_.notifier->Inform(message);
  };
  if (services_.opener->Open(url, [tell, refused] { tell(refused); })) return true;
  tell(noOpener);
  return false;
}

void Form1::closeEvent(QCloseEvent* event) {
  // The job lives on XpB1_Click's stack, below this event, so the window must not close under it.
  // The job is told to cancel, this request is refused, and XpB1_Click closes the window itself
  // when Run returns.
  if (runningSheet_ != nullptr) {
    runningSheet_->Cancel();
    closeAfterSheet_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void Form1::XpB2_Click() {
  const CommandGuard guard(commandRunning_);
  if (!guard.entered()) return;
  TraceScope trace(*this, u"XpB2_Click"_s);
  const QString address = QString::fromUtf8(settings::SalesEmailAddress);
  // The order goes into the letter as it stands, without the CheckOrder call that a calculation
  // makes, so an incomplete one can be sent.
  const QByteArray uri = BuildMailtoUri(address, QString::fromUtf8(kLetterSubject), BuildLetterBody(form_.Order()));
  // Measured on the encoded address, where percent-encoding turns one Cyrillic letter into six
  // bytes: "Ж" is %D0%96.
  if (uri.size() > kLongestMailtoUri) {
    services_.notifier->Inform(LetterTooLongMessage(address));
    return;
  }
  const QString message = LetterNotOpenedMessage(address);
  // StrictMode takes the address as already encoded and corrects nothing in it. An immediate and a
  // late refusal get the same text.
  OpenOrTell(QUrl::fromEncoded(uri, QUrl::StrictMode), message, message);
}

void Form1::XpB3_Click() {
  const CommandGuard guard(commandRunning_);
  if (!guard.entered()) return;
  TraceScope trace(*this, u"XpB3_Click"_s);
  const QByteArray url = BuildSiteUrl(QString::fromUtf8(settings::WebSiteAddress));
  // An encoded address is plain ASCII, so Latin-1 reads it unchanged into the message.
  const QString message = SiteNotOpenedMessage(QString::fromLatin1(url));
  OpenOrTell(QUrl::fromEncoded(url, QUrl::StrictMode), message, message);
}

}  // namespace ui
