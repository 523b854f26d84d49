// The window as a video player: the keys and gestures of the common players, the state and the
// time in sight, the end of a movie, the volume, full screen and one view alone, snapshots.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window/ds_track_bar.h"
#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "app/window/play_pause_button.h"
#include "app/window/time_display.h"
#include "app/window/video_window.h"
#include "frame/bitmap_lock.h"
#include "frame/stage_fit.h"
#include "support/delivered_times.h"
#include "support/private_home.h"
#include "support/shown_main_form.h"
#include "support/shown_pixels.h"
#include "support/test_application.h"
#include "support/test_movies.h"
#include "support/window_test_names.h"

namespace quadrelle {
namespace {

// Positions and seeks are in GStreamer's unit, the nanosecond.
constexpr std::int64_t kSecond = 1'000'000'000;

// 2 min 30 s at one frame a second, with a tone, so that every key has room to act.
fs::path LongMovieWithSound() {
  // 150 frames at one a second and 150 buffers of 8000 samples at 8000 Hz both last 150 s, so
  // picture and sound end together. The muxer is named so that the second chain can join it
  // through "mux.".
  return testing::RecordedMovie("long-with-sound",
                                "videotestsrc pattern=smpte num-buffers=150 ! "
                                "video/x-raw,width=32,height=24,framerate=1/1 ! jpegenc ! "
                                "avimux name=mux ! filesink name=sink "
                                "audiotestsrc num-buffers=150 samplesperbuffer=8000 ! "
                                "audio/x-raw,rate=8000,channels=1,format=S16LE ! mux.");
}

// 2 s at ten frames a second of a ball that moves every frame: each frame is told from the others.
fs::path BallMovie() {
  // No encoder stands before the muxer, so the file holds the raw pixels.
  return testing::RecordedMovie(
      "ball",
      "videotestsrc pattern=ball animation-mode=frames num-buffers=20 ! "
      "video/x-raw,format=BGRx,width=64,height=48,framerate=10/1 ! avimux ! filesink name=sink");
}

// The same, compressed: `encoding` is the encoder and the container's muxer.
fs::path BallMovieIn(const std::string& name, const std::string& encoding,
                     const std::string& extension) {
  // No pixel format is asked for here, unlike in BallMovie, so that each encoder can negotiate one
  // it accepts.
  return testing::RecordedMovie("ball-" + name,
                                "videotestsrc pattern=ball animation-mode=frames num-buffers=20 ! "
                                "video/x-raw,width=64,height=48,framerate=10/1 ! " +
                                    encoding + " ! filesink name=sink",
                                extension);
}

// One way to store the ball movie. Name goes into both the recorded movie's name and the test's
// name.
struct TEndCase {
  const char* Name;
  const char* Encoding;
  const char* Extension;
};

// GoogleTest finds this by argument type and names the case in its messages; without it the struct
// would be printed as raw bytes.
void PrintTo(const TEndCase& end, std::ostream* stream) { *stream << end.Name; }

// The sound's level element in the graph, if the movie's sound is linked.
GstElement* VolumeElement(GstElement* pipeline) {
  // Searches nested bins too and matches the factory's name, because an element's own name may
  // differ from its kind. The result is a borrowed pointer, or null if there is no such element;
  // it must not be unreferenced, and it is good only as long as the graph keeps the element.
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  GstElement* found = nullptr;
  while (!found && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory && std::string(gst_plugin_feature_get_name(factory)) == "volume") found = element;
    // Drops the reference the iterator put into the value, also for the element just found, so
    // that the next round can fill it again.
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(elements);
  return found;
}

// Level is a linear factor with 1.0 as full volume. Muting is kept apart, so a muted sound still
// has its level.
struct TSound {
  double Level;
  bool Muted;
};

std::optional<TSound> SoundOf(GstElement* pipeline) {
  GstElement* volume = VolumeElement(pipeline);
  if (!volume) return std::nullopt;
  TSound sound{};
  // GLib writes a gboolean, which is as wide as an int. It needs a variable of that type, as
  // writing straight into the bool member would run past it.
  gboolean muted = FALSE;
  g_object_get(volume, "volume", &sound.Level, "mute", &muted, nullptr);
  sound.Muted = muted;
  return sound;
}

// The pixels a view shows, its own size.
std::vector<TColor32> ShownPixels(TPaintBox32& view) {
  std::vector<TColor32> pixels;
  for (int y = 0; y < view.DeviceHeight(); ++y)
    for (int x = 0; x < view.DeviceWidth(); ++x) pixels.push_back(testing::ShownPixel(view, x, y));
  return pixels;
}

// Holds the bitmap's lock for the whole copy, so that nobody who takes the same lock can change
// the picture halfway through. The pixels come row by row, which lets two copies be compared as
// plain vectors.
std::vector<TColor32> FramePixels(TBitmap32& frame) {
  TBitmapLock lock(frame);
  std::lock_guard guard(lock);
  std::vector<TColor32> pixels;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) pixels.push_back(frame.GetPixel(x, y));
  return pixels;
}

// A fresh main window in a private home for each test. The tests act through keys, clicks and
// drags and then mostly wait for a condition, because the effects come through the event loop and
// GStreamer's threads. Many checks ask the pipeline itself and not just the window, so a window
// that merely claims to be paused or muted is found out.
class PlayerTest : public ::testing::Test {
 protected:
  // The window must be active before a test can rely on the keyboard focus. The list of errors
  // lives outside the fixture, so messages of earlier tests are removed here.
  void SetUp() override {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_.Form()));
    ShownErrors().clear();
  }

  GstElement* Pipeline() { return window_->FilterGraph.Pipeline(); }

  // Empty when the pipeline cannot tell its position, which PositionNear takes as not there yet.
  std::optional<std::int64_t> Position() {
    gint64 position = 0;
    if (!gst_element_query_position(Pipeline(), GST_FORMAT_TIME, &position)) return std::nullopt;
    return position;
  }

  // The tolerance is 50 ms, half of a ball movie's frame of 100 ms, so a neighbouring frame does
  // not pass. It also lets the very end, a nanosecond short of 150 s, count as 150 s.
  bool PositionNear(std::int64_t expected) {
    const std::optional<std::int64_t> position = Position();
    return position && std::abs(*position - expected) < kSecond / 20;
  }

  // Paused at `seconds` into the movie, the bar and the time showing it.
  void PauseAt(std::int64_t position) {
    // The position is in nanoseconds. A graph that plays passes here and is paused by the next
    // statement; otherwise it must either accept the pause or be paused already.
    ASSERT_TRUE(window_->FilterGraph.Playing() || window_->FilterGraph.Pause() ||
                window_->FilterGraph.Paused());
    if (window_->FilterGraph.Playing()) window_->FilterGraph.Pause();
    // The seek follows the pause, so the position stays where it is put and the wait below cannot
    // miss it.
    ASSERT_TRUE(window_->FilterGraph.PlayingPosition()->SeekTo(position));
    ASSERT_TRUE(ProcessEventsUntil([&] { return PositionNear(position); }))
        << "paused at " << position;
    // Settled: the frame there has passed the frame tap.
    ASSERT_EQ(gst_element_get_state(Pipeline(), nullptr, nullptr, 5 * GST_SECOND),
              GST_STATE_CHANGE_SUCCESS);
  }

  // The order is fixed, and ViewPixels keeps it, so two of its results can be compared view by
  // view.
  std::vector<TPaintBox32*> Views() {
    return {window_->Stage1, window_->Stage2, window_->Stage3, window_->VideoWindow->Picture()};
  }

  // An invalid buffer still waits for its paint. Pixels read before this holds may belong to an
  // earlier frame.
  bool AllViewsPainted() {
    for (TPaintBox32* view : Views())
      if (!view->BufferValid()) return false;
    return true;
  }

  std::vector<std::vector<TColor32>> ViewPixels() {
    std::vector<std::vector<TColor32>> pixels;
    for (TPaintBox32* view : Views()) pixels.push_back(ShownPixels(*view));
    return pixels;
  }

  // The thumb dragged to `value` and let go, as the user does.
  void DragThumbTo(int value) {
    // The value is set between press and release, so it changes while the button is held. The
    // mouse itself stays at the middle of the bar.
    const QPoint thumb(window_->TrackBar->width() / 2, window_->TrackBar->height() / 2);
    QTest::mousePress(window_->TrackBar, Qt::LeftButton, Qt::NoModifier, thumb);
    window_->TrackBar->setValue(value);
    QTest::mouseRelease(window_->TrackBar, Qt::LeftButton, Qt::NoModifier, thumb);
  }

  // Without a target the key goes to the window itself and not to the focused widget. A null from
  // QApplication::focusWidget() ends there too.
  void Press(QKeyCombination key, QWidget* target = nullptr) {
    // Without a text: Qt's test keyboard knows none for the media keys.
    QTest::sendKeyEvent(QTest::Click, target ? target : &window_.Form(), key.key(), QString(),
                        key.keyboardModifiers());
  }

  // Declared before the window, so the private home is set up before the window is built and is
  // still there when the window is destroyed.
  const testing::TPrivateHome user_{"player-user"};
  testing::TShownMainForm window_;
};

