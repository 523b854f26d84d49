#pragma once

#include <gst/video/video.h>

#include <memory>

#include "frame/frame_writer.h"

namespace quadrelle {

// GStreamer's own video converter, made for one input format: the same conversion, colour
// matrix, range and chroma handling as the videoconvert element with its defaults, so a frame
// converted here shows exactly the picture that element would give.
class TFrameConverter {
 public:
  // Converts frames of `input` to 32-bit BGRx of the same size.
  explicit TFrameConverter(const GstVideoInfo& input);

  // Converts `source` into `pixels`, rows `stride` bytes apart. Returns whether it did.
  bool Convert(const GstVideoFrame& source, std::uint8_t* pixels, std::int32_t stride) const;

 private:
  struct TFree {
    void operator()(GstVideoConverter* converter) const { gst_video_converter_free(converter); }
  };
  GstVideoInfo output_{};
  std::unique_ptr<GstVideoConverter, TFree> converter_;
};

// A mapped frame that writes itself into the frame bitmap through a converter.
class TConvertingFrameWriter final : public TFrameWriter {
 public:
  TConvertingFrameWriter(const GstVideoFrame& source, const TFrameConverter& converter)
      : source_(source), converter_(converter) {}

  std::int32_t Width() const override { return GST_VIDEO_FRAME_WIDTH(&source_); }
  std::int32_t Height() const override { return GST_VIDEO_FRAME_HEIGHT(&source_); }
  bool Write(std::uint8_t* pixels, std::int32_t stride) const override {
    return converter_.Convert(source_, pixels, stride);
  }

 private:
  const GstVideoFrame& source_;
  const TFrameConverter& converter_;
};

}  // namespace quadrelle
