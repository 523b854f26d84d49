/*
 * Runs the filter graph against a real GStreamer pipeline and checks its life cycle: activation,
 * rendering, playing, seeking, clearing and deactivation. Recording components and error catchers
 * are attached to it and note what it reports, while helpers read the pipeline's children, links
 * and state directly. Messages posted on the pipeline are handled from the window thread's event
 * loop, so tests that wait for one must process events. The dump directory and its environment are
 * set up by static initializers, before GStreamer starts.
 */
#include "app/graph/pipeline/filter_graph.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph/pipeline/filter_component.h"
#include "app/graph/pipeline/graph_component.h"
#include "app/graph/pipeline/graph_dump.h"
#include "support/graph_errors.h"
#include "support/path_text.h"
#include "support/pipeline_state.h"
#include "support/playback_graph.h"
#include "support/scratch_directory.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using testing::PathText;
using testing::ProcessEventsUntil;
using testing::RaisedBy;
using testing::StateOf;
using testing::TestMovie;
using testing::TestMovieSize;
using testing::TGraphErrorCatcher;
using testing::TPlaybackGraph;
using testing::TTestMovie;

namespace fs = std::filesystem;

// The function-local static is built on first use, so the initializers below can call this safely
// at any point of start-up. The process id keeps test processes that run side by side out of each
// other's dumps.
const fs::path& DumpDirectory() {
  static const fs::path path =
      fs::path(QUADRELLE_TEST_SCRATCH_DIR) / ("graph-dumps-" + std::to_string(getpid()));
  return path;
}

// GStreamer reads the dump directory once, when it starts, so it is named before any test runs.
[[maybe_unused]] const bool dumpDirectoryNamed =
    setenv("GST_DEBUG_DUMP_DOT_DIR", DumpDirectory().c_str(), 1) == 0;

// Creates the dump directory before the first test and removes it with its contents after the last
// one. GStreamer writes dumps into the directory but does not create it.
class TDumpDirectoryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { fs::create_directories(DumpDirectory()); }
  void TearDown() override { fs::remove_all(DumpDirectory()); }
};
// GoogleTest takes ownership of the environment and deletes it, so it must not be deleted here.
// Registering it from an initializer gets it in place before the tests are run.
[[maybe_unused]] const auto* const dumpDirectoryEnvironment =
    ::testing::AddGlobalTestEnvironment(new TDumpDirectoryEnvironment);

// Sorts the names because the order of a bin's child list depends on when the children were added,
// which the tests do not want to depend on.
std::vector<std::string> ChildNames(GstElement* pipeline) {
  std::vector<std::string> names;
  // Streaming threads may change the bin while it is walked; its object lock guards the child
  // list, and the names are copied before it is released.
  GST_OBJECT_LOCK(pipeline);
  for (GList* child = GST_BIN_CHILDREN(GST_BIN(pipeline)); child; child = child->next)
    names.emplace_back(GST_OBJECT_NAME(child->data));
  GST_OBJECT_UNLOCK(pipeline);
  std::sort(names.begin(), names.end());
  return names;
}

// Kept in the byte order that ChildNames sorts by: "AVIDecompressor" precedes "AviSplitter"
// because an upper-case V sorts before a lower-case v.
const std::vector<std::string> kComponentElements = {"AVIDecompressor", "AviSplitter",
                                                     "SampleGrabber", "VideoWindow"};

// Expects the element to have a static pad of that name. The lookup returns a reference of its
// own, which is dropped once the link has been read.
bool Linked(GstElement* element, const char* padName) {
  GstPad* pad = gst_element_get_static_pad(element, padName);
  const bool linked = gst_pad_is_linked(pad);
  gst_object_unref(pad);
  return linked;
}

// A component that writes down, in order, everything the graph tells it. It stands for no
// element, so the graph renders through its own stand-ins.
class TRecordingComponent final : public TFilterComponent {
 public:
  // The log is held by reference so that several components can write into one sequence, which is
  // what makes their relative order testable. It must outlive the component.
  TRecordingComponent(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}
  // Takes itself off the graph so that the graph is not left with a pointer to a dead component.
  // The tests declare the graph first, so it still exists at this point.
  ~TRecordingComponent() { DetachFromGraph(*this); }