enum TFocus : std::uint8_t { fcNone, fcOpenButton, fcPositionBar };

// A key or keys pressed on the long movie, paused at 60 s at full volume, and what they do.
struct TKeyCase {
  const char* Name;
  std::vector<QKeyCombination> Keys;
  TFocus Focus = fcNone;
  // Empty where the position is not checked: after two presses of Space the movie has played for a
  // moment of unknown length.
  std::optional<int> Seconds = std::nullopt;
  bool Playing = false;
  double Level = 1.0;
  bool Muted = false;
};

void PrintTo(const TKeyCase& keyCase, std::ostream* stream) { *stream << keyCase.Name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second Test base
// beside the one PlayerTest already has.
class PlayerKeyTest : public PlayerTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(PlayerKeyTest, TheKeyActsOnTheMovieWhereverTheFocusIs) {
  const TKeyCase& c = GetParam();
  int choices = 0;
  // Takes the place of the open dialog and chooses nothing. If Space clicked the focused open
  // button, the count would show it and no dialog would block the test.
  window_->SetFileChoice([&]() -> std::optional<QString> {
    ++choices;
    return std::nullopt;
  });
  window_->OpenMovie(PathText(LongMovieWithSound()));
  PauseAt(60 * kSecond);
  QWidget* const focused = c.Focus == fcOpenButton    ? static_cast<QWidget*>(window_->Button1)
                           : c.Focus == fcPositionBar ? static_cast<QWidget*>(window_->TrackBar)
                                                      : nullptr;
  if (focused) {
    focused->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::focusWidget() == focused; }));
  }
  // Each key goes to whatever has the focus at that moment, and its queued commands finish before
  // the next one. A second key therefore builds on the first: Ctrl+Right twice goes from 60 s to
  // 120 s and then stops at the end, 150 s.
  for (const QKeyCombination key : c.Keys) {
    Press(key, QApplication::focusWidget());
    window_.WaitForQueuedCommands();
  }
  if (c.Seconds) {
    EXPECT_TRUE(ProcessEventsUntil([&] { return PositionNear(*c.Seconds * kSecond); }))
        << "at " << Position().value_or(-1) << " ns";
    // In whole seconds: the very end is the last frame, a nanosecond short of 150 s.
    EXPECT_TRUE(ProcessEventsUntil([&] {
      return window_->TrackBar->value() == Position().value_or(-1) / kSecond;
    })) << "the bar follows";
  }
  // The graph's own flag and the pipeline's real state are checked separately, as one could be
  // right without the other.
  EXPECT_EQ(window_->FilterGraph.Playing(), c.Playing);
  EXPECT_EQ(StateOf(Pipeline()), c.Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
  const std::optional<TSound> sound = SoundOf(Pipeline());
  ASSERT_TRUE(sound) << "the movie's sound is linked";
  EXPECT_NEAR(sound->Level, c.Level, 1e-6);
  EXPECT_EQ(sound->Muted, c.Muted);
  EXPECT_EQ(choices, 0) << "no key presses the open button";
  EXPECT_TRUE(ShownErrors().empty());
}

