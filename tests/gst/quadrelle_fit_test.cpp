// quadrellefit in GStreamer's test harness (from its check library) and in real pipelines: every
// output frame holds exactly the pixels of a stage of that size painted by the engine, whatever the
// sizes, format, method and input strides; the sizes it negotiates are those GStreamer's own scaler
// would; formats it cannot draw are refused with not-negotiated; equal sizes pass buffers through.

#include <gst/app/gstappsink.h>
#include <gst/check/gstharness.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "frame/fitted_draw.h"
#include "frame/stage_fit.h"
#include "media/gst_handle.h"
#include "quadrelle/bitmap32.h"
#include "support/video_pictures.h"

namespace quadrelle {
namespace {

using testing::FrameBuffer;
using testing::Noise;
using testing::RawCaps;
using testing::ReadPicture;
using testing::SamePicture;
using testing::THarnessOwner;
using testing::TPicture;

// The defaults have to match the element's own: the pixel-aspect test compares against {} without
// setting a property, and the tee test leaves border-alpha unset. As an aggregate it lets the
// tables name only what differs, so {"linear"} keeps borders with alpha 0.
struct TFitSettings {
  const char* Method = "draft";
  bool AddBorders = true;
  // Alpha from 0 to 255; StagePaint shifts it into the top byte of a pixel.
  guint BorderAlpha = 0;
};

// The position of a name is cast straight to the enumeration, so this list must keep the order of
// TStretchFilter: "lanczos" becomes value 5. An unknown name fails the test but still returns a
// filter, so the caller runs on.
TStretchFilter StretchFilterNamed(const std::string& method) {
  const char* const names[] = {"nearest", "draft",   "linear",  "cosine",
                               "spline",  "lanczos", "mitchell"};
  for (std::size_t i = 0; i < std::size(names); ++i)
    if (method == names[i]) return static_cast<TStretchFilter>(i);
  ADD_FAILURE() << "no method " << method;
  return sfDraft;
}

// What a stage of the given size shows for the frame, painted by the engine; bars of another
// alpha are the stage's bars with that alpha. The fit takes the frame as fitWidth pixels wide
// where its pixels have another shape than the stage's.
TPicture StagePaint(const TPicture& frame, std::int32_t width, std::int32_t height,
                    const TFitSettings& settings, std::int32_t fitWidth = 0) {
  TBitmap32 frameBitmap;
  frameBitmap.SetSize(frame.Width, frame.Height);
  std::copy(frame.Pixels.begin(), frame.Pixels.end(), frameBitmap.Bits());
  frameBitmap.SetStretchFilter(StretchFilterNamed(settings.Method));
  TBitmap32 stage;
  stage.SetSize(width, height);
  // With borders the fitted rectangle keeps the frame's proportions; without them it is the whole
  // stage and fitWidth plays no part. A fitWidth of 0 means the frame's own width.
  const TRect fitted = settings.AddBorders ? FitFrameToStage(fitWidth > 0 ? fitWidth : frame.Width,
                                                             frame.Height, width, height)
                                           : stage.BoundsRect();
  const TDrawTarget target{&stage, fitted};
  ClearAndDrawFitted(frameBitmap, {&target, 1});
  // The fitted rectangle is cut to the stage, so that the loop below can tell picture from bar by
  // comparing with one rectangle.
  TRect visible;
  IntersectRect(visible, fitted, stage.BoundsRect());
  // Starting the product with a std::size_t keeps it from being computed in 32 bits.
  TPicture painted{
      width, height,
      std::vector<TColor32>(stage.Bits(), stage.Bits() + std::size_t{1} * width * height)};
  // Every pixel outside the visible part becomes black with the wanted alpha, whatever the
  // clearing left there: 77 gives 0x4D000000, 255 gives 0xFF000000. Without borders the visible
  // part is the whole stage and nothing changes.
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (x < visible.Left || x >= visible.Right || y < visible.Top || y >= visible.Bottom)
        painted.Pixels[static_cast<std::size_t>(y) * width + x] = settings.BorderAlpha << 24;
  return painted;
}

class QuadrelleFitTest : public testing::PluginTest {
 protected:
  // The source caps describe the frames pushed in and the sink caps what downstream accepts;
  // between them they fix the input and output sizes the element has to bridge.
  static THarnessOwner Harness(const std::string& sourceCaps, const std::string& sinkCaps) {
    THarnessOwner harness(gst_harness_new("quadrellefit"));
    gst_harness_set_src_caps_str(harness.get(), sourceCaps.c_str());
    gst_harness_set_sink_caps_str(harness.get(), sinkCaps.c_str());
    return harness;
  }