  void NotifyFilter(TFilterOperation operation) override {
    // Indexed by the enumerator's value, so the names must stay in the order in which
    // TFilterOperation declares them.
    static const char* const kNames[] = {"foAdding", "foAdded", "foRemoving", "foRemoved"};
    log_.push_back(name_ + " " + kNames[operation]);
  }
  GstElement* Element() const override { return nullptr; }
  TFilterRole Role() const override { return frSplitter; }
  void ControlEvent(TControlEvent event, int param) override {
    // Also indexed by value, in the order of TControlEvent. The parameter is logged for ceActive
    // alone, as in "A ceActive 1".
    static const char* const kNames[] = {"cePlay",          "cePause",        "ceStop",
                                         "ceFileRendering", "ceFileRendered", "ceActive"};
    log_.push_back(name_ + " " + kNames[event] +
                   (event == ceActive ? " " + std::to_string(param) : ""));
  }
  void GraphMessage(GstMessage& message) override { messages.insert(GST_MESSAGE_TYPE(&message)); }

  // A set, because the tests ask whether a kind of message arrived and not how often.
  std::set<GstMessageType> messages;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class FilterGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::TestApplication(); }
};

TEST_F(FilterGraphTest, ComponentsHearEveryStepInTheirOrder) {
  TFilterGraph graph;
  std::vector<std::string> log;
  TRecordingComponent first(log, "A");
  TRecordingComponent second(log, "B");
  graph.Attach(first);
  graph.Attach(second);

  graph.SetActive(true);
  // Each component is added completely before the next one starts, and ceActive goes out after
  // both are in the graph, so a component hearing it can count on the other being there.
  EXPECT_EQ(log, (std::vector<std::string>{"A foAdding", "A foAdded", "B foAdding", "B foAdded",
                                           "A ceActive 1", "B ceActive 1"}));
  log.clear();
  graph.RenderFile(PathText(TestMovie(testing::tmShortSilent)));
  EXPECT_TRUE(graph.Play());
  EXPECT_TRUE(graph.Stop());
  graph.SetActive(false);
  // Deactivation announces ceActive 0 to both components first and removes them afterwards, so
  // they hear it while still part of the graph. The removal goes in the order of attachment, not
  // in reverse.
  EXPECT_EQ(log,
            (std::vector<std::string>{"A ceFileRendering", "B ceFileRendering", "A ceFileRendered",
                                      "B ceFileRendered", "A cePlay", "B cePlay", "A ceStop",
                                      "B ceStop", "A ceActive 0", "B ceActive 0", "A foRemoving",
                                      "A foRemoved", "B foRemoving", "B foRemoved"}));
}

TEST_F(FilterGraphTest, AnInactiveGraphDoesNothingAndSaysSo) {
  TFilterGraph graph;
  std::vector<std::string> log;
  TRecordingComponent component(log, "A");
  graph.Attach(component);

  EXPECT_FALSE(graph.Stop());
  EXPECT_FALSE(graph.Play());
  graph.ClearGraph();
  graph.RenderFile(PathText(TestMovie(testing::tmShortSilent)));
  // Values that no movie has, so that a write to the arguments despite the false result would
  // show.
  int width = -1;
  int height = -1;
  EXPECT_FALSE(graph.GetVideoSize(width, height));
  EXPECT_EQ(width, -1);
  EXPECT_FALSE(graph.PlayingPosition().has_value());
  EXPECT_EQ(graph.Pipeline(), nullptr);
  // The calls above include RenderFile and ClearGraph; on an inactive graph not even the file
  // events may reach a component.
  EXPECT_TRUE(log.empty());
}

TEST_F(FilterGraphTest, ActivationBuildsAStoppedGraphOfTheComponentsUnconnected) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  GstElement* pipeline = playback.FilterGraph.Pipeline();
  ASSERT_NE(pipeline, nullptr);
  EXPECT_EQ(ChildNames(pipeline), kComponentElements);
  // READY is what the graph means by stopped here: the elements exist but no data flows.
  EXPECT_EQ(StateOf(pipeline), GST_STATE_READY);
  EXPECT_FALSE(Linked(playback.AviSplitter.Element(), "sink"));
  EXPECT_FALSE(Linked(playback.SampleGrabber.Element(), "src"));
  // No display on the offscreen platform: the pictures are discarded.
  EXPECT_EQ(playback.VideoWindow.RendererName(), "fakesink");
  int width = 0;
  int height = 0;
  EXPECT_FALSE(playback.FilterGraph.GetVideoSize(width, height));
}

