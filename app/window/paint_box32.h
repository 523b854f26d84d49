#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <optional>

#include "frame/fitted_draw.h"
#include "frame/repaint_target.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/event.h"

class QBackingStore;
class QPaintEvent;
class QPainter;

namespace quadrelle {

class TPaintBox32;

using TPaintBufferEvent = TEvent<TPaintBox32* /*Sender*/>;

// A back-buffered paint control. The owner draws into Buffer() from OnPaintBuffer, which runs
// only when the buffer is out of date; every paint then shows the buffer's top-left
// DeviceWidth() x DeviceHeight() unscaled. The buffer is kept somewhat larger than the control,
// so that a window growing a few pixels at a time does not reallocate it on every step. An
// owner that paints into PaintTarget() instead may find its picture painted straight into
// what the window shows, and the buffer left as it was.
//
// The buffer is measured in device pixels: on a scaled screen (a device pixel ratio of 1.5 or
// 2) each pixel of the buffer is one pixel of the screen, so what the owner draws is shown as
// drawn rather than enlarged by the toolkit on its way to the screen. At scale 1 device and
// logical pixels are the same.
class TPaintBox32 : public QWidget, public TRepaintTarget {
  Q_OBJECT

 public:
  static constexpr std::int32_t BufferOversize = 40;

  explicit TPaintBox32(QWidget* parent = nullptr);

  TBitmap32& Buffer() { return buffer_; }
  // Window thread, for a paint of the buffers that the sender's paint runs: the bitmap this
  // control's picture goes into. While the sender's paint goes into its window's backing
  // store, and this control lies in that store pixel for pixel, all of it shown (an alien
  // widget, uncovered, in a 32-bit store whose alpha counts for nothing, at a pixel ratio of
  // 1), it is the control's part of the store, which spares copying the buffer there;
  // otherwise the buffer. NoteRepainted ends the paint.
  TBitmap32& PaintTarget(const TPaintBox32& sender);
  // What the owner's last paint left clear in its target, for its next paint; forgotten when
  // the buffer changes size.
  TClearedBars& KeptBars() { return keptBars_; }
  // The control's size in device pixels, the size the owner fits its drawing to.
  std::int32_t DeviceWidth() const;
  std::int32_t DeviceHeight() const;
  // Window thread: the buffer becomes transparent black, shown as black, until the owner next
  // paints into it.
  void ClearBuffer();
  bool BufferValid() const { return bufferValid_.load(); }
  // Marks the buffer up to date and returns whether it was out of date: the caller then paints
  // it at once, or, failing, invalidates it again. Lets an owner paint the buffers of several
  // controls in one go.
  bool TakeStaleBuffer();
  // How many times the buffer has been taken out of date to be painted. Any thread.
  std::uint64_t BufferPaints() const { return bufferPaints_.load(std::memory_order_relaxed); }

  // Any thread: marks the buffer out of date and queues one repaint; requests that pile up
  // before the paint are merged into it.
  void Invalidate() override;
  // Any thread: marks the buffer out of date and leaves asking for the repaint to the caller,
  // who may ask once for several controls.
  void MarkStale() { bufferValid_.store(false); }
  // Window thread: asks the repaint that a new frame needs. Where the last paint kept the bars
  // around its picture, and the screen shows them, only the picture's part of the control is
  // shown anew: the toolkit keeps what the screen shows elsewhere, so the bars are not copied
  // to it again with every frame.
  void UpdatePicture();
  // Window thread: tells the control that its owner's paint of its PaintTarget is over, whether
  // it drew the frame there, and whether it changed nothing outside the picture of the kept
  // bars' record. A paint that did (a new frame size, stage size or fit) has the whole control
  // shown again.
  void NoteRepainted(bool drawn, bool pictureOnly);

  // The buffer's extent in one dimension for a control extent of `wanted`, given the current one.
  static std::int32_t FitBufferExtent(std::int32_t current, std::int32_t wanted);

  TPaintBufferEvent OnPaintBuffer;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Where the control lies in its window's backing store: which store, its pixels' address
  // and size, and the control's area in it.
  struct TStorePlace {
    const QBackingStore* Store;
    const void* Pixels;
    QSize PixelsSize;
    QRect Area;
    bool operator==(const TStorePlace&) const = default;
  };
  // Where this control's pixels can be painted in place, when they can.
  std::optional<TStorePlace> PlaceInStore() const;
  // Where the painter paints this control into its window's backing store, when it does and
  // the control's pixels can be painted there in place.
  std::optional<TStorePlace> StorePlaceOfPaint(QPainter& painter) const;
  // The kept bars' picture, in device pixels.
  QRect KeptPicture() const;
  // Whether the paint covers no more than the picture of the kept bars' record. At a pixel
  // ratio of 1, where the store is painted into, device and logical pixels are the same.
  bool OfPictureAlone(const QPaintEvent& event) const;
  void PaintBuffer();
  // Fits the buffer to the control's size in device pixels and marks it out of date, when that
  // size changed since the last fit: on a resize, and when the window moved to a screen of
  // another scale, which sends no resize.
  void FitToDeviceSize();

  TBitmap32 buffer_;
  // The control's part of the backing store, borrowed for one paint of the buffers.
  TBitmap32 storeArea_;
  TClearedBars keptBars_;
  // Window thread: where in the backing store the last picture went, when it went there and
  // not into the buffer; where the paint in progress is aimed.
  std::optional<TStorePlace> pictureInStore_;
  std::optional<TStorePlace> aimedAtStore_;
  // Window thread: while this control's paint goes into the backing store, its place there.
  std::optional<TStorePlace> placeOfPaint_;
  QSize fittedSize_;
  // Window thread: the screen's copy of the control may differ from the buffer outside the
  // picture of the kept bars, so the next paint must show all of it.
  bool shownBeyondPicture_ = true;
  std::atomic<bool> bufferValid_{false};
  std::atomic<bool> repaintQueued_{false};
  std::atomic<std::uint64_t> bufferPaints_{0};
};

}  // namespace quadrelle