using enum Qt::Key;
using enum Qt::KeyboardModifier;

// From 60 s an arrow moves 5 s, with Shift 1 s and with Ctrl 60 s, held within 0 and 150 s. A
// period moves one frame, here one second. A press of Down takes 0.05 off the level, so three give
// 0.85. Fields left out keep their defaults: paused, full volume, not muted.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerKeyTest,
    ::testing::Values(
        TKeyCase{"Space", {Key_Space}, fcNone, 60, true},
        TKeyCase{"SpaceOnTheOpenButton", {Key_Space}, fcOpenButton, 60, true},
        TKeyCase{"SpaceTwice", {Key_Space, Key_Space}, fcNone, std::nullopt, false},
        TKeyCase{"K", {Key_K}, fcNone, 60, true}, TKeyCase{"Right", {Key_Right}, fcNone, 65},
        TKeyCase{"Left", {Key_Left}, fcNone, 55},
        TKeyCase{"LeftOnThePositionBar", {Key_Left}, fcPositionBar, 55},
        TKeyCase{"ShiftRight", {ShiftModifier | Key_Right}, fcNone, 61},
        TKeyCase{"ShiftLeft", {ShiftModifier | Key_Left}, fcNone, 59},
        TKeyCase{"CtrlRight", {ControlModifier | Key_Right}, fcNone, 120},
        TKeyCase{"CtrlRightPastTheEnd",
                 {ControlModifier | Key_Right, ControlModifier | Key_Right},
                 fcNone,
                 150},
        TKeyCase{"CtrlLeftPastTheStart", {ControlModifier | Key_Left}, fcNone, 0},
        TKeyCase{"Home", {Key_Home}, fcPositionBar, 0},
        TKeyCase{"PeriodStepsOneFrame", {Key_Period, Key_Period}, fcNone, 62},
        TKeyCase{"Down", {Key_Down, Key_Down, Key_Down}, fcNone, 60, false, 0.85},
        TKeyCase{"UpStopsAtFull", {Key_Down, Key_Up, Key_Up}, fcPositionBar, 60, false, 1.0},
        TKeyCase{"M", {Key_M}, fcNone, 60, false, 1.0, true},
        TKeyCase{"MTwice", {Key_M, Key_M}, fcNone, 60, false, 1.0, false}),
    [](const ::testing::TestParamInfo<TKeyCase>& param) { return std::string(param.param.Name); });

