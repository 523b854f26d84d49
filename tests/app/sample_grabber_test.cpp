#include "app/graph/tap/sample_grabber.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <thread>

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

  TPlaybackGraph playback_;
  TFrameRecorder recorder_{playback_.SampleGrabber};
};

class FrameContentTest : public SampleGrabberTest, public ::testing::WithParamInterface<TTestMovie> {};

TEST_P(FrameContentTest, FramesArriveTopRowFirstWithTheirSizeAndStride) {
  Render(GetParam());
  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(2));

  const TRecordedFrame frame = recorder_.First();
  const testing::TMovieSize size = testing::TestMovieSize(GetParam());
  EXPECT_EQ(frame.Layout.RowOrder, TFrameLayout::roTopDown);
  ASSERT_EQ(frame.Layout.Width, size.Width);
  ASSERT_EQ(frame.Layout.Height, size.Height);
  ASSERT_GE(frame.Layout.Stride, size.Width * 4);
  ASSERT_GE(static_cast<std::int64_t>(frame.Bytes.size()),
            std::int64_t{frame.Layout.Stride} * (size.Height - 1) + size.Width * 4);

  // The colour bars: white or light grey at the top left, blue at the top right, dark blue
  // at the bottom left. A flipped picture has the dark blue on top; a mirrored one the blue
  // on the left.
  const std::uint32_t topLeft = frame.Pixel(1, 1);
  const std::uint32_t topRight = frame.Pixel(size.Width - 2, 1);
  const std::uint32_t bottomLeft = frame.Pixel(1, size.Height - 2);
  EXPECT_GT(Red(topLeft), 160) << std::hex << topLeft;
  EXPECT_GT(Green(topLeft), 160) << std::hex << topLeft;
  EXPECT_GT(Blue(topLeft), 160) << std::hex << topLeft;
  EXPECT_GT(Blue(topRight), 160) << std::hex << topRight;
  EXPECT_LT(Red(topRight), 80) << std::hex << topRight;
  EXPECT_LT(Red(bottomLeft), 80) << std::hex << bottomLeft;
  EXPECT_GT(Blue(bottomLeft), Green(bottomLeft) + 40) << std::hex << bottomLeft;
}

INSTANTIATE_TEST_SUITE_P(Movies, FrameContentTest,
                         ::testing::Values(testing::tmMjpegWithSound, testing::tmRawSilent, testing::tmMpeg4Silent));

TEST_F(SampleGrabberTest, DeliveriesStartAtPlayWithTheMoviesFirstPicture) {
  Render(testing::tmRawSilent);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(recorder_.Count(), 0) << "the graph is prerolled but not playing";

  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(1));
  EXPECT_EQ(recorder_.First().SampleTime, 0.0);
}

TEST_F(SampleGrabberTest, WhenStopReturnsNoDeliveryIsInProgressAndNoneStarts) {
  Render(testing::tmRawSilent);
  recorder_.SetDeliveryDuration(40ms);
  playback_.FilterGraph.Play();
  ASSERT_TRUE(recorder_.WaitForFrames(1));
  // Stop while the frame tap is inside a delivery.
  while (!recorder_.InDelivery()) std::this_thread::yield();
  playback_.FilterGraph.Stop();

  EXPECT_FALSE(recorder_.InDelivery());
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

}  // namespace
}  // namespace quadrelle
