/*
 * Draws a push button into an off-screen image and turns pointer, keyboard and focus events into
 * flags and signals. The properties and the flags pressed_, mouseInside_ and focused_ feed
 * Refresh, which rebuilds face_ from nothing; paintEvent only copies that image to the screen.
 * Changes of size, font or palette go through UpdateSize, which sets the face size before it
 * redraws. Pointer events come in through the widget's own handlers or through an event filter on
 * the application, and both lead to PointerMove and ButtonRelease. Slots may delete the button, so
 * several handlers hold a QPointer across an emit.
 */
#include "widgets/XpB.h"

#include "widgets/CaptionText.h"
#include "widgets/InputCodes.h"
#include "widgets/SystemColors.h"
#include "widgets/XpBAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <QWindow>

#include <algorithm>

using xpb::Color;
using xpb::Rect;

namespace {

constexpr int kMinimumFacePixels = 10;
// UpdateSize enlarges a small face to 150 / 15 = 10 pixels, which has to agree with
// kMinimumFacePixels for the nested pass to find the face large enough.
constexpr int kMinimumTwips = 150;
constexpr int kGap = 4;  // between picture and caption, and around the content

constexpr Color kWhite = 0x00FFFFFFu;
constexpr Color kBlack = 0x00000000u;
constexpr qint32 kDefaultRingFocus = 15116940;  // RGB 140, 170, 230
constexpr qint32 kDefaultRingHover = 4692449;   // RGB 225, 153, 71

// Stored defaults.
constexpr qint32 kDefaultPicturePosition = 1;
constexpr qint32 kDefaultButtonStyle = 2;
constexpr qint32 kDefaultPictureSize = 32;
// The high bit marks system colors, here indices 20 and 22. As signed values they are negative;
// the cast back to Color restores the same bits.
constexpr qint32 kDefaultXPColorPressed = static_cast<qint32>(0x80000014u);
constexpr qint32 kDefaultXPColorHover = static_cast<qint32>(0x80000016u);

const xpb::TextMargins kTextMargins{1, 1};

// Looked up at every call and not cached, so a redraw after a theme change picks up the new
// colors.
Color Sys(int index) { return xpb::TranslateColor(xpb::SystemColor(index)); }
Color FaceColor() { return Sys(xpb::COLOR_BTNFACE); }
// Channels stop at 255: the classic face 212, 208, 200 becomes 255, 255, 248.
Color LightFace() { return xpb::ShiftColor(FaceColor(), 48); }

// Start of a span of the given size centred between low and high, halves going to the even
// neighbour: 4, 29 and 10 give 11.5 and so 12. A span too large for the room starts before low: 4,
// 10 and 20 give -3. Working in doubles keeps the differences from overflowing.
int Centre(int low, int high, int size) {
  return xpb::RoundHalfEven((static_cast<double>(high) - low - size) * 0.5 + low);
}

// A stored picture size may be any 32-bit value. Beyond this many pixels it
// only places the picture off the face, so the layout works with sizes held
// to it and its sums stay far inside 32 bits.
constexpr int kMaxPictureExtent = 1 << 16;

short ShiftNow() { return xpb::ShiftMaskOf(QGuiApplication::keyboardModifiers()); }

}  // namespace

XpB::XpB(const QString& displayName, QWidget* parent)
    : QWidget(parent), displayName_(displayName) {
  setObjectName(displayName);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held, and PointerMove could not notice
  // the pointer entering.
  setMouseTracking(true);
  xpb::InstallXpBAccessibleFactory();
  // Sees the pointer while a press that began elsewhere in the window holds
  // Qt's implicit grab (see eventFilter).
  qApp->installEventFilter(this);
}

XpB::~XpB() {
  // The button may outlive the application object, and then there is no filter left to remove.
  if (qApp != nullptr) {
    qApp->removeEventFilter(this);
  }
}

// ---------------------------------------------------------------- properties

bool XpB::EnabledCtrl() const { return !testAttribute(Qt::WA_ForceDisabled); }

// While settingEnabled_ is true, changeEvent leaves the reset and redraw to this setter. The flags
// are cleared even when the enabled state does not change.
void XpB::SetEnabledCtrl(bool New_Enabled) {
  settingEnabled_ = true;
  setEnabled(New_Enabled);
  settingEnabled_ = false;
  focused_ = 0;
  pressed_ = 0;
  mouseInside_ = 0;
  Refresh();
}