TEST_F(PlayerTest, TheMediaKeysPauseAndStopAndPlayStartsAStoppedMovieFromTheBeginning) {
  window_->OpenMovie(PathText(LongMovieWithSound()));
  ASSERT_TRUE(window_->FilterGraph.PlayingPosition()->SeekTo(30 * kSecond));
  Press(Key_MediaPause);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Paused(); }));
  EXPECT_EQ(int{window_->PlayState.Playback()}, int{pbPaused});
  Press(Key_MediaPause);
  window_.WaitForQueuedCommands();
  EXPECT_TRUE(window_->FilterGraph.Paused()) << "pause is no toggle";
  Press(Key_MediaPlay);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Playing(); }));
  EXPECT_EQ(int{window_->PlayState.Playback()}, int{pbPlaying});

  Press(Key_MediaStop);
  // READY lies below PAUSED, and a GStreamer pipeline taken down to it gives up its position. The
  // next play therefore begins at 0 and not near 30 s.
  ASSERT_TRUE(ProcessEventsUntil([&] { return StateOf(Pipeline()) == GST_STATE_READY; }));
  EXPECT_EQ(int{window_->PlayState.Playback()}, int{pbPaused}) << "the button offers to play";
  // Listening starts after the stop, so the first time recorded belongs to the restarted movie.
  testing::TDeliveredTimes delivered(window_.Form());
  Press(Key_Space);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !delivered.Times().empty(); }));
  EXPECT_EQ(delivered.Times().front(), 0.0);
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(PlayerTest, TheTimeFollowsTheBarAndTheVolumeShowsBrieflyWhereTheTimeIs) {
  window_->OpenMovie(PathText(LongMovieWithSound()));
  PauseAt(75 * kSecond);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->TimeDisplay->text() == "1:15 / 2:30"; }))
      << window_->TimeDisplay->text().toStdString();
  Press(Key_Down);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->TimeDisplay->text() == "Volume 95 %"; }));
  Press(Key_M);
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return window_->TimeDisplay->text() == "Muted (Volume 95 %)"; }));
  // No key is pressed in between: the volume text has to give way to the time by itself.
  EXPECT_TRUE(
      ProcessEventsUntil([&] { return window_->TimeDisplay->text() == "1:15 / 2:30"; }, 3000))
      << "and goes";

  // The level, not the muting, is there at the next run, beside the last movie's folder.
  const QSettings stored(QStringLiteral("quadrelle"), QStringLiteral("quadrelle"));
  EXPECT_EQ(stored.value("VolumePercent").toInt(), 95);
  // A second window plays the part of the next run. The first is muted by now, so finding this one
  // at 0.95 and not muted shows that the level was carried over and the muting was not.
  testing::TShownMainForm nextRun;
  nextRun->OpenMovie(PathText(LongMovieWithSound()));
  const std::optional<TSound> sound = SoundOf(nextRun->FilterGraph.Pipeline());
  ASSERT_TRUE(sound);
  EXPECT_NEAR(sound->Level, 0.95, 1e-6);
  EXPECT_FALSE(sound->Muted);
}