class RenderedMovieTest : public FilterGraphTest,
                          public ::testing::WithParamInterface<TTestMovie> {};

// Also covers the movie without video, which is expected to have width 0: GetVideoSize must then
// return false, and the sizes must still be the zeros they start with.
TEST_P(RenderedMovieTest, IsPrerolledAndReportsItsVideoSize) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(GetParam())));
  // RenderFile brings the pipeline to PAUSED itself, so size and duration can be read without
  // calling Play.
  EXPECT_EQ(StateOf(playback.FilterGraph.Pipeline()), GST_STATE_PAUSED);

  const testing::TMovieSize expected = TestMovieSize(GetParam());
  int width = 0;
  int height = 0;
  EXPECT_EQ(playback.FilterGraph.GetVideoSize(width, height), expected.Width > 0);
  EXPECT_EQ(width, expected.Width);
  EXPECT_EQ(height, expected.Height);
  EXPECT_GT(playback.FilterGraph.PlayingPosition()->Duration().value_or(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Movies, RenderedMovieTest,
                         ::testing::Values(testing::tmMjpegWithSound, testing::tmRawSilent,
                                           testing::tmMpeg4Silent, testing::tmShortSilent,
                                           testing::tmSoundOnly));

TEST_F(FilterGraphTest, AMovieWithoutVideoPlaysItsSound) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmSoundOnly)));
  ASSERT_TRUE(playback.FilterGraph.Play());
  // The position has to pass 0.2 s; a pipeline that merely prerolled would stay at 0 and time out.
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return playback.FilterGraph.PlayingPosition()->Current().value_or(0) > 200'000'000; }));
}

// A flushing seek leaves the pipeline without a position until the picture there is ready; a
// step asked for meanwhile (a key pressed twice) must go on from where the seek goes.
TEST_F(FilterGraphTest, APositionSoughtIsThePositionUntilThePipelineGetsThere) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmLongSilent)));
  const std::optional<TPlayingPosition> playing = playback.FilterGraph.PlayingPosition();
  // The pipeline is deliberately not waited for, since the point is what Current returns while the
  // seek is still under way.
  ASSERT_TRUE(playing->SeekTo(20 * GST_SECOND));
  EXPECT_EQ(playing->Current(), 20 * GST_SECOND) << "at once";
  // If the position were missing here, value_or(0) would make this a seek to 20 s again, and the
  // expectation of 40 s below would fail.
  ASSERT_TRUE(playing->SeekTo(playing->Current().value_or(0) + 20 * GST_SECOND));
  EXPECT_EQ(playing->Current(), 40 * GST_SECOND) << "the second seek goes on from the first";
  // The state is checked as well, because the position alone already reads 40 s before the
  // pipeline has arrived.
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return StateOf(playback.FilterGraph.Pipeline()) == GST_STATE_PAUSED &&
           playing->Current() == 40 * GST_SECOND;
  })) << "and the pipeline gets there";
  playback.FilterGraph.Stop();
  EXPECT_EQ(playing->Current(), std::nullopt) << "a stopped graph forgets where it went";
}

// Nothing is attached, so the graph must supply the elements for splitting, decoding and showing
// by itself.
TEST_F(FilterGraphTest, TheGraphWorksWithoutPreloadedComponents) {
  TFilterGraph graph;
  graph.SetActive(true);
  graph.RenderFile(PathText(TestMovie(testing::tmMjpegWithSound)));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(graph.GetVideoSize(width, height));
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
}

TEST_F(FilterGraphTest, RenderingAgainReplacesTheMovie) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmRawSilent)));
  // The two movies differ in width, 64 against 96, so the size read below shows which of them is
  // loaded.
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmMpeg4Silent)));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(playback.FilterGraph.GetVideoSize(width, height));
  EXPECT_EQ(width, 96);
  EXPECT_EQ(height, 64);
}

