// XpB: the face. Size and layout of caption and picture, and the drawing of
// the four styles into the off-screen face, which the widget then shows.
#include "widgets/XpB.h"

#include "widgets/CaptionText.h"
#include "widgets/SystemColors.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace xpb {
namespace {

constexpr int kMinimumFacePixels = 10;
constexpr int kMinimumTwips = 150;
constexpr int kGap = 4;  // between picture and caption, and around the content

constexpr Color kWhite = 0x00FFFFFFu;
constexpr Color kBlack = 0x00000000u;

// Shifts of the style-3 face: the gradients' spans and the ring's lines.
constexpr float kNormalGradientSpan = 50.0f;
constexpr float kPressedGradientSpan = 25.0f;
constexpr int kLightFaceShift = 48;
constexpr int kPressedStartShift = -32;
constexpr int kDisabledFillShift = -24;
constexpr int kDisabledFrameShift = -84;
constexpr int kDisabledCornerShift = -72;
constexpr int kRingBottomShift = -40;
constexpr int kRingTopShift = 90;
constexpr int kRingSecondRowShift = 35;
constexpr int kRingSideShift = 20;

const TextMargins kTextMargins{1, 1};

Color Sys(int index) { return TranslateColor(SystemColor(index)); }
Color FaceColor() { return Sys(COLOR_BTNFACE); }
Color LightFace() { return ShiftColor(FaceColor(), kLightFaceShift); }

int Centre(int low, int high, int size) {
  return RoundHalfEven((static_cast<double>(high) - low - size) * 0.5 + low);
}

// A stored picture size may be any 32-bit value. Beyond this many pixels it
// only places the picture off the face, so the layout works with sizes held
// to it and its sums stay far inside 32 bits.
constexpr int kMaxPictureExtent = 1 << 16;

}  // namespace

void XpB::UpdateSize() {
  faceWidth_ = width();
  faceHeight_ = height();
  // A resize of a hidden widget is only delivered when it is shown; run the
  // nested pass here then, as a visible widget does through resizeEvent.
  const auto enforce = [this](int w, int h) {
    const QSize before = size();
    resize(w, h);
    if (size() != before && (!isVisible() || testAttribute(Qt::WA_PendingResizeEvent))) {
      UpdateSize();
    }
  };
  if (faceWidth_ < kMinimumFacePixels) {
    enforce(kMinimumTwips / kTwipsPerPixel, height());
  }
  if (faceHeight_ < kMinimumFacePixels) {
    enforce(width(), kMinimumTwips / kTwipsPerPixel);
  }
  focusRect_ = {kGap, kGap, faceWidth_ - kGap, faceHeight_ - kGap};
  Refresh();
}

bool XpB::FollowSize() const {
  if (faceWidth_ == width() && faceHeight_ == height()) {
    return false;
  }
  // Only the face's own state changes; the widget is never a const object.
  const_cast<XpB*>(this)->UpdateSize();
  return true;
}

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
  captionRect_ = contentRect_;
  MeasureCaption();
  if (!picture_) {
    return;
  }
  const int tw = captionRect_.Width();
  const int th = captionRect_.Height();
  const auto placeCaption = [&](int left, int top) { captionRect_ = {left, top, left + tw, top + th}; };
  switch (picturePosition_) {
    case kPictureAbove:
      placePicture(Centre(cl, cr, pw), Centre(ct, cb, ph + kGap + th));
      placeCaption(Centre(cl, cr, tw), pictureRect_.bottom + kGap);
      break;
    case kPictureLeft:
      placePicture(Centre(cl, cr, pw + kGap + tw), Centre(ct, cb, ph));
      placeCaption(pictureRect_.right + kGap, Centre(ct, cb, th));
      break;
    case kPictureRight:
      placeCaption(Centre(cl, cr, pw + kGap + tw), Centre(ct, cb, th));
      placePicture(captionRect_.right + kGap, Centre(ct, cb, ph));
      break;
    case kPictureBelow:
      placeCaption(Centre(cl, cr, tw), Centre(ct, cb, ph + kGap + th));
      placePicture(Centre(cl, cr, pw), captionRect_.bottom + kGap);
      break;
    default:  // the caption stays measured, the picture where it was
      break;
  }
}

void XpB::MeasureCaption() {
  const TextExtent extent =
      MeasureCaptionText(caption_, font(), face_.isNull() ? nullptr : &face_,
                              captionRect_, kTextMargins);
  const int left = Centre(contentRect_.left, contentRect_.right, extent.width);
  const int top = Centre(contentRect_.top, contentRect_.bottom, extent.height);
  captionRect_ = {left, top, left + extent.width, top + extent.height};
}