TEST_F(PlayerTest, TheWheelOverTheVideoChangesTheVolume) {
  window_->OpenMovie(PathText(LongMovieWithSound()));
  const QPoint centre = window_->VideoWindow->rect().center();
  // Qt reports 120 for one notch of an ordinary wheel. A notch is worth 0.05, so three down from
  // 1.0 give 0.85 and one up gives 0.9.
  const auto turn = [&](int notches) {
    QWheelEvent wheel(centre, window_->VideoWindow->mapToGlobal(centre), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // sendEvent delivers before it returns, which is why the level is read below without waiting.
    QApplication::sendEvent(window_->VideoWindow, &wheel);
  };
  turn(-3);
  EXPECT_NEAR(SoundOf(Pipeline())->Level, 0.85, 1e-6);
  turn(1);
  EXPECT_NEAR(SoundOf(Pipeline())->Level, 0.9, 1e-6);
}

class PlayerEndTest : public PlayerTest, public ::testing::WithParamInterface<TEndCase> {};

// A compressed movie's very end lies past the start of its last frame, where a seek would show
// nothing new.
TEST_P(PlayerEndTest, TheEndShowsTheLastFrameAndPlayingAgainStartsFromTheStart) {
  window_.Open(BallMovieIn(GetParam().Name, GetParam().Encoding, GetParam().Extension));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->PlayState.Playback() == pbEnded; }, 10000))
      << "played through";
  ASSERT_TRUE(ProcessEventsUntil([&] { return AllViewsPainted(); }));
  // The pictures at the natural end are the reference for the later arrivals by drag and by
  // playing on.
  const std::vector<TColor32> lastFrame = FramePixels(*window_->FrameBitmap);
  const std::vector<std::vector<TColor32>> lastFrameShown = ViewPixels();
  EXPECT_TRUE(window_->PlayButton->toolTip().contains("again"))
      << window_->PlayButton->toolTip().toStdString();

  {
    // The recorder lives in this block only, so it is gone before the seeks further down.
    testing::TDeliveredTimes delivered(window_.Form());
    Press(Key_Space);
    // Three deliveries show that the movie really runs; a single one could be just the frame a
    // seek brings up.
    ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.Times().size() >= 3; }));
    EXPECT_EQ(delivered.Times().front(), 0.0) << "from the start";
    EXPECT_EQ(window_->PlayState.Playback(), pbPlaying);
  }

  // Paused near the start, a drag of the thumb to the far right shows the last frame everywhere.
  PauseAt(kSecond / 10);
  // The views must first show something other than the last frame. Otherwise the comparison after
  // the drag could succeed on pictures that never changed.
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return AllViewsPainted() && ViewPixels() != lastFrameShown; }));
  DragThumbTo(window_->TrackBar->maximum());
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return AllViewsPainted() && ViewPixels() == lastFrameShown;
  })) << "every view shows the last frame";
  EXPECT_EQ(FramePixels(*window_->FrameBitmap), lastFrame);
  // A drag made while paused leaves the movie paused, not ended, even with the last frame in
  // sight. The click below therefore plays on instead of starting again.
  EXPECT_EQ(window_->PlayState.Playback(), pbPaused);

  // Playing on from there ends at once; a seek back from the end plays.
  window_->PlayButton->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->PlayState.Playback() == pbEnded; }));
  EXPECT_EQ(FramePixels(*window_->FrameBitmap), lastFrame);
  testing::TDeliveredTimes delivered(window_.Form());
  DragThumbTo(0);
  // Unlike the drag made while paused, a seek back from the ended state goes on playing without
  // another key or click.
  ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.Times().size() >= 3; }));
  EXPECT_EQ(delivered.Times().front(), 0.0);
  EXPECT_EQ(window_->PlayState.Playback(), pbPlaying);
  EXPECT_TRUE(ShownErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Movies, PlayerEndTest,
                         ::testing::Values(TEndCase{"mjpeg-avi", "jpegenc ! avimux", ".avi"},
                                           TEndCase{"mpeg4-avi", "avenc_mpeg4 ! avimux", ".avi"},
                                           TEndCase{"theora-ogg", "theoraenc ! oggmux", ".ogg"},
                                           TEndCase{"vp8-webm", "vp8enc ! webmmux", ".webm"}),
                         [](const ::testing::TestParamInfo<TEndCase>& param) {
                           std::string name = param.param.Name;
                           // GoogleTest allows just letters, digits and underscores in such a
                           // name, so "mjpeg-avi" becomes "mjpeg_avi".
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(PlayerTest, ASeekToTheEndWhilePlayingStopsThereEnded) {
  window_.Open(BallMovie());
  // The bar counts whole seconds, so a maximum of 2 tells that the length of this movie has
  // arrived.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->TrackBar->maximum() == 2; }));
  // The jump is 60 s in a movie of 2 s, so it lands on the end.
  Press(ControlModifier | Key_Right);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->PlayState.Playback() == pbEnded; }));
  // The last frame played to its end: the whole time has gone by.
  EXPECT_TRUE(ProcessEventsUntil([&] { return window_->TimeDisplay->text() == "0:02 / 0:02"; }))
      << window_->TimeDisplay->text().toStdString();
  // A click on the video plays again too.
  testing::TDeliveredTimes delivered(window_.Form());
  QTest::mouseClick(window_->VideoWindow, Qt::LeftButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !delivered.Times().empty(); }));
  EXPECT_EQ(delivered.Times().front(), 0.0);
}

