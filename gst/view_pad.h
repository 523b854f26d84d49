#pragma once

// A source pad of quadrelleviews: one view of the frame, with its own fit settings as the pad's
// properties and what the streaming thread keeps for it between frames.

#include <gst/video/video.h>

#include <atomic>

#include "gst/fit_settings.h"
#include "media/gst_handle.h"
#include "quadrelle/bitmap32.h"

G_BEGIN_DECLS

#define QUADRELLE_TYPE_VIEW_PAD (quadrelle_view_pad_get_type())
G_DECLARE_FINAL_TYPE(QuadrelleViewPad, quadrelle_view_pad, QUADRELLE, VIEW_PAD, GstPad)

G_END_DECLS

namespace quadrelle {

struct TView {
  // Set from any thread.
  TFitProperties Properties;
  // Set once the element has let the pad go; what the streaming thread still pushes through it
  // then no longer counts.
  std::atomic<bool> Released = false;

  // The streaming thread's alone. The output negotiated with downstream; a view of the frame's
  // own size passes the frame on, the others draw into buffers of the pool.
  bool Negotiated = false;
  GstVideoInfo Output{};
  bool ShownAsItIs = false;
  TGstBufferPoolHandle Pool;
  TBitmap32 Stage;

  // Replaces the pool, letting the old one go idle.
  void UsePool(TGstBufferPoolHandle pool);
};

TView& ViewOf(GstPad* pad);

}  // namespace quadrelle
