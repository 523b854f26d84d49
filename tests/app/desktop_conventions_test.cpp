// What a desktop user reaches for around the designed window: dropping a movie on it, pausing,
// the usual keys, the dialog's remembered folder, the window icon, movies in other containers.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/window/application.h"
#include "app/window/ds_track_bar.h"
#include "app/window/main_form.h"
#include "app/window/video_window.h"
#include "support/delivered_times.h"
#include "support/private_home.h"
#include "support/scratch_directory.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"
#include "support/test_movies.h"
#include "support/window_test_names.h"

namespace quadrelle {
namespace {

using testing::TestMovie;

// Drives the shown main window as a user does, with synthesised drops, clicks and keys, then reads
// the result from the window title, the pipeline's state and position, and the list of shown
// errors. The tests share a fixture that holds the window, activates it and empties that list, so
// message counts start from zero. Commands take effect through the event loop, so the tests let it
// run or poll a condition before they check. The parameterised suites derive from the fixture and
// repeat the same steps over refused drops, files that are no movie, and further containers.
QUrl FileUrl(const fs::path& path) { return QUrl::fromLocalFile(PathText(path)); }

class DesktopConventionsTest : public ::testing::Test {
 protected:
  // The shortcuts need an active window, so a window that does not become active fails the test
  // here and its body is not run. The error list is reached through a free function, not through
  // the window, so what an earlier test left in it is cleared.
  void SetUp() override {
    window_.Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_.Form()));
    ShownErrors().clear();
  }

  // Drops the URLs on the window as a file manager does, and lets the event loop run the open.
  void Drop(const QList<QUrl>& urls) {
    // Both events keep a pointer to this data and do not copy it, so it has to outlive them.
    QMimeData data;
    data.setUrls(urls);
    const QPointF point(20, 200);
    // A window system offers the drop only to a window that accepted the drag on entering. Sending
    // the drop alone would pass even if the window refused the drag, so the acceptance is checked
    // in between.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_.Form(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_.Form(), &drop);
    window_.WaitForQueuedCommands();
    // Lets a message the open command raised come up.
    ProcessEventsFor(std::chrono::milliseconds(300));
  }

  testing::TShownMainForm window_;
};

TEST_F(DesktopConventionsTest, ADroppedMovieOpensLikeOneChosenInTheDialog) {
  // The two movies differ in size, 96 x 64 and 64 x 48, so the title tells which of them was
  // opened.
  Drop({FileUrl(TestMovie(testing::tmMpeg4Silent)), FileUrl(TestMovie(testing::tmRawSilent))});
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), "96 x 64") << "the first of several files";
  EXPECT_EQ(window_->FrameBitmap->Width(), 96);
  EXPECT_EQ(StateOf(window_->FilterGraph.Pipeline()), GST_STATE_PLAYING);
}

struct TRefusedDrop {
  const char* Name;
  // A plain function pointer, so the lambdas in the table can capture nothing. It is called inside
  // the test, which means the files are made when the case runs and not when the table is built.
  QUrl (*Url)(const fs::path& folder);
  // A fragment that the message must contain, not its whole text.
  const char* Says;
};

void PrintTo(const TRefusedDrop& drop, std::ostream* stream) { *stream << drop.Name; }

class RefusedDropTest : public DesktopConventionsTest,
                        public ::testing::WithParamInterface<TRefusedDrop> {};

TEST_P(RefusedDropTest, ShowsOneMessageAndKeepsWhatPlays) {
  Drop({FileUrl(TestMovie(testing::tmRawSilent))});
  // Kept only to be compared later: the same pointer after the refused drop shows that the graph
  // was not rebuilt. The test holds no reference to it.
  GstElement* playing = window_->FilterGraph.Pipeline();
  // Lives until the end of the test, so the dropped file still exists while the queued open looks
  // at it.
  const testing::TScratchDirectory scratch("dropped");
  Drop({GetParam().Url(scratch.Path())});
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_TRUE(ShownErrors()[0].Text.contains(QString::fromUtf8(GetParam().Says)))
      << ShownErrors()[0].Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), "64 x 48");
  EXPECT_EQ(window_->FilterGraph.Pipeline(), playing) << "the movie was not stopped";
  EXPECT_EQ(StateOf(window_->FilterGraph.Pipeline()), GST_STATE_PLAYING);
}

