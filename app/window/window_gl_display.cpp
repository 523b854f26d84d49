#include "app/window/window_gl_display.h"

#include <QGuiApplication>

// After Qt: Xlib's macros (None, Bool...) would collide with Qt's names.
#include <gst/gl/gl.h>
#include <gst/gl/x11/gstgldisplay_x11.h>

namespace quadrelle {

namespace {

GstGLDisplay* NewWindowGlDisplay() {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return nullptr;
  // A connection of GStreamer's own to the server Qt uses: Qt's connection belongs to the window
  // thread, and the GL thread would use it alongside without any locking.
  GstGLDisplayX11* display = gst_gl_display_x11_new(DisplayString(x11->display()));
  return display ? GST_GL_DISPLAY(display) : nullptr;
}

}  // namespace

GstGLDisplay* WindowGlDisplay() {
  static GstGLDisplay* const display = NewWindowGlDisplay();
  return display;
}

void UseWindowGlDisplay(GstElement* sink) {
  GstGLDisplay* display = WindowGlDisplay();
  if (!display) return;
  GstContext* context = gst_context_new(GST_GL_DISPLAY_CONTEXT_TYPE, TRUE);
  gst_context_set_gl_display(context, display);
  // A bin passes the context on to its children, and answers their requests for it with it.
  gst_element_set_context(sink, context);
  gst_context_unref(context);
}

}  // namespace quadrelle
