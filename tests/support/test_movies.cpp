/*
 * Turns GStreamer pipeline descriptions into movie files that stay on disk and are reused by later
 * calls and later runs. A built-in movie is looked up in a table of recipes and handed to the same
 * routine that serves a test's own pipelines, which returns the existing file or records a new
 * one. Recording blocks the caller until the pipeline has ended, and a pipeline that fails
 * surfaces as std::runtime_error. GStreamer must be initialised before a movie is recorded.
 */
#include "support/test_movies.h"

#include <gst/gst.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace quadrelle::testing {

namespace {

struct TMovieRecipe {
  const char* Name;
  // A pipeline that ends in a filesink named "sink"; its location is set separately.
  const char* Pipeline;
  TMovieSize Size;
};

const TMovieRecipe& RecipeOf(TTestMovie movie) {
  // Indexed by the enum's value, so the entries must stand in the order of TTestMovie. Lengths
  // follow from the counts: 20 frames at 10/1 last 2 s, and 20 sound buffers of 800 samples at
  // 8000 Hz last the same 2 s.
  static const TMovieRecipe recipes[] = {
      {"mjpeg-with-sound",
       "videotestsrc pattern=smpte num-buffers=20 ! "
       "video/x-raw,width=160,height=120,framerate=10/1 ! jpegenc ! "
       "avimux name=mux ! filesink name=sink "
       "audiotestsrc num-buffers=20 samplesperbuffer=800 ! "
       "audio/x-raw,rate=8000,channels=1,format=S16LE ! mux.",
       {160, 120}},
      {"raw-silent",
       "videotestsrc pattern=smpte num-buffers=20 ! "
       "video/x-raw,format=BGRx,width=64,height=48,framerate=10/1 ! "
       "avimux ! filesink name=sink",
       {64, 48}},
      {"mpeg4-silent",
       "videotestsrc pattern=smpte num-buffers=20 ! video/x-raw,width=96,height=64,framerate=10/1 "
       "! avenc_mpeg4 ! "
       "avimux ! filesink name=sink",
       {96, 64}},
      {"long-silent",
       "videotestsrc pattern=smpte num-buffers=150 ! video/x-raw,width=32,height=24,framerate=1/1 "
       "! jpegenc ! "
       "avimux ! filesink name=sink",
       {32, 24}},
      {"short-silent",
       "videotestsrc pattern=smpte num-buffers=5 ! video/x-raw,width=32,height=24,framerate=10/1 ! "
       "jpegenc ! "
       "avimux ! filesink name=sink",
       {32, 24}},
      {"sound-only",
       "audiotestsrc num-buffers=10 samplesperbuffer=800 ! "
       "audio/x-raw,rate=8000,channels=1,format=S16LE ! avimux ! "
       "filesink name=sink",
       {0, 0}},
      {"mpeg4-with-ac3",
       "videotestsrc pattern=smpte num-buffers=20 ! video/x-raw,width=96,height=64,framerate=10/1 "
       "! avenc_mpeg4 ! "
       "avimux name=mux ! filesink name=sink "
       "audiotestsrc num-buffers=20 samplesperbuffer=4800 ! audio/x-raw,rate=48000,channels=2 ! "
       "avenc_ac3 ! mux.",
       {96, 64}},
  };
  return recipes[movie];
}

void Record(const std::string& name, const std::string& description,
            const std::filesystem::path& file) {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) {
    const std::string message = error->message;
    g_error_free(error);
    // The parser can report an error and still return a partly built pipeline, so both have to be
    // released.
    if (pipeline) gst_object_unref(pipeline);
    throw std::runtime_error("cannot build the recipe of " + name + ": " + message);
  }
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  g_object_set(sink, "location", file.c_str(), nullptr);
  gst_object_unref(sink);

  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  // A null message means the 60 s ran out, which counts as a failure just as an error message
  // does.
  const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  // An element must be back in the NULL state before its last reference goes. This also closes the
  // file before the caller renames it.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  if (!finished) throw std::runtime_error("cannot record the test movie " + name);
}

}  // namespace

std::filesystem::path TestMovie(TTestMovie movie) {
  const TMovieRecipe& recipe = RecipeOf(movie);
  return RecordedMovie(recipe.Name, recipe.Pipeline);
}

std::filesystem::path RecordedMovie(const std::string& name, const std::string& pipeline,
                                    const std::string& extension) {
  // The recipe's hash in the name: a changed recipe makes a new movie instead of reusing a
  // stale one.
  const std::filesystem::path directory = QUADRELLE_TEST_MOVIE_DIR;
  const std::filesystem::path file =
      directory / (name + "-" + std::to_string(std::hash<std::string>{}(pipeline)) + extension);
  // Existence is proof enough of a whole movie, because a recording gets this name only after it
  // has finished.
  if (std::filesystem::exists(file)) return file;
  std::filesystem::create_directories(directory);
  // Test processes run side by side: each records under a name of its own, and the rename
  // makes the finished movie appear at once and whole.
  const std::filesystem::path partial = file.string() + "." + std::to_string(getpid()) + ".part";
  Record(name, pipeline, partial);
  // Not reached when recording throws. If another process finished first, its file is replaced by
  // this recording of the same pipeline.
  std::filesystem::rename(partial, file);
  return file;
}

TMovieSize TestMovieSize(TTestMovie movie) { return RecipeOf(movie).Size; }

const char* TestMovieName(TTestMovie movie) { return RecipeOf(movie).Name; }

}  // namespace quadrelle::testing
