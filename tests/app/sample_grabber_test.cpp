/*
 * Checks that a sample grabber hands over video frames with the right picture, size and timing.
 * The first tests drive a whole playback graph: a fixture renders a test movie, plays it, and
 * reads what a recorder attached to the graph's grabber has collected. They cover picture content,
 * the first delivery, and the promise that stopping or deactivating leaves no delivery running.
 * The later tests put a lone grabber in a small GStreamer pipeline and push one handmade buffer
 * through it, comparing the delivered layout and pixels with what the buffer carried.
 */
#include "app/graph/tap/sample_grabber.h"

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "support/critical_count.h"
#include "support/frame_recorder.h"
#include "support/path_text.h"
#include "support/playback_graph.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using namespace std::chrono_literals;
using testing::TFrameRecorder;
using testing::TPlaybackGraph;
using testing::TRecordedFrame;
using testing::TTestMovie;

QString MoviePath(TTestMovie movie) { return testing::PathText(testing::TestMovie(movie)); }

// Shift binds tighter than the mask, so the channel is moved down first: 0xFF3366CC gives red
// 0x33, green 0x66 and blue 0xCC. Returning int keeps sums such as green + 40 signed and free of
// wraparound.
int Red(std::uint32_t pixel) { return static_cast<int>(pixel >> 16 & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>(pixel >> 8 & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

class SampleGrabberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApplication();
    playback_.FilterGraph.SetActive(true);
  }
  // The recorder goes before the graph: no delivery may reach it after the test.
  void TearDown() override {
    playback_.FilterGraph.Stop();
    playback_.FilterGraph.SetActive(false);
  }
  void Render(TTestMovie movie) { playback_.FilterGraph.RenderFile(MoviePath(movie)); }

  // Must stay declared before recorder_, whose initializer uses playback_.SampleGrabber. Members
  // are destroyed in reverse, so the recorder also goes while the grabber still exists.
  TPlaybackGraph playback_;
  TFrameRecorder recorder_{playback_.SampleGrabber};
};

class FrameContentTest : public SampleGrabberTest,
                         public ::testing::WithParamInterface<TTestMovie> {};

TEST_P(FrameContentTest, FramesArriveTopRowFirstWithTheirSizeAndStride) {
  Render(GetParam());
  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(2));

  const TRecordedFrame frame = recorder_.First();
  const testing::TMovieSize size = testing::TestMovieSize(GetParam());
  EXPECT_EQ(frame.Layout.RowOrder, TFrameLayout::roTopDown);
  // The size checks are fatal because the pixel positions read below are computed from the
  // expected size.
  ASSERT_EQ(frame.Layout.Width, size.Width);
  ASSERT_EQ(frame.Layout.Height, size.Height);
  ASSERT_GE(frame.Layout.Stride, size.Width * 4);
  // The last row need not carry its padding, so the minimum is the full stride for all rows but
  // one, plus 4 bytes for each pixel of the last.
  ASSERT_GE(static_cast<std::int64_t>(frame.Bytes.size()),
            std::int64_t{frame.Layout.Stride} * (size.Height - 1) + size.Width * 4);

  // The colour bars: white or light grey at the top left, blue at the top right, dark blue
  // at the bottom left. A flipped picture has the dark blue on top; a mirrored one the blue
  // on the left.
  const std::uint32_t topLeft = frame.Pixel(1, 1);
  // Samples lie one pixel in from the edges, at Width - 2 and Height - 2.
  const std::uint32_t topRight = frame.Pixel(size.Width - 2, 1);
  const std::uint32_t bottomLeft = frame.Pixel(1, size.Height - 2);
  EXPECT_GT(Red(topLeft), 160) << std::hex << topLeft;
  EXPECT_GT(Green(topLeft), 160) << std::hex << topLeft;
  EXPECT_GT(Blue(topLeft), 160) << std::hex << topLeft;
  EXPECT_GT(Blue(topRight), 160) << std::hex << topRight;
  EXPECT_LT(Red(topRight), 80) << std::hex << topRight;
  EXPECT_LT(Red(bottomLeft), 80) << std::hex << bottomLeft;
  // Dark blue has no high absolute level to test for, so blue is compared with green instead.
  EXPECT_GT(Blue(bottomLeft), Green(bottomLeft) + 40) << std::hex << bottomLeft;
}

INSTANTIATE_TEST_SUITE_P(Movies, FrameContentTest,
                         ::testing::Values(testing::tmMjpegWithSound, testing::tmRawSilent,
                                           testing::tmMpeg4Silent));

TEST_F(SampleGrabberTest, DeliveriesStartAtPlayWithTheMoviesFirstPicture) {
  Render(testing::tmRawSilent);
  // A missing delivery cannot be waited for, so the test allows time in which a wrong one would
  // show up.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder_.Count(), 0) << "the graph is prerolled but not playing";

  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(1));
  EXPECT_EQ(recorder_.First().SampleTime, 0.0);
}