TEST_F(PlayerTest,
       ASnapshotIsTheFrameAtItsOwnSizeNamedAfterTheMovieAndPositionAndNeverOverwritten) {
  const fs::path movie = BallMovie();
  window_.Open(movie);
  // At 1.5 s the file name must round down, to 0m01s.
  PauseAt(kSecond + kSecond / 2);
  const std::vector<TColor32> frame = FramePixels(*window_->FrameBitmap);
  const fs::path first = user_.Pictures() / (movie.stem().string() + "-0m01s.png");
  const fs::path second = user_.Pictures() / (movie.stem().string() + "-0m01s-2.png");

  ::testing::internal::CaptureStdout();
  Press(Key_S);
  window_.WaitForQueuedCommands();
  ASSERT_TRUE(fs::exists(first));
  const auto firstWritten = fs::last_write_time(first);
  Press(Key_S);
  window_.WaitForQueuedCommands();
  const std::string said = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(fs::exists(second)) << "a second snapshot of the same moment";
  // The unchanged write time shows that the second snapshot went to a new name and did not replace
  // the first file.
  EXPECT_EQ(fs::last_write_time(first), firstWritten) << "the first is left alone";
  EXPECT_NE(said.find(first.string()), std::string::npos) << said;
  EXPECT_NE(said.find(second.string()), std::string::npos) << said;

  for (const fs::path& file : {first, second}) {
    const QImage picture(PathText(file));
    ASSERT_EQ(picture.size(), QSize(64, 48)) << "the movie's own size";
    std::vector<TColor32> pixels;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) pixels.push_back(picture.pixel(x, y) & 0xFFFFFF);
    // The top byte is masked off on both sides: QImage::pixel reports alpha there, and only the
    // colours are to be compared.
    std::vector<TColor32> opaqueFrame;
    for (const TColor32 pixel : frame) opaqueFrame.push_back(pixel & 0xFFFFFF);
    EXPECT_EQ(pixels, opaqueFrame) << file;
  }
  EXPECT_TRUE(ShownErrors().empty());

  // A folder that takes no file: one message, and the movie goes on as it was.
  user_.SetPicturesFolder("/proc");
  // Nobody can create a file in /proc, not even root, whom a folder without write permission would
  // not stop.
  Press(Key_S);
  window_.WaitForQueuedCommands();
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_TRUE(ShownErrors()[0].Text.contains("snapshot")) << ShownErrors()[0].Text.toStdString();
  Press(Key_Space);
  EXPECT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Playing(); }));
}

