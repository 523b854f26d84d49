#include "app/graph/pipeline/render_session.h"

#include <gst/audio/streamvolume.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/graph/decoding/decoder_availability.h"
#include "app/graph/errors/direct_show_exception.h"
#include "app/graph/pipeline/element_factory.h"
#include "media/glib_owned.h"
#include "app/graph/pipeline/graph_debug.h"
#include "app/graph/errors/graph_error_codes.h"
#include "media/gst_cast.h"

namespace quadrelle {

namespace {

const char* ProgramName() {
  const char* name = g_get_prgname();
  return name ? name : "quadrelle";
}

TGstCapsHandle StreamCapsOf(GstPad* pad) {
  TGstCapsHandle caps(gst_pad_get_current_caps(pad), rmHasRef);
  if (!caps) caps = TGstCapsHandle(gst_pad_query_caps(pad, nullptr), rmHasRef);
  return caps;
}

TMediaKind MediaKindOf(GstPad* pad) {
  const TGstCapsHandle caps = StreamCapsOf(pad);
  if (!caps || gst_caps_is_empty(caps.Get()) || gst_caps_is_any(caps.Get())) return mkOther;
  const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps.Get(), 0));
  // Motion JPEG is a stream of still images: "image/jpeg".
  if (name.starts_with("video/") || name.starts_with("image/")) return mkVideo;
  if (name.starts_with("audio/")) return mkAudio;
  return mkOther;
}

TGstPadHandle SinkPadOf(GstElement* element) {
  return TGstPadHandle(gst_element_get_static_pad(element, "sink"), rmHasRef);
}

[[noreturn]] void RaiseLinkFailure(GstElement* source, GstElement* sink) {
  TGStringOwner sourceName(gst_element_get_name(source));
  TGStringOwner sinkName(gst_element_get_name(sink));
  throw EDirectShowException(
      "Could not connect \"" + std::string(sourceName.get()) + "\" to \"" + std::string(sinkName.get()) + "\".",
      GraphErrorCode(GST_CORE_ERROR, GST_CORE_ERROR_PAD));
}

void Link(GstElement* source, GstElement* sink) {
  if (!gst_element_link(source, sink)) RaiseLinkFailure(source, sink);
}

// A failure on a streaming thread cannot be raised; it goes to the bus as the element's error.
void PostError(GstElement* element, GQuark domain, gint code, const std::string& text) {
  TGErrorOwner error(g_error_new_literal(domain, code, text.c_str()));
  gst_element_post_message(element, gst_message_new_error(GstSafeCast<GstObject>(element), error.get(), nullptr));
}

void LinkPads(GstPad* source, GstElement* sink) {
  TGstPadHandle sinkPad = SinkPadOf(sink);
  if (gst_pad_link(source, sinkPad.Get()) == GST_PAD_LINK_OK) return;
  TGStringOwner sinkName(gst_element_get_name(sink));
  PostError(sink, GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
            "Could not connect a stream of the movie to \"" + std::string(sinkName.get()) + "\".");
}

bool InputLinked(GstElement* element) {
  TGstPadHandle input = SinkPadOf(element);
  return gst_pad_is_linked(input.Get());
}

// A container may store seconds of one stream before the other's first data (Matroska often
// does). A queue that also stopped at a second or two of data would then hold the splitter
// until the graph plays, while the graph waits for the other stream's first picture or sound
// before it can play. Limited by memory alone, it lets the splitter read on.
void LimitByBytesOnly(GstElement* queue) {
  g_object_set(queue, "max-size-time", guint64{0}, "max-size-buffers", 0u, nullptr);
}

// A decoder's output goes on to the next element, which is the callback's data.
void LinkDecodedVideo(GstElement*, GstPad* pad, gpointer next) {
  if (MediaKindOf(pad) == mkVideo) LinkPads(pad, static_cast<GstElement*>(next));
}

void LinkDecodedAudio(GstElement*, GstPad* pad, gpointer next) {
  if (MediaKindOf(pad) == mkAudio) LinkPads(pad, static_cast<GstElement*>(next));
}

}  // namespace