TEST_F(SampleGrabberTest, WhenStopReturnsNoDeliveryIsInProgressAndNoneStarts) {
  Render(testing::tmRawSilent);
  // Stretched deliveries give the polling loop below time to see one in progress, and Stop a
  // chance to arrive before it ends.
  recorder_.SetDeliveryDuration(40ms);
  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(1));
  // Stop while the frame tap is inside a delivery.
  while (!recorder_.InDelivery()) std::this_thread::yield();
  playback_.FilterGraph.Stop();

  EXPECT_FALSE(recorder_.InDelivery());
  // Taken after Stop has returned, so the delivery that was interrupted may be included; only
  // later ones would change the count.
  const int count = recorder_.Count();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(recorder_.Count(), count);

  playback_.FilterGraph.Play();
  EXPECT_TRUE(recorder_.WaitForFrames(count + 2)) << "a stopped graph plays again";
}

TEST_F(SampleGrabberTest, WhenDeactivationReturnsNoDeliveryIsInProgressAndNoneStarts) {
  Render(testing::tmMpeg4Silent);
  recorder_.SetDeliveryDuration(40ms);
  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(1));
  while (!recorder_.InDelivery()) std::this_thread::yield();
  // Deactivates a graph that is still playing, with no Stop before it. TearDown then calls both on
  // the inactive graph, so they have to tolerate that.
  playback_.FilterGraph.SetActive(false);

  EXPECT_FALSE(recorder_.InDelivery());
  const int count = recorder_.Count();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder_.Count(), count);
}

TEST_F(SampleGrabberTest, AMovieWithoutVideoDeliversNoFrames) {
  Render(testing::tmSoundOnly);
  playback_.FilterGraph.Play();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(recorder_.Count(), 0);
}

// What a decoder hands on while it changes picture size: caps of one size, and buffers whose
// video meta may say another, or that carry none.
struct TArrivingBuffer {
  const char* Name;
  GstVideoFormat Format;
  int Width;
  int Height;
  // When false, Width and Height only determine how many bytes are allocated; the buffer itself
  // says nothing about its size.
  bool WithMeta;
  // The size the frame must be delivered with; 0 x 0: it must not be delivered.
  int DeliveredWidth;
  int DeliveredHeight;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const TArrivingBuffer& buffer, std::ostream* stream) { *stream << buffer.Name; }

class SampleGrabberLayoutTest : public ::testing::TestWithParam<TArrivingBuffer> {};

constexpr int kCapsWidth = 64;
constexpr int kCapsHeight = 48;
constexpr std::uint32_t kPicture = 0xFF3366CC;
constexpr std::uint32_t kPadding = 0xFFEE1100;

// Every pixel of the picture kPicture, the bytes past each row's end kPadding: a frame read with
// another width or stride shows padding.
TGstBufferHandle MakeBuffer(const TArrivingBuffer& arriving) {
  constexpr int kRowPadding = 16;
  // Wider than a packed row: a 32-pixel picture gets (32 + 16) * 4 = 192 bytes per row, not 128,
  // so only the stride in the meta leads to the right rows.
  const int stride = (arriving.Width + kRowPadding) * 4;
  const gsize size = static_cast<gsize>(stride) * arriving.Height;
  TGstBufferHandle buffer(gst_buffer_new_allocate(nullptr, size, nullptr), rmHasRef);
  GstMapInfo map;
  gst_buffer_map(buffer.Get(), &map, GST_MAP_WRITE);
  for (int y = 0; y < arriving.Height; ++y)
    for (int x = 0; x < arriving.Width + kRowPadding; ++x) {
      const std::uint32_t word = x < arriving.Width ? kPicture : kPadding;
      // Copies the word in host byte order; on a little-endian machine kPicture lands as CC 66 33
      // FF, which is blue, green, red, filler as BGRx expects.
      std::memcpy(map.data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &word, 4);
    }
  gst_buffer_unmap(buffer.Get(), &map);
  if (arriving.WithMeta) {
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {stride};
    gst_buffer_add_video_meta_full(buffer.Get(), GST_VIDEO_FRAME_FLAG_NONE, arriving.Format,
                                   static_cast<guint>(arriving.Width),
                                   static_cast<guint>(arriving.Height), 1, offsets, strides);
  }
  return buffer;
}

