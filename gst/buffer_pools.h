#pragma once

// The pools the views draw into and the frames are converted into.

#include <gst/video/video.h>

#include "media/gst_handle.h"

namespace quadrelle {

// A pool of the element's own for frames in `caps` (described by info), started; none if it
// cannot be.
TGstBufferPoolHandle OwnPool(GstCaps* caps, const GstVideoInfo& info);

// The pool downstream of the pad offers for frames in `caps`, configured and started, or one of
// the element's own when it offers none that works. Where downstream reads GStreamer's video
// meta, its pool may lay the rows out as it likes.
TGstBufferPoolHandle DownstreamPool(GstPad* pad, GstCaps* caps, const GstVideoInfo& info);

}  // namespace quadrelle