  // The method goes in as text, which gst_util_set_object_arg converts to the property's type.
  // g_object_set takes variable arguments, so the values must have the C types of their
  // properties, and the list must end in a null pointer.
  static void Set(GstHarness* harness, const TFitSettings& settings) {
    gst_util_set_object_arg(G_OBJECT(harness->element), "method", settings.Method);
    g_object_set(harness->element, "add-borders", settings.AddBorders, "border-alpha",
                 settings.BorderAlpha, nullptr);
  }

  // Pushes the frame and reads what comes out.
  static TPicture Fit(GstHarness* harness, const TPicture& frame, GstVideoFormat format,
                      std::int32_t padding = 0, std::int32_t offset = 0) {
    // The push takes over the buffer's reference, hence Release: the handle must not drop it a
    // second time.
    EXPECT_EQ(gst_harness_push(harness, FrameBuffer(frame, format, padding, offset).Release()),
              GST_FLOW_OK);
    // The pull hands over a reference, which rmHasRef makes the handle adopt without adding
    // another.
    const TGstBufferHandle output(gst_harness_pull(harness), rmHasRef);
    // The picture is read by the caps negotiated on the harness's sink pad, not by the ones the
    // test asked for, so a wrong output size shows up in the comparison.
    const TGstCapsHandle caps(gst_pad_get_current_caps(harness->sinkpad), rmHasRef);
    return ReadPicture(output.Get(), caps.Get());
  }
};

// Padding and Offset go unchanged to FrameBuffer and alter only how the input lies in memory. The
// expected picture is painted without them, so they must not show in the output.
struct TFitCase {
  const char* Name;
  std::int32_t FrameWidth, FrameHeight;
  const char* Format;
  std::int32_t Width, Height;
  TFitSettings Settings;
  std::int32_t Padding = 0;
  std::int32_t Offset = 0;
};

TEST_F(QuadrelleFitTest, EveryFrameIsTheStagePaintOfItsSize) {
  // Between them the rows use all seven methods and both formats. The borderless case squeezes 4:3
  // into 4:1, so a fit that still kept the proportions would be caught.
  const TFitCase cases[] = {
      {"shrink 1080p to a view", 1920, 1080, "BGRx", 494, 278, {}},
      {"shrink into a stage with bars", 1920, 1080, "BGRA", 379, 312, {}},
      {"shrink 2160p into a wide stage", 3840, 2160, "BGRx", 757, 278, {}},
      {"enlarge into a wide stage", 160, 90, "BGRx", 757, 278, {}},
      {"narrower and taller", 640, 120, "BGRA", 320, 400, {}},
      {"odd sizes", 333, 177, "BGRx", 101, 263, {}},
      {"strided shrink", 333, 177, "BGRA", 150, 151, {}, 19, 5},
      {"strided enlarge", 91, 67, "BGRx", 300, 200, {}, 7, 1},
      {"linear, shrinking", 300, 200, "BGRx", 123, 77, {"linear"}},
      {"linear, enlarging", 120, 80, "BGRA", 301, 211, {"linear"}, 4, 0},
      {"nearest", 300, 200, "BGRx", 457, 311, {"nearest"}},
      {"cosine", 200, 150, "BGRx", 97, 180, {"cosine"}},
      {"spline", 200, 150, "BGRA", 97, 180, {"spline"}, 3, 3},
      {"lanczos", 200, 150, "BGRx", 317, 90, {"lanczos"}},
      {"mitchell", 200, 150, "BGRx", 97, 180, {"mitchell"}},
      {"stretched without borders", 400, 300, "BGRx", 200, 50, {"draft", false}},
      {"opaque bars", 640, 360, "BGRx", 300, 300, {"draft", true, 255}},
      {"half-transparent bars", 360, 640, "BGRA", 300, 300, {"draft", true, 77}},
  };
  for (const TFitCase& fit : cases) {
    SCOPED_TRACE(fit.Name);
    // Each case gets a new element, so neither caps nor properties carry over from the one before.
    const THarnessOwner harness = Harness(RawCaps(fit.Format, fit.FrameWidth, fit.FrameHeight),
                                          RawCaps(fit.Format, fit.Width, fit.Height));
    Set(harness.get(), fit.Settings);
    const TPicture frame =
        Noise(fit.FrameWidth, fit.FrameHeight, static_cast<std::uint32_t>(fit.Width));
    EXPECT_TRUE(SamePicture(StagePaint(frame, fit.Width, fit.Height, fit.Settings),
                            Fit(harness.get(), frame, gst_video_format_from_string(fit.Format),
                                fit.Padding, fit.Offset)));
  }
}

TEST_F(QuadrelleFitTest, PixelsOfAnotherShapeAreFittedByTheFramesDisplayAspect) {
  // FitWidth is the frame's width measured in the stage's pixels: FrameWidth times FramePar
  // divided by Par. The height stays as it is.
  struct TShapeCase {
    std::int32_t FrameWidth, FrameHeight;
    const char* FramePar;
    std::int32_t Width, Height;
    const char* Par;
    std::int32_t FitWidth;
  };
  // 720 * 16/15 = 768; 640 / (4/3) = 480; 352 * 12/11 = 384, and 384 / (6/5) = 320. The sizes are
  // picked so that the widths come out whole.
  const TShapeCase cases[] = {
      {720, 576, "16/15", 494, 300, "1/1", 768},
      {640, 480, "1/1", 300, 300, "4/3", 480},
      {352, 288, "12/11", 200, 200, "6/5", 320},
  };
  for (const TShapeCase& shape : cases) {
    SCOPED_TRACE(std::string(shape.FramePar) + " to " + shape.Par);
    const THarnessOwner harness =
        Harness(RawCaps("BGRx", shape.FrameWidth, shape.FrameHeight, shape.FramePar),
                RawCaps("BGRx", shape.Width, shape.Height, shape.Par));
    const TPicture frame = Noise(shape.FrameWidth, shape.FrameHeight, 7);
    // No property is set here, so the element runs on its defaults, which {} has to mirror.
    EXPECT_TRUE(SamePicture(StagePaint(frame, shape.Width, shape.Height, {}, shape.FitWidth),
                            Fit(harness.get(), frame, GST_VIDEO_FORMAT_BGRx)));
  }
}

TEST_F(QuadrelleFitTest, PropertiesChangedBetweenBuffersApplyToTheNextOne) {
  // One harness serves the whole loop with unchanged caps, so new settings must take effect
  // without a renegotiation.
  const THarnessOwner harness = Harness(RawCaps("BGRA", 640, 360), RawCaps("BGRA", 300, 300));
  const TPicture frame = Noise(640, 360, 11);
  // The last entry repeats the first, which shows that nothing of the nearest or lanczos settings
  // lingers.
  for (const TFitSettings& settings : {TFitSettings{}, TFitSettings{"nearest", false, 0},
                                       TFitSettings{"lanczos", true, 200}, TFitSettings{}}) {
    SCOPED_TRACE(settings.Method);
    Set(harness.get(), settings);
    EXPECT_TRUE(SamePicture(StagePaint(frame, 300, 300, settings),
                            Fit(harness.get(), frame, GST_VIDEO_FORMAT_BGRA)));
  }
}

TEST_F(QuadrelleFitTest, EqualSizesPassTheBufferThroughUntouched) {
  const THarnessOwner harness = Harness(RawCaps("BGRx", 720, 576), RawCaps("BGRx", 720, 576));
  // Neither the filter nor the opaque bars may matter when the sizes are equal.
  Set(harness.get(), {"lanczos", true, 255});
  const TPicture frame = Noise(720, 576, 3);
  GstBuffer* input = FrameBuffer(frame, GST_VIDEO_FORMAT_BGRx, 0, 0).Release();
  // The push consumes one reference, so an extra one is taken. It keeps the input alive until the
  // output has been pulled; otherwise a new buffer could reuse the freed address and pass for the
  // old one.
  ASSERT_EQ(gst_harness_push(harness.get(), gst_buffer_ref(input)), GST_FLOW_OK);
  const TGstBufferHandle output(gst_harness_pull(harness.get()), rmHasRef);
  gst_buffer_unref(input);
  // Same address means the very same buffer, not an equal copy.
  EXPECT_EQ(output.Get(), input);
  const TGstCapsHandle caps(gst_pad_get_current_caps(harness->sinkpad), rmHasRef);
  EXPECT_TRUE(SamePicture(frame, ReadPicture(output.Get(), caps.Get())));
}

TEST_F(QuadrelleFitTest, FormatsItCannotDrawAreNotNegotiated) {
  struct TRefusal {
    const char* SourceCaps;
    const char* SinkCaps;
  };
  // The first input format cannot be drawn at all. The other two start from formats the element
  // accepts but ask for a different one at the output, and it does not convert between formats,
  // not even from BGRx to BGRA.
  const TRefusal refusals[] = {
      {"video/x-raw,format=I420,width=64,height=48,framerate=30/1", "video/x-raw"},
      {"video/x-raw,format=BGRx,width=64,height=48,framerate=30/1", "video/x-raw,format=BGRA"},
      {"video/x-raw,format=BGRA,width=64,height=48,framerate=30/1",
       "video/x-raw,format=RGBx,width=32,height=24"},
  };
  for (const TRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.SourceCaps);
    const THarnessOwner harness = Harness(refusal.SourceCaps, refusal.SinkCaps);
    // 64 * 48 * 4 = 12288 bytes hold a full frame in each of the listed input formats, so a short
    // buffer cannot be the cause of the refusal.
    EXPECT_EQ(
        gst_harness_push(harness.get(), gst_buffer_new_allocate(nullptr, 64 * 48 * 4, nullptr)),
        GST_FLOW_NOT_NEGOTIATED);
  }
}

TEST_F(QuadrelleFitTest, RowsThatSplitAPixelAreAnErrorNotACrash) {
  const THarnessOwner harness = Harness(RawCaps("BGRx", 64, 48), RawCaps("BGRx", 32, 24));
  // 258 bytes are not a multiple of 4, so the second row starts in the middle of a pixel and
  // cannot be addressed as 32-bit pixels.
  const gint stride = 64 * 4 + 2;
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(stride) * 48, nullptr);
  gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
  gint strides[GST_VIDEO_MAX_PLANES] = {stride};
  // The meta carries the odd stride to the element; by the caps alone a row would be 256 bytes.
  // The caps themselves are valid, so the failure belongs to the buffer and is GST_FLOW_ERROR, not
  // not-negotiated.
  gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRx, 64, 48,
                                 1, offsets, strides);
  EXPECT_EQ(gst_harness_push(harness.get(), buffer), GST_FLOW_ERROR);
}

