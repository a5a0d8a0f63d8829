// XpB: an owner-drawn push button with four looks (ButtonStyle 0 standard
// frame, 1 and 2 flat, 3 the gradient face with a colored ring), a caption
// with an access key, an optional picture, and a persisted property set.
//
// The class, its property set and its helpers live in namespace xpb. Its
// work is in three parts: XpBProperties.cpp (properties and the stored set),
// XpBFace.cpp (layout and drawing of the face), XpBInput.cpp (pointer,
// keyboard and focus).
//
// Building a stored button (what the main window does):
//
//   auto* button = new xpb::XpB(QStringLiteral("XpB1"), parent);  // default caption
//   xpb::PropertyBag bag;                                          // see PropertyBag.h
//   bag.SetText("caption", QString::fromUtf8("Рассчитать"));
//   bag.SetInteger("buttonstyle", 3);
//   bag.SetInteger("xpcolor_pressed", 15116940);
//   bag.SetInteger("xpcolor_hover", 4692449);
//   button->ReadProperties(bag);            // lays out and redraws
//   button->setGeometry(x, y, 73, 25);      // logical pixels
//   QObject::connect(button, &xpb::XpB::Click, window, &Form::OnCalculate);
//
// A button never loaded keeps the zero state: no caption, style 0, black
// colors, no picture. Colors are 0x00BBGGRR or a system color
// (0x80000000 | index); system colors come from the provider installed with
// xpb::SetSystemColorProvider (the desktop palette unless replaced).
#pragma once

#include "widgets/FaceDrawing.h"
#include "widgets/Picture.h"
#include "widgets/PropertyBag.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <span>

namespace xpb {

// ButtonStyle values with a look of their own; every other value is flat.
inline constexpr qint32 kStandardStyle = 0;  // raised frame always
inline constexpr qint32 kXpStyle = 3;        // gradient face with a ring

// PicturePosition values: where the picture goes relative to the caption.
enum PicturePlace : qint32 {
  kPictureAbove = 0,
  kPictureLeft = 1,
  kPictureRight = 2,
  kPictureBelow = 3,
};

// Ring colours that every enabled style-3 redraw puts back while
// XPDefaultColors is true.
inline constexpr qint32 kDefaultFocusRing = 15116940;  // RGB 140, 170, 230
inline constexpr qint32 kDefaultHoverRing = 4692449;   // RGB 225, 153, 71

class XpB : public QWidget {
  Q_OBJECT

 public:
  explicit XpB(const QString& displayName, QWidget* parent = nullptr);
  ~XpB() override;

  // Redraws the whole face from the current state.
  void Refresh();

  // The own enabled flag. Setting it clears Focused, Pressed and
  // MouseInside, then redraws.
  bool EnabledCtrl() const;
  void SetEnabledCtrl(bool newEnabled);

  // The control's own window, for callers that address it directly.
  QWidget* mhwnd() { return this; }
  const QWidget* mhwnd() const { return this; }

  // Dotted focus rectangle while focused (styles other than 3).
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool newShowFocusRect);

  // One "&" marks the access key (Alt + key raises Click); "&&" shows "&".
  QString Caption() const { return caption_; }
  void SetCaption(const QString& newCaption);

  // 0 standard frame, 3 gradient face, any other value flat.
  qint32 ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(qint32 newButtonStyle);

  // Picture relative to the caption: 0 above, 1 left, 2 right, 3 below.
  qint32 PicturePosition() const { return picturePosition_; }
  void SetPicturePosition(qint32 newPicturePosition);

  // Set by reference. A non-null picture also sets PictureWidth and
  // PictureHeight from its HIMETRIC size; null keeps them.
  PicturePtr Picture() const { return picture_; }
  void SetPicture(PicturePtr newPicture);

  // Ring colors of style 3 (focus ring, hover ring). Stored only: they show
  // at the next redraw.
  qint32 XPColor_Pressed() const { return xpColorPressed_; }
  void SetXPColor_Pressed(qint32 newXPColorPressed) { xpColorPressed_ = newXPColorPressed; }
  qint32 XPColor_Hover() const { return xpColorHover_; }
  void SetXPColor_Hover(qint32 newXPColorHover) { xpColorHover_ = newXPColorHover; }

  // True: every enabled style-3 redraw first puts back the default ring
  // colors 15116940 and 4692449.
  bool XPDefaultColors() const { return xpDefaultColors_; }
  void SetXPDefaultColors(bool newXPDefaultColors) { xpDefaultColors_ = newXPDefaultColors; }

  // Color left out when a bitmap picture is drawn.
  qint32 MaskColor() const { return maskColor_; }
  void SetMaskColor(qint32 newMaskColor);

  // False: every enabled redraw of a bitmap takes MaskColor from the
  // bitmap's top-left pixel. Held as 0 / -1; any nonzero value is true.
  bool UseMaskColor() const { return useMaskColor_ != 0; }
  void SetUseMaskColor(bool newUseMaskColor);

