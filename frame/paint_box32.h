#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>

#include "frame/repaint_target.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/event.h"

namespace quadrelle {

class TPaintBox32;

using TPaintBufferEvent = TEvent<TPaintBox32* /*Sender*/>;

// A back-buffered paint control. The owner draws into Buffer() from OnPaintBuffer, which runs
// only when the buffer is out of date; every paint then shows the buffer's top-left
// width() x height() unscaled. The buffer is kept somewhat larger than the control, so that a
// window growing a few pixels at a time does not reallocate it on every step.
class TPaintBox32 : public QWidget, public TRepaintTarget {
  Q_OBJECT

 public:
  static constexpr std::int32_t BufferOversize = 40;

  explicit TPaintBox32(QWidget* parent = nullptr);

  TBitmap32& Buffer() { return buffer_; }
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

  // The buffer's extent in one dimension for a control extent of `wanted`, given the current one.
  static std::int32_t FitBufferExtent(std::int32_t current, std::int32_t wanted);

  TPaintBufferEvent OnPaintBuffer;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintBuffer();
  void FitBuffer();

  TBitmap32 buffer_;
  std::atomic<bool> bufferValid_{false};
  std::atomic<bool> repaintQueued_{false};
  std::atomic<std::uint64_t> bufferPaints_{0};
};

}  // namespace quadrelle
