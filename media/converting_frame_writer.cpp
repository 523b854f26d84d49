#include "media/converting_frame_writer.h"

#include <vector>

#include "media/gst_handle.h"

namespace quadrelle {

namespace {

// Frames whose samples are `input`'s, at a size that keeps the test frame small.
GstVideoInfo Resized(const GstVideoInfo& input, std::int32_t width, std::int32_t height) {
  GstVideoInfo resized = input;
  gst_video_info_set_interlaced_format(&resized, GST_VIDEO_INFO_FORMAT(&input),
                                       GST_VIDEO_INFO_INTERLACE_MODE(&input), width, height);
  resized.colorimetry = input.colorimetry;
  resized.chroma_site = input.chroma_site;
  return resized;
}

// Runs the converter from `source` into pixels, rows `stride` bytes apart, through a buffer that
// only borrows them: nothing is copied or freed through it.
bool ConvertInto(GstVideoConverter* converter, const GstVideoFrame& source, std::uint8_t* pixels,
                 std::int32_t stride) {
  // The converter's own output form, made once with it, at the bitmap's row pitch.
  GstVideoInfo output = *gst_video_converter_get_out_info(converter);
  GST_VIDEO_INFO_PLANE_STRIDE(&output, 0) = stride;
  GST_VIDEO_INFO_SIZE(&output) =
      static_cast<gsize>(stride) * static_cast<gsize>(GST_VIDEO_INFO_HEIGHT(&output));
  TGstBufferHandle buffer(
      gst_buffer_new_wrapped_full(GstMemoryFlags{}, pixels, GST_VIDEO_INFO_SIZE(&output), 0,
                                  GST_VIDEO_INFO_SIZE(&output), nullptr, nullptr),
      rmHasRef);
  GstVideoFrame destination;
  if (!gst_video_frame_map(&destination, &output, buffer.Get(), GST_MAP_WRITE)) return false;
  gst_video_converter_frame(converter, &source, &destination);
  gst_video_frame_unmap(&destination);
  return true;
}

TYuv420Planes PlanesOf(const GstVideoFrame& frame) {
  return {static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, GST_VIDEO_COMP_Y)),
          static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, GST_VIDEO_COMP_U)),
          static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, GST_VIDEO_COMP_V)),
          GST_VIDEO_FRAME_COMP_STRIDE(&frame, GST_VIDEO_COMP_Y),
          GST_VIDEO_FRAME_COMP_STRIDE(&frame, GST_VIDEO_COMP_U),
          GST_VIDEO_FRAME_COMP_STRIDE(&frame, GST_VIDEO_COMP_V),
          GST_VIDEO_FRAME_WIDTH(&frame),
          GST_VIDEO_FRAME_HEIGHT(&frame)};
}

}  // namespace

TFrameConverter::TFrameConverter(const GstVideoInfo& input, TPixelStores stores)
    : width_(GST_VIDEO_INFO_WIDTH(&input)),
      height_(GST_VIDEO_INFO_HEIGHT(&input)),
      stores_(stores) {
  if (const std::optional<TYuvCoefficients> coefficients = Yuv420CoefficientsOf(input);
      coefficients && AgreesWithGStreamer(input, *coefficients))
    yuv420_ = coefficients;
  else
    converter_ = MakeConverter(input);
}

GstVideoInfo TFrameConverter::OutputInfo(const GstVideoInfo& input) {
  GstVideoInfo output;
  gst_video_info_set_format(&output, GST_VIDEO_FORMAT_BGRx, GST_VIDEO_INFO_WIDTH(&input),
                            GST_VIDEO_INFO_HEIGHT(&input));
  // The converter changes only the pixels' form; it insists that timing and shape agree.
  GST_VIDEO_INFO_FPS_N(&output) = GST_VIDEO_INFO_FPS_N(&input);
  GST_VIDEO_INFO_FPS_D(&output) = GST_VIDEO_INFO_FPS_D(&input);
  GST_VIDEO_INFO_PAR_N(&output) = GST_VIDEO_INFO_PAR_N(&input);
  GST_VIDEO_INFO_PAR_D(&output) = GST_VIDEO_INFO_PAR_D(&input);
  GST_VIDEO_INFO_INTERLACE_MODE(&output) = GST_VIDEO_INFO_INTERLACE_MODE(&input);
  return output;
}

TFrameConverter::TConverterOwner TFrameConverter::MakeConverter(const GstVideoInfo& input) {
  GstVideoInfo output = OutputInfo(input);
  // Null options: the converter's defaults are the videoconvert element's.
  return TConverterOwner(
      gst_video_converter_new(const_cast<GstVideoInfo*>(&input), &output, nullptr));
}

std::optional<TYuvCoefficients> TFrameConverter::Yuv420CoefficientsOf(const GstVideoInfo& input) {
  const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&input);
  if (format != GST_VIDEO_FORMAT_I420 && format != GST_VIDEO_FORMAT_YV12) return std::nullopt;
  // Interlaced frames take their chroma by field, not by the row pairs the engine reads.
  if (GST_VIDEO_INFO_INTERLACE_MODE(&input) != GST_VIDEO_INTERLACE_MODE_PROGRESSIVE)
    return std::nullopt;
  gdouble Kr = 0.0;
  gdouble Kb = 0.0;
  if (!gst_video_color_matrix_get_Kr_Kb(input.colorimetry.matrix, &Kr, &Kb)) return std::nullopt;
  gint offsets[GST_VIDEO_MAX_COMPONENTS];
  gint excursions[GST_VIDEO_MAX_COMPONENTS];
  gst_video_color_range_offsets(input.colorimetry.range, input.finfo, offsets, excursions);
  return YuvCoefficients(Kr, Kb, excursions[GST_VIDEO_COMP_Y], excursions[GST_VIDEO_COMP_U]);
}

bool TFrameConverter::AgreesWithGStreamer(const GstVideoInfo& input,
                                          const TYuvCoefficients& coefficients) {
  // Odd sizes, so that the last column and row take half a chroma sample; bytes from a fixed
  // sequence that reaches every value of every plane.
  const GstVideoInfo test = Resized(input, 67, 61);
  TGstBufferHandle samples(gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&test), nullptr),
                           rmHasRef);
  GstMapInfo map;
  if (!gst_buffer_map(samples.Get(), &map, GST_MAP_WRITE)) return false;
  std::uint32_t state = 2463534242u;
  for (gsize i = 0; i < map.size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    map.data[i] = static_cast<std::uint8_t>(state >> 24);
  }
  gst_buffer_unmap(samples.Get(), &map);

  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &test, samples.Get(), GST_MAP_READ)) return false;
  const std::int32_t stride = 4 * GST_VIDEO_INFO_WIDTH(&test);
  std::vector<std::uint8_t> theirs(static_cast<std::size_t>(stride) * GST_VIDEO_INFO_HEIGHT(&test));
  std::vector<std::uint8_t> ours(theirs.size());
  const TConverterOwner converter = MakeConverter(test);
  const bool converted = converter && ConvertInto(converter.get(), frame, theirs.data(), stride);
  if (converted) ConvertYuv420(PlanesOf(frame), coefficients, ours.data(), stride);
  gst_video_frame_unmap(&frame);
  return converted && ours == theirs;
}

bool TFrameConverter::Convert(const GstVideoFrame& source, std::uint8_t* pixels,
                              std::int32_t stride) const {
  if (yuv420_) {
    ConvertYuv420(PlanesOf(source), *yuv420_, pixels, stride, stores_);
    return true;
  }
  return converter_ && ConvertInto(converter_.get(), source, pixels, stride);
}

}  // namespace quadrelle