// The caps a pipeline settles on after the element, as "<width>x<height> <par>".
std::string NegotiatedSize(const std::string& element, const std::string& input,
                           const std::string& output) {
  const std::string description = "videotestsrc num-buffers=1 ! video/x-raw,format=BGRx," + input +
                                  " ! " + element + " ! video/x-raw" +
                                  (output.empty() ? "" : "," + output) + " ! fakesink name=sink";
  const TGstElementHandle pipeline(gst_parse_launch(description.c_str(), nullptr), rmHasRef);
  if (!pipeline) return "no pipeline";
  // Paused is enough: the sink prerolls on the first buffer, which arrives after its caps. The
  // state change is asynchronous, so the next call waits for it, for at most 10 seconds.
  gst_element_set_state(pipeline.Get(), GST_STATE_PAUSED);
  gst_element_get_state(pipeline.Get(), nullptr, nullptr, 10 * GST_SECOND);
  const TGstElementHandle sink(gst_bin_get_by_name(GST_BIN(pipeline.Get()), "sink"), rmHasRef);
  const TGstPadHandle pad(gst_element_get_static_pad(sink.Get(), "sink"), rmHasRef);
  const TGstCapsHandle caps(gst_pad_get_current_caps(pad.Get()), rmHasRef);
  std::ostringstream size;
  if (caps) {
    const GstStructure* structure = gst_caps_get_structure(caps.Get(), 0);
    // The getters leave a variable alone when its field is absent, so caps without a pixel aspect
    // ratio count as 1/1.
    gint width = 0, height = 0, parNumerator = 1, parDenominator = 1;
    gst_structure_get_int(structure, "width", &width);
    gst_structure_get_int(structure, "height", &height);
    gst_structure_get_fraction(structure, "pixel-aspect-ratio", &parNumerator, &parDenominator);
    size << width << "x" << height << " " << parNumerator << "/" << parDenominator;
  } else {
    size << "not negotiated";
  }
  // A pipeline has to be back in the NULL state before its last reference goes.
  gst_element_set_state(pipeline.Get(), GST_STATE_NULL);
  return size.str();
}