void XpB::SetShowFocusRect(bool New_ShowFocusRect) {
  showFocusRect_ = New_ShowFocusRect;
  Refresh();
}

void XpB::SetCaption(const QString& New_Caption) {
  caption_ = New_Caption;
  // Needs the new caption_ in place, since the access key is taken from it.
  UpdateAccessKey();
  Refresh();
}

void XpB::SetButtonStyle(qint32 New_ButtonStyle) {
  buttonStyle_ = New_ButtonStyle;
  Refresh();
}

void XpB::SetPicturePosition(qint32 New_PicturePosition) {
  picturePosition_ = New_PicturePosition;
  Refresh();
}

void XpB::SetPicture(xpb::PicturePtr New_Picture) {
  picture_ = std::move(New_Picture);
  // Clearing the picture keeps the last size, which WriteProperties still stores when it differs
  // from 32.
  if (picture_) {
    pictureWidth_ = xpb::HimetricToPixels(picture_->himetricWidth);
    pictureHeight_ = xpb::HimetricToPixels(picture_->himetricHeight);
  }
  Refresh();
}

void XpB::SetMaskColor(qint32 New_MaskColor) {
  maskColor_ = New_MaskColor;
  Refresh();
}

void XpB::SetUseMaskColor(bool New_V) {
  // Kept as an integer, -1 for true, because it is loaded and stored as one; DrawPicture treats
  // every nonzero value as true.
  useMaskColor_ = New_V ? -1 : 0;
  Refresh();
}

// ------------------------------------------------------------ persisted set

void XpB::ReadProperties(const PropertyBag& bag) {
  // The fields are assigned directly, so no setter redraws from half-loaded properties; UpdateSize
  // at the end draws the result.
  showFocusRect_ = bag.ReadBoolean(QStringLiteral("ShowFocusRect"), true);
  caption_ = bag.ReadText(QStringLiteral("Caption"), displayName_);
  picturePosition_ = bag.ReadInteger(QStringLiteral("PicturePosition"), kDefaultPicturePosition);
  buttonStyle_ = bag.ReadInteger(QStringLiteral("ButtonStyle"), kDefaultButtonStyle);
  // The stored size takes precedence over the picture's own. SetPicture would compute both from
  // the himetric size, so picture_ is assigned directly.
  pictureWidth_ = bag.ReadInteger(QStringLiteral("PictureWidth"), kDefaultPictureSize);
  pictureHeight_ = bag.ReadInteger(QStringLiteral("PictureHeight"), kDefaultPictureSize);
  picture_ = bag.ReadPicture(QStringLiteral("Picture"));
  // Keeps changeEvent from redrawing before the colors below have been read.
  settingEnabled_ = true;
  setEnabled(bag.ReadBoolean(QStringLiteral("Enabled"), true));
  settingEnabled_ = false;
  xpColorPressed_ = bag.ReadInteger(QStringLiteral("XPColor_Pressed"), kDefaultXPColorPressed);
  xpColorHover_ = bag.ReadInteger(QStringLiteral("XPColor_Hover"), kDefaultXPColorHover);
  xpDefaultColors_ = bag.ReadBoolean(QStringLiteral("XPDefaultColors"), true);
  maskColor_ = bag.ReadInteger(QStringLiteral("MaskColor"), 0);
  useMaskColor_ = bag.ReadInteger(QStringLiteral("UseMaskColor"), 0);
  UpdateAccessKey();
  UpdateSize();
}

