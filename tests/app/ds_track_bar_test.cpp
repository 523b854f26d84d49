/*
 * Drives a track bar attached to a real playback graph and compares what it shows with where the
 * pipeline stands. The tests render a movie, in several cases seek the paused pipeline, and then
 * hand the bar mouse, key, clock or control events by direct calls. The bar counts whole seconds
 * while positions are nanoseconds, and kSecond converts between them. Seeks settle asynchronously,
 * so the pipeline's state is waited for before a position that a seek may have changed is read.
 */
#include "app/window/ds_track_bar.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <cstdint>

#include "support/path_text.h"
#include "support/playback_graph.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using testing::ProcessEventsUntil;
using testing::TPlaybackGraph;
using testing::TTestMovie;

constexpr std::int64_t kSecond = 1'000'000'000;

class DSTrackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApplication();
    bar_.resize(664, 29);
    // The bar joins before activation, so it is already a component when the graph becomes active.
    playback_.FilterGraph.Attach(bar_);
    playback_.FilterGraph.SetActive(true);
  }

  void Render(TTestMovie movie) {
    playback_.FilterGraph.RenderFile(testing::PathText(testing::TestMovie(movie)));
  }

  // A missing position becomes -1 rather than 0, because 0 is a result that the clock test
  // expects.
  std::int64_t Position() {
    return playback_.FilterGraph.PlayingPosition()->Current().value_or(-1);
  }

  // Moves the paused graph and waits until it stands there.
  void SeekTo(std::int64_t position) {
    ASSERT_TRUE(playback_.FilterGraph.PlayingPosition()->SeekTo(position));
    // A flushing seek makes a paused pipeline preroll again; this call blocks until that is done,
    // for at most five seconds.
    ASSERT_EQ(
        gst_element_get_state(playback_.FilterGraph.Pipeline(), nullptr, nullptr, 5 * GST_SECOND),
        GST_STATE_CHANGE_SUCCESS);
  }

  void Mouse(QEvent::Type type, Qt::MouseButton button) {
    const QPointF point(5, 5);
    // Qt leaves the button that caused a release out of the pressed buttons, so a release carries
    // none.
    QMouseEvent event(type, point, bar_.mapToGlobal(point), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&bar_, &event);
  }

  // Members are destroyed in reverse order, so the bar goes while the graph it is attached to
  // still exists.
  TPlaybackGraph playback_;
  TDSTrackBar bar_;
};

TEST_F(DSTrackBarTest, FollowsInWholeSecondsAndReleasingTheThumbSeeksToItsShareOfTheStop) {
  Render(testing::tmLongSilent);
  // 42.9 s tells truncation from rounding: the bar must show 42, not 43.
  SeekTo(42 * kSecond + 900'000'000);
  bar_.FollowGraph();
  EXPECT_EQ(bar_.minimum(), 0);
  EXPECT_EQ(bar_.maximum(), 150);
  EXPECT_EQ(bar_.value(), 42);

  Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  // The thumb stands at 75 of 150, so releasing it must seek to half of the 150 s, which is 75 s.
  bar_.setValue(75);
  bar_.FollowGraph();
  EXPECT_EQ(bar_.value(), 75) << "no following while the left button is held";
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  ASSERT_EQ(
      gst_element_get_state(playback_.FilterGraph.Pipeline(), nullptr, nullptr, 5 * GST_SECOND),
      GST_STATE_CHANGE_SUCCESS);
  EXPECT_EQ(Position(), 75 * kSecond);
  bar_.FollowGraph();
  EXPECT_EQ(bar_.value(), 75);
}

TEST_F(DSTrackBarTest, AMovieShorterThanASecondGivesMaxZeroAndNoSeek) {
  Render(testing::tmShortSilent);
  // 0.3 s is less than one step of the bar, so the range is 0 to 0 and the thumb has no share to
  // seek to.
  SeekTo(300'000'000);
  bar_.FollowGraph();
  EXPECT_EQ(bar_.maximum(), 0);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_EQ(Position(), 300'000'000);
}

