// quadrelleviews in real pipelines: every view it puts out is the very frame quadrellefit puts
// out for the same input, caps and settings, whatever the input's format, strides and the mix of
// views; views come and go while it plays; one view not linked or ended does not stop the
// others, while all of them or an error does; a view renegotiates alone; a flushing seek goes
// through it.

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/check/gstharness.h>
#include <gst/video/gstvideopool.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "media/gst_handle.h"
#include "support/video_pictures.h"

namespace quadrelle {
namespace {

using testing::ReadPicture;
using testing::SamePicture;
using testing::THarnessOwner;
using testing::TPicture;

// One view: the caps its downstream asks for (fields of video/x-raw, possibly open) and the
// pad's properties.
struct TViewSpec {
  // Text pasted straight after "video/x-raw,", so it starts without a comma. A field left out, or
  // given as a range such as width=[100,200], is for negotiation to settle.
  std::string Caps;
  std::string Method = "draft";
  bool AddBorders = true;
  guint BorderAlpha = 0;

  // An empty prefix sets the properties of quadrellefit itself, while "src_0::" reaches those of a
  // pad through the parser's child syntax. With the defaults and "src_0::" the result is "
  // src_0::method=draft src_0::add-borders=true src_0::border-alpha=0". The leading space lets it
  // be appended directly to an element's name.
  std::string Properties(const std::string& prefix) const {
    return " " + prefix + "method=" + Method + " " + prefix +
           "add-borders=" + (AddBorders ? "true" : "false") + " " + prefix +
           "border-alpha=" + std::to_string(BorderAlpha);
  }
  // A queue first, as after a tee: a sink waiting to preroll would otherwise hold up the
  // other views.
  std::string Branch(const std::string& sinkName) const {
    // With sync=false the sink hands frames over as they come instead of waiting for the clock, so
    // timestamps play no part in when a picture can be pulled.
    return "queue ! video/x-raw," + Caps + " ! appsink sync=false name=" + sinkName;
  }
};

std::string SinkName(std::size_t view) { return "view" + std::to_string(view); }

// Noise in a buffer of the format whose rows are `padding` pixels longer than the frame and
// whose picture starts `top` rows down, told by a video meta.
TGstBufferHandle NoiseFrame(const std::string& caps, std::int32_t padding, std::int32_t top,
                            std::uint32_t seed) {
  const TGstCapsHandle parsed(gst_caps_from_string(caps.c_str()), rmHasRef);
  GstVideoInfo info;
  EXPECT_TRUE(gst_video_info_from_caps(&info, parsed.Get()));
  // Aligning the info widens its strides, moves its plane offsets and enlarges its size, but
  // leaves the picture's width and height alone. A 333 pixel wide BGRA frame with padding 19 and
  // top 5 gets rows of (333 + 19) * 4 = 1408 bytes and starts at byte 5 * 1408 = 7040.
  GstVideoAlignment alignment;
  gst_video_alignment_reset(&alignment);
  alignment.padding_right = static_cast<guint>(padding);
  alignment.padding_top = static_cast<guint>(top);
  EXPECT_TRUE(gst_video_info_align(&info, &alignment));
  TGstBufferHandle buffer(gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr),
                          rmHasRef);
  GstMapInfo map;
  gst_buffer_map(buffer.Get(), &map, GST_MAP_WRITE);
  std::mt19937 random(seed);
  // The noise covers the padding as well as the picture, so code that takes the wrong stride or
  // offset reads plausible but different pixels. The same seed gives the same bytes again.
  for (gsize i = 0; i < map.size; ++i) map.data[i] = static_cast<guint8>(random());
  gst_buffer_unmap(buffer.Get(), &map);
  // The caps say nothing about the padding. Without this meta a reader would assume the default
  // layout for the format and size, and would read the picture from the wrong place.
  gst_buffer_add_video_meta_full(buffer.Get(), GST_VIDEO_FRAME_FLAG_NONE,
                                 GST_VIDEO_INFO_FORMAT(&info),
                                 static_cast<guint>(GST_VIDEO_INFO_WIDTH(&info)),
                                 static_cast<guint>(GST_VIDEO_INFO_HEIGHT(&info)),
                                 GST_VIDEO_INFO_N_PLANES(&info), info.offset, info.stride);
  return buffer;
}

TGstElementHandle Launch(const std::string& description) {
  GError* error = nullptr;
  TGstElementHandle pipeline(gst_parse_launch(description.c_str(), &error), rmHasRef);
  // A description it only partly understood is a fault too.
  EXPECT_TRUE(pipeline && error == nullptr) << description << ": " << (error ? error->message : "");
  // The failure message above still reads the error, so it can be freed only here.
  if (error != nullptr) g_error_free(error);
  return pipeline;
}

// The search also goes into nested bins, which is how a sink inside a branch added later as a bin
// of its own is found. The lookup returns a new reference, which the handle takes over.
TGstElementHandle ByName(const TGstElementHandle& pipeline, const std::string& name) {
  return TGstElementHandle(gst_bin_get_by_name(GST_BIN(pipeline.Get()), name.c_str()), rmHasRef);
}

// A pipeline playing from an appsrc named "src" that takes frames in `caps`.
class TPlaying {
 public:
  // If the description yields no pipeline, source_ stays empty and Started() is false; callers
  // check that before they push. The caps are set before the pipeline plays, so they are in place
  // for the first frame.
  TPlaying(const std::string& description, const std::string& caps)
      : pipeline_(Launch(description)) {
    if (!pipeline_) return;
    source_ = ByName(pipeline_, "src");
    const TGstCapsHandle parsed(gst_caps_from_string(caps.c_str()), rmHasRef);
    gst_app_src_set_caps(GST_APP_SRC(source_.Get()), parsed.Get());
    EXPECT_NE(gst_element_set_state(pipeline_.Get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  }
  // The destructor shuts the pipeline down, so a copy going out of scope would stop the pipeline
  // under the other object.
  TPlaying(const TPlaying&) = delete;
  TPlaying& operator=(const TPlaying&) = delete;
  ~TPlaying() {
    // GStreamer requires an element to be back in the NULL state before its last reference goes.
    // This runs before the members release theirs.
    if (pipeline_) gst_element_set_state(pipeline_.Get(), GST_STATE_NULL);
  }

  bool Started() const { return static_cast<bool>(source_); }
  const TGstElementHandle& Pipeline() const { return pipeline_; }
  TGstElementHandle Element(const std::string& name) const { return ByName(pipeline_, name); }

  void Push(const TGstBufferHandle& frame) const {
    // Pushing gives away one reference. The extra one keeps the caller's handle valid, so the same
    // frame can be pushed again or run through a reference pipeline.
    EXPECT_EQ(gst_app_src_push_buffer(GST_APP_SRC(source_.Get()), gst_buffer_ref(frame.Get())),
              GST_FLOW_OK);
  }
  void End() const { gst_app_src_end_of_stream(GST_APP_SRC(source_.Get())); }

  // The named appsink's next sample, none after its end or a timeout.
  TGstSampleHandle PullSample(const std::string& sinkName) const {
    const TGstElementHandle sink = Element(sinkName);
    // The wait is limited to ten seconds, so a view that never delivers fails its test instead of
    // hanging it.
    return TGstSampleHandle(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.Get()), 10 * GST_SECOND),
                            rmHasRef);
  }
  TPicture Pull(const std::string& sinkName) const {
    const TGstSampleHandle sample = PullSample(sinkName);
    if (!sample) return {};
    return ReadPicture(gst_sample_get_buffer(sample.Get()), gst_sample_get_caps(sample.Get()));
  }

