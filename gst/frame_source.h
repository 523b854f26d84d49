#pragma once

#include <gst/video/video.h>

#include <optional>

#include "media/converting_frame_writer.h"
#include "media/gst_handle.h"

namespace quadrelle {

// The frame the views are drawn from, in the engine's pixels, made from each input frame: the
// input itself when it is in those pixels, else the input converted once, by the frame path's
// conversion, into a buffer of a pool of its own.
// Gives a buffer made from `from` its times and flags; not its metas, of which a video meta
// tells the other buffer's size and rows.
void CopyFrameTimes(GstBuffer* to, GstBuffer* from);

class TFrameSource {
 public:
  // None for caps that are no raw video.
  static std::optional<TFrameSource> For(GstCaps* input);

  TFrameSource(TFrameSource&&) = default;
  TFrameSource& operator=(TFrameSource&&) = delete;
  // Lets the pool of converted frames go idle.
  ~TFrameSource();

  const GstVideoInfo& Frame() const { return frame_; }
  GstCaps* FrameCaps() const { return frameCaps_.Get(); }

  // The frame made from `input`: the pool's flow return when it has no buffer, an error when the
  // input cannot be read or converted.
  GstFlowReturn FrameOf(GstBuffer* input, TGstBufferHandle& frame);

 private:
  TFrameSource() = default;

  GstVideoInfo input_{};
  GstVideoInfo frame_{};
  TGstCapsHandle frameCaps_;
  std::optional<TFrameConverter> converter_;
  TGstBufferPoolHandle convertedPool_;
};

}  // namespace quadrelle