// Stores only what differs from the defaults that ReadProperties assumes, so the defaults in the
// two methods must stay equal. Nothing is removed from the bag: a key already there stays when its
// property is back at the default.
void XpB::WriteProperties(PropertyBag& bag) const {
  // A caption equal to the display name is left out, and loading then takes whatever display name
  // the button has.
  if (caption_ != displayName_) bag.SetText(QStringLiteral("Caption"), caption_);
  if (picturePosition_ != kDefaultPicturePosition) {
    bag.SetInteger(QStringLiteral("PicturePosition"), picturePosition_);
  }
  if (buttonStyle_ != kDefaultButtonStyle) bag.SetInteger(QStringLiteral("ButtonStyle"), buttonStyle_);
  if (picture_) bag.SetPicture(QStringLiteral("Picture"), picture_);
  if (pictureWidth_ != kDefaultPictureSize) {
    bag.SetInteger(QStringLiteral("PictureWidth"), pictureWidth_);
  }
  if (pictureHeight_ != kDefaultPictureSize) {
    bag.SetInteger(QStringLiteral("PictureHeight"), pictureHeight_);
  }
  // EnabledCtrl looks at the button's own setting, so a button disabled only through an ancestor
  // is not stored as disabled.
  if (!EnabledCtrl()) bag.SetBoolean(QStringLiteral("Enabled"), false);
  if (!showFocusRect_) bag.SetBoolean(QStringLiteral("ShowFocusRect"), false);
  // Drawing an enabled style 3 face with xpDefaultColors_ set puts the ring colors into these two
  // fields, and a bag written afterwards contains them.
  if (xpColorPressed_ != kDefaultXPColorPressed) {
    bag.SetInteger(QStringLiteral("XPColor_Pressed"), xpColorPressed_);
  }
  if (xpColorHover_ != kDefaultXPColorHover) {
    bag.SetInteger(QStringLiteral("XPColor_Hover"), xpColorHover_);
  }
  if (!xpDefaultColors_) bag.SetBoolean(QStringLiteral("XPDefaultColors"), false);
  if (maskColor_ != 0) bag.SetInteger(QStringLiteral("MaskColor"), maskColor_);
  if (useMaskColor_ != 0) bag.SetInteger(QStringLiteral("UseMaskColor"), useMaskColor_);
}

// ------------------------------------------------------------------- layout

void XpB::UpdateAccessKey() {
  accessKey_ = xpb::AccessKeyOf(caption_);
  // An id of 0 means that no shortcut is held. The old one is released first, or its key would go
  // on being grabbed after the caption changed.
  if (shortcutId_ != 0) {
    releaseShortcut(shortcutId_);
    shortcutId_ = 0;
  }
  if (!accessKey_.isEmpty()) {
    // Qt's codes for Latin letters are those of the capitals, so an access key "s" has to become
    // "S" before it is used as a Qt::Key.
    const QChar key = accessKey_.at(0).toUpper();
    shortcutId_ = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.unicode()))));
  }
  QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nameChanged);
}

// Takes over the widget's size, enforces the minimum and redraws. For a visible widget of 6 by 40,
// enforce resizes to 10 by 40 and the nested pass sets faceWidth_ to 10, so the lines after it
// already work with the corrected members.
void XpB::UpdateSize() {
  faceWidth_ = width();
  faceHeight_ = height();
  // A resize of a hidden widget is only delivered when it is shown; run the
  // nested pass here then, as a visible widget does through resizeEvent.
  const auto enforce = [this](int w, int h) {
    const QSize before = size();
    resize(w, h);
    // A resize without effect, such as one held back by a maximum size, must not start another
    // pass, or the recursion would not end.
    if (size() != before && (!isVisible() || testAttribute(Qt::WA_PendingResizeEvent))) {
      UpdateSize();
    }
  };
  if (faceWidth_ < kMinimumFacePixels) {
    enforce(kMinimumTwips / xpb::kTwipsPerPixel, height());
  }
  if (faceHeight_ < kMinimumFacePixels) {
    enforce(width(), kMinimumTwips / xpb::kTwipsPerPixel);
  }
  focusRect_ = {4, 4, faceWidth_ - 4, faceHeight_ - 4};
  Refresh();
}