TEST_P(SampleGrabberLayoutTest, EachFrameIsReadWithTheSizeItCarriesOrNotAtAll) {
  testing::TestApplication();
  const TArrivingBuffer& arriving = GetParam();
  // Declared ahead of the recorder and the pipeline, so it is destroyed after both.
  TSampleGrabber grabber;
  TFrameRecorder recorder(grabber);
  // Created before anything is pushed, so that critical messages logged while the buffer is
  // handled are counted.
  const testing::TCriticalCount criticals("GStreamer-Video");
  grabber.NotifyFilter(foAdding);
  TGstElementHandle pipeline(gst_pipeline_new(nullptr), rmHasRef);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  // Without async the sink reaches PLAYING with no preroll buffer, so the state change below
  // returns SUCCESS rather than ASYNC. Without sync it doesn't hold the push until a clock time.
  g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
  // The bin takes over the floating reference of the sink, which is why a raw pointer is enough
  // for it.
  gst_bin_add_many(GST_BIN(pipeline.Get()), grabber.Element(), sink, nullptr);
  ASSERT_TRUE(gst_element_link(grabber.Element(), sink));
  ASSERT_EQ(gst_element_set_state(pipeline.Get(), GST_STATE_PLAYING), GST_STATE_CHANGE_SUCCESS);
  grabber.ControlEvent(cePlay, 0);

  // The test's own source pad pushes on this thread, so each delivery is over when the push
  // returns.
  const TGstPadHandle source(gst_pad_new("src", GST_PAD_SRC), rmNeedsRef);
  // This getter returns a reference that the caller owns, hence rmHasRef; gst_pad_new returns a
  // floating one, hence rmNeedsRef above.
  const TGstPadHandle input(gst_element_get_static_pad(grabber.Element(), "sink"), rmHasRef);
  ASSERT_EQ(gst_pad_link(source.Get(), input.Get()), GST_PAD_LINK_OK);
  gst_pad_set_active(source.Get(), TRUE);
  // GStreamer expects stream-start, caps and segment in this order ahead of the first buffer, and
  // the pad must be active before any of them is pushed.
  gst_pad_push_event(source.Get(), gst_event_new_stream_start("layout"));
  GstVideoInfo caps;
  gst_video_info_set_format(&caps, GST_VIDEO_FORMAT_BGRx, kCapsWidth, kCapsHeight);
  TGstCapsHandle capsOfStream(gst_video_info_to_caps(&caps), rmHasRef);
  gst_pad_push_event(source.Get(), gst_event_new_caps(capsOfStream.Get()));
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  gst_pad_push_event(source.Get(), gst_event_new_segment(&segment));
  // gst_pad_push takes ownership of the buffer, so the handle gives up its reference to avoid a
  // second unref.
  gst_pad_push(source.Get(), MakeBuffer(arriving).Release());

  EXPECT_EQ(criticals.Count(), 0);
  if (arriving.DeliveredWidth == 0) {
    EXPECT_EQ(recorder.Count(), 0);
  } else {
    ASSERT_EQ(recorder.Count(), 1);
    const TRecordedFrame frame = recorder.Last();
    ASSERT_EQ(frame.Layout.Width, arriving.DeliveredWidth);
    ASSERT_EQ(frame.Layout.Height, arriving.DeliveredHeight);
    // Mismatches are summed so that a wrong stride yields one failure with a total, not one for
    // each pixel.
    int wrongPixels = 0;
    for (int y = 0; y < frame.Layout.Height; ++y)
      for (int x = 0; x < frame.Layout.Width; ++x) wrongPixels += frame.Pixel(x, y) != kPicture;
    EXPECT_EQ(wrongPixels, 0);
  }
  grabber.ControlEvent(ceStop, 0);
  gst_pad_set_active(source.Get(), FALSE);
  // An element must be back in the NULL state before its last reference goes, and the pipeline
  // handle drops its own at the end of the test.
  gst_element_set_state(pipeline.Get(), GST_STATE_NULL);
}

// The caps describe 64 * 4 * 48 = 12288 bytes. The 40 x 60 buffer holds 224 * 60 = 13440, so
// length alone would not reveal that its size differs. The 32 x 24 buffer holds 192 * 24 = 4608,
// too few for the caps, and without meta it must be dropped.
INSTANTIATE_TEST_SUITE_P(
    Buffers, SampleGrabberLayoutTest,
    ::testing::Values(
        TArrivingBuffer{"TheCapsSize", GST_VIDEO_FORMAT_BGRx, kCapsWidth, kCapsHeight, true,
                        kCapsWidth, kCapsHeight},
        TArrivingBuffer{"SmallerThanTheCaps", GST_VIDEO_FORMAT_BGRx, 32, 24, true, 32, 24},
        TArrivingBuffer{"LargerThanTheCaps", GST_VIDEO_FORMAT_BGRx, 96, 72, true, 96, 72},
        TArrivingBuffer{"NarrowerAndTaller", GST_VIDEO_FORMAT_BGRx, 40, 60, true, 40, 60},
        TArrivingBuffer{"OfAnotherFormat", GST_VIDEO_FORMAT_RGBx, 32, 24, true, 0, 0},
        TArrivingBuffer{"WithoutMetaTooShortForTheCaps", GST_VIDEO_FORMAT_BGRx, 32, 24, false, 0,
                        0}),
    [](const ::testing::TestParamInfo<TArrivingBuffer>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
      // within the suite.
      return std::string(param.param.Name);
    });

}  // namespace
}  // namespace quadrelle