// Writes the text into a file of that name in the folder; its URL.
QUrl WrittenFile(const fs::path& folder, const char* name, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its URL is handed out.
  std::ofstream(folder / name, std::ios::binary) << text;
  return FileUrl(folder / name);
}

// Used under a .txt name and under an .avi name, so the same content is tried with an honest and a
// misleading extension.
const std::string kLetter =
    "Dear friend,\nthe film you asked about is on the shelf by the door, in the red box. Take it "
    "with you when you "
    "come on Sunday, and bring back the one you borrowed last month.\n";

INSTANTIATE_TEST_SUITE_P(
    Drops, RefusedDropTest,
    ::testing::Values(
        TRefusedDrop{"Remote",
                     [](const fs::path&) { return QUrl("https://example.org/movie.avi"); },
                     "on this computer"},
        TRefusedDrop{"Folder", [](const fs::path& folder) { return FileUrl(folder); },
                     "is a folder, not a movie"},
        // A music player's list of files on this computer.
        TRefusedDrop{"M3u",
                     [](const fs::path& folder) {
                       // The entry is a movie that exists and opens by itself, so the refusal has
                       // to come from the file being a playlist and not from a missing target.
                       return WrittenFile(folder, "list.m3u",
                                          "#EXTM3U\n#EXTINF:2,Colour bars\n" +
                                              TestMovie(testing::tmRawSilent).string() + "\n");
                     },
                     "list.m3u is a playlist, not a movie"},
        // A streaming manifest saved from the web.
        TRefusedDrop{"M3u8",
                     [](const fs::path& folder) {
                       // The parts it lists are not created in the folder. The expected message
                       // still speaks of the playlist, not of a part that cannot be found.
                       return WrittenFile(
                           folder, "stream.m3u8",
                           "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n"
                           "part0.ts\n#EXTINF:2.0,\npart1.ts\n#EXT-X-ENDLIST\n");
                     },
                     "stream.m3u8 is a playlist, not a movie"},
        TRefusedDrop{"Pls",
                     [](const fs::path& folder) {
                       return WrittenFile(
                           folder, "list.pls",
                           "[playlist]\nFile1=" + TestMovie(testing::tmRawSilent).string() +
                               "\nTitle1=Colour bars\nLength1=2\nNumberOfEntries=1\nVersion=2\n");
                     },
                     "list.pls is a playlist, not a movie"},
        TRefusedDrop{"Picture",
                     [](const fs::path& folder) {
                       // A real PNG written by Qt, so the content as well as the name says that it
                       // is a picture.
                       QImage picture(32, 24, QImage::Format_RGB32);
                       picture.fill(Qt::darkCyan);
                       picture.save(QString::fromStdString((folder / "still.png").string()), "PNG");
                       return FileUrl(folder / "still.png");
                     },
                     "still.png is a picture, not a movie"},
        TRefusedDrop{
            "Text",
            [](const fs::path& folder) { return WrittenFile(folder, "letter.txt", kLetter); },
            "letter.txt is text, not a movie"}),
    [](const ::testing::TestParamInfo<TRefusedDrop>& param) {
      return std::string(param.param.Name);
    });

// Files that are no movie, made in the folder; the path to open.
struct TNotAMovie {
  const char* Name;
  // Creates the file or folder inside the given folder and returns its path. Cleaning up is left
  // to the caller's scratch directory.
  fs::path (*Make)(const fs::path& folder);
};

void PrintTo(const TNotAMovie& file, std::ostream* stream) { *stream << file.Name; }