// Places caption and picture inside the content rectangle. With both present, the two and the gap
// between them are centred as one block along the axis they share, and each is centred by itself
// across it.
void XpB::ComputeLayout() {
  contentRect_ = {kGap, kGap, faceWidth_ - kGap, faceHeight_ - kGap};
  const int cl = contentRect_.left;
  const int ct = contentRect_.top;
  const int cr = contentRect_.right;
  const int cb = contentRect_.bottom;
  const int pw = std::clamp(pictureWidth_, -kMaxPictureExtent, kMaxPictureExtent);
  const int ph = std::clamp(pictureHeight_, -kMaxPictureExtent, kMaxPictureExtent);
  const auto placePicture = [&](int left, int top) { pictureRect_ = {left, top, left + pw, top + ph}; };

  if (caption_.isEmpty()) {
    placePicture(Centre(cl, cr, pw), Centre(ct, cb, ph));
    return;
  }
  // MeasureCaption passes captionRect_ on to the measuring call, so it must start as the whole
  // content area and not as the last placement.
  captionRect_ = contentRect_;
  MeasureCaption();
  // The measured caption is already centred, which is all that a button without a picture needs.
  if (!picture_) {
    return;
  }
  const int tw = captionRect_.Width();
  const int th = captionRect_.Height();
  const auto placeCaption = [&](int left, int top) { captionRect_ = {left, top, left + tw, top + th}; };
  // The piece nearer the left or top is placed first, because the other one starts from its edge.
  switch (picturePosition_) {
    case 0:  // above
      placePicture(Centre(cl, cr, pw), Centre(ct, cb, ph + kGap + th));
      placeCaption(Centre(cl, cr, tw), pictureRect_.bottom + kGap);
      break;
    case 1:  // left
      // With a face 100 wide, a picture of 32 and a caption of 20, the block is 56 wide and starts
      // at 22: the picture spans 22 to 54 and the caption 58 to 78.
      placePicture(Centre(cl, cr, pw + kGap + tw), Centre(ct, cb, ph));
      placeCaption(pictureRect_.right + kGap, Centre(ct, cb, th));
      break;
    case 2:  // right
      placeCaption(Centre(cl, cr, pw + kGap + tw), Centre(ct, cb, th));
      placePicture(captionRect_.right + kGap, Centre(ct, cb, ph));
      break;
    case 3:  // below
      placeCaption(Centre(cl, cr, tw), Centre(ct, cb, ph + kGap + th));
      placePicture(Centre(cl, cr, pw), captionRect_.bottom + kGap);
      break;
    default:  // the caption stays measured, the picture where it was
      break;
  }
}

// Turns captionRect_ from the available area into the measured extent, centred in the content
// rectangle. A caption larger than that rectangle sticks out evenly on both sides, apart from
// rounding.
void XpB::MeasureCaption() {
  const xpb::TextExtent extent =
      xpb::MeasureCaptionText(caption_, font(), face_.isNull() ? nullptr : &face_,
                              captionRect_, kTextMargins);
  const int left = Centre(contentRect_.left, contentRect_.right, extent.width);
  const int top = Centre(contentRect_.top, contentRect_.bottom, extent.height);
  captionRect_ = {left, top, left + extent.width, top + extent.height};
}

// ------------------------------------------------------------------ drawing

void XpB::PaintRect(const Rect& r, Color c, bool fill) {
  // Callers may pass a system color or plain RGB; the drawing calls receive RGB.
  const Color rgb = xpb::TranslateColor(c);
  if (fill) {
    xpb::FillRect(face_, r, rgb);
  } else {
    xpb::FrameRect(face_, r, rgb);
  }
}

// Starts from a new surface, so nothing of the previous state shows through. The face comes before
// the layout because measuring the caption uses face_, and the picture comes after the caption and
// covers it where they overlap.
void XpB::Refresh() {
  face_ = xpb::MakeSurface(faceWidth_, faceHeight_, FaceColor());
  if (buttonStyle_ == 3) {
    DrawXPFace();
  } else {
    DrawFrame();
  }
  ComputeLayout();
  if (!caption_.isEmpty()) {
    DrawCaption();
  }
  if (picture_) {
    DrawPicture();
  }
  // Style 3 shows focus by its colored ring instead.
  if (focused_ == 1 && showFocusRect_ && buttonStyle_ != 3) {
    xpb::DrawFocusRect(face_, focusRect_);
  }
  ++redrawCount_;
  // Only schedules a repaint, so several redraws within one handler can reach the screen as one.
  update();
}

// Both frames start at the same corner, but the second is a pixel larger, so its right and bottom
// edges fall off the face and it recolors only the top and left. With neither branch taken, the
// button stays flat until the pointer enters.
void XpB::DrawFrame() {
  const int w = faceWidth_;
  const int h = faceHeight_;
  const Color highlight = xpb::SystemColor(xpb::COLOR_3DHIGHLIGHT);
  if (pressed_ == 1) {  // sunken
    PaintRect({0, 0, w, h}, highlight, false);
    PaintRect({0, 0, w + 1, h + 1}, kBlack, false);
  } else if (mouseInside_ == 1 || buttonStyle_ == 0) {  // raised
    PaintRect({0, 0, w, h}, kBlack, false);
    PaintRect({0, 0, w + 1, h + 1}, highlight, false);
  }
}

