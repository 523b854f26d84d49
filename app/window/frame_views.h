#pragma once

#include <QObject>

#include <array>
#include <atomic>
#include <cstddef>
#include <span>

#include "frame/pixel_aspect.h"
#include "frame/repaint_target.h"

namespace quadrelle {

class TBitmap32;
class TPaintBox32;
class TVideoWindow;

// The views that show each captured frame: the three stages and, while the video window shows
// the frames itself, its picture. A new frame leaves them all out of date at once, and one
// request to the window thread repaints them together: a frame costs the window thread one
// wake-up however many views show it.
class TFrameViews final : public TRepaintTarget {
 public:
  // The views are the window's controls; `window` is the object whose thread repaints them.
  TFrameViews(QObject& window, std::array<TPaintBox32*, 3> stages, TVideoWindow& videoWindow);

  // Any thread. Requests that pile up before the repaint are merged into it.
  void Invalidate() override;

  // Window thread: every view, the picture too, shows black until a frame is painted into it.
  void Clear();

  // Window thread, from a view's paint (`sender`): paints every view the last frame left out of
  // date, the sender among them, in one pass over the frame bitmap, each into its PaintTarget
  // (where it can, straight into what the window shows); their own paints then only show them.
  // Every view fits the frame by its shape on screen (`pixelAspect`, the frames'), as the
  // renderer does, so a movie of non-square pixels looks the same in all of them.
  void PaintStaleViews(TPaintBox32* sender, TBitmap32* frameBitmap, TPixelAspect pixelAspect);

  // The views showing frames now, in the order they paint: the stages, then the picture.
  std::span<TPaintBox32* const> Showing();

 private:
  void Repaint();

  QObject& window_;
  std::array<TPaintBox32*, 4> views_;
  TVideoWindow& videoWindow_;
  std::atomic<bool> repaintQueued_{false};
};

}  // namespace quadrelle