TEST_F(FilterGraphTest, ClearGraphLeavesOnlyTheComponentsUnconnected) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmMjpegWithSound)));
  // Playing first makes ClearGraph take apart a running graph, not just a prerolled one.
  playback.FilterGraph.Play();
  playback.FilterGraph.ClearGraph();

  GstElement* pipeline = playback.FilterGraph.Pipeline();
  EXPECT_EQ(ChildNames(pipeline), kComponentElements);
  EXPECT_EQ(StateOf(pipeline), GST_STATE_READY);
  EXPECT_FALSE(Linked(playback.AviSplitter.Element(), "sink"));
  EXPECT_FALSE(Linked(playback.SampleGrabber.Element(), "sink"));
  EXPECT_FALSE(Linked(playback.SampleGrabber.Element(), "src"));

  // A further movie proves that the component elements were left in a state in which they can be
  // linked again.
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmRawSilent)));
  int width = 0;
  int height = 0;
  EXPECT_TRUE(playback.FilterGraph.GetVideoSize(width, height));
}

// One kind of unusable file, with the code that rendering it must raise. The maker is a plain
// function pointer, so it needs no state beyond the directory it is given.
struct TBrokenFile {
  const char* Name;
  // Writes the file into the directory; returns its path.
  fs::path (*Make)(const fs::path& directory);
  std::uint32_t Code;
};

fs::path MissingFile(const fs::path& directory) { return directory / "missing.avi"; }

fs::path EmptyFile(const fs::path& directory) {
  // The temporary stream creates the file and closes it at the end of the statement, leaving it
  // with no bytes.
  std::ofstream(directory / "empty.avi");
  return directory / "empty.avi";
}

fs::path TextFile(const fs::path& directory) {
  std::ofstream(directory / "text.avi") << "This is a letter, not a movie.\n";
  return directory / "text.avi";
}

// Copies the first 300 bytes of a real movie, so the file begins like an AVI and then breaks off.
// The string has its full length before the read, since the read fills existing characters and
// does not grow it.
fs::path TruncatedMovie(const fs::path& directory) {
  std::ifstream movie(TestMovie(testing::tmMjpegWithSound), std::ios::binary);
  std::string head(300, '\0');
  movie.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::ofstream(directory / "truncated.avi", std::ios::binary) << head;
  return directory / "truncated.avi";
}

void PrintTo(const TBrokenFile& value, std::ostream* stream) { *stream << value.Name; }

class FailingRenderTest : public FilterGraphTest,
                          public ::testing::WithParamInterface<TBrokenFile> {};

// Besides the error itself, checks the state it leaves behind: still active, READY, and with the
// same children as after activation, so that nothing of the failed attempt remains.
TEST_P(FailingRenderTest, RaisesWithTheCodeAndLeavesTheGraphActiveEmptyAndStopped) {
  const testing::TScratchDirectory scratch("graph-test");
  const fs::path file = GetParam().Make(scratch.Path());
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);

  const std::optional<EDirectShowException> error =
      RaisedBy<EDirectShowException>([&] { playback.FilterGraph.RenderFile(PathText(file)); });
  ASSERT_TRUE(error) << "rendering " << file << " did not fail";
  char suffix[16];
  // For 0x80040303 this gives " ($80040303).", 13 characters and the terminator. A 32-bit code has
  // at most eight hexadecimal digits, so 16 bytes are enough.
  std::snprintf(suffix, sizeof suffix, " ($%X).", GetParam().Code);
  const std::string message = error->what();
  EXPECT_EQ(error->Code(), GetParam().Code) << message;
  EXPECT_GT(message.size(), std::strlen(suffix)) << "GStreamer's own text comes first";
  EXPECT_TRUE(message.ends_with(suffix)) << message;
  GstElement* pipeline = playback.FilterGraph.Pipeline();
  ASSERT_TRUE(playback.FilterGraph.Active());
  EXPECT_EQ(StateOf(pipeline), GST_STATE_READY);
  EXPECT_EQ(ChildNames(pipeline), kComponentElements);

  // The same graph must render a good file straight after the failure, without being deactivated
  // in between.
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmRawSilent)));
  int width = 0;
  int height = 0;
  EXPECT_TRUE(playback.FilterGraph.GetVideoSize(width, height));
}