void XpB::DrawXPFace() {
  const int w = faceWidth_;
  const int h = faceHeight_;
  const Color face = FaceColor();
  const Color dkShadow = xpb::SystemColor(xpb::COLOR_3DDKSHADOW);
  Color corner = kBlack;
  if (isEnabled()) {
    // The defaults overwrite the fields at each draw. Despite its name, xpColorPressed_ colors the
    // focus ring; the pressed face does not use it.
    if (xpDefaultColors_) {
      xpColorPressed_ = kDefaultRingFocus;
      xpColorHover_ = kDefaultRingHover;
    }
    // The gradient steps below divide by the height.
    if (h == 0) {
      return;
    }
    if (pressed_ == 0) {
      // Shades from white down to 50 levels darker. At a height of 25 the step is 2, so row 10 is
      // 255 - 20 = 235. Row 0 is left to the frame, and the last pass, y = h, lies just below the
      // face.
      const float s = 50.0f / static_cast<float>(h);
      for (int y = 1; y <= h; ++y) {
        const Color row = xpb::ShiftColor(kWhite, -xpb::RoundHalfEven(s * static_cast<float>(y)));
        xpb::HorizontalLine(face_, 0, w, y, row);
      }
      // Drawn after the gradient, whose full-width rows would paint over it.
      PaintRect({0, 0, w, h}, dkShadow, false);
      if (focused_ == 1 || mouseInside_ == 1) {
        // Hover wins over focus. The color is translated first because ShiftColor does no lookup
        // and would shift the bits of a system color's index.
        const Color ring = xpb::TranslateColor(
            static_cast<Color>(mouseInside_ == 1 ? xpColorHover_ : xpColorPressed_));
        PaintRect({1, 2, w - 1, h - 2}, ring, false);
        // Shades the ring from light at the top to dark at the bottom. The default hover color
        // 225, 153, 71 gives 255, 243, 161 on row 1 and 185, 113, 31 on row h - 2.
        xpb::HorizontalLine(face_, 2, w - 2, h - 2, xpb::ShiftColor(ring, -40));
        xpb::HorizontalLine(face_, 2, w - 2, 1, xpb::ShiftColor(ring, 90));
        xpb::HorizontalLine(face_, 1, w - 1, 2, xpb::ShiftColor(ring, 35));
        xpb::VerticalLine(face_, 2, 3, h - 3, xpb::ShiftColor(ring, 20));
        xpb::VerticalLine(face_, w - 3, 3, h - 3, xpb::ShiftColor(ring, 20));
        xpb::SetPixel(face_, 3, h - 4, ring);
        xpb::SetPixel(face_, w - 4, h - 4, ring);
        xpb::SetPixel(face_, w - 4, 3, xpb::ShiftColor(ring, 35));
        xpb::SetPixel(face_, 3, 3, xpb::ShiftColor(ring, 35));
      }
    } else {
      // The pressed gradient is filled from the bottom up and is darkest at the top, the reverse
      // of the raised one. In the classic scheme, start is 223, 223, 216 and the top row 25 levels
      // lower, 198, 198, 191.
      const Color start = xpb::ShiftColor(LightFace(), -32);
      const float s = 25.0f / static_cast<float>(h);
      for (int i = 1; i <= h; ++i) {
        const Color row = xpb::ShiftColor(start, -xpb::RoundHalfEven(s * static_cast<float>(i)));
        xpb::HorizontalLine(face_, 0, w, h - i, row);
      }
      PaintRect({0, 0, w, h}, dkShadow, false);
    }
  } else {
    // The disabled face is flat, with border and corner pixels derived from the same light face,
    // so it follows the theme.
    PaintRect({0, 0, w, h}, xpb::ShiftColor(LightFace(), -24), true);
    PaintRect({0, 0, w, h}, xpb::ShiftColor(LightFace(), -84), false);
    corner = xpb::ShiftColor(LightFace(), -72);
  }
  // Round the frame's corners: top-left, bottom-left, top-right, bottom-right.
  xpb::FilledBox(face_, 0, 0, 1, 1, face);
  // The box has blanked the 2 by 2 corner with the button face color; this pixel carries the
  // border diagonally across the gap.
  xpb::SetPixel(face_, 1, 1, corner);
  xpb::FilledBox(face_, 0, h - 2, 1, h - 1, face);
  xpb::SetPixel(face_, 1, h - 2, corner);
  xpb::FilledBox(face_, w - 2, 0, w - 1, 1, face);
  xpb::SetPixel(face_, w - 2, 1, corner);
  xpb::FilledBox(face_, w - 2, h - 2, w - 1, h - 1, face);
  xpb::SetPixel(face_, w - 2, h - 2, corner);
}