// Returns a path where WrittenFile returns a URL, because these files are also opened through the
// dialog. Empty bytes still create the file, since opening the stream does that.
fs::path Written(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// All but the first carry the extension .avi, so a check that went by the name alone would let
// them through.
const TNotAMovie kNotMovies[] = {
    {"Text", [](const fs::path& folder) { return Written(folder / "letter.txt", kLetter); }},
    {"TextNamedAvi", [](const fs::path& folder) { return Written(folder / "notes.avi", kLetter); }},
    {"Empty", [](const fs::path& folder) { return Written(folder / "empty.avi", ""); }},
    {"RandomBytes",
     [](const fs::path& folder) {
       std::string bytes(64 * 1024, '\0');
       // A xorshift generator with a fixed start, so each run writes the same 65536 bytes and a
       // failure can be repeated. The start must not be zero, because shifting and xoring zero
       // gives zero for ever.
       std::uint32_t state = 2463534242u;
       for (char& byte : bytes) {
         state ^= state << 13;
         state ^= state >> 17;
         state ^= state << 5;
         byte = static_cast<char>(state);
       }
       return Written(folder / "noise.avi", bytes);
     }},
    {"Folder",
     [](const fs::path& folder) {
       // A folder named like a movie, which has to be recognised by what it is on disk.
       fs::create_directory(folder / "movies.avi");
       return folder / "movies.avi";
     }},
};

enum TOpenWay : std::uint8_t { owDialog, owDrop };

// Combine pairs the five files with the two ways of opening, which gives ten tests. Both ways must
// lead to the same refusal.
class NotAMovieTest : public DesktopConventionsTest,
                      public ::testing::WithParamInterface<std::tuple<TNotAMovie, TOpenWay>> {};

// A failed query gives -1, not 0, so it cannot be taken for a movie at its start: the wait for
// more than one second simply goes on.
gint64 PositionOf(GstElement* pipeline) {
  gint64 position = 0;
  return gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) ? position : -1;
}

// What cannot play is found out before anything stops: the movie that plays goes on from
// where it was, in the same graph, under the same caption, and one message names the file.
TEST_P(NotAMovieTest, IsRefusedInOneMessageNamingItWhileTheMoviePlaysOn) {
  const auto& [notAMovie, way] = GetParam();
  window_.Open(TestMovie(testing::tmLongSilent));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  GstElement* playing = window_->FilterGraph.Pipeline();
  // Waits until the movie is past its first second, so that a restart would be seen. After a
  // restart the 300 ms of waiting below would leave the position near 0.3 s, less than the second
  // or more noted in "before".
  ASSERT_TRUE(ProcessEventsUntil([&] { return PositionOf(playing) > GST_SECOND; }));

  const testing::TScratchDirectory scratch("not-a-movie");
  const fs::path file = notAMovie.Make(scratch.Path());
  const gint64 before = PositionOf(playing);
  const std::uint64_t framesBefore = window_->SampleGrabber.FramesDelivered();
  // Drop already waits for a late message, while opening through the dialog does not, so the same
  // 300 ms are added here. Without them a message that is still on its way could be missed.
  if (way == owDialog) {
    window_.Open(file);
    ProcessEventsFor(std::chrono::milliseconds(300));
  } else {
    Drop({FileUrl(file)});
  }

  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Detail, PathText(file)) << ShownErrors()[0].Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), "32 x 24");
  EXPECT_EQ(window_->FilterGraph.Pipeline(), playing) << "the movie was not stopped";
  EXPECT_EQ(StateOf(playing), GST_STATE_PLAYING);
  EXPECT_GE(PositionOf(playing), before) << "it goes on from where it was";
  // Asks for at least two further frames: from 40 the count must reach 42. A single frame that was
  // already under way when the count was read does not prove that the movie still plays.
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return window_->SampleGrabber.FramesDelivered() > framesBefore + 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotAMovieTest,
    ::testing::Combine(::testing::ValuesIn(kNotMovies), ::testing::Values(owDialog, owDrop)),
    [](const ::testing::TestParamInfo<std::tuple<TNotAMovie, TOpenWay>>& param) {
      return std::string(std::get<0>(param.param).Name) +
             (std::get<1>(param.param) == owDialog ? "InTheDialog" : "Dropped");
    });

