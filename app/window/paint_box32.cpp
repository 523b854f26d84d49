#include "app/window/paint_box32.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "frame/bitmap_lock.h"

namespace quadrelle {

namespace {

// Windows on Wayland have an alpha channel that the compositor blends with what lies below;
// X11 windows of the default visual have none.
bool WindowKeepsAlpha() {
  static const bool keepsAlpha =
      QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  return keepsAlpha;
}

}  // namespace

TPaintBox32::TPaintBox32(QWidget* parent) : QWidget(parent) {
  // Every paint covers the whole control with the buffer, so erasing first would only flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

std::int32_t TPaintBox32::FitBufferExtent(std::int32_t current, std::int32_t wanted) {
  wanted = std::max(wanted, 0);
  std::int32_t fitted = current;
  if (wanted > current)
    fitted = wanted + BufferOversize;
  else if (current - BufferOversize > wanted)
    fitted = wanted;
  return std::max(fitted, 1);
}

void TPaintBox32::Invalidate() {
  MarkStale();
  // Only the first request since the last queued update posts an event, so a fast producer
  // cannot flood the window thread's queue; update() merges the rest into one paint.
  if (repaintQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        repaintQueued_.store(false);
        update();
      },
      Qt::QueuedConnection);
}

void TPaintBox32::UpdatePicture() {
  // A stage too small to show any of the picture is painted whole all the same, so that every
  // frame is painted in every view.
  if (shownBeyondPicture_ || keptBars_.Bits == nullptr || IsRectEmpty(keptBars_.Picture)) {
    update();
    return;
  }
  const qreal ratio = devicePixelRatioF();
  const QRectF devicePicture(KeptPicture());
  const QRectF logicalPicture(devicePicture.topLeft() / ratio, devicePicture.size() / ratio);
  update(logicalPicture.toAlignedRect() & rect());
}

void TPaintBox32::NoteRepainted(bool drawn, bool pictureOnly) {
  if (!pictureOnly) shownBeyondPicture_ = true;
  // Undrawn, the store kept what it held, which the buffer's picture must cover again.
  const std::optional<TStorePlace> aimed = std::exchange(aimedAtStore_, std::nullopt);
  pictureInStore_ = drawn ? aimed : std::nullopt;
  // The store is the toolkit's, and may be made anew before the next paint.
  storeArea_.SetSize(0, 0);
}

std::optional<TPaintBox32::TStorePlace> TPaintBox32::PlaceInStore() const {
  if (WindowKeepsAlpha() || devicePixelRatioF() != 1.0) return std::nullopt;
  QBackingStore* store = backingStore();
  const QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return std::nullopt;
  const auto* image = static_cast<const QImage*>(device);
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0)
    return std::nullopt;
  // Only where the control shows all of itself is its part of the store its own: a hidden one
  // lies under what is shown, a covered one under what covers it.
  if (!isVisible() || visibleRegion() != QRegion(rect())) return std::nullopt;
  // A native window or one painted on screen has pixels of its own, elsewhere.
  for (const QWidget* widget = this; widget != window(); widget = widget->parentWidget())
    if (widget->internalWinId() != 0 || widget->testAttribute(Qt::WA_PaintOnScreen))
      return std::nullopt;
  const QPoint offset = mapTo(window(), QPoint());
  if (!image->rect().contains(QRect(offset, size()))) return std::nullopt;
  return TStorePlace{store, image->constBits(), image->size(), QRect(offset, size())};
}

QRect TPaintBox32::KeptPicture() const {
  const TRect& picture = keptBars_.Picture;
  return {picture.Left, picture.Top, picture.Right - picture.Left, picture.Bottom - picture.Top};
}

bool TPaintBox32::OfPictureAlone(const QPaintEvent& event) const {
  return keptBars_.Bits != nullptr && event.region().subtracted(QRegion(KeptPicture())).isEmpty();
}

std::optional<TPaintBox32::TStorePlace> TPaintBox32::StorePlaceOfPaint(QPainter& painter) const {
  QBackingStore* store = backingStore();
  if (store == nullptr || painter.paintEngine() == nullptr ||
      painter.paintEngine()->paintDevice() != store->paintDevice())
    return std::nullopt;
  return PlaceInStore();
}

TBitmap32& TPaintBox32::PaintTarget(const TPaintBox32& sender) {
  aimedAtStore_.reset();
  // The sender found its own place when its paint began.
  if (sender.placeOfPaint_ && window() == sender.window())
    aimedAtStore_ = this == &sender ? placeOfPaint_ : PlaceInStore();
  if (!aimedAtStore_) return buffer_;
  const auto* image = static_cast<const QImage*>(backingStore()->paintDevice());
  // The store's own pixels, which the window's painter is painting into: reached without
  // detaching the image from them.
  auto* pixels = reinterpret_cast<TColor32*>(const_cast<uchar*>(image->constBits()));
  const std::int32_t stride = static_cast<std::int32_t>(image->bytesPerLine() / 4);
  const QPoint offset = aimedAtStore_->Area.topLeft();
  storeArea_.Borrow(pixels + std::ptrdiff_t{offset.y()} * stride + offset.x(), width(), height(),
                    stride);
  // Bars kept elsewhere, or in a store that has since been made anew, are not here.
  if (pictureInStore_ != aimedAtStore_) keptBars_.Forget();
  return storeArea_;
}