// A file with no bytes and one cut off in its header end in the same code, while text that is no
// movie at all gets a different one.
INSTANTIATE_TEST_SUITE_P(Files, FailingRenderTest,
                         ::testing::Values(TBrokenFile{"Missing", MissingFile, 0x80040303},
                                           TBrokenFile{"Empty", EmptyFile, 0x80040409},
                                           TBrokenFile{"Text", TextFile, 0x80040405},
                                           TBrokenFile{"Truncated", TruncatedMovie, 0x80040409}),
                         [](const auto& test) { return std::string(test.param.Name); });

struct TFileNameCase {
  const char* Label;
  const char* Name;
};

void PrintTo(const TFileNameCase& value, std::ostream* stream) { *stream << value.Label; }

class FileNameTest : public FilterGraphTest, public ::testing::WithParamInterface<TFileNameCase> {};

TEST_P(FileNameTest, OpensTheFileItNames) {
  const testing::TScratchDirectory scratch("graph-test");
  // The names are written as UTF-8 bytes; going through char8_t makes the path read them as such,
  // whatever the locale is.
  const fs::path file =
      scratch.Path() / fs::path(reinterpret_cast<const char8_t*>(GetParam().Name));
  // Needed for the name that contains a directory of its own. For the others the parent is the
  // scratch directory, which already exists, and the call does nothing.
  fs::create_directories(file.parent_path());
  fs::copy_file(TestMovie(testing::tmRawSilent), file);
  // A decoy that a name cut at a space, quote or separator would find instead.
  fs::copy_file(TestMovie(testing::tmMpeg4Silent), scratch.Path() / "decoy.avi");

  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(QString::fromUtf8(file.string()));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(playback.FilterGraph.GetVideoSize(width, height));
  // The movie copied under the tested name is 64 wide and the decoy 96, so the width tells which
  // file was opened.
  EXPECT_EQ(width, 64);
}

// The literal of the non-ASCII name is split after its first letter because a hexadecimal escape
// takes in every hex digit that follows, and the "be" of the next letters would be read as part of
// it.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(TFileNameCase{"Spaces", "with spaces.avi"},
                      TFileNameCase{"Quotes", "it's \"quoted\".avi"},
                      TFileNameCase{"NonAscii",
                                    "\xC3\xBC"
                                    "ber m\xC3\xA4rchen.avi"},
                      TFileNameCase{"LeadingDash", "-leading dash.avi"},
                      TFileNameCase{"LeadingDashDirectory", "-dir with space/-x.avi"},
                      TFileNameCase{"PipelineSyntax", "decoy.avi ! filesrc location=decoy.avi.avi"},
                      TFileNameCase{"ShellSyntax", "semi;colon & $HOME`.avi"}));

TEST_F(FilterGraphTest, DumpsTheGraphWhenAskedToByTheEnvironment) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  GstElement* pipeline = playback.FilterGraph.Pipeline();
  // The file's name is made from the pipeline's address and the process id, so it can be worked
  // out only after activation has created the pipeline.
  const fs::path dump = DumpDirectory() / (GraphDumpName(pipeline, getpid()) + ".dot");
  // Activation alone already writes a dump. The one read below must therefore be the later one,
  // which is recognised by the file source that rendering adds.
  ASSERT_TRUE(fs::exists(dump)) << dump;

  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmShortSilent)));
  std::ifstream stream(dump);
  const std::string contents{std::istreambuf_iterator<char>(stream),
                             std::istreambuf_iterator<char>()};
  EXPECT_NE(contents.find("GstFileSrc"), std::string::npos)
      << "the dump after rendering shows the file source";
  fs::remove(dump);
}

// The address is padded to 16 digits, so 0xABCDEF gets ten zeros in front, while the process id is
// printed without padding.
TEST(GraphDumpNameTest, IsTheAddressAndProcessIdInUpperCaseHexadecimal) {
  EXPECT_EQ(GraphDumpName(reinterpret_cast<const void*>(0xABCDEF), 0x1F2A),
            "FilterGraph 0000000000ABCDEF pid 1F2A");
}

