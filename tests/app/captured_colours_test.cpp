// Frames left in the decoder's own form must show in the frame bitmap the same picture as the
// videoconvert element's conversion to BGRx: each frame is taken twice from one decoding, once
// as the decoder gives it and once converted by the element, and capture's conversion of the
// first is compared with the second.
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "frame/frame_capture.h"
#include "media/converting_frame_writer.h"
#include "media/gst_handle.h"
#include "quadrelle/bitmap32.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using testing::TTestMovie;

struct TColourCase {
  const char* Name;
  // Where the frames come from: a decoder (a test movie) or a source of any YUV form.
  std::optional<TTestMovie> Movie;
  std::string Source;
  // The form the decoder's or source's frames are given in; empty for as they come.
  std::string Form;
  // Whether the engine converts this form itself (8-bit planar 4:2:0) rather than GStreamer.
  bool Engine;
};

std::ostream& operator<<(std::ostream& stream, const TColourCase& colourCase) {
  return stream << colourCase.Name;
}

// The first frame of a paused pipeline's sink.
TGstSampleHandle Preroll(GstElement* pipeline, const char* sinkName) {
  TGstElementHandle sink(gst_bin_get_by_name(GST_BIN(pipeline), sinkName), rmHasRef);
  GstSample* sample = nullptr;
  g_object_get(sink.Get(), "last-sample", &sample, nullptr);
  return TGstSampleHandle(sample, rmHasRef);
}

class CapturedColoursTest : public ::testing::TestWithParam<TColourCase> {
 protected:
  void SetUp() override { testing::TestApplication(); }
};

TEST_P(CapturedColoursTest, MatchGStreamersOwnConversionWithinOnePerChannel) {
  const TColourCase& colourCase = GetParam();
  const std::string source = colourCase.Movie ? "filesrc location=\"" +
                                                    testing::TestMovie(*colourCase.Movie).string() +
                                                    "\" ! decodebin"
                                              : colourCase.Source;
  const std::string form = colourCase.Form.empty() ? "" : " ! videoconvert ! " + colourCase.Form;
  const std::string description =
      source + form +
      " ! tee name=split split. ! queue ! fakesink name=native split. ! queue ! "
      "videoconvert ! video/x-raw,format=BGRx ! fakesink name=reference";
  GError* error = nullptr;
  TGstElementHandle pipeline(gst_parse_launch(description.c_str(), &error), rmNeedsRef);
  ASSERT_EQ(error, nullptr) << error->message;
  gst_element_set_state(pipeline.Get(), GST_STATE_PAUSED);
  ASSERT_EQ(gst_element_get_state(pipeline.Get(), nullptr, nullptr, 10 * GST_SECOND),
            GST_STATE_CHANGE_SUCCESS);
  const TGstSampleHandle native = Preroll(pipeline.Get(), "native");
  const TGstSampleHandle reference = Preroll(pipeline.Get(), "reference");
  ASSERT_TRUE(native && reference);

  GstVideoInfo nativeInfo;
  GstVideoInfo referenceInfo;
  ASSERT_TRUE(gst_video_info_from_caps(&nativeInfo, gst_sample_get_caps(native.Get())));
  ASSERT_TRUE(gst_video_info_from_caps(&referenceInfo, gst_sample_get_caps(reference.Get())));
  GstVideoFrame nativeFrame;
  GstVideoFrame referenceFrame;
  ASSERT_TRUE(gst_video_frame_map(&nativeFrame, &nativeInfo, gst_sample_get_buffer(native.Get()),
                                  GST_MAP_READ));
  ASSERT_TRUE(gst_video_frame_map(&referenceFrame, &referenceInfo,
                                  gst_sample_get_buffer(reference.Get()), GST_MAP_READ));

  const TFrameConverter converter(nativeInfo);
  EXPECT_EQ(converter.UsesEngine(), colourCase.Engine);
  const TConvertingFrameWriter writer(nativeFrame, converter);
  const int width = writer.Width();
  const int height = writer.Height();
  TBitmap32 bitmap;
  bitmap.SetSize(width, height);
  ASSERT_TRUE(WriteFrame(bitmap, writer).Written)
      << gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&nativeInfo));

  const auto* referenceRows =
      static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&referenceFrame, 0));
  const int referenceStride = GST_VIDEO_FRAME_PLANE_STRIDE(&referenceFrame, 0);
  const auto* converted = reinterpret_cast<const std::uint8_t*>(bitmap.Bits());
  int worst = 0;
  int mismatches = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int channel = 0; channel < 3; ++channel) {
        const int expected = referenceRows[y * referenceStride + x * 4 + channel];
        const int actual = converted[(y * width + x) * 4 + channel];
        const int difference = std::abs(expected - actual);
        if (difference > 1 && mismatches++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << channel
                        << " (0 blue, 1 green, 2 red): "
                        << "GStreamer " << expected << ", capture " << actual;
        worst = std::max(worst, difference);
      }
  EXPECT_LE(worst, 1) << mismatches << " channel values differ by more than 1";
  gst_video_frame_unmap(&nativeFrame);
  gst_video_frame_unmap(&referenceFrame);
  gst_element_set_state(pipeline.Get(), GST_STATE_NULL);
}

// The decoders' forms come from the test movies; other forms, matrices and ranges from a source
// of every colour, at a size whose chroma planes end in half a sample.
constexpr const char* kEveryColour =
    "videotestsrc pattern=colors num-buffers=1 ! video/x-raw,width=257,height=131";
INSTANTIATE_TEST_SUITE_P(
    Forms, CapturedColoursTest,
    ::testing::Values(
        TColourCase{"Mjpeg", testing::tmMjpegWithSound, "", "", true},
        TColourCase{"Mpeg4", testing::tmMpeg4Silent, "", "", true},
        TColourCase{"I420Bt601", std::nullopt, kEveryColour,
                    "video/x-raw,format=I420,colorimetry=bt601", true},
        TColourCase{"I420Bt709", std::nullopt, kEveryColour,
                    "video/x-raw,format=I420,colorimetry=bt709", true},
        TColourCase{"I420FullRangeBt601", std::nullopt, kEveryColour,
                    "video/x-raw,format=I420,colorimetry=jpeg", true},
        TColourCase{"I420Bt2020", std::nullopt, kEveryColour,
                    "video/x-raw,format=I420,colorimetry=bt2020", true},
        TColourCase{"I420Interlaced", std::nullopt, kEveryColour,
                    "video/x-raw,format=I420,interlace-mode=interleaved,colorimetry=bt601", false},
        TColourCase{"Nv12FullRangeBt709", std::nullopt, kEveryColour,
                    "video/x-raw,format=NV12,colorimetry=1:3:5:1", false},
        TColourCase{"Yv12Bt709", std::nullopt, kEveryColour,
                    "video/x-raw,format=YV12,colorimetry=bt709", true},
        TColourCase{"Y42bBt709", std::nullopt, kEveryColour,
                    "video/x-raw,format=Y42B,colorimetry=bt709", false},
        TColourCase{"Nv12Bt2020", std::nullopt, kEveryColour,
                    "video/x-raw,format=NV12,colorimetry=bt2020", false}),
    [](const ::testing::TestParamInfo<TColourCase>& colourCase) {
      return std::string(colourCase.param.Name);
    });

}  // namespace
}  // namespace quadrelle