void XpB::DrawCaption() {
  if (isEnabled()) {
    // The caption moves down and right by one pixel with the pressed face.
    const int d = pressed_ == 1 ? 1 : 0;
    xpb::DrawCaptionText(face_, caption_, font(), captionRect_.Offset(d, d), kTextMargins,
                         Sys(xpb::COLOR_BTNTEXT));
  } else {
    // The light copy goes first, one pixel off, so that the shadow-colored text on top of it looks
    // engraved.
    xpb::DrawCaptionText(face_, caption_, font(), captionRect_.Offset(1, 1), kTextMargins,
                         Sys(xpb::COLOR_3DHIGHLIGHT));
    xpb::DrawCaptionText(face_, caption_, font(), captionRect_, kTextMargins,
                         Sys(xpb::COLOR_BTNSHADOW));
  }
}

void XpB::DrawPicture() {
  // pressed_ serves directly as the distance in pixels: 0 when up, 1 when down.
  const Rect box = pictureRect_.Offset(pressed_, pressed_);
  const xpb::Picture& picture = *picture_;
  if (face_.isNull() || picture.image.isNull()) {
    return;  // nothing to draw on, or nothing to draw
  }
  if (!isEnabled()) {
    // Kinds other than bitmap and icon draw nothing, whether the button is enabled or not.
    if (picture.kind == xpb::PictureKind::Bitmap || picture.kind == xpb::PictureKind::Icon) {
      xpb::DrawGreyed(face_, box.left, box.top, picture.image,
                      picture.kind == xpb::PictureKind::Bitmap, Sys(xpb::COLOR_3DHIGHLIGHT),
                      Sys(xpb::COLOR_BTNSHADOW));
    }
    return;
  }
  if (picture.kind == xpb::PictureKind::Bitmap) {
    // The scratch surface holds the bitmap and the part of the box that can
    // reach the face, however large a stored picture size makes the box.
    picture1_ = xpb::MakeSurface(std::max(picture.image.width(), std::clamp(box.Width(), 0, faceWidth_)),
                                 std::max(picture.image.height(), std::clamp(box.Height(), 0, faceHeight_)),
                                 FaceColor());
    {
      // The inner scope ends this painter before the surface is read below.
      QPainter painter(&picture1_);
      painter.drawImage(QPoint(0, 0), picture.image);
    }
    // Without a chosen mask color, the top-left pixel of the bitmap as drawn decides what is
    // transparent. It replaces maskColor_, so WriteProperties stores it from then on.
    if (useMaskColor_ == 0) {
      maskColor_ = static_cast<qint32>(xpb::GetPixel(picture1_, 0, 0));
    }
    xpb::TransparentCopy(face_, box, picture1_, xpb::TranslateColor(static_cast<Color>(maskColor_)));
  } else if (picture.kind == xpb::PictureKind::Icon) {
    // A stored size of zero or less leaves no area to draw into.
    if (box.Width() <= 0 || box.Height() <= 0) {
      return;
    }
    QPainter painter(&face_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source and target have the same size up to kMaxPictureExtent, so a stored size smaller than
    // the icon crops it and does not shrink it.
    painter.drawImage(QRect(box.left, box.top, box.Width(), box.Height()), picture.image,
                      QRect(0, 0, pictureWidth_, pictureHeight_));
  }
}

// ----------------------------------------------------------- notifications

bool XpB::event(QEvent* e) {
  // The access key emits Click alone, without a pressed look or MouseUp. A disabled button still
  // consumes the shortcut but emits nothing.
  if (e->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_ && shortcutId_ != 0) {
    if (isEnabled()) {
      emit Click();
    }
    return true;
  }
  return QWidget::event(e);
}

void XpB::paintEvent(QPaintEvent*) {
  if (face_.isNull()) {
    return;
  }
  // On a scaled screen the logical-size face is enlarged pixel for pixel.
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, 0, face_.width(), face_.height()), face_);
}

void XpB::resizeEvent(QResizeEvent*) { UpdateSize(); }

void XpB::changeEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LocaleChange:
      // A new font alters the caption's measure and a new palette the colors, so layout and face
      // are both made again.
      UpdateSize();
      break;
    case QEvent::EnabledChange:
      // The control's own setter and loading redraw themselves; a change
      // that comes from an ancestor clears the flags the same way.
      if (!settingEnabled_) {
        focused_ = 0;
        pressed_ = 0;
        mouseInside_ = 0;
        Refresh();
      }
      break;
    default:
      break;
  }
  QWidget::changeEvent(e);
}

