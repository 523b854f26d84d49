#pragma once

#include <gst/video/videooverlay.h>

#include <QWidget>

#include <atomic>
#include <string>

#include "app/graph/pipeline/filter_component.h"
#include "media/gst_handle.h"

namespace quadrelle {

class TPaintBox32;

// The video renderer and the black area it draws into. On an X11 display the renderer draws
// straight into this widget's native window, keeping the movie's aspect ratio (bars where the
// shapes differ) and following the widget's size; the first of glimagesink, xvimagesink and
// ximagesink that works is used, without a message when a preferred one is missing (the last
// cannot scale: it centres the picture at its own size). Without X11 (a Wayland session with
// no X server, or Qt's offscreen platform) no sink can draw into the widget: a synchronised
// fakesink paces the pictures, and the window shows the frames that reach the frame tap
// itself, letterboxed like a stage, through Picture(). The graph's clock keeps the pictures
// in step with the sound.
class TVideoWindow final : public QWidget, public TFilterComponent {
  Q_OBJECT

 public:
  // The renderer element carries the widget's object name, "VideoWindow" unless changed.
  explicit TVideoWindow(QWidget* parent = nullptr);
  ~TVideoWindow() override;

  // The factory of the sink that renders, while the graph is active; empty otherwise.
  std::string RendererName() const;
  // The back-buffered picture that covers the window while it shows the frames itself. Its
  // owner paints the frame into it, as into a stage.
  TPaintBox32* Picture() const { return picture_; }
  // Whether the window shows the frames itself; any thread.
  bool DrawsFrames() const { return drawsFrames_.load(); }

  void NotifyFilter(TFilterOperation operation) override;
  GstElement* Element() const override { return bin_.Get(); }
  TFilterRole Role() const override { return frVideoRenderer; }
  void ControlEvent(TControlEvent event, int param) override;

  QPaintEngine* paintEngine() const override;

 signals:
  // A click with the left button: the user asks playback to pause or go on.
  void PauseToggleRequested();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MakeRenderer();
  TGstElementHandle MakeWindowSink();
  void SetRenderRectangle(GstVideoOverlay* overlay) const;
  bool VideoConnected() const;
  void SetShowingVideo(bool showing);

  void SetDrawsFrames(bool drawsFrames);

  TGstElementHandle bin_;
  TGstElementHandle sink_;
  bool showingVideo_ = false;
  TPaintBox32* picture_ = nullptr;
  std::atomic<bool> drawsFrames_{false};
};

}  // namespace quadrelle
