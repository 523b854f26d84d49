#include "app/window/frame_views.h"

#include <QMetaObject>

#include <tuple>

#include "app/window/paint_box32.h"
#include "app/window/video_window.h"
#include "frame/fitted_draw.h"
#include "frame/paint_buffer.h"

namespace quadrelle {

TFrameViews::TFrameViews(QObject& window, std::array<TPaintBox32*, 3> stages,
                         TVideoWindow& videoWindow)
    : window_(window),
      views_{stages[0], stages[1], stages[2], videoWindow.Picture()},
      videoWindow_(videoWindow) {}

std::span<TPaintBox32* const> TFrameViews::Showing() {
  // The picture is last in views_, so dropping the final element leaves the three stages.
  return std::span(views_).first(videoWindow_.DrawsFrames() ? views_.size() : views_.size() - 1);
}

void TFrameViews::Clear() {
  for (TPaintBox32* view : views_) view->ClearBuffer();
}

void TFrameViews::PaintStaleViews(TPaintBox32* sender, TBitmap32* frameBitmap,
                                  TPixelAspect pixelAspect) {
  std::array<TPaintBox32*, std::tuple_size_v<decltype(views_)>> painted{};
  std::array<TStagePaint, painted.size()> paints{};
  std::array<TClearedBars, painted.size()> barsBefore{};
  std::size_t count = 0;
  for (TPaintBox32* view : Showing()) {
    if (view != sender && !view->TakeStaleBuffer()) continue;
    painted[count] = view;
    // Aimed first: aiming at the window's store forgets bars kept elsewhere.
    TBitmap32& target = view->PaintTarget(*sender);
    barsBefore[count] = view->KeptBars();
    // Sized in device pixels, so that on a scaled screen each screen pixel is one of the
    // engine's.
    paints[count++] = {&target, view->DeviceWidth(), view->DeviceHeight(), pixelAspect,
                       &view->KeptBars()};
  }
  bool drawn = false;
  try {
    drawn = PaintStageBuffers(frameBitmap, std::span(paints.data(), count));
  } catch (...) {
    // The sender's own paint marks it out of date again; the others need asking.
    for (TPaintBox32* view : std::span(painted.data(), count)) {
      view->NoteRepainted(true, false);
      if (view != sender) view->Invalidate();
    }
    throw;
  }
  // Kept bars, the same before and after, are what the screen already shows around the picture.
  for (std::size_t k = 0; k < count; ++k) {
    const TClearedBars& bars = painted[k]->KeptBars();
    painted[k]->NoteRepainted(drawn, bars.Bits != nullptr && bars.SameAs(barsBefore[k]));
  }
}

void TFrameViews::Invalidate() {
  for (TPaintBox32* view : Showing()) view->MarkStale();
  if (repaintQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      &window_, [this] { Repaint(); }, Qt::QueuedConnection);
}

void TFrameViews::Repaint() {
  repaintQueued_.store(false);
  for (TPaintBox32* view : Showing()) view->UpdatePicture();
}

}  // namespace quadrelle