TEST_F(DesktopConventionsTest,
       AClickOnTheVideoAndThePlayPauseKeyPauseAndResumeAndSeekingShowsThePausedFrame) {
  // Made before the movie is opened, so that its frames are recorded from the first one.
  testing::TDeliveredTimes delivered(window_.Form());
  window_.Open(TestMovie(testing::tmLongSilent));
  // Until the bar knows the movie's length (150 s), it cannot seek.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->TrackBar->maximum() == 150; }));
  GstElement* pipeline = window_->FilterGraph.Pipeline();

  QTest::mouseClick(window_->VideoWindow, Qt::LeftButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Paused(); }));
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PAUSED);
  // Taken after the pause is confirmed, because frames may still arrive between the click and the
  // pause.
  const std::size_t framesWhenPaused = delivered.Times().size();
  const int barWhenPaused = window_->TrackBar->value();
  // The bar counts whole seconds, 150 for 150 s, so 2.2 s are enough for two steps if the movie
  // were still running.
  ProcessEventsFor(std::chrono::milliseconds(2200));
  EXPECT_EQ(delivered.Times().size(), framesWhenPaused) << "no frames while paused";
  EXPECT_EQ(window_->TrackBar->value(), barWhenPaused) << "the bar stays";

  // A seek from the bar while paused shows the frame at the new position.
  const QPoint thumb(window_->TrackBar->width() / 2, window_->TrackBar->height() / 2);
  // The value is set between press and release, as in a drag by the user. The pointer is at the
  // middle of the bar, which agrees with 75 out of 150.
  QTest::mousePress(window_->TrackBar, Qt::LeftButton, Qt::NoModifier, thumb);
  window_->TrackBar->setValue(75);
  QTest::mouseRelease(window_->TrackBar, Qt::LeftButton, Qt::NoModifier, thumb);
  // The frame has to carry exactly the time asked for. One from a nearby position, such as an
  // earlier key frame, would not end the wait.
  ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.Times().back() == 75.0; }));
  EXPECT_TRUE(window_->FilterGraph.Paused());

  // A media key has no character, so the event is sent directly with an empty text.
  QTest::sendKeyEvent(QTest::Click, &window_.Form(), Qt::Key_MediaTogglePlayPause, QString(),
                      Qt::NoModifier);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !window_->FilterGraph.Paused(); }));
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PLAYING);
  // At least 76.0, not equal to it, because playback may have passed that frame by the time the
  // condition is looked at. One second of film gets three seconds to arrive.
  ASSERT_TRUE(ProcessEventsUntil([&] { return delivered.Times().back() >= 76.0; }, 3000))
      << "goes on from there";

  // Paused again, the next open plays as before.
  QTest::sendKeyEvent(QTest::Click, &window_.Form(), Qt::Key_MediaPlay, QString(), Qt::NoModifier);
  // Key_MediaPlay works as a toggle too: sent while the movie plays, it pauses.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Paused(); }));
  window_.Open(TestMovie(testing::tmRawSilent));
  EXPECT_FALSE(window_->FilterGraph.Paused());
  EXPECT_EQ(StateOf(window_->FilterGraph.Pipeline()), GST_STATE_PLAYING);
  EXPECT_TRUE(ShownErrors().empty());
}

// A start that failed leaves the movie neither playing nor paused; the key must still set it
// going. A lost clock is recovered from without undoing a pause or restarting the movie.
TEST_F(DesktopConventionsTest,
       ThePlayPauseKeyWorksAfterAFailedStartAndALostClockKeepsWhatTheUserChose) {
  window_.Open(TestMovie(testing::tmLongSilent));
  GstElement* pipeline = window_->FilterGraph.Pipeline();
  const auto pressPlayPause = [&] {
    QTest::sendKeyEvent(QTest::Click, &window_.Form(), Qt::Key_MediaTogglePlayPause, QString(),
                        Qt::NoModifier);
  };
  // Posts the message GStreamer sends when the clock in use can no longer serve, then lets the
  // window react. gst_pipeline_get_clock returns a reference of its own, which is released here;
  // the posted message is taken over by the call.
  const auto loseClock = [&] {
    GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(pipeline));
    gst_element_post_message(pipeline, gst_message_new_clock_lost(GST_OBJECT(pipeline), clock));
    gst_object_unref(clock);
    ProcessEventsFor(std::chrono::milliseconds(300));
  };
  // Pauses first, so that the next press has to go from PAUSED to PLAYING, the very step at which
  // the added element fails.
  pressPlayPause();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Paused(); }));

  // An element that refuses to play, as a sound device that went away can.
  GstElement* refusing = gst_element_factory_make("fakesink", "Refusing");
  // Nothing is linked to this sink, so no buffer ever reaches it. With async left on it would wait
  // for one before completing PAUSED and hold the whole pipeline back.
  g_object_set(refusing, "async", FALSE, nullptr);
  gst_util_set_object_arg(G_OBJECT(refusing), "state-error", "paused-to-playing");
  gst_bin_add(GST_BIN(pipeline), refusing);
  // Brings the new element from NULL to the pipeline's present PAUSED state, which it reaches
  // without an error.
  gst_element_sync_state_with_parent(refusing);
  pressPlayPause();
  ASSERT_TRUE(ProcessEventsUntil([&] { return ShownErrors().size() == 1; }));
  EXPECT_FALSE(window_->FilterGraph.Playing());

  // The element goes to NULL while the bin still owns it. Removing it drops the bin's reference,
  // after which the pointer must not be used, and an element may not be freed in a higher state.
  gst_element_set_state(refusing, GST_STATE_NULL);
  gst_bin_remove(GST_BIN(pipeline), refusing);
  pressPlayPause();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Playing(); }));
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PLAYING);
  // Still the one message from the failed start: the successful press adds none.
  EXPECT_EQ(ShownErrors().size(), 1u);

  // Lets the movie run past its first second. Had the lost clock restarted it, the 300 ms spent in
  // loseClock would leave the position near 0.3 s, and the check for one second would fail.
  ProcessEventsFor(std::chrono::milliseconds(1200));
  loseClock();
  EXPECT_TRUE(window_->FilterGraph.Playing());
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PLAYING);
  gint64 position = 0;
  ASSERT_TRUE(gst_element_query_position(pipeline, GST_FORMAT_TIME, &position));
  EXPECT_GE(position, GST_SECOND) << "the movie goes on where it was";

  pressPlayPause();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->FilterGraph.Paused(); }));
  // The same loss while paused: recovering by simply setting the pipeline to PLAYING would pass
  // the check above but undo the user's pause here.
  loseClock();
  EXPECT_TRUE(window_->FilterGraph.Paused());
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PAUSED);
  EXPECT_EQ(ShownErrors().size(), 1u);
}

