/*
 * Learns which OpenGL renderer the window's display gets by making a short-lived context there,
 * reading the string on that context's GL thread and keeping it in a function-local static.
 * Without a display, a context or a reported name, the result stays empty, and that empty answer
 * is kept too.
 */
#include "app/window/window_gl_renderer.h"

#include <gst/gl/gl.h>
#include <gst/gl/gstglfuncs.h>

#include "app/graph/pipeline/graph_debug.h"
#include "app/window/window_gl_display.h"

namespace quadrelle {

namespace {

// Runs on the context's own GL thread, where the context is current.
void ReadRenderer(GstGLContext* context, gpointer renderer) {
  const GstGLFuncs* gl = context->gl_vtable;
  const auto* name =
      gl->GetString ? reinterpret_cast<const char*>(gl->GetString(GL_RENDERER)) : nullptr;
  if (name) *static_cast<std::string*>(renderer) = name;
}

std::string ProbeWindowGlRenderer() {
  GstGLDisplay* display = WindowGlDisplay();
  if (!display) return {};
  std::string renderer;
  GstGLContext* context = nullptr;
  GError* error = nullptr;
  if (gst_gl_display_create_context(display, nullptr, &context, &error)) {
    // Returns only after ReadRenderer has run, so handing it the address of a local string is
    // sound.
    gst_gl_context_thread_add(context, ReadRenderer, &renderer);
  } else {
    RegisterGraphDebugCategory();
    GST_CAT_INFO(quadrelle_graph_debug, "no OpenGL context on the window's display: %s",
                 error ? error->message : "no reason given");
  }
  g_clear_error(&error);
  // Only the context is released: the display is borrowed from WindowGlDisplay.
  if (context) gst_object_unref(context);
  return renderer;
}

}  // namespace

const std::string& WindowGlRenderer() {
  static const std::string renderer = ProbeWindowGlRenderer();
  return renderer;
}

}  // namespace quadrelle
