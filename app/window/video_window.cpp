#include "app/window/video_window.h"

#include <gst/video/videooverlay.h>

#include <QGuiApplication>
#include <QMouseEvent>

#include <optional>
#include <string>

#include "app/graph/pipeline/element_factory.h"
#include "app/graph/pipeline/filter_graph.h"
#include "app/graph/pipeline/graph_debug.h"
#include "app/window/paint_box32.h"
#include "app/window/video_sink_choice.h"
#include "app/window/window_gl_display.h"
#include "app/window/window_gl_renderer.h"
#include "media/gst_cast.h"

namespace quadrelle {

namespace {

// The renderers that can draw into a foreign X11 window, best first, for graphics hardware.
constexpr const TElementKind* kWindowSinks[] = {&kGlImageSink, &kXvImageSink, &kXImageSink};

bool HasProperty(GstElement* element, const char* name) {
  return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

// A sink of the kind that can reach the window's display, or nothing. A sink that cannot fails
// here, before it is part of a graph. The window comes afterwards: a sink takes it over when it
// next starts.
TGstElementHandle StartableSink(const TElementKind& kind) {
  TGstElementHandle sink = TryMakeElement(kind);
  if (!sink) return {};
  if (&kind == &kGlImageSink) UseWindowGlDisplay(sink.Get());
  const bool works = gst_element_set_state(sink.Get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  gst_element_set_state(sink.Get(), GST_STATE_NULL);
  return works ? sink : TGstElementHandle();
}

// The X11 sink that the machine, or the user through QUADRELLE_VIDEO_SINK, calls for, already
// known to reach the display; nothing where the window is to paint the frames itself.
TGstElementHandle ChosenWindowSink() {
  const std::string forcedText = qEnvironmentVariable("QUADRELLE_VIDEO_SINK").toStdString();
  const std::optional<TVideoSinkChoice> forced = ParseVideoSinkChoice(forcedText);
  RegisterGraphDebugCategory();
  if (!forcedText.empty() && !forced)
    GST_CAT_WARNING(quadrelle_graph_debug,
                    "QUADRELLE_VIDEO_SINK=%s is none of gl, xv, self: ignored", forcedText.c_str());
  // Only a choice left to the machine needs to know what OpenGL would run on.
  const std::string glRenderer = forced ? std::string() : WindowGlRenderer();
  // Whether the server offers XVideo matters only to a choice that may fall to it; asking costs
  // a connection to the display.
  const bool mayUseXVideo = !forced || *forced == vsXv;
  TGstElementHandle xv = mayUseXVideo ? StartableSink(kXvImageSink) : TGstElementHandle();
  const TVideoSinkChoice choice = ChooseVideoSink(glRenderer, static_cast<bool>(xv), forced);
  const char* xvideo = !mayUseXVideo ? "not asked" : xv ? "available" : "unavailable";
  if (forced)
    GST_CAT_INFO(quadrelle_graph_debug,
                 "video renderer: %s, as QUADRELLE_VIDEO_SINK says (XVideo %s)",
                 VideoSinkChoiceName(choice), xvideo);
  else
    GST_CAT_INFO(quadrelle_graph_debug,
                 "video renderer: %s, for the OpenGL renderer \"%s\" (XVideo %s)",
                 VideoSinkChoiceName(choice), glRenderer.c_str(), xvideo);
  switch (choice) {
    case vsSelf: return {};
    case vsXv: return xv;
    case vsGl: break;
  }
  for (const TElementKind* kind : kWindowSinks)
    if (TGstElementHandle sink =
            kind == &kXvImageSink && mayUseXVideo ? std::move(xv) : StartableSink(*kind))
      return sink;
  return {};
}

}  // namespace

TVideoWindow::TVideoWindow(QWidget* parent) : QWidget(parent), picture_(new TPaintBox32(this)) {
  setObjectName(QStringLiteral("VideoWindow"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  picture_->setObjectName(QStringLiteral("Picture"));
  picture_->hide();
}

TVideoWindow::~TVideoWindow() { DetachFromGraph(*this); }

std::string TVideoWindow::RendererName() const {
  GstElementFactory* factory = sink_ ? gst_element_get_factory(sink_.Get()) : nullptr;
  return factory ? gst_plugin_feature_get_name(factory) : "";
}

void TVideoWindow::NotifyFilter(TFilterOperation operation) {
  switch (operation) {
    case foAdding:
      // One renderer serves every open: a new one each time cost a GL context or an X
      // connection and memory that did not all come back.
      if (!bin_) MakeRenderer();
      break;
    case foRemoving: SetShowingVideo(false); break;
    case foRemoved:
    case foAdded: break;
  }
}

void TVideoWindow::MakeRenderer() {
  TGstElementHandle sink = MakeWindowSink();
  SetDrawsFrames(!sink);
  if (!sink) {
    sink = MakeElement(kFakeSink);
    g_object_set(sink.Get(), "sync", TRUE, nullptr);
  }
  // The sink's own formats differ; the converter gives each what it takes.
  TGstElementHandle convert = MakeElement(kVideoConvert);
  TGstElementHandle bin(gst_bin_new(objectName().toUtf8().constData()), rmHasRef);
  gst_bin_add_many(GstSafeCast<GstBin>(bin.Get()), convert.Get(), sink.Get(), nullptr);
  gst_element_link(convert.Get(), sink.Get());
  TGstPadHandle target(gst_element_get_static_pad(convert.Get(), "sink"), rmHasRef);
  gst_element_add_pad(bin.Get(), gst_ghost_pad_new("sink", target.Get()));
  sink_ = std::move(sink);
  bin_ = std::move(bin);
}

TGstElementHandle TVideoWindow::MakeWindowSink() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  TGstElementHandle sink = ChosenWindowSink();
  if (!sink) return {};
  setAttribute(Qt::WA_NativeWindow);
  gst_video_overlay_set_window_handle(GstSafeCast<GstVideoOverlay>(sink.Get()),
                                      static_cast<guintptr>(winId()));
  // Clicks on the picture are the window's (they pause), not the renderer's.
  gst_video_overlay_handle_events(GstSafeCast<GstVideoOverlay>(sink.Get()), FALSE);
  if (HasProperty(sink.Get(), "force-aspect-ratio"))
    g_object_set(sink.Get(), "force-aspect-ratio", TRUE, nullptr);
  SetRenderRectangle(GstSafeCast<GstVideoOverlay>(sink.Get()));
  return sink;
}

void TVideoWindow::SetDrawsFrames(bool drawsFrames) {
  drawsFrames_ = drawsFrames;
  picture_->setGeometry(rect());
  picture_->setVisible(drawsFrames);
}

bool TVideoWindow::VideoConnected() const {
  if (!bin_) return false;
  TGstPadHandle pad(gst_element_get_static_pad(bin_.Get(), "sink"), rmHasRef);
  TGstCapsHandle caps(gst_pad_get_current_caps(pad.Get()), rmHasRef);
  return static_cast<bool>(caps);
}

void TVideoWindow::ControlEvent(TControlEvent event, int param) {
  if (event == cePlay) SetShowingVideo(VideoConnected());
  if (event == ceStop || (event == ceActive && param == 0)) SetShowingVideo(false);
}

void TVideoWindow::SetShowingVideo(bool showing) {
  // While the renderer shows a movie it owns the window's pixels: Qt must neither clear nor
  // paint them, or the picture would flicker between black and video.
  showing = showing && GstSafeCast<GstVideoOverlay>(sink_.Get());
  if (showing == showingVideo_) return;
  showingVideo_ = showing;
  setAttribute(Qt::WA_PaintOnScreen, showing);
  setAttribute(Qt::WA_NoSystemBackground, showing);
  setAutoFillBackground(!showing);
  update();
}

QPaintEngine* TVideoWindow::paintEngine() const {
  return showingVideo_ ? nullptr : QWidget::paintEngine();
}

void TVideoWindow::SetRenderRectangle(GstVideoOverlay* overlay) const {
  // A sink drawing into a foreign window does not always notice that the window changed
  // size; it is told, in device pixels.
  const qreal scale = devicePixelRatioF();
  gst_video_overlay_set_render_rectangle(overlay, 0, 0, static_cast<gint>(width() * scale),
                                         static_cast<gint>(height() * scale));
}

void TVideoWindow::resizeEvent(QResizeEvent*) {
  picture_->setGeometry(rect());
  GstVideoOverlay* overlay = GstSafeCast<GstVideoOverlay>(sink_.Get());
  if (!overlay) return;
  SetRenderRectangle(overlay);
  if (showingVideo_) gst_video_overlay_expose(overlay);
}

void TVideoWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  emit PauseToggleRequested();
}

void TVideoWindow::paintEvent(QPaintEvent*) {
  // Without a movie the black background is all there is to paint.
  if (showingVideo_) gst_video_overlay_expose(GstSafeCast<GstVideoOverlay>(sink_.Get()));
}

}  // namespace quadrelle