TEST_F(QuadrelleFitTest, NegotiatesTheSizesGStreamersScalerWould) {
  const char* const inputs[] = {"width=1920,height=1080",
                                "width=720,height=576,pixel-aspect-ratio=16/15",
                                "width=640,height=480,pixel-aspect-ratio=4/3"};
  // These range from both sizes fixed, through one side, ranges and the pixel shape alone, to no
  // constraint at all. videoscale runs in an identical pipeline and supplies the expected text, so
  // no sizes are written down here.
  const char* const outputs[] = {"width=494,height=300",
                                 "width=494,height=278,pixel-aspect-ratio=1/1",
                                 "height=300",
                                 "width=300",
                                 "height=300,pixel-aspect-ratio=1/1",
                                 "width=[100,200]",
                                 "pixel-aspect-ratio=1/1",
                                 "width=[100,200],height=[100,150]",
                                 "height=[300,310],pixel-aspect-ratio=1/1",
                                 ""};
  for (const char* input : inputs)
    for (const char* output : outputs) {
      SCOPED_TRACE(std::string(input) + " -> " + output);
      EXPECT_EQ(NegotiatedSize("quadrellefit", input, output),
                NegotiatedSize("videoscale", input, output));
    }
}

TEST_F(QuadrelleFitTest, OneDecodedStreamShownInThreeViewsThroughATee) {
  struct TView {
    const char* Name;
    std::int32_t Width, Height;
    TFitSettings Settings;
  };
  const TView views[] = {{"view0", 494, 278, {}},
                         {"view1", 379, 312, {"lanczos"}},
                         {"view2", 378, 156, {"draft", false}}};
  // Each tee branch has its own queue and so its own thread; without them one sink waiting in
  // preroll would hold up the others. The snow pattern changes from frame to frame, so a view
  // showing the wrong frame is noticed. The source sink keeps the unscaled frames as reference.
  std::string description =
      "videotestsrc num-buffers=3 pattern=snow ! "
      "video/x-raw,format=BGRx,width=1280,height=720,framerate=30/1 ! "
      "tee name=t t. ! queue ! appsink name=source sync=false";
  for (const TView& view : views)
    description += std::string(" t. ! queue ! quadrellefit method=") + view.Settings.Method +
                   " add-borders=" + (view.Settings.AddBorders ? "true" : "false") +
                   " ! video/x-raw,width=" + std::to_string(view.Width) +
                   ",height=" + std::to_string(view.Height) +
                   ",pixel-aspect-ratio=1/1 ! appsink sync=false name=" + view.Name;
  GError* error = nullptr;
  const TGstElementHandle pipeline(gst_parse_launch(description.c_str(), &error), rmHasRef);
  ASSERT_TRUE(pipeline) << (error ? error->message : "");
  ASSERT_NE(gst_element_set_state(pipeline.Get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);

  auto pull = [&](const char* name) {
    const TGstElementHandle sink(gst_bin_get_by_name(GST_BIN(pipeline.Get()), name), rmHasRef);
    // The sample owns the buffer and caps that are read below, so it must outlive ReadPicture. It
    // is null after 10 seconds or at end of stream; the check then fails and an empty picture is
    // returned.
    const TGstSampleHandle sample(
        gst_app_sink_try_pull_sample(GST_APP_SINK(sink.Get()), 10 * GST_SECOND), rmHasRef);
    EXPECT_TRUE(sample) << name;
    return sample
               ? ReadPicture(gst_sample_get_buffer(sample.Get()), gst_sample_get_caps(sample.Get()))
               : TPicture{};
  };
  // Each round takes one sample from every sink, which keeps the views in step with the source.
  // The count equals num-buffers; a further round would find only the end of the stream.
  for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
    const TPicture frame = pull("source");
    for (const TView& view : views) {
      SCOPED_TRACE(std::string(view.Name) + " frame " + std::to_string(frameNumber));
      EXPECT_TRUE(
          SamePicture(StagePaint(frame, view.Width, view.Height, view.Settings), pull(view.Name)));
    }
  }
  gst_element_set_state(pipeline.Get(), GST_STATE_NULL);
}

}  // namespace
}  // namespace quadrelle
