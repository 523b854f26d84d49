#include "app/converting_frame_writer.h"

#include "app/gst_handle.h"

namespace quadrelle {

TFrameConverter::TFrameConverter(const GstVideoInfo& input) {
  gst_video_info_set_format(&output_, GST_VIDEO_FORMAT_BGRx, GST_VIDEO_INFO_WIDTH(&input), GST_VIDEO_INFO_HEIGHT(&input));
  // The converter changes only the pixels' form; it insists that timing and shape agree.
  GST_VIDEO_INFO_FPS_N(&output_) = GST_VIDEO_INFO_FPS_N(&input);
  GST_VIDEO_INFO_FPS_D(&output_) = GST_VIDEO_INFO_FPS_D(&input);
  GST_VIDEO_INFO_PAR_N(&output_) = GST_VIDEO_INFO_PAR_N(&input);
  GST_VIDEO_INFO_PAR_D(&output_) = GST_VIDEO_INFO_PAR_D(&input);
  GST_VIDEO_INFO_INTERLACE_MODE(&output_) = GST_VIDEO_INFO_INTERLACE_MODE(&input);
  // Null options: the converter's defaults are the videoconvert element's.
  converter_.reset(gst_video_converter_new(const_cast<GstVideoInfo*>(&input), &output_, nullptr));
}

bool TFrameConverter::Convert(const GstVideoFrame& source, std::uint8_t* pixels, std::int32_t stride) const {
  if (!converter_) return false;
  GstVideoInfo output = output_;
  GST_VIDEO_INFO_PLANE_STRIDE(&output, 0) = stride;
  GST_VIDEO_INFO_SIZE(&output) = static_cast<gsize>(stride) * static_cast<gsize>(GST_VIDEO_INFO_HEIGHT(&output));
  // The buffer only borrows the pixels: nothing is copied or freed through it.
  TGstBufferHandle buffer(
      gst_buffer_new_wrapped_full(GstMemoryFlags{}, pixels, GST_VIDEO_INFO_SIZE(&output), 0, GST_VIDEO_INFO_SIZE(&output),
                                  nullptr, nullptr),
      rmHasRef);
  GstVideoFrame destination;
  if (!gst_video_frame_map(&destination, &output, buffer.Get(), GST_MAP_WRITE)) return false;
  gst_video_converter_frame(converter_.get(), &source, &destination);
  gst_video_frame_unmap(&destination);
  return true;
}

}  // namespace quadrelle
