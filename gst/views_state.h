#pragma once

// What quadrelleviews keeps: its views and what the streaming thread holds between frames,
// shared by its streaming, its request pads and its child proxy.

#include <gst/base/gstflowcombiner.h>
#include <gst/gst.h>

#include <mutex>
#include <optional>
#include <vector>

#include "gst/frame_source.h"
#include "gst/quadrelle_views.h"
#include "media/gst_handle.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

struct TViewsState {
  // Guards the views, the flow combiner, the numbering of pads and the frame's caps, which pads
  // requested, released and queried from any thread see while the streaming thread pushes.
  std::mutex Lock;
  std::vector<TGstPadHandle> Views;
  GstFlowCombiner* Combiner = gst_flow_combiner_new();
  guint NextIndex = 0;
  TGstCapsHandle FrameCaps;

  // The streaming thread's alone.
  std::optional<TFrameSource> Source;
  TBitmap32 Frame;

  TViewsState() = default;
  TViewsState(const TViewsState&) = delete;
  TViewsState& operator=(const TViewsState&) = delete;
  ~TViewsState() { gst_flow_combiner_free(Combiner); }
};

// The views as they are now, to go through without the lock.
std::vector<TGstPadHandle> Views(TViewsState& state);

}  // namespace quadrelle

struct _QuadrelleViews {
  GstElement parent;
  GstPad* sinkpad;
  quadrelle::TViewsState* state;
};