void XpB::PaintRect(const Rect& r, Color c, bool fill) {
  const Color rgb = TranslateColor(c);
  if (fill) {
    FillRect(face_, r, rgb);
  } else {
    FrameRect(face_, r, rgb);
  }
}

void XpB::Refresh() {
  if (FollowSize()) {
    return;  // laid out and redrawn at the new size
  }
  Compose(devicePixelRatioF());
  ++redrawCount_;
  update();
}

void XpB::Compose(qreal devicePixelRatio) {
  // The face has the screen's device pixels: the caption is drawn at the
  // screen's resolution, lines and boxes cover their scaled pixels.
  face_ = MakeSurface(faceWidth_, faceHeight_, FaceColor(), devicePixelRatio);
  if (buttonStyle_ == kXpStyle) {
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
  if (focused_ == 1 && showFocusRect_ && buttonStyle_ != kXpStyle) {
    DrawFocusRect(face_, focusRect_);
  }
}

void XpB::DrawFrame() {
  const int w = faceWidth_;
  const int h = faceHeight_;
  const Color highlight = SystemColor(COLOR_3DHIGHLIGHT);
  if (pressed_ == 1) {  // sunken
    PaintRect({0, 0, w, h}, highlight, false);
    PaintRect({0, 0, w + 1, h + 1}, kBlack, false);
  } else if (mouseInside_ == 1 || buttonStyle_ == kStandardStyle) {  // raised
    PaintRect({0, 0, w, h}, kBlack, false);
    PaintRect({0, 0, w + 1, h + 1}, highlight, false);
  }
}

void XpB::DrawXPFace() {
  const int w = faceWidth_;
  const int h = faceHeight_;
  const Color face = FaceColor();
  const Color dkShadow = SystemColor(COLOR_3DDKSHADOW);
  Color corner = kBlack;
  if (isEnabled()) {
    if (xpDefaultColors_) {
      xpColorPressed_ = kDefaultFocusRing;
      xpColorHover_ = kDefaultHoverRing;
    }
    if (h == 0) {
      return;
    }
    // The gradients are shaded per device row: on a scaled screen they stay
    // smooth instead of coming in steps of whole logical rows.
    const int rows = face_.height();
    if (pressed_ == 0) {
      const float s = kNormalGradientSpan / static_cast<float>(rows);
      for (int y = 1; y <= rows; ++y) {
        FillDeviceRow(face_, y, ShiftColor(kWhite, -RoundHalfEven(s * static_cast<float>(y))));
      }
      PaintRect({0, 0, w, h}, dkShadow, false);
      if (focused_ == 1 || mouseInside_ == 1) {
        const Color ring = TranslateColor(
            static_cast<Color>(mouseInside_ == 1 ? xpColorHover_ : xpColorPressed_));
        PaintRect({1, 2, w - 1, h - 2}, ring, false);
        HorizontalLine(face_, 2, w - 2, h - 2, ShiftColor(ring, kRingBottomShift));
        HorizontalLine(face_, 2, w - 2, 1, ShiftColor(ring, kRingTopShift));
        HorizontalLine(face_, 1, w - 1, 2, ShiftColor(ring, kRingSecondRowShift));
        VerticalLine(face_, 2, 3, h - 3, ShiftColor(ring, kRingSideShift));
        VerticalLine(face_, w - 3, 3, h - 3, ShiftColor(ring, kRingSideShift));
        SetPixel(face_, 3, h - 4, ring);
        SetPixel(face_, w - 4, h - 4, ring);
        SetPixel(face_, w - 4, 3, ShiftColor(ring, kRingSecondRowShift));
        SetPixel(face_, 3, 3, ShiftColor(ring, kRingSecondRowShift));
      }
    } else {
      const Color start = ShiftColor(LightFace(), kPressedStartShift);
      const float s = kPressedGradientSpan / static_cast<float>(rows);
      for (int i = 1; i <= rows; ++i) {
        FillDeviceRow(face_, rows - i, ShiftColor(start, -RoundHalfEven(s * static_cast<float>(i))));
      }
      PaintRect({0, 0, w, h}, dkShadow, false);
    }
  } else {
    PaintRect({0, 0, w, h}, ShiftColor(LightFace(), kDisabledFillShift), true);
    PaintRect({0, 0, w, h}, ShiftColor(LightFace(), kDisabledFrameShift), false);
    corner = ShiftColor(LightFace(), kDisabledCornerShift);
  }
  // Round the frame's corners: top-left, bottom-left, top-right, bottom-right.
  FilledBox(face_, 0, 0, 1, 1, face);
  SetPixel(face_, 1, 1, corner);
  FilledBox(face_, 0, h - 2, 1, h - 1, face);
  SetPixel(face_, 1, h - 2, corner);
  FilledBox(face_, w - 2, 0, w - 1, 1, face);
  SetPixel(face_, w - 2, 1, corner);
  FilledBox(face_, w - 2, h - 2, w - 1, h - 1, face);
  SetPixel(face_, w - 2, h - 2, corner);
}

void XpB::DrawCaption() {
  if (isEnabled()) {
    const int d = pressed_ == 1 ? 1 : 0;
    DrawCaptionText(face_, caption_, font(), captionRect_.Offset(d, d), kTextMargins,
                         Sys(COLOR_BTNTEXT));
  } else {
    DrawCaptionText(face_, caption_, font(), captionRect_.Offset(1, 1), kTextMargins,
                         Sys(COLOR_3DHIGHLIGHT));
    DrawCaptionText(face_, caption_, font(), captionRect_, kTextMargins,
                         Sys(COLOR_BTNSHADOW));
  }
}

void XpB::DrawPicture() {
  const Rect box = pictureRect_.Offset(pressed_, pressed_);
  const xpb::Picture& picture = *picture_;
  if (face_.isNull() || picture.image.isNull()) {
    return;  // nothing to draw on, or nothing to draw
  }
  if (!isEnabled()) {
    if (picture.kind == PictureKind::Bitmap || picture.kind == PictureKind::Icon) {
      DrawGreyed(face_, box.left, box.top, picture.image,
                      picture.kind == PictureKind::Bitmap, Sys(COLOR_3DHIGHLIGHT),
                      Sys(COLOR_BTNSHADOW));
    }
    return;
  }
  if (picture.kind == PictureKind::Bitmap) {
    // The scratch surface holds the bitmap and the part of the box that can
    // reach the face, however large a stored picture size makes the box.
    picture1_ = MakeSurface(std::max(picture.image.width(), std::clamp(box.Width(), 0, faceWidth_)),
                                 std::max(picture.image.height(), std::clamp(box.Height(), 0, faceHeight_)),
                                 FaceColor());
    {
      QPainter painter(&picture1_);
      painter.drawImage(QPoint(0, 0), picture.image);
    }
    if (useMaskColor_ == 0) {
      maskColor_ = static_cast<qint32>(GetPixel(picture1_, 0, 0));
    }
    TransparentCopy(face_, box, picture1_, TranslateColor(static_cast<Color>(maskColor_)));
  } else if (picture.kind == PictureKind::Icon) {
    if (box.Width() <= 0 || box.Height() <= 0) {
      return;
    }
    QPainter painter(&face_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(box.left, box.top, box.Width(), box.Height()), picture.image,
                      QRect(0, 0, pictureWidth_, pictureHeight_));
  }
}

void XpB::paintEvent(QPaintEvent*) {
  if (face_.isNull()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect target(0, 0, faceWidth_, faceHeight_);
  // The screen may have changed since the last redraw, or the widget is
  // rendered into an image of another ratio: the face is composed for the
  // device it goes to, so it is never enlarged from fewer pixels.
  const QPaintDevice* device = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
  const qreal ratio = device != nullptr ? device->devicePixelRatioF() : devicePixelRatioF();
  if (face_.devicePixelRatio() != devicePixelRatioF()) {
    Compose(devicePixelRatioF());
  }
  if (face_.devicePixelRatio() == ratio) {
    painter.drawImage(target, face_);
    return;
  }
  // A face for another device only: the widget keeps its own face and the
  // layout that goes with it.
  QImage own = std::move(face_);
  const Rect content = contentRect_, caption = captionRect_, picture = pictureRect_;
  Compose(ratio);
  std::swap(own, face_);
  contentRect_ = content;
  captionRect_ = caption;
  pictureRect_ = picture;
  painter.drawImage(target, own);
}

void XpB::resizeEvent(QResizeEvent*) { UpdateSize(); }

void XpB::changeEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LocaleChange:
      UpdateSize();
      break;
    case QEvent::EnabledChange:
      // The control's own setter and loading redraw themselves; a change
      // that comes from an ancestor clears the flags the same way.
      if (!settingEnabled_) {
        ClearFlags();
        Refresh();
      }
      break;
    default:
      break;
  }
  QWidget::changeEvent(e);
}

}  // namespace xpb