TRenderSession::TRenderSession(GstElement* pipeline, const char* location, const TRenderElements& elements)
    : pipeline_(pipeline, rmNeedsRef), frameTap_(elements.FrameTap, rmNeedsRef) {
  splitter_ = TGstElementHandle(AddStandIn(elements.Splitter, kAviDemux), rmNeedsRef);
  videoDecoder_ = TGstElementHandle(AddStandIn(elements.VideoDecoder, kDecodeBin), rmNeedsRef);
  renderer_ = TGstElementHandle(AddStandIn(elements.VideoRenderer, kFakeSink), rmNeedsRef);
  videoHead_ = frameTap_ ? frameTap_ : renderer_;

  GstElement* source = AddElement(kFileSource);
  g_object_set(source, "location", location, nullptr);
  Link(source, splitter_.Get());
  if (frameTap_) Link(frameTap_.Get(), renderer_.Get());

  connections_.emplace_back(splitter_.Get(), "pad-added", G_CALLBACK(SplitterPadAdded), this);
  connections_.emplace_back(splitter_.Get(), "no-more-pads", G_CALLBACK(SplitterNoMorePads), this);
  connections_.emplace_back(videoDecoder_.Get(), "pad-added", G_CALLBACK(LinkDecodedVideo), videoHead_.Get());
}

TRenderSession::~TRenderSession() {
  std::lock_guard guard(lock_);
  connections_.clear();
  videoQueue_.Reset();
  audioQueue_.Reset();
  audioSink_.Reset();
}

GstElement* TRenderSession::AddElement(const TElementKind& kind) {
  TGstElementHandle element = MakeElement(kind);
  gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), element.Get());
  return element.Get();
}

GstElement* TRenderSession::AddStandIn(GstElement* element, const TElementKind& kind) {
  return element ? element : AddElement(kind);
}

void TRenderSession::SplitterPadAdded(GstElement*, GstPad* pad, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  const TMediaKind kind = MediaKindOf(pad);
  if (kind == mkOther) return;
  const TGstCapsHandle caps = StreamCapsOf(pad);
  if (!CanDecode(caps.Get())) return session.SetAside(kind, caps.Get());
  if (kind == mkVideo)
    session.LinkVideoStream(pad);
  else
    session.LinkAudioStream(pad);
}

void TRenderSession::SplitterNoMorePads(GstElement* splitter, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  const bool videoLinked = static_cast<bool>(session.Read(session.videoQueue_));
  const bool audioLinked = static_cast<bool>(session.Read(session.audioQueue_));
  std::vector<TSetAsideStream> setAside;
  {
    std::lock_guard guard(session.lock_);
    setAside = session.setAside_;
  }
  if (!videoLinked && !audioLinked && !setAside.empty()) {
    // Nothing of the movie can be played: it is refused, naming what it needs.
    std::string missing;
    for (const TSetAsideStream& stream : setAside) missing += (missing.empty() ? "" : ", ") + stream.MissingDecoder;
    return PostError(splitter, GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN,
                     "The movie cannot be played: this system lacks the " + missing + ".");
  }
  for (const TSetAsideStream& stream : setAside) {
    // A stream of a kind that another stream of the movie already plays is not missed.
    if ((stream.Video && videoLinked) || (!stream.Video && audioLinked)) continue;
    std::fprintf(stderr, "%s: the movie plays without its %s: %s is missing\n", ProgramName(),
                 stream.Video ? "video" : "sound", stream.MissingDecoder.c_str());
  }
  if (!videoLinked) session.TakeOutVideoPath();
}

void TRenderSession::SetAside(TMediaKind kind, const GstCaps* caps) {
  GST_CAT_INFO(quadrelle_graph_debug, "setting aside a stream no installed decoder takes: %" GST_PTR_FORMAT, static_cast<const void*>(caps));
  TSetAsideStream stream{kind == mkVideo, MissingDecoderDescription(caps)};
  std::lock_guard guard(lock_);
  setAside_.push_back(std::move(stream));
}

// The splitter's callbacks come one at a time from its streaming thread. The lock guards only
// the session's own members; GStreamer is never called under it, because GStreamer calls back
// into the session with its own locks held.
TGstElementHandle TRenderSession::Read(const TGstElementHandle& member) {
  std::lock_guard guard(lock_);
  return member;
}

