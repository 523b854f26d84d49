/*
 * Keeps several paint boxes showing the same picture, marking them stale at once and repainting
 * them later from the window's event loop. Invalidate queues at most one pending Repaint, however
 * often it is called.
 */
#include "app/frame_views.h"

#include <QMetaObject>

#include "app/video_window.h"
#include "frame/paint_box32.h"

namespace quadrelle {

TFrameViews::TFrameViews(QObject& window, std::array<TPaintBox32*, 3> stages, TVideoWindow& videoWindow)
    : window_(window), views_{stages[0], stages[1], stages[2], videoWindow.Picture()}, videoWindow_(videoWindow) {}

std::span<TPaintBox32* const> TFrameViews::Showing() {
  // The video window's picture is last in views_, so dropping one entry leaves the three stages.
  return std::span(views_).first(videoWindow_.DrawsFrames() ? views_.size() : views_.size() - 1);
}

void TFrameViews::Clear() {
  for (TPaintBox32* view : views_) view->ClearBuffer();
}

void TFrameViews::Invalidate() {
  for (TPaintBox32* view : Showing()) view->MarkStale();
  if (repaintQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(&window_, [this] { Repaint(); }, Qt::QueuedConnection);
}

void TFrameViews::Repaint() {
  // Cleared before the updates, so an Invalidate arriving meanwhile queues another repaint.
  repaintQueued_.store(false);
  for (TPaintBox32* view : Showing()) view->update();
}

}  // namespace quadrelle
