#pragma once

#include <gst/video/video.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "frame/frame_writer.h"
#include "frame/yuv420_conversion.h"

namespace quadrelle {

// The conversion of the videoconvert element with its defaults, made for one input format: the
// same colour matrix, range and chroma handling, so a frame converted here shows exactly the
// picture that element would give. Most decoders' frames (8-bit planar 4:2:0, progressive) go
// through the engine's own vector code, several times faster, which computes GStreamer's integer
// arithmetic for them; it is used only once it has given GStreamer's very bytes for a test frame
// of the format. Every other format goes through GStreamer's converter.
class TFrameConverter {
 public:
  // Converts frames of `input` to 32-bit BGRx of the same size. The engine's code stores the
  // pixels as `stores` says; GStreamer's converter stores them its own way.
  explicit TFrameConverter(const GstVideoInfo& input, TPixelStores stores = TPixelStores::Cached);

  // What frames of `input` become: BGRx of the same size, timing and pixel shape.
  static GstVideoInfo OutputInfo(const GstVideoInfo& input);

  // Whether the engine's code converts the frames, rather than GStreamer's converter.
  bool UsesEngine() const { return yuv420_.has_value(); }

  // Whether a frame of `frame`'s size is converted here; the converter is made for one size.
  bool MadeFor(const GstVideoFrame& frame) const {
    return GST_VIDEO_FRAME_WIDTH(&frame) == width_ && GST_VIDEO_FRAME_HEIGHT(&frame) == height_;
  }

  // Converts `source` into `pixels`, rows `stride` bytes apart. Returns whether it did.
  bool Convert(const GstVideoFrame& source, std::uint8_t* pixels, std::int32_t stride) const;

 private:
  struct TFree {
    void operator()(GstVideoConverter* converter) const { gst_video_converter_free(converter); }
  };
  using TConverterOwner = std::unique_ptr<GstVideoConverter, TFree>;
  static TConverterOwner MakeConverter(const GstVideoInfo& input);
  static std::optional<TYuvCoefficients> Yuv420CoefficientsOf(const GstVideoInfo& input);
  static bool AgreesWithGStreamer(const GstVideoInfo& input, const TYuvCoefficients& coefficients);

  std::int32_t width_;
  std::int32_t height_;
  TPixelStores stores_;
  std::optional<TYuvCoefficients> yuv420_;
  TConverterOwner converter_;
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