TEST_F(PlayerTest, FullScreenLaysTheWindowOutAtTheScreensSize) {
  window_.Open(BallMovie());
  const QSize screen = window_->screen()->geometry().size();
  for (const QKeyCombination key : {QKeyCombination(Key_F), QKeyCombination(Key_F11)}) {
    Press(key);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return window_->isFullScreen() && window_->size() == screen; }));
    EXPECT_EQ(window_->Stage1->width(), screen.width());
    // The second stage gets what the halved width leaves over, so an odd width gives it the extra
    // pixel: of 1365 it takes 1365 - 682 = 683.
    EXPECT_EQ(window_->Stage2->size(),
              QSize(screen.width() - screen.width() / 2, screen.height() / 2));
    EXPECT_TRUE(ProcessEventsUntil([&] { return AllViewsPainted(); }));
    // F is left with Escape and F11 with itself, so both ways back are tried.
    Press(key.key() == Key_F ? QKeyCombination(Key_Escape) : key);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !window_->isFullScreen() && window_->size() == QSize(757, 624); }));
  }

  // A double-click on the video goes full screen and leaves playback as it was.
  ASSERT_TRUE(window_->FilterGraph.Playing() || window_->PlayState.Playback() == pbEnded);
  // The movie lasts 2 s and may have ended during the steps above, so the state is noted here
  // instead of assumed.
  const TPlayback before = window_->PlayState.Playback();
  // As the window system delivers it: a click, then the double-click in place of the second press.
  QTest::mouseClick(window_->VideoWindow, Qt::LeftButton);
  QTest::mouseDClick(window_->VideoWindow, Qt::LeftButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->isFullScreen(); }));
  // A click on the video acts on playback as well. The pause gives a late effect of it time to
  // show before the states are compared.
  ProcessEventsFor(std::chrono::milliseconds(100));
  EXPECT_EQ(int{window_->PlayState.Playback()}, int{before});
  Press(Key_Escape);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !window_->isFullScreen(); }));
}

struct TAloneCase {
  const char* Name;
  Qt::Key Key;
  // A function and not a pointer to the view, because the table of cases is built before any
  // window exists.
  TPaintBox32* (*View)(TMainForm& form);
  // Whether a double-click on the view asks for it too.
  bool DoubleClick;
};

void PrintTo(const TAloneCase& alone, std::ostream* stream) { *stream << alone.Name; }

class PlayerAloneTest : public PlayerTest, public ::testing::WithParamInterface<TAloneCase> {};