void TRenderSession::LinkVideoStream(GstPad* pad) {
  TGstElementHandle queue = Read(videoQueue_);
  if (!queue) {
    const std::vector<TGstElementHandle> branch = AddChain({kQueue});
    if (branch.empty()) return;
    if (!gst_element_link(branch.back().Get(), videoDecoder_.Get()))
      return PostError(videoDecoder_.Get(), GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
                       "Could not connect the video decoder.");
    // The graph brings its elements to PAUSED in an order of its own, and a splitter that came
    // with the movie may be among the first: it then pushes before the decoder or the renderer
    // has left READY. An element still in READY refuses the first picture, which stops the
    // splitter for good, and the movie never becomes ready. So the stream's whole path is
    // started here, downstream first, before the splitter's pad is linked.
    StartChain(VideoPathFrom(branch));
    queue = branch.front();
    LimitByBytesOnly(queue.Get());
    std::lock_guard guard(lock_);
    videoQueue_ = queue;
  } else if (InputLinked(queue.Get())) {
    return;  // a second video stream
  }
  LinkPads(pad, queue.Get());
}

void TRenderSession::LinkAudioStream(GstPad* pad) {
  TGstElementHandle queue = Read(audioQueue_);
  if (!queue) {
    const std::vector<TGstElementHandle> decoding = AddChain({kQueue, kDecodeBin});
    if (decoding.empty()) return;
    const std::vector<TGstElementHandle> output = AddChain({kAudioConvert, kAudioResample, kAutoAudioSink});
    if (output.empty()) return;
    TSignalConnection decoded(decoding.back().Get(), "pad-added", G_CALLBACK(LinkDecodedAudio), output.front().Get());
    StartChain(output);
    StartChain(decoding);
    queue = decoding.front();
    LimitByBytesOnly(queue.Get());
    std::lock_guard guard(lock_);
    connections_.push_back(std::move(decoded));
    audioQueue_ = queue;
    audioSink_ = output.back();
  } else if (InputLinked(queue.Get())) {
    return;  // a second audio stream
  }
  LinkPads(pad, queue.Get());
}

std::vector<TGstElementHandle> TRenderSession::VideoPathFrom(std::vector<TGstElementHandle> head) const {
  head.push_back(videoDecoder_);
  if (frameTap_) head.push_back(frameTap_);
  head.push_back(renderer_);
  return head;
}

void TRenderSession::TakeOutVideoPath() {
  // Removing an element whose state change is pending lets the graph complete its own.
  for (const TGstElementHandle& element : VideoPathFrom({})) {
    GstObject* object = GstSafeCast<GstObject>(element.Get());
    if (!gst_object_has_as_parent(object, GstSafeCast<GstObject>(pipeline_.Get()))) continue;
    gst_bin_remove(GstSafeCast<GstBin>(pipeline_.Get()), element.Get());
    gst_element_set_state(element.Get(), GST_STATE_NULL);
  }
}

std::vector<TGstElementHandle> TRenderSession::AddChain(std::initializer_list<TElementKind> kinds) {
  std::vector<TGstElementHandle> chain;
  for (const TElementKind& kind : kinds) {
    TGstElementHandle element = TryMakeElement(kind);
    if (!element) {
      PostError(pipeline_.Get(), GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, MissingElementText(kind));
      return {};
    }
    gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), element.Get());
    if (!chain.empty() && !gst_element_link(chain.back().Get(), element.Get())) {
      PostError(element.Get(), GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
                "Could not connect \"" + std::string(kind.Factory) + "\".");
      return {};
    }
    chain.push_back(std::move(element));
  }
  return chain;
}

void TRenderSession::StartChain(const std::vector<TGstElementHandle>& chain) {
  // Downstream first, so that no element receives data before its consumer is ready for it.
  for (auto element = chain.rbegin(); element != chain.rend(); ++element) gst_element_sync_state_with_parent(element->Get());
}

void TRenderSession::SetFullVolume() {
  std::lock_guard guard(lock_);
  if (!audioSink_) return;
  // The automatic sink is a bin around the real output.
  GstBin* bin = GstSafeCast<GstBin>(audioSink_.Get());
  const TGstElementHandle output =
      bin ? TGstElementHandle(gst_bin_get_by_interface(bin, GST_TYPE_STREAM_VOLUME), rmHasRef) : audioSink_;
  if (GstStreamVolume* volume = GstSafeCast<GstStreamVolume>(output.Get())) {
    gst_stream_volume_set_volume(volume, GST_STREAM_VOLUME_FORMAT_LINEAR, 1.0);
    gst_stream_volume_set_mute(volume, FALSE);
  }
}

}  // namespace quadrelle