TEST_F(DSTrackBarTest, TheRightButtonNeitherStopsTheFollowingNorSeeks) {
  Render(testing::tmLongSilent);
  SeekTo(20 * kSecond);
  bar_.FollowGraph();
  Mouse(QEvent::MouseButtonPress, Qt::RightButton);
  bar_.setValue(90);
  bar_.FollowGraph();
  EXPECT_EQ(bar_.value(), 20);
  // The tick has put the bar back to 20, where a wrong seek would land on the current position and
  // go unnoticed; 90 makes it visible.
  bar_.setValue(90);
  Mouse(QEvent::MouseButtonRelease, Qt::RightButton);
  EXPECT_EQ(Position(), 20 * kSecond);
}

TEST_F(DSTrackBarTest, AKeyboardMoveDoesNotSeekAndTheNextTickUndoesIt) {
  Render(testing::tmLongSilent);
  SeekTo(20 * kSecond);
  bar_.FollowGraph();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar_, &press);
  EXPECT_NE(bar_.value(), 20);
  EXPECT_EQ(Position(), 20 * kSecond);
  bar_.FollowGraph();
  EXPECT_EQ(bar_.value(), 20);
}

TEST_F(DSTrackBarTest, OnlyAClockOtherThanTheOnePlaybackStartedWithSeeksToTheStart) {
  Render(testing::tmLongSilent);
  SeekTo(40 * kSecond);
  // Hands the bar a new-clock message without the bus; the pipeline's own clock stays as it is.
  const auto announce = [&](GstClock* clock) {
    GstMessage* message =
        gst_message_new_new_clock(GST_OBJECT(playback_.FilterGraph.Pipeline()), clock);
    bar_.GraphMessage(*message);
    gst_message_unref(message);
    ASSERT_EQ(
        gst_element_get_state(playback_.FilterGraph.Pipeline(), nullptr, nullptr, 5 * GST_SECOND),
        GST_STATE_CHANGE_SUCCESS);
  };
  GstClock* first = gst_system_clock_obtain();
  // gst_system_clock_obtain returns one shared clock, so a second, distinct one has to be
  // constructed; sinking its floating reference makes the test its owner.
  auto* second = static_cast<GstClock*>(g_object_new(GST_TYPE_SYSTEM_CLOCK, nullptr));
  gst_object_ref_sink(second);

  announce(first);
  EXPECT_EQ(Position(), 40 * kSecond) << "the clock playback starts with";
  announce(first);
  EXPECT_EQ(Position(), 40 * kSecond) << "the same clock after a pause";
  announce(second);
  EXPECT_EQ(Position(), 0) << "a new clock";

  // The last change went back to 0, so the graph is moved away again to make another seek to the
  // start detectable.
  SeekTo(40 * kSecond);
  bar_.ControlEvent(ceStop, 0);
  announce(first);
  EXPECT_EQ(Position(), 40 * kSecond) << "the first clock after a stop";

  // The sound device goes away: the graph goes on by another clock, where it was.
  GstMessage* lost =
      gst_message_new_clock_lost(GST_OBJECT(playback_.FilterGraph.Pipeline()), first);
  bar_.GraphMessage(*lost);
  gst_message_unref(lost);
  announce(second);
  EXPECT_EQ(Position(), 40 * kSecond) << "the clock picked after losing the last";
  announce(first);
  EXPECT_EQ(Position(), 0) << "a change after the recovery";
  gst_object_unref(second);
  gst_object_unref(first);
}

// The rendered graph stands still and can be read, so every tick would show.
TEST_F(DSTrackBarTest, TheTimerFollowsFromPlayUntilStop) {
  Render(testing::tmLongSilent);
  bar_.ControlEvent(cePlay, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return bar_.maximum() == 150; }, 2500));
  bar_.ControlEvent(ceStop, 0);
  // A late tick would set the maximum to 150 again, so an emptied range reveals it.
  bar_.setRange(0, 0);
  ProcessEventsUntil([] { return false; }, 1300);
  EXPECT_EQ(bar_.maximum(), 0) << "no ticks after Stop";
}

TEST_F(DSTrackBarTest, ADisabledBarDoesNotStartFollowing) {
  Render(testing::tmLongSilent);
  bar_.setRange(0, 0);
  bar_.setEnabled(false);
  bar_.ControlEvent(cePlay, 0);
  ProcessEventsUntil([] { return false; }, 1300);
  EXPECT_EQ(bar_.maximum(), 0);
}

}  // namespace
}  // namespace quadrelle