TEST_F(DesktopConventionsTest, CtrlOOpensTheDialogAndCtrlWAndCtrlQCloseTheWindow) {
  int choices = 0;
  const QString movie = PathText(TestMovie(testing::tmRawSilent));
  // Stands in for the modal dialog, which would otherwise block the test. Returning no value means
  // that the user cancelled, and the counter shows how often the window asked.
  window_->SetFileChoice([&]() -> std::optional<QString> {
    ++choices;
    return movie;
  });
  QTest::keyClick(&window_.Form(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return choices == 1 && window_->windowTitle() == "64 x 48"; }));
  QTest::keyClick(window_->Button1, Qt::Key_O, Qt::AltModifier);
  ASSERT_TRUE(ProcessEventsUntil([&] { return choices == 2; })) << "the button's access key";

  // Closing hides the window, so each round shows and activates it again before it sends keys.
  for (const Qt::Key key : {Qt::Key_W, Qt::Key_Q}) {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_.Form()));
    const int choicesBefore = choices;
    QTest::keyClick(&window_.Form(), Qt::Key_O, Qt::ControlModifier);
    // The graph has to be active before the closing key is sent; otherwise finding it inactive
    // afterwards would prove nothing.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return choices > choicesBefore && window_->FilterGraph.Active(); }));
    QTest::keyClick(&window_.Form(), key, Qt::ControlModifier);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !window_->isVisible(); }));
    EXPECT_FALSE(window_->FilterGraph.Active()) << "closed through the close handler";
  }
}

TEST_F(DesktopConventionsTest, TheDialogOpensInTheFolderOfTheLastMovieRememberedAcrossRuns) {
  // Comes before the first question to the window, so that the home folder and the settings are
  // those of a new user and the tester's own configuration is neither read nor changed.
  const testing::TPrivateHome user("dialog-user");
  const testing::TScratchDirectory movies("movie-folder");
  const fs::path movie = movies.Path() / "movie.avi";
  fs::copy_file(TestMovie(testing::tmRawSilent), movie);

  QString dialogFolder;
  const auto askOnce = [&](std::optional<QString> answer) {
    // The folder is read inside the callback, at the moment the dialog would appear, when the
    // window has already chosen it. The answer is captured by copy because the callback stays
    // installed after askOnce has returned and its parameter is gone.
    window_->SetFileChoice([&, answer]() -> std::optional<QString> {
      dialogFolder = window_->OpenDialog->directory().absolutePath();
      return answer;
    });
    window_->Button1Click();
  };
  askOnce(PathText(movie));
  EXPECT_EQ(dialogFolder, QDir::homePath()) << "nothing remembered yet";
  // Cancelling reveals the folder remembered from the call before, as each call sees what its
  // predecessor stored.
  askOnce(std::nullopt);
  EXPECT_EQ(dialogFolder, PathText(movies.Path()));

  // Stored in the user's configuration, and nothing else is.
  const QSettings stored(QStringLiteral("quadrelle"), QStringLiteral("quadrelle"));
  EXPECT_EQ(stored.allKeys(), QStringList{QStringLiteral("LastMovieFolder")});
  EXPECT_TRUE(fs::exists(user.Path() / ".config" / "quadrelle" / "quadrelle.conf"));

  // Remembers a second folder and then deletes it. The dialog must fall back to the home folder,
  // not to the missing one or to the movie folder remembered earlier.
  const fs::path gone = movies.Path() / "gone";
  fs::create_directory(gone);
  fs::copy_file(movie, gone / "movie.avi");
  askOnce(PathText(gone / "movie.avi"));
  fs::remove_all(gone);
  askOnce(std::nullopt);
  EXPECT_EQ(dialogFolder, QDir::homePath()) << "a folder that is gone";
}