std::int32_t TPaintBox32::DeviceWidth() const {
  return static_cast<std::int32_t>(std::ceil(width() * devicePixelRatioF()));
}

std::int32_t TPaintBox32::DeviceHeight() const {
  return static_cast<std::int32_t>(std::ceil(height() * devicePixelRatioF()));
}

void TPaintBox32::ClearBuffer() {
  {
    TBitmapLock bufferLock(buffer_);
    std::lock_guard guard(bufferLock);
    buffer_.Clear(0);
  }
  pictureInStore_.reset();
  update();
}

void TPaintBox32::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToDeviceSize();
  update();
}

void TPaintBox32::FitToDeviceSize() {
  const QSize deviceSize(DeviceWidth(), DeviceHeight());
  if (deviceSize == fittedSize_) return;
  fittedSize_ = deviceSize;
  bufferValid_.store(false);
  const std::int32_t fittedWidth = FitBufferExtent(buffer_.Width(), deviceSize.width());
  const std::int32_t fittedHeight = FitBufferExtent(buffer_.Height(), deviceSize.height());
  if (fittedWidth == buffer_.Width() && fittedHeight == buffer_.Height()) return;
  TBitmapLock bufferLock(buffer_);
  std::lock_guard guard(bufferLock);
  buffer_.SetSize(fittedWidth, fittedHeight);
  keptBars_.Forget();
}

// Marked up to date before the paint: an Invalidate that arrives while it draws (a new frame)
// must survive it, or that frame would never be shown.
bool TPaintBox32::TakeStaleBuffer() {
  if (bufferValid_.exchange(true)) return false;
  bufferPaints_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void TPaintBox32::PaintBuffer() {
  if (!TakeStaleBuffer()) return;
  try {
    if (OnPaintBuffer) OnPaintBuffer(this);
  } catch (...) {
    bufferValid_.store(false);
    throw;
  }
}

void TPaintBox32::paintEvent(QPaintEvent* event) {
  if (width() <= 0 || height() <= 0) return;
  FitToDeviceSize();
  QPainter painter(this);
  placeOfPaint_ = StorePlaceOfPaint(painter);
  // A picture painted into the store is shown by leaving it there, for a paint of the picture
  // alone (a new frame's) in the same store at the same place: what the control's last paint
  // left there is what it shows. A paint of more (the control shown again, uncovered or
  // resized, the bars changed) may find other pixels there, and one that goes elsewhere (a
  // grab) finds none: the picture is painted anew, bars and all.
  if (pictureInStore_ && !(pictureInStore_ == placeOfPaint_ && OfPictureAlone(*event))) {
    pictureInStore_.reset();
    keptBars_.Forget();
    MarkStale();
  }
  try {
    PaintBuffer();
  } catch (...) {
    placeOfPaint_.reset();
    throw;
  }
  placeOfPaint_.reset();
  // The toolkit shows only what this paint's region covers. A paint of the picture alone that
  // found the bars changed (a frame of a new size) asks for all of the control at once: until
  // that paint, which follows at once, the screen keeps the previous bars.
  if (QRegion(rect()).subtracted(event->region()).isEmpty())
    shownBeyondPicture_ = false;
  else if (shownBeyondPicture_)
    update();
  if (pictureInStore_) return;

  TBitmapLock bufferLock(buffer_);
  std::lock_guard guard(bufferLock);
  const int shownWidth = std::min(DeviceWidth(), buffer_.Width());
  const int shownHeight = std::min(DeviceHeight(), buffer_.Height());
  if (shownWidth <= 0 || shownHeight <= 0 || buffer_.Bits() == nullptr) return;
  // The image borrows the buffer's store: no copy on the way to the screen. RGB32 ignores the
  // alpha byte, which the frame path leaves at whatever the movie delivered. Its pixel ratio is
  // the screen's, so its pixels land one to one on the screen's.
  QImage view(reinterpret_cast<const uchar*>(buffer_.Bits()), buffer_.Width(), buffer_.Height(),
              qsizetype{buffer_.Width()} * 4, QImage::Format_RGB32);
  view.setDevicePixelRatio(devicePixelRatioF());
  painter.drawImage(QPointF(0, 0), view, QRectF(0, 0, shownWidth, shownHeight));
  if (WindowKeepsAlpha()) {
    // The bytes above land in the window unchanged, alpha included, and a compositor that
    // honours the window's alpha would show the transparent black bars as holes. Black drawn
    // behind what is there makes every shown pixel opaque and changes no colour.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillRect(rect(), Qt::black);
  }
}

}  // namespace quadrelle