TEST_P(PlayerAloneTest, OneViewFillsTheWindowDrawnByTheEnginesFitAndTheSameAgainReturns) {
  const TAloneCase& c = GetParam();
  window_.Open(BallMovie());
  PauseAt(kSecond);
  TPaintBox32* view = c.View(window_.Form());
  const QRect client = window_->rect();
  // The view's corner is mapped to the window first, because its own geometry is relative to its
  // parent, which need not be the window.
  const auto alone = [&] {
    return QRect(view->mapTo(&window_.Form(), QPoint(0, 0)), view->size()) == client;
  };
  // An empty visible region also covers a view whose parent is hidden, while the view itself may
  // not have been hidden explicitly.
  const auto others = [&] {
    int shown = 0;
    for (TPaintBox32* other : Views())
      if (other != view && !other->visibleRegion().isEmpty()) ++shown;
    return shown;
  };
  const auto ask = [&](bool byDoubleClick) {
    if (byDoubleClick)
      QTest::mouseDClick(view, Qt::LeftButton);
    else
      Press(c.Key);
  };
  for (const bool byDoubleClick : {false, true}) {
    if (byDoubleClick && !c.DoubleClick) continue;
    SCOPED_TRACE(byDoubleClick ? "double-click" : "key");
    ask(byDoubleClick);
    ASSERT_TRUE(ProcessEventsUntil(alone));
    EXPECT_EQ(others(), 0);
    EXPECT_TRUE(window_->Panel1->visibleRegion().isEmpty()) << "the tool strip too";
    // Painted at its new size: the frame in the fitted rectangle, black bars around it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return view->BufferValid(); }));
    // The expected rectangle is computed from the view's size in device pixels, the same units in
    // which the pixels are read below.
    const TRect fitted = FitFrameToStage(64, 48, view->DeviceWidth(), view->DeviceHeight());
    // The bars are transparent black, the movie's black opaque. They lie beside the picture,
    // or above and below it.
    const int middleX = (fitted.Left + fitted.Right) / 2;
    const int middleY = (fitted.Top + fitted.Bottom) / 2;
    const auto shown = [&](int x, int y) { return testing::ShownPixel(*view, x, y); };
    EXPECT_NE(shown(fitted.Left, middleY), 0u) << "frame";
    EXPECT_NE(shown(middleX, fitted.Top), 0u) << "frame";
    // Right and Bottom are exclusive: Left - 1 is the last column of one bar and Right the first
    // of the other. With Left at 0 there is no bar, and Left - 1 would lie outside the view.
    if (fitted.Left > 0) {
      EXPECT_EQ(shown(fitted.Left - 1, middleY), 0u) << "bar";
      EXPECT_EQ(shown(fitted.Right, middleY), 0u) << "bar";
    }
    if (fitted.Top > 0) {
      EXPECT_EQ(shown(middleX, fitted.Top - 1), 0u) << "bar";
      EXPECT_EQ(shown(middleX, fitted.Bottom), 0u) << "bar";
    }
    ask(byDoubleClick);
    // In the normal layout the first stage reaches the window's lower edge: 346 + 278 = 624.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return window_->Stage1->geometry() == QRect(0, 346, 757, 278); }));
    EXPECT_EQ(window_->Panel1->geometry(), QRect(0, 0, 757, 34)) << "the layout is back";
  }
  // Asked for once more, this time to leave with Escape instead of the same key.
  Press(c.Key);
  ASSERT_TRUE(ProcessEventsUntil(alone));
  Press(Key_Escape);
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return window_->Stage1->geometry() == QRect(0, 346, 757, 278);
  })) << "Escape";
  // Escape is also the way out of full screen, so the window's mode is checked along with the
  // layout.
  EXPECT_FALSE(window_->isFullScreen());
  EXPECT_TRUE(window_->FilterGraph.Paused()) << "nothing else changed";
}

INSTANTIATE_TEST_SUITE_P(
    Views, PlayerAloneTest,
    ::testing::Values(
        TAloneCase{"Stage1", Key_1, [](TMainForm& form) { return form.Stage1; }, true},
        TAloneCase{"Stage2", Key_2, [](TMainForm& form) { return form.Stage2; }, true},
        TAloneCase{"Stage3", Key_3, [](TMainForm& form) { return form.Stage3; }, true},
        // The video window's double-click is full screen.
        TAloneCase{"VideoWindow", Key_0,
                   [](TMainForm& form) { return form.VideoWindow->Picture(); }, false}),
    [](const ::testing::TestParamInfo<TAloneCase>& param) {
      return std::string(param.param.Name);
    });

}  // namespace
}  // namespace quadrelle