TEST_F(DesktopConventionsTest, TheWindowCarriesTheProgramsIconAndDesktopEntry) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), "quadrelle");
  const QIcon icon = window_->windowIcon();
  ASSERT_FALSE(icon.isNull());
  const QImage image = icon.pixmap(64, 64).toImage();
  // An icon can be non-null and still give an empty image, for example when nothing can read its
  // format, so the drawing is checked apart from the icon.
  ASSERT_FALSE(image.isNull()) << "the icon renders";
  EXPECT_EQ(image.pixelColor(32, 4).alpha(), 255) << "the icon's frame is drawn";
}

struct TContainerCase {
  const char* Name;
  // A GStreamer pipeline description. In each case the file sink is named "sink", and the movie is
  // 96 x 64, the size the test expects in the title.
  const char* Pipeline;
  const char* Extension;
};

class ContainerTest : public DesktopConventionsTest,
                      public ::testing::WithParamInterface<TContainerCase> {};

TEST_P(ContainerTest, AMovieInAnotherContainerPlaysThroughTheSameGraph) {
  const fs::path movie =
      testing::RecordedMovie(GetParam().Name, GetParam().Pipeline, GetParam().Extension);
  // Each open lets the graph bring its elements to PAUSED in another order, with the movie's
  // own splitter among them.
  for (int open = 1; open <= 3; ++open) {
    // From the second round on, the drop replaces a movie that is already playing, so taking down
    // the previous graph is exercised as well.
    Drop({FileUrl(movie)});
    ASSERT_TRUE(ShownErrors().empty())
        << "open " << open << ": " << ShownErrors().front().Text.toStdString();
    EXPECT_EQ(window_->windowTitle(), "96 x 64");
    EXPECT_EQ(StateOf(window_->FilterGraph.Pipeline()), GST_STATE_PLAYING);
  }
  EXPECT_TRUE(ProcessEventsUntil([&] { return testing::AllStagesPainted(window_.Form()); }));
}

// Picture and sound last equally long: 20 frames at 10 per second are 2 s, and 20 buffers of 4800
// samples are 96000 samples, also 2 s at 48000 per second. Change both together to keep them so.
INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerTest,
    ::testing::Values(TContainerCase{"mp4",
                                     "videotestsrc pattern=smpte num-buffers=20 ! "
                                     "video/x-raw,width=96,height=64,framerate=10/1 "
                                     "! avenc_mpeg4 ! mp4mux ! filesink name=sink",
                                     ".mp4"},
                      TContainerCase{"ogg_with_sound",
                                     "videotestsrc pattern=smpte num-buffers=20 ! "
                                     "video/x-raw,width=96,height=64,framerate=10/1 "
                                     "! theoraenc ! oggmux name=mux ! filesink name=sink "
                                     "audiotestsrc num-buffers=20 samplesperbuffer=4800 ! "
                                     "audio/x-raw,rate=48000,channels=2 ! "
                                     "audioconvert ! vorbisenc ! mux.",
                                     ".ogg"},
                      TContainerCase{"matroska",
                                     "videotestsrc pattern=smpte num-buffers=20 ! "
                                     "video/x-raw,width=96,height=64,framerate=10/1 "
                                     "! avenc_mpeg4 ! matroskamux ! filesink name=sink",
                                     ".mkv"}),
    [](const ::testing::TestParamInfo<TContainerCase>& param) {
      // GoogleTest accepts letters, digits and underscores in these names, which is why
      // ogg_with_sound has no spaces or hyphens. The same name is passed to RecordedMovie.
      return std::string(param.param.Name);
    });

}  // namespace
}  // namespace quadrelle