// Imitates a decoder failing in the middle of playback by posting a stream error in the pipeline's
// name. The message keeps its own copy of the error, so ours is freed here; the message itself
// passes to the pipeline.
void PostDecodeError(GstElement* pipeline) {
  GError* error =
      g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "The picture is broken.");
  gst_element_post_message(pipeline, gst_message_new_error(GST_OBJECT(pipeline), error, nullptr));
  g_error_free(error);
}

TEST_F(FilterGraphTest, AnErrorDuringPlaybackReachesTheHookOnTheWindowThread) {
  TPlaybackGraph playback;
  const TGraphErrorCatcher catcher(playback.FilterGraph);
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmMjpegWithSound)));
  playback.FilterGraph.Play();
  PostDecodeError(playback.FilterGraph.Pipeline());
  // No events have been processed since the error was posted, so it must still be waiting; a
  // message found here would have been delivered from within the posting call or by another
  // thread.
  EXPECT_TRUE(catcher.Messages().empty())
      << "nothing is handled off the window thread's event loop";
  ASSERT_TRUE(ProcessEventsUntil([&] { return !catcher.Messages().empty(); }));
  EXPECT_EQ(catcher.Messages(), std::vector<std::string>{"The picture is broken. ($80040407)."});
}

TEST_F(FilterGraphTest, AnErrorDuringPlaybackWithoutAHookIsShownByTheApplication) {
  TPlaybackGraph playback;
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmMjpegWithSound)));
  playback.FilterGraph.Play();
  // The list may already hold errors from earlier, so the test waits for it to grow instead of
  // expecting a fixed size.
  const std::size_t shownBefore = testing::ShownErrors().size();
  PostDecodeError(playback.FilterGraph.Pipeline());
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing::ShownErrors().size() > shownBefore; }));
  EXPECT_EQ(testing::ShownErrors().back().Text,
            QStringLiteral("The picture is broken. ($80040407)."));
  // An error during playback is reported but does not deactivate the graph, unlike one during
  // activation.
  EXPECT_TRUE(playback.FilterGraph.Active());
}

TEST_F(FilterGraphTest, NoGraphEventArrivesAfterDeactivation) {
  TPlaybackGraph playback;
  const TGraphErrorCatcher catcher(playback.FilterGraph);
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmShortSilent)));
  playback.FilterGraph.Play();
  // The error is posted but not yet handled when the graph is deactivated, so the pending message
  // has to be dropped along with the pipeline.
  PostDecodeError(playback.FilterGraph.Pipeline());
  playback.FilterGraph.SetActive(false);
  // The condition is never met, so events are processed for the whole time limit, which gives a
  // late message the chance to appear.
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_TRUE(catcher.Messages().empty());
}

TEST_F(FilterGraphTest, OneFailureDuringPlaybackShowsOneMessageUntilTheGraphStartsAgain) {
  TPlaybackGraph playback;
  const TGraphErrorCatcher catcher(playback.FilterGraph);
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmMjpegWithSound)));
  playback.FilterGraph.Play();
  PostDecodeError(playback.FilterGraph.Pipeline());
  // One fault often makes several elements complain. The second error must be swallowed, and the
  // count stays at 1 after the wait.
  PostDecodeError(playback.FilterGraph.Pipeline());
  ProcessEventsUntil([] { return false; }, 300);
  EXPECT_EQ(catcher.Messages().size(), 1u);

  // Stopping and playing again lifts the suppression, so the third error raises the count to 2.
  playback.FilterGraph.Stop();
  playback.FilterGraph.Play();
  PostDecodeError(playback.FilterGraph.Pipeline());
  EXPECT_TRUE(ProcessEventsUntil([&] { return catcher.Messages().size() == 2; }));
}

// Writes down the states the pipeline passes through.
class TStateRecorder final : public TGraphComponent {
 public:
  ~TStateRecorder() { DetachFromGraph(*this); }
  void ControlEvent(TControlEvent, int) override {}
  void GraphMessage(GstMessage& message) override {
    // Elements inside the pipeline post state changes of their own, so messages from other sources
    // are skipped. FilterGraph() is checked first because a component need not be attached to a
    // graph.
    if (GST_MESSAGE_TYPE(&message) != GST_MESSAGE_STATE_CHANGED || !FilterGraph() ||
        GST_MESSAGE_SRC(&message) != GST_OBJECT(FilterGraph()->Pipeline()))
      return;
    GstState state = GST_STATE_VOID_PENDING;
    gst_message_parse_state_changed(&message, nullptr, &state, nullptr);
    states.push_back(state);
  }
  std::vector<GstState> states;
};