 private:
  TGstElementHandle pipeline_;
  TGstElementHandle source_;
};

// Pushes the frames through the pipeline and reads what each named appsink receives.
std::vector<std::vector<TPicture>> RunFrames(const std::string& description,
                                             const std::string& caps,
                                             const std::vector<TGstBufferHandle>& frames,
                                             const std::vector<std::string>& sinkNames) {
  // All frames and the end of stream go in before anything is pulled. That works because appsrc
  // does not block by default and these sinks have no buffer limit, so the sinks can be emptied
  // one after another. The result is indexed by sink, then by frame. A frame that never arrives
  // leaves an empty picture in its place, and a failed launch returns an empty list.
  const TPlaying playing(description, caps);
  if (!playing.Started()) return {};
  for (const TGstBufferHandle& frame : frames) playing.Push(frame);
  playing.End();
  std::vector<std::vector<TPicture>> pictures(sinkNames.size());
  for (std::size_t k = 0; k < sinkNames.size(); ++k)
    for (std::size_t n = 0; n < frames.size(); ++n)
      pictures[k].push_back(playing.Pull(sinkNames[k]));
  return pictures;
}

// What quadrellefit makes of the frames for one view: the frames converted by GStreamer's
// converter first where they are not in the engine's pixels.
std::vector<TPicture> FitReference(const std::string& caps,
                                   const std::vector<TGstBufferHandle>& frames,
                                   const TViewSpec& view) {
  // Only input whose caps text says BGRA keeps its alpha. Everything else, the YUV formats
  // included, is brought to BGRx. For input already in the chosen format videoconvert passes the
  // frames through, so the reference then rests on quadrellefit alone.
  const bool alpha = caps.find("format=BGRA") != std::string::npos;
  const std::string description =
      std::string("appsrc name=src format=time ! videoconvert ! video/x-raw,format=") +
      (alpha ? "BGRA" : "BGRx") + " ! quadrellefit" + view.Properties("") + " ! " +
      view.Branch("fit");
  std::vector<std::vector<TPicture>> pictures = RunFrames(description, caps, frames, {"fit"});
  return pictures.empty() ? std::vector<TPicture>{} : pictures[0];
}

TPicture FitReference(const std::string& caps, const TGstBufferHandle& frame,
                      const TViewSpec& view) {
  // Runs a complete pipeline of its own for the one frame, so the reference shares no state with
  // the views being tested.
  const std::vector<TPicture> pictures =
      FitReference(caps, std::vector<TGstBufferHandle>{frame}, view);
  return pictures.empty() ? TPicture{} : pictures[0];
}

std::string ViewsDescription(const std::vector<TViewSpec>& views) {
  std::string description = "appsrc name=src format=time ! quadrelleviews name=v";
  // The settings come before the links, although a pad such as src_0 exists only once its link
  // requests it. The parser holds a child's property back until that child appears, so the order
  // in the text does not matter.
  for (std::size_t k = 0; k < views.size(); ++k)
    description += views[k].Properties("src_" + std::to_string(k) + "::");
  for (std::size_t k = 0; k < views.size(); ++k)
    description += " v.src_" + std::to_string(k) + " ! " + views[k].Branch(SinkName(k));
  return description;
}

class QuadrelleViewsTest : public testing::PluginTest {};

struct TViewsCase {
  const char* Name;
  std::string Caps;
  std::vector<TViewSpec> Views;
  // Extra pixels per row and extra rows above the picture, as NoiseFrame takes them; zero for both
  // gives the format's default layout.
  std::int32_t Padding = 0;
  std::int32_t Top = 0;
};

TEST_F(QuadrelleViewsTest, EveryViewIsWhatQuadrellefitMakesOfTheFrame) {
  const TViewsCase cases[] = {
      {"1080p shrunk into the three views",
       testing::RawCaps("BGRx", 1920, 1080),
       {{"width=494,height=278"}, {"width=379,height=213"}, {"width=277,height=156"}}},
      {"2160p into the window's stages, read once for all, two of one size",
       testing::RawCaps("BGRx", 3840, 2160),
       {{"width=757,height=278"},
        {"width=379,height=312"},
        {"width=378,height=156"},
        {"width=379,height=312"}}},
      {"enlarged",
       testing::RawCaps("BGRA", 160, 90),
       {{"width=757,height=278"}, {"width=379,height=312", "lanczos"}}},
      {"shrunk, of the frame's size and enlarged, odd sizes",
       testing::RawCaps("BGRx", 333, 177),
       {{"width=101,height=263"},
        {"width=333,height=177", "lanczos", true, 255},
        {"width=501,height=403", "linear"}}},
      {"strided input, each view its own settings",
       testing::RawCaps("BGRA", 333, 177),
       {{"width=150,height=151", "draft", true, 77},
        {"width=150,height=151", "nearest", false},
        {"width=97,height=180", "spline", true, 255},
        {"width=317,height=90", "mitchell"}},
       19,
       5},
      {"sizes left open, pixels of another shape",
       testing::RawCaps("BGRx", 720, 576, "16/15"),
       {{"height=300"},
        {"width=494,height=300,pixel-aspect-ratio=1/1"},
        {"pixel-aspect-ratio=1/1"},
        {"width=[100,200]", "cosine"}}},
      {"I420 converted once, one view of its size",
       testing::RawCaps("I420", 640, 360),
       {{"width=494,height=278"},
        {"width=640,height=360"},
        {"width=300,height=300", "draft", true, 255}}},
      {"YV12",
       testing::RawCaps("YV12", 322, 182),
       {{"width=161,height=91"}, {"width=500,height=500", "linear"}}},
      {"NV12, strided",
       testing::RawCaps("NV12", 320, 180),
       {{"width=111,height=67"}, {"width=400,height=300"}},
       12,
       2},
  };
  for (const TViewsCase& views : cases) {
    SCOPED_TRACE(views.Name);
    // Two frames with different noise, so a view that repeated the first frame or mixed up their
    // order would not match its reference.
    const std::vector<TGstBufferHandle> frames{NoiseFrame(views.Caps, views.Padding, views.Top, 1),
                                               NoiseFrame(views.Caps, views.Padding, views.Top, 2)};
    std::vector<std::string> sinkNames;
    for (std::size_t k = 0; k < views.Views.size(); ++k) sinkNames.push_back(SinkName(k));
    const std::vector<std::vector<TPicture>> pictures =
        RunFrames(ViewsDescription(views.Views), views.Caps, frames, sinkNames);
    // A failed launch yields no lists at all, so the test must stop here before it indexes them by
    // view.
    ASSERT_EQ(pictures.size(), views.Views.size());
    for (std::size_t k = 0; k < views.Views.size(); ++k) {
      SCOPED_TRACE(views.Views[k].Caps);
      const std::vector<TPicture> expected = FitReference(views.Caps, frames, views.Views[k]);
      for (std::size_t n = 0; n < frames.size(); ++n)
        EXPECT_TRUE(SamePicture(expected[n], pictures[k][n]));
    }
  }
}

TEST_F(QuadrelleViewsTest, AViewOfTheFramesSizePassesTheFrameOn) {
  const THarnessOwner harness(gst_harness_new_with_padnames("quadrelleviews", "sink", "src_0"));
  gst_harness_set_src_caps_str(harness.get(), testing::RawCaps("BGRx", 720, 576).c_str());
  gst_harness_set_sink_caps_str(harness.get(), testing::RawCaps("BGRx", 720, 576).c_str());
  // The test works with the bare pointer because it compares identity, not content. The push uses
  // up one reference, and the other is held until the output has been pulled, so no new buffer can
  // be given the same address and pass for the input.
  GstBuffer* input = NoiseFrame(testing::RawCaps("BGRx", 720, 576), 0, 0, 3).Release();
  ASSERT_EQ(gst_harness_push(harness.get(), gst_buffer_ref(input)), GST_FLOW_OK);
  const TGstBufferHandle output(gst_harness_pull(harness.get()), rmHasRef);
  gst_buffer_unref(input);
  EXPECT_EQ(output.Get(), input);
}

// Answers the allocation query of the pad's view with a pool of its own whose rows are
// `padding` pixels longer than the view, told by a video meta.
GstPadProbeReturn OfferPaddedPool(GstPad*, GstPadProbeInfo* info, gpointer padding) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  // Other queries, such as those about caps, go on to the real downstream, so negotiation runs as
  // usual and only the choice of buffers is changed.
  if (GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_query_parse_allocation(query, &caps, nullptr);
  GstVideoInfo videoInfo;
  gst_video_info_from_caps(&videoInfo, caps);
  GstVideoAlignment alignment;
  gst_video_alignment_reset(&alignment);
  // The number itself travels in the probe's user data pointer, so there is nothing to allocate or
  // free for it.
  alignment.padding_right = GPOINTER_TO_UINT(padding);
  gst_video_info_align(&videoInfo, &alignment);
  GstBufferPool* pool = gst_video_buffer_pool_new();
  GstStructure* config = gst_buffer_pool_get_config(pool);
  // The size is that of the padded layout, and the two zeros ask for no minimum and set no maximum
  // number of buffers. Setting the configuration below hands the structure to the pool, so it is
  // not freed here.
  gst_buffer_pool_config_set_params(config, caps,
                                    static_cast<guint>(GST_VIDEO_INFO_SIZE(&videoInfo)), 0, 0);
  gst_buffer_pool_config_add_option(config, GST_BUFFER_POOL_OPTION_VIDEO_META);
  gst_buffer_pool_config_add_option(config, GST_BUFFER_POOL_OPTION_VIDEO_ALIGNMENT);
  gst_buffer_pool_config_set_video_alignment(config, &alignment);
  EXPECT_TRUE(gst_buffer_pool_set_config(pool, config));
  gst_query_add_allocation_pool(query, pool, static_cast<guint>(GST_VIDEO_INFO_SIZE(&videoInfo)), 0,
                                0);
  // Announces that this downstream understands video metas. Rows longer than the caps imply can be
  // described only by such a meta.
  gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
  gst_object_unref(pool);
  // The query now holds its own reference to the pool. HANDLED makes the query succeed with this
  // answer and keeps it from the real downstream.
  return GST_PAD_PROBE_HANDLED;
}

TEST_F(QuadrelleViewsTest, ViewsAreDrawnIntoTheBuffersTheirDownstreamOffers) {
  const std::string caps = testing::RawCaps("BGRx", 640, 360);
  // Only src_0 has its settings written into the description. src_1 runs on the pad's own defaults
  // while its reference sets the values of TViewSpec explicitly, so the comparison also fails if
  // the two sets of defaults drift apart.
  const TViewSpec offered{"width=300,height=300", "draft", true, 255};
  const TViewSpec own{"width=161,height=91"};
  const TPlaying playing("appsrc name=src format=time ! quadrelleviews name=v" +
                             offered.Properties("src_0::") + " v.src_0 ! " +
                             offered.Branch("offered") + " v.src_1 ! " + own.Branch("own"),
                         caps);
  ASSERT_TRUE(playing.Started());
  const TGstElementHandle views = playing.Element("v");
  const TGstPadHandle pad(gst_element_get_static_pad(views.Get(), "src_0"), rmHasRef);
  constexpr guint padding = 13;
  // The probe sits on src_0 alone, so the other view still gets its buffers in the ordinary way
  // and shows that one view's pool does not affect its neighbour.
  gst_pad_add_probe(pad.Get(), GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, OfferPaddedPool,
                    GUINT_TO_POINTER(padding), nullptr);
  const TGstBufferHandle frame = NoiseFrame(caps, 0, 0, 9);
  playing.Push(frame);
  const TGstSampleHandle sample = playing.PullSample("offered");
  ASSERT_TRUE(sample);
  const GstVideoMeta* meta = gst_buffer_get_video_meta(gst_sample_get_buffer(sample.Get()));
  ASSERT_NE(meta, nullptr);
  // With four byte pixels a padded row takes (300 + 13) * 4 = 1252 bytes against 1200 for a plain
  // one, so the stride tells whose buffer was used.
  EXPECT_EQ(meta->stride[0], static_cast<gint>((300 + padding) * sizeof(TColor32)))
      << "drawn in the offered pool";
  EXPECT_TRUE(SamePicture(
      FitReference(caps, frame, offered),
      ReadPicture(gst_sample_get_buffer(sample.Get()), gst_sample_get_caps(sample.Get()))));
  EXPECT_TRUE(SamePicture(FitReference(caps, frame, own), playing.Pull("own")));
}

TEST_F(QuadrelleViewsTest, FlowReturnsAreCombinedAsADemuxerCombinesItsStreams) {
  // A branch of "" is a view requested but never linked.
  struct TFlowCase {
    const char* Name;
    std::vector<std::string> Branches;
    std::vector<GstFlowReturn> Returns;
  };
  // Ends its stream with the second frame.
  const std::string ended = "identity eos-after=2 ! fakesink";
  // Each entry in Returns is the result expected for one pushed frame, so its length also sets how
  // many are pushed. An unlinked view counts only when no view is linked. The end of one view is
  // hidden while another still takes frames: ended plus fakesink stays OK, but ended plus an
  // unlinked view gives EOS from the second frame on. An error comes back at once, even though the
  // other view is fine.
  const TFlowCase cases[] = {
      {"one view not linked", {"fakesink", ""}, {GST_FLOW_OK, GST_FLOW_OK}},
      {"no view linked", {"", ""}, {GST_FLOW_NOT_LINKED, GST_FLOW_NOT_LINKED}},
      {"no view at all", {}, {GST_FLOW_NOT_LINKED}},
      {"one view ended", {ended, "fakesink"}, {GST_FLOW_OK, GST_FLOW_OK, GST_FLOW_OK}},
      {"every view ended", {ended, ended}, {GST_FLOW_OK, GST_FLOW_EOS, GST_FLOW_EOS}},
      {"one view ended, the other not linked",
       {ended, ""},
       {GST_FLOW_OK, GST_FLOW_EOS, GST_FLOW_EOS}},
      {"one view failing",
       {"fakesink", "identity error-after=2 ! fakesink"},
       {GST_FLOW_OK, GST_FLOW_ERROR}},
  };
  const std::string caps = testing::RawCaps("BGRx", 64, 48);
  for (const TFlowCase& flows : cases) {
    SCOPED_TRACE(flows.Name);
    std::string description = "quadrelleviews name=v";
    for (std::size_t k = 0; k < flows.Branches.size(); ++k)
      if (!flows.Branches[k].empty())
        description += " v.src_" + std::to_string(k) + " ! " + flows.Branches[k];
    const THarnessOwner harness(gst_harness_new_parse(description.c_str()));
    const TGstElementHandle views(gst_bin_get_by_name(GST_BIN(harness->element), "v"), rmHasRef);
    // Unlinked views cannot be written in the description, since the parser requests a pad only to
    // link it. They are requested after the harness is built, so it cannot connect them. The unref
    // drops only the caller's reference; the element keeps the pad.
    for (std::size_t k = 0; k < flows.Branches.size(); ++k)
      if (flows.Branches[k].empty())
        gst_object_unref(
            gst_element_request_pad_simple(views.Get(), ("src_" + std::to_string(k)).c_str()));
    gst_harness_set_src_caps_str(harness.get(), caps.c_str());
    for (std::size_t n = 0; n < flows.Returns.size(); ++n) {
      SCOPED_TRACE("frame " + std::to_string(n));
      EXPECT_EQ(gst_harness_push(harness.get(), NoiseFrame(caps, 0, 0, 4).Release()),
                flows.Returns[n]);
    }
  }
}

TEST_F(QuadrelleViewsTest, ViewsAreRequestedAndReleasedWhilePlaying) {
  const std::string caps = testing::RawCaps("BGRx", 640, 360);
  const TViewSpec first{"width=320,height=180"};
  const TViewSpec second{"width=200,height=300", "lanczos"};
  const TPlaying playing(
      "appsrc name=src format=time ! quadrelleviews name=v v.src_0 ! " + first.Branch("first"),
      caps);
  ASSERT_TRUE(playing.Started());
  const std::vector<TGstBufferHandle> frames{NoiseFrame(caps, 0, 0, 5), NoiseFrame(caps, 0, 0, 6),
                                             NoiseFrame(caps, 0, 0, 7)};
  // The first frame is pushed and pulled before the second view is requested, so that view's first
  // sample is expected to be frames[1].
  playing.Push(frames[0]);
  EXPECT_TRUE(SamePicture(FitReference(caps, frames[0], first), playing.Pull("first")));

  const TGstElementHandle views = playing.Element("v");
  // Asking by the template name lets the element pick the number. The method is then set from
  // text, as a description would do it, before the pad is linked.
  const TGstPadHandle added(gst_element_request_pad_simple(views.Get(), "src_%u"), rmHasRef);
  ASSERT_TRUE(added);
  gst_util_set_object_arg(G_OBJECT(added.Get()), "method", second.Method.c_str());
  GError* error = nullptr;
  GstElement* branch =
      gst_parse_bin_from_description(second.Branch("second").c_str(), TRUE, &error);
  ASSERT_NE(branch, nullptr) << error->message;
  gst_bin_add(GST_BIN(playing.Pipeline().Get()), branch);
  // The branch must reach the pipeline's state before it is linked. A frame arriving at an
  // inactive pad would be refused as flushing, and the view would fail.
  ASSERT_TRUE(gst_element_sync_state_with_parent(branch));
  const TGstPadHandle branchInput(gst_element_get_static_pad(branch, "sink"), rmHasRef);
  ASSERT_EQ(gst_pad_link(added.Get(), branchInput.Get()), GST_PAD_LINK_OK);
  playing.Push(frames[1]);
  EXPECT_TRUE(SamePicture(FitReference(caps, frames[1], first), playing.Pull("first")));
  const TGstSampleHandle sample = playing.PullSample("second");
  ASSERT_TRUE(sample);
  // The segment event passed through before this pad existed, so the element has to send it to the
  // new view before the first buffer.
  EXPECT_EQ(gst_sample_get_segment(sample.Get())->format, GST_FORMAT_TIME)
      << "the stream's segment reached it";
  EXPECT_TRUE(SamePicture(
      FitReference(caps, frames[1], second),
      ReadPicture(gst_sample_get_buffer(sample.Get()), gst_sample_get_caps(sample.Get()))));

  const TGstPadHandle released(gst_element_get_static_pad(views.Get(), "src_0"), rmHasRef);
  const TGstPadHandle peer(gst_pad_get_peer(released.Get()), rmHasRef);
  // The view is unlinked before its pad is given back. Its old sink stays in the pipeline without
  // input, and the next frame must still reach the remaining view.
  gst_pad_unlink(released.Get(), peer.Get());
  gst_element_release_request_pad(views.Get(), released.Get());
  playing.Push(frames[2]);
  playing.End();
  EXPECT_TRUE(SamePicture(FitReference(caps, frames[2], second), playing.Pull("second")));
  // No sample could mean either the end of the stream or a timeout; the check of the sink's end
  // below tells them apart.
  EXPECT_FALSE(playing.PullSample("second"));
  const TGstElementHandle secondSink = playing.Element("second");
  EXPECT_TRUE(gst_app_sink_is_eos(GST_APP_SINK(secondSink.Get())));
}

TEST_F(QuadrelleViewsTest, OneViewRenegotiatesAlone) {
  const std::string caps = testing::RawCaps("BGRA", 640, 360);
  const TViewSpec before{"width=320,height=180"};
  const TViewSpec after{"width=97,height=181"};
  const TViewSpec other{"width=200,height=200", "draft", true, 255};
  // This branch is written out because its capsfilter needs a name, through which the caps are
  // changed later.
  const TPlaying playing(
      "appsrc name=src format=time ! quadrelleviews name=v" + other.Properties("src_1::") +
          " v.src_0 ! queue ! capsfilter name=filter caps=video/x-raw," + before.Caps +
          " ! appsink sync=false name=changing v.src_1 ! " + other.Branch("other"),
      caps);
  ASSERT_TRUE(playing.Started());
  const TGstBufferHandle frame = NoiseFrame(caps, 0, 0, 8);
  playing.Push(frame);
  EXPECT_TRUE(SamePicture(FitReference(caps, frame, before), playing.Pull("changing")));
  EXPECT_TRUE(SamePicture(FitReference(caps, frame, other), playing.Pull("other")));

  const TGstCapsHandle changed(gst_caps_from_string(("video/x-raw," + after.Caps).c_str()),
                               rmHasRef);
  // The first frame has been pulled from both sinks, so no picture of the old size is still
  // waiting. New caps on the filter ask upstream to renegotiate, and the next push must come out
  // at 97 x 181. The same frame is pushed again, so the other view must give the same picture as
  // before.
  g_object_set(playing.Element("filter").Get(), "caps", changed.Get(), nullptr);
  playing.Push(frame);
  EXPECT_TRUE(SamePicture(FitReference(caps, frame, after), playing.Pull("changing")));
  EXPECT_TRUE(SamePicture(FitReference(caps, frame, other), playing.Pull("other")));
}

TEST_F(QuadrelleViewsTest, AFlushingSeekGoesThroughToEveryView) {
  // The source has no end and the sinks do not follow the clock, so max-buffers=2 is what holds it
  // back: a full appsink blocks its branch until a sample is pulled or a flush comes.
  const TGstElementHandle pipeline = Launch(
      "videotestsrc pattern=snow ! video/x-raw,format=BGRx,width=320,height=180,framerate=30/1 ! "
      "quadrelleviews "
      "name=v v.src_0 ! queue ! video/x-raw,width=160,height=90 ! appsink name=view0 sync=false "
      "max-buffers=2 "
      "v.src_1 ! queue ! video/x-raw,width=100,height=100 ! appsink name=view1 sync=false "
      "max-buffers=2");
  ASSERT_TRUE(pipeline);
  ASSERT_NE(gst_element_set_state(pipeline.Get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  // The state change may finish asynchronously. Waiting for it makes sure both sinks have
  // prerolled before the seek is sent.
  ASSERT_EQ(gst_element_get_state(pipeline.Get(), nullptr, nullptr, 10 * GST_SECOND),
            GST_STATE_CHANGE_SUCCESS);
  const std::string sinkNames[] = {"view0", "view1"};
  auto pull = [&](const std::string& name) {
    const TGstElementHandle sink = ByName(pipeline, name);
    return TGstSampleHandle(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.Get()), 10 * GST_SECOND),
                            rmHasRef);
  };
  for (const std::string& name : sinkNames) EXPECT_TRUE(pull(name)) << name;
  // The flush throws away what the queues and sinks still hold, so the next sample pulled must
  // already be from the new position. At 30 frames a second, two seconds falls exactly on frame
  // 60, which is why the timestamp can be compared for equality.
  ASSERT_TRUE(gst_element_seek_simple(
      pipeline.Get(), GST_FORMAT_TIME,
      static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 2 * GST_SECOND));
  for (const std::string& name : sinkNames) {
    SCOPED_TRACE(name);
    const TGstSampleHandle sample = pull(name);
    ASSERT_TRUE(sample);
    EXPECT_EQ(GST_BUFFER_PTS(gst_sample_get_buffer(sample.Get())), 2 * GST_SECOND);
    EXPECT_EQ(gst_sample_get_segment(sample.Get())->start, 2 * GST_SECOND);
  }
  gst_element_set_state(pipeline.Get(), GST_STATE_NULL);
}

}  // namespace
}  // namespace quadrelle