void XpB::focusInEvent(QFocusEvent* e) {
  // Style 3 thus shows the focus ring and not the hover ring. The next pointer move over the
  // button counts as a new entry and emits MouseIn again.
  mouseInside_ = 0;
  focused_ = 1;
  Refresh();
  QWidget::focusInEvent(e);
}

// Clearing pressed_ matters when focus goes while the space key is down: the release then goes
// elsewhere and could not raise the button.
void XpB::focusOutEvent(QFocusEvent* e) {
  focused_ = 0;
  pressed_ = 0;
  mouseInside_ = 0;
  Refresh();
  QWidget::focusOutEvent(e);
}

// -------------------------------------------------------------------- input

QPointF XpB::ToWindow(QPointF local) const { return mapTo(window(), local); }

bool XpB::IsOwnWindowAt(QPointF inWindow) const {
  const QWidget* top = window();
  const QPoint p = inWindow.toPoint();
  if (!top->rect().contains(p)) {
    return false;
  }
  // childAt finds only descendants of the window, so a button that is itself the window needs the
  // second test. A sibling lying on top of the button makes the answer false.
  return top->childAt(p) == this || (top == this);
}

// Returns false when a slot of MouseOut deleted the button; the caller must then return without
// touching a member. The flags are cleared before the signal, so slots already find the button
// left.
bool XpB::PointerLeft(short shift) {
  QPointer<XpB> alive(this);
  mouseInside_ = 0;
  pressed_ = 0;
  emit MouseOut(shift);
  if (!alive) return false;
  Refresh();
  captured_ = false;
  return true;
}