TEST_F(FilterGraphTest, ALostClockIsReplacedByPausingAndPlayingAgain) {
  TPlaybackGraph playback;
  TStateRecorder recorder;
  playback.FilterGraph.Attach(recorder);
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmLongSilent)));
  playback.FilterGraph.Play();
  // Waits until playback has really started and then clears the record, so that the states
  // compared below come from the lost clock alone and not from starting up.
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return !recorder.states.empty() && recorder.states.back() == GST_STATE_PLAYING; }));
  recorder.states.clear();

  GstElement* pipeline = playback.FilterGraph.Pipeline();
  // Returns a new reference, which is released after posting; the message holds its own for as
  // long as it is under way.
  GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(pipeline));
  gst_element_post_message(pipeline, gst_message_new_clock_lost(GST_OBJECT(pipeline), clock));
  gst_object_unref(clock);
  ASSERT_TRUE(ProcessEventsUntil([&] { return recorder.states.size() >= 2; }));
  // Going down to PAUSED and back up makes the pipeline select a clock again, which it does on
  // entering PLAYING.
  EXPECT_EQ(recorder.states, (std::vector<GstState>{GST_STATE_PAUSED, GST_STATE_PLAYING}));
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PLAYING);
}

// GST_DEBUG=quadrelle*:5 shows what the graph decides, beside GStreamer's own log.
TEST_F(FilterGraphTest, WhatTheGraphDecidesShowsInGStreamersDebugLog) {
  // Collects log lines under a mutex, because GStreamer calls log functions on whichever thread
  // does the logging, including its streaming threads, while the test reads from the window
  // thread.
  struct TLog {
    std::mutex lock;
    std::vector<std::string> lines;
    // Static, to fit GStreamer's callback type; the object arrives through the user data pointer.
    // Other categories are dropped, as the function receives the log of the whole library.
    static void Record(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint,
                       GObject*, GstDebugMessage* message, gpointer self) {
      if (std::string_view(gst_debug_category_get_name(category)).starts_with("quadrelle")) {
        auto& log = *static_cast<TLog*>(self);
        std::lock_guard guard(log.lock);
        log.lines.emplace_back(gst_debug_message_get(message));
      }
    }
    bool Has(std::string_view text) {
      std::lock_guard guard(lock);
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != line.npos; });
    }
  } log;
  TPlaybackGraph playback;
  // Without this the graph's informational lines would be below the threshold and would not reach
  // the log function.
  gst_debug_set_threshold_for_name("quadrelle*", GST_LEVEL_INFO);
  gst_debug_add_log_function(&TLog::Record, &log, nullptr);
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmLongSilent)));
  playback.FilterGraph.Play();
  playback.FilterGraph.PlayingPosition()->SeekTo(5 * GST_SECOND);
  GstElement* pipeline = playback.FilterGraph.Pipeline();
  GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(pipeline));
  gst_element_post_message(pipeline, gst_message_new_clock_lost(GST_OBJECT(pipeline), clock));
  gst_object_unref(clock);
  // An expectation and not an assertion, so that a failure still reaches the clean-up below.
  EXPECT_TRUE(ProcessEventsUntil([&] { return log.Has("clock lost"); }));
  EXPECT_TRUE(log.Has("seeking to 0:00:05"));
  // The log is a local variable, and the registered function holds its address; left in place, it
  // would write into a dead object as soon as something is logged after the test.
  gst_debug_remove_log_function_by_data(&log);
  gst_debug_unset_threshold_for_name("quadrelle*");
}

