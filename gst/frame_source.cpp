/*
 * Turns each input buffer into one the engine can draw from. The caps decide once which way that
 * goes: BGRx and BGRA are handed on with another reference, while other formats get a converter
 * and a running pool. Whether the converter exists is what FrameOf goes by for each buffer
 * afterwards.
 */
#include "gst/frame_source.h"

#include "gst/buffer_pools.h"

namespace quadrelle {

void CopyFrameTimes(GstBuffer* to, GstBuffer* from) {
  gst_buffer_copy_into(
      to, from, static_cast<GstBufferCopyFlags>(GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS),
      0, -1);
}

std::optional<TFrameSource> TFrameSource::For(GstCaps* input) {
  TFrameSource source;
  if (!gst_video_info_from_caps(&source.input_, input)) return std::nullopt;
  const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&source.input_);
  if (format == GST_VIDEO_FORMAT_BGRx || format == GST_VIDEO_FORMAT_BGRA) {
    source.frame_ = source.input_;
    // The caller keeps its own reference to the caps, so the handle takes another; the caps made
    // below already come with one.
    source.frameCaps_ = TGstCapsHandle(input, rmNeedsRef);
    return source;
  }
  source.frame_ = TFrameConverter::OutputInfo(source.input_);
  source.frameCaps_ = TGstCapsHandle(gst_video_info_to_caps(&source.frame_), rmHasRef);
  source.converter_.emplace(source.input_);
  source.convertedPool_ = OwnPool(source.frameCaps_.Get(), source.frame_);
  if (!source.convertedPool_) return std::nullopt;
  return source;
}

TFrameSource::~TFrameSource() {
  // A source that hands its input on has no pool to stop.
  if (convertedPool_) gst_buffer_pool_set_active(convertedPool_.Get(), FALSE);
}

GstFlowReturn TFrameSource::FrameOf(GstBuffer* input, TGstBufferHandle& frame) {
  if (!converter_) {
    frame = TGstBufferHandle(input, rmNeedsRef);
    return GST_FLOW_OK;
  }
  GstBuffer* converted = nullptr;
  const GstFlowReturn flow =
      gst_buffer_pool_acquire_buffer(convertedPool_.Get(), &converted, nullptr);
  if (flow != GST_FLOW_OK) return flow;
  // The handle owns the buffer from here on, so the error returns below need not release it; after
  // an error the pixels in it are not to be used.
  frame = TGstBufferHandle(converted, rmHasRef);
  // This has to precede the mapping: a mapped video frame holds a reference of its own, and a
  // buffer with two references is not writable.
  CopyFrameTimes(converted, input);
  GstVideoFrame in;
  if (!gst_video_frame_map(&in, &input_, input, GST_MAP_READ)) return GST_FLOW_ERROR;
  GstVideoFrame out;
  bool written = gst_video_frame_map(&out, &frame_, converted, GST_MAP_WRITE);
  if (written) {
    written =
        converter_->Convert(in, static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&out, 0)),
                            GST_VIDEO_FRAME_PLANE_STRIDE(&out, 0));
    // Only a mapping that succeeded may be undone, whereas the input is mapped on every path that
    // gets this far.
    gst_video_frame_unmap(&out);
  }
  gst_video_frame_unmap(&in);
  return written ? GST_FLOW_OK : GST_FLOW_ERROR;
}

}  // namespace quadrelle
