#pragma once

#include <gst/video/videooverlay.h>

#include <QWidget>

#include <string>

#include "app/filter_component.h"
#include "app/gst_handle.h"

namespace quadrelle {

// The video renderer and the black area it draws into. On an X11 display the renderer draws
// straight into this widget's native window, keeping the movie's aspect ratio (bars where the
// shapes differ) and following the widget's size; the first of glimagesink, xvimagesink and
// ximagesink that works is used, without a message when a preferred one is missing (the last
// cannot scale: it centres the picture at its own size). With no display at all (another Qt
// platform, such as offscreen) a synchronised fakesink discards the pictures. The graph's
// clock keeps the pictures in step with the sound.
class TVideoWindow final : public QWidget, public TFilterComponent {
  Q_OBJECT

 public:
  // The renderer element carries the widget's object name, "VideoWindow" unless changed.
  explicit TVideoWindow(QWidget* parent = nullptr);
  ~TVideoWindow() override;

  // The factory of the sink that renders, while the graph is active; empty otherwise.
  std::string RendererName() const;

  void NotifyFilter(TFilterOperation operation) override;
  GstElement* Element() const override { return bin_.Get(); }
  TFilterRole Role() const override { return frVideoRenderer; }
  void ControlEvent(TControlEvent event, int param) override;

  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MakeRenderer();
  TGstElementHandle MakeWindowSink();
  void SetRenderRectangle(GstVideoOverlay* overlay) const;
  bool VideoConnected() const;
  void SetShowingVideo(bool showing);

  TGstElementHandle bin_;
  TGstElementHandle sink_;
  bool showingVideo_ = false;
};

}  // namespace quadrelle