TEST_F(FilterGraphTest, TheEndOfTheMovieChangesNothingAndGraphMessagesReachTheComponents) {
  TPlaybackGraph playback;
  std::vector<std::string> log;
  TRecordingComponent listener(log, "listener");
  playback.FilterGraph.Attach(listener);
  playback.FilterGraph.SetActive(true);
  playback.FilterGraph.RenderFile(PathText(TestMovie(testing::tmShortSilent)));
  const std::size_t shownBefore = testing::ShownErrors().size();
  playback.FilterGraph.Play();

  // The listener hears of the end through the event loop, so seeing it also shows that pipeline
  // messages are passed on to components.
  ASSERT_TRUE(ProcessEventsUntil([&] { return listener.messages.contains(GST_MESSAGE_EOS); }));
  EXPECT_TRUE(listener.messages.contains(GST_MESSAGE_NEW_CLOCK));
  EXPECT_EQ(testing::ShownErrors().size(), shownBefore);
  // Reaching the end neither stops nor pauses the graph; that is left to whoever receives the
  // message.
  EXPECT_EQ(StateOf(playback.FilterGraph.Pipeline()), GST_STATE_PLAYING);
}

// Takes an element out of GStreamer's registry for the test's duration, as if its package
// were not installed. Its plugin is loaded first: loading it later would register the
// element again.
class THiddenElement {
 public:
  explicit THiddenElement(const char* factory) {
    GstPluginFeature* found = gst_registry_lookup_feature(gst_registry_get(), factory);
    // Loading may return a different object than the lookup did, and it is the loaded one that is
    // taken out and kept. Both calls return references, so the one from the lookup is released.
    feature_ = gst_plugin_feature_load(found);
    gst_object_unref(found);
    // The reference in feature_ keeps the feature alive while the registry no longer lists it.
    gst_registry_remove_feature(gst_registry_get(), feature_);
  }
  ~THiddenElement() {
    // Puts the element back before giving up our reference, so that later tests in this process
    // find it again.
    gst_registry_add_feature(gst_registry_get(), feature_);
    gst_object_unref(feature_);
  }
  // A copy would add the feature back and release its reference a second time.
  THiddenElement(const THiddenElement&) = delete;
  THiddenElement& operator=(const THiddenElement&) = delete;

 private:
  GstPluginFeature* feature_;
};

TEST_F(FilterGraphTest, AMissingElementEndsActivationNamingItAndItsPackage) {
  TPlaybackGraph playback;
  {
    // Confined to the inner block, so the element is available again for the second activation,
    // which must succeed on the same graph that failed before.
    THiddenElement hidden("avidemux");
    const std::optional<EDirectShowException> error =
        RaisedBy<EDirectShowException>([&] { playback.FilterGraph.SetActive(true); });
    ASSERT_TRUE(error) << "activation without avidemux succeeded";
    EXPECT_STREQ(error->what(),
                 "The GStreamer element \"avidemux\" is not available on this system; install the "
                 "Debian package "
                 "gstreamer1.0-plugins-good. ($8004010C).");
    EXPECT_FALSE(playback.FilterGraph.Active());
  }
  playback.FilterGraph.SetActive(true);
  EXPECT_TRUE(playback.FilterGraph.Active());
}

TEST_F(FilterGraphTest, AMissingFrameTapEndsActivationWithItsOwnMessage) {
  TPlaybackGraph playback;
  {
    // The frame tap is built on identity. Its absence is raised as a plain Exception with a
    // message of its own, not as the missing-element error of the test above.
    THiddenElement hidden("identity");
    const std::optional<Exception> error =
        RaisedBy<Exception>([&] { playback.FilterGraph.SetActive(true); });
    ASSERT_TRUE(error) << "activation without the frame tap succeeded";
    const std::string message = error->what();
    // The source line in the message moves with edits to that file, so the text is checked around
    // it, by its beginning and its closing bracket.
    EXPECT_TRUE(message.starts_with(
        "The SampleGrabber Filter is not available on this system. (sample_grabber.cpp, line "))
        << message;
    EXPECT_TRUE(message.ends_with(")")) << message;
    EXPECT_FALSE(playback.FilterGraph.Active());
    // The failure comes after the splitter was added, so a null element shows that activation
    // undid its earlier steps.
    EXPECT_EQ(playback.AviSplitter.Element(), nullptr) << "the filters added before are released";
  }
  playback.FilterGraph.SetActive(true);
  EXPECT_NE(playback.SampleGrabber.Element(), nullptr);
}

}  // namespace
}  // namespace quadrelle