  // Loads the stored set (missing keys take their defaults), then lays out
  // and redraws. Storing writes only values that differ from the defaults.
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  QString DisplayName() const { return displayName_; }

  // Internal state, readable for tests and tools.
  qint32 PictureWidth() const { return pictureWidth_; }
  qint32 PictureHeight() const { return pictureHeight_; }
  // The face and its layout follow the widget's size, shown or not.
  qint32 FaceWidth() const {
    FollowSize();
    return faceWidth_;
  }
  qint32 FaceHeight() const {
    FollowSize();
    return faceHeight_;
  }
  Rect ContentRect() const {
    FollowSize();
    return contentRect_;
  }
  Rect CaptionRect() const {
    FollowSize();
    return captionRect_;
  }
  Rect PictureRect() const {
    FollowSize();
    return pictureRect_;
  }
  Rect FocusRect() const {
    FollowSize();
    return focusRect_;
  }
  quint8 Focused() const { return focused_; }
  quint8 Pressed() const { return pressed_; }
  quint8 MouseInside() const { return mouseInside_; }
  QString AccessKey() const { return accessKey_; }
  // The composed face in logical pixels (32-bit RGB).
  const QImage& FaceImage() const {
    FollowSize();
    return face_;
  }
  // Number of redraws so far.
  int RedrawCount() const { return redrawCount_; }

 signals:
  // Arguments follow the classic conventions: shift is the mask Shift 1,
  // Ctrl 2, Alt 4; button is left 1, right 2, middle 4; keyCode is a
  // virtual-key code; x and y are pixels of the control.
  void Click();
  void KeyDown(short keyCode, short shift);
  void KeyUp(short keyCode, short shift);
  void MouseDown(short button, short shift, float x, float y);
  void MouseMove(short button, short shift, float x, float y);
  void MouseUp(short button, short shift, float x, float y);
  void MouseIn(short shift);
  void MouseOut(short shift);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void UpdateAccessKey();
  void UpdateSize();
  // Qt delivers no resize event to a hidden widget until it is shown: a
  // size set meanwhile is taken up here (layout and redraw), at the next
  // redraw or when the face is asked for. True when it redrew.
  bool FollowSize() const;
  void ComputeLayout();
  void MeasureCaption();
  // Draws the face from the current state at the given device pixel ratio.
  void Compose(qreal devicePixelRatio);
  void DrawCaption();
  void DrawPicture();
  void DrawXPFace();
  void DrawFrame();
  void PaintRect(const Rect& r, Color c, bool fill);
  // The toolkit's enabled flag, set without the redraw of an outside change.
  void SetEnabledFlag(bool enabled);
  // Focused, Pressed and MouseInside back to 0.
  void ClearFlags();

  // One stored property: its key, where loading reads it, and the member it
  // goes into with its default.
  struct StoredProperty;
  static std::span<const StoredProperty> StoredProperties();

  // Input steps; positions are in the control's pixels and in its top-level
  // window's pixels (for finding the window under the pointer).
  void PointerMove(short button, short shift, QPointF local, QPointF inWindow);
  // The pointer is no longer over the control: MouseOut, the normal look, the
  // capture let go. False when a MouseOut handler destroyed the button.
  bool PointerLeft(short shift);
  void ButtonRelease(short button, short shift, QPointF local, bool testPointer,
                     QPointF inWindow);
  bool IsOwnWindowAt(QPointF inWindow) const;
  QPointF ToWindow(QPointF local) const;

  QString displayName_;
  QString caption_;
  qint32 buttonStyle_ = 0;
  qint32 picturePosition_ = 0;
  PicturePtr picture_;
  qint32 pictureWidth_ = 0;
  qint32 pictureHeight_ = 0;
  bool showFocusRect_ = false;
  qint32 xpColorPressed_ = 0;
  qint32 xpColorHover_ = 0;
  bool xpDefaultColors_ = false;
  qint32 maskColor_ = 0;
  qint32 useMaskColor_ = 0;

  qint32 faceWidth_ = 0;
  qint32 faceHeight_ = 0;
  Rect contentRect_;
  Rect captionRect_;
  Rect pictureRect_;
  Rect focusRect_;
  quint8 focused_ = 0;
  quint8 pressed_ = 0;
  quint8 mouseInside_ = 0;
  QString accessKey_;
  int shortcutId_ = 0;

  // Whether the control still sees pointer moves away from it: set when the
  // pointer enters, cleared when it leaves.
  bool captured_ = false;
  // Whether the press that holds Qt's implicit grab landed on this control,
  // and whether it landed where no widget takes the pointer.
  bool ownPress_ = false;
  bool pressUntaken_ = false;
  // Set while the control itself changes its enabled flag.
  bool settingEnabled_ = false;

  QImage face_;
  QImage picture1_;  // scratch surface for bitmap pictures
  int redrawCount_ = 0;
};

}  // namespace xpb