// Tracks entering and leaving from moves alone, with captured_ standing in for a mouse capture.
// The first move over the button emits MouseIn and MouseMove, later ones MouseMove; the first move
// off it emits MouseOut and MouseMove and ends the capture, so further moves outside are dropped.
void XpB::PointerMove(short button, short shift, QPointF local, QPointF inWindow) {
  const bool over = IsOwnWindowAt(inWindow);
  if (!over && !captured_) {
    return;  // moves away from the control do not reach it
  }
  QPointer<XpB> alive(this);
  if (mouseInside_ == 0) {
    captured_ = false;
    // Entering with button mask 1 held shows the button pressed at once.
    pressed_ = static_cast<quint8>(button);
    mouseInside_ = 1;
    emit MouseIn(shift);
    if (!alive) return;
    Refresh();
    captured_ = true;
  } else if (!over) {
    if (!PointerLeft(shift)) return;
  }
  emit MouseMove(button, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
}

// Ends a press from the mouse or the space key. For a mask below 2 the raised face is drawn first,
// then Click goes out, ahead of MouseUp. The keyboard passes testPointer as false, as its click
// does not depend on where the pointer is.
void XpB::ButtonRelease(short button, short shift, QPointF local, bool testPointer,
                        QPointF inWindow) {
  pressed_ = 0;
  mouseInside_ = 0;
  QPointer<XpB> alive(this);
  if (button < 2) {
    Refresh();
    if (!testPointer || IsOwnWindowAt(inWindow)) {
      emit Click();
      if (!alive) return;
    }
  }
  emit MouseUp(button, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
}

void XpB::mouseMoveEvent(QMouseEvent* e) {
  PointerMove(xpb::ButtonMaskOf(e->buttons()), xpb::ShiftMaskOf(e->modifiers()), e->position(),
              ToWindow(e->position()));
}

// By default, QWidget also passes a double click here, so its second press emits MouseDown like
// the first.
void XpB::mousePressEvent(QMouseEvent* e) {
  const short button = xpb::ButtonMaskOf(e->button());
  if (button == 0) {
    e->ignore();  // extra buttons are not the control's
    return;
  }
  if (button < 2) {
    pressed_ = 1;
    Refresh();
  }
  emit MouseDown(button, xpb::ShiftMaskOf(e->modifiers()), static_cast<float>(e->position().x()),
                 static_cast<float>(e->position().y()));
}

void XpB::mouseReleaseEvent(QMouseEvent* e) {
  const short button = xpb::ButtonMaskOf(e->button());
  const QPointF inWindow = ToWindow(e->position());
  // While captured_ is set, a release off the button is still handled: it emits MouseUp but no
  // Click.
  if (button == 0 || (!captured_ && !IsOwnWindowAt(inWindow))) {
    e->ignore();
    return;
  }
  ButtonRelease(button, xpb::ShiftMaskOf(e->modifiers()), e->position(), true, inWindow);
}

void XpB::leaveEvent(QEvent* e) {
  // Without a button held Qt sends no moves once the pointer is off the
  // control; its leave stands for the first move outside.
  if (mouseInside_ == 1) {
    const short shift = ShiftNow();
    const short buttons = xpb::ButtonMaskOf(QGuiApplication::mouseButtons());
    // A leave event carries no position, so the pointer is asked for its own.
    const QPointF local = mapFromGlobal(QCursor::pos());
    QPointer<XpB> alive(this);
    if (!PointerLeft(shift)) return;
    emit MouseMove(buttons, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
    if (!alive) return;
  }
  captured_ = false;
  QWidget::leaveEvent(e);
}

// Watches the whole application's mouse events but returns false on every path, so it consumes
// none of them.
bool XpB::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  const QWidget* top = window();
  // Qt delivers mouse events to the native window before the widgets. Taking only that delivery
  // avoids handling one event twice, and its positions are already relative to the window.
  if (top == nullptr || watched != top->windowHandle()) {
    return false;
  }
  auto* me = static_cast<QMouseEvent*>(e);
  if (type == QEvent::MouseButtonPress) {
    if (me->buttons() == me->button()) {  // the first button down takes the grab
      // A press that began on this button reaches the handlers above by itself; ownPress_ keeps
      // the filter from reporting its moves and release a second time.
      ownPress_ = IsOwnWindowAt(me->position());
    }
    return false;
  }
  const bool releaseOfLast = type == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton;
  // A press elsewhere in this window holds Qt's implicit grab, so moves and
  // the release over this control go to that widget. The control still
  // tracks them, as it does when no one holds the pointer.
  const bool elsewhere = !ownPress_ && isEnabled() && QApplication::activePopupWidget() == nullptr &&
                         QWidget::mouseGrabber() == nullptr &&
                         (me->buttons() != Qt::NoButton || type == QEvent::MouseButtonRelease);
  // Moves with no button held are left out because they reach mouseMoveEvent in the usual way. A
  // press begun on a neighbour and released over this button emits Click here.
  if (elsewhere) {
    const QPointF inWindow = me->position();
    const QPointF local = mapFrom(top, inWindow);
    if (type == QEvent::MouseMove) {
      PointerMove(xpb::ButtonMaskOf(me->buttons()), xpb::ShiftMaskOf(me->modifiers()), local,
                  inWindow);
    } else if (captured_ || IsOwnWindowAt(inWindow)) {
      const short button = xpb::ButtonMaskOf(me->button());
      if (button != 0) {
        ButtonRelease(button, xpb::ShiftMaskOf(me->modifiers()), local, true, inWindow);
      }
    }
  }
  // Cleared only after the test above, so the release that ends the button's own press still
  // counts as its own.
  if (releaseOfLast) {
    ownPress_ = false;
  }
  return false;
}

void XpB::keyPressEvent(QKeyEvent* e) {
  const short code = xpb::VirtualKeyOf(e->key());
  const short shift = xpb::ShiftMaskOf(e->modifiers());
  // Space (32) shows the button pressed but does not click until it is released. Repeats of a held
  // key find pressed_ set and skip the redraw, yet each still emits KeyDown.
  if (pressed_ == 0 && code == 32) {
    pressed_ = 1;
    mouseInside_ = 1;
    Refresh();
  }
  emit KeyDown(code, shift);
  if (code != 32) {
    e->ignore();  // other keys still reach the window's own handling
  }
}

void XpB::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) {
    return;  // a held key repeats its key-down only
  }
  const short code = xpb::VirtualKeyOf(e->key());
  const short shift = xpb::ShiftMaskOf(e->modifiers());
  QPointer<XpB> alive(this);
  if (code == 32) {
    pressed_ = 0;
    mouseInside_ = 0;
    Refresh();
    // Releasing space sends the signals of a left click at 0, 0: Click and MouseUp, followed by
    // KeyUp below.
    ButtonRelease(1, shift, QPointF(0, 0), false, QPointF());
    if (!alive) return;
  } else {
    e->ignore();
  }
  emit KeyUp(code, shift);
}
