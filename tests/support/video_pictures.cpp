/*
 * Makes noise frames, lays them out in GStreamer buffers with a chosen row gap and start offset,
 * reads buffers back as packed pixels and compares pictures pixel for pixel. A test can feed a
 * built buffer to an element under matching caps, then read the output back and compare it with
 * the picture it expects. Pixels are handled as 32-bit values in a single plane throughout. The
 * suite's set-up initialises GStreamer and the engine before it loads the plugin.
 */
#include "support/video_pictures.h"

#include <algorithm>
#include <random>

#include "quadrelle/engine.h"

namespace quadrelle::testing {

TPicture Noise(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  TPicture picture{width, height, std::vector<TColor32>(static_cast<std::size_t>(width) * height)};
  // The standard fixes this generator's sequence, so a seed gives the same picture on every run
  // and a failure can be repeated.
  std::mt19937 random(seed);
  for (TColor32& pixel : picture.Pixels) pixel = static_cast<TColor32>(random());
  return picture;
}

::testing::AssertionResult SamePicture(const TPicture& expected, const TPicture& actual) {
  if (expected.Width != actual.Width || expected.Height != actual.Height)
    return ::testing::AssertionFailure()
           << "size " << actual.Width << "x" << actual.Height << ", expected " << expected.Width
           << "x" << expected.Height;
  for (std::int32_t y = 0; y < expected.Height; ++y)
    for (std::int32_t x = 0; x < expected.Width; ++x)
      if (expected.At(x, y) != actual.At(x, y))
        return ::testing::AssertionFailure()
               << std::hex << "first difference at (" << std::dec << x << ", " << y
               << "): expected 0x" << std::hex << expected.At(x, y) << ", actual 0x"
               << actual.At(x, y);
  return ::testing::AssertionSuccess();
}

std::string RawCaps(const std::string& format, std::int32_t width, std::int32_t height,
                    const std::string& par) {
  return "video/x-raw,format=" + format + ",width=" + std::to_string(width) +
         ",height=" + std::to_string(height) + ",framerate=30/1,pixel-aspect-ratio=" + par;
}

// The frame in a buffer whose rows are padding pixels longer than the frame and whose first
// row starts offset pixels in, both told by a video meta as GStreamer's pools do.
TGstBufferHandle FrameBuffer(const TPicture& frame, GstVideoFormat format, std::int32_t padding,
                             std::int32_t offset) {
  const std::int32_t stride = frame.Width + padding;
  // A 4 x 2 frame with padding 3 and offset 1 has a stride of 7 pixels and takes 7 * 2 + 1 = 15
  // pixels, or 60 bytes.
  const std::size_t size = (std::size_t{1} * stride * frame.Height + offset) * sizeof(TColor32);
  TGstBufferHandle buffer(gst_buffer_new_allocate(nullptr, size, nullptr), rmHasRef);
  GstMapInfo map;
  gst_buffer_map(buffer.Get(), &map, GST_MAP_WRITE);
  auto* rows = reinterpret_cast<TColor32*>(map.data) + offset;
  // Fills the gaps as well, before the rows are copied in, so that reading with a wrong stride or
  // offset brings up this value instead of plausible pixels.
  std::fill(reinterpret_cast<TColor32*>(map.data), reinterpret_cast<TColor32*>(map.data + map.size),
            0xDEADBEEFu);
  for (std::int32_t y = 0; y < frame.Height; ++y)
    std::copy_n(frame.Pixels.begin() + std::ptrdiff_t{y} * frame.Width, frame.Width,
                rows + std::ptrdiff_t{y} * stride);
  gst_buffer_unmap(buffer.Get(), &map);
  // The meta counts in bytes: an offset of 1 pixel and a stride of 7 become 4 and 28.
  gsize offsets[GST_VIDEO_MAX_PLANES] = {offset * sizeof(TColor32)};
  gint strides[GST_VIDEO_MAX_PLANES] = {stride * static_cast<gint>(sizeof(TColor32))};
  gst_buffer_add_video_meta_full(buffer.Get(), GST_VIDEO_FRAME_FLAG_NONE, format,
                                 static_cast<guint>(frame.Width), static_cast<guint>(frame.Height),
                                 1, offsets, strides);
  return buffer;
}

TPicture ReadPicture(GstBuffer* buffer, GstCaps* caps) {
  GstVideoInfo info;
  EXPECT_TRUE(gst_video_info_from_caps(&info, caps));
  GstVideoFrame frame;
  // Mapping as a video frame honours the buffer's video meta, so the stride used below is the
  // buffer's own and not the default for the caps.
  EXPECT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ));
  TPicture picture{GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame), {}};
  for (std::int32_t y = 0; y < picture.Height; ++y) {
    const auto* rows = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const auto* row = reinterpret_cast<const TColor32*>(
        rows + std::ptrdiff_t{y} * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
    picture.Pixels.insert(picture.Pixels.end(), row, row + picture.Width);
  }
  gst_video_frame_unmap(&frame);
  return picture;
}

void PluginTest::SetUpTestSuite() {
  gst_init(nullptr, nullptr);
  // A critical from any element is a fault, as GStreamer's own checks treat it.
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FATAL_MASK));
  StartupEngine();
  GError* error = nullptr;
  GstPlugin* plugin = gst_plugin_load_file(QUADRELLE_PLUGIN_FILE, &error);
  ASSERT_NE(plugin, nullptr) << (error ? error->message : "");
  gst_object_unref(plugin);
}

}  // namespace quadrelle::testing
