/*
 * Builds the playback chain in two stages. The constructor wires what is known beforehand, from
 * the file source to the splitter and from the frame tap to the renderer. Signal handlers on the
 * streaming threads close the remaining gaps as the splitter and decoders expose pads, or end the
 * video path when no video stream turned up. The flags and handles that these handlers change are
 * guarded by lock_. A failed link throws in the constructor but becomes an error message on the
 * pipeline in a handler.
 */
#include "app/render_session.h"

#include <gst/audio/streamvolume.h>

#include <string_view>

#include "app/direct_show_exception.h"
#include "app/element_factory.h"
#include "app/glib_owned.h"
#include "app/graph_error_codes.h"
#include "app/gst_cast.h"

namespace quadrelle {

namespace {

enum TMediaKind : std::uint8_t { mkOther, mkVideo, mkAudio };

// Uses the negotiated caps when the pad has them and otherwise those it could produce. The first
// structure alone decides, so video/x-h264 gives mkVideo and text/x-raw gives mkOther.
TMediaKind MediaKindOf(GstPad* pad) {
  TGstCapsHandle caps(gst_pad_get_current_caps(pad), rmHasRef);
  if (!caps) caps = TGstCapsHandle(gst_pad_query_caps(pad, nullptr), rmHasRef);
  if (!caps || gst_caps_is_empty(caps.Get()) || gst_caps_is_any(caps.Get())) return mkOther;
  const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps.Get(), 0));
  if (name.starts_with("video/")) return mkVideo;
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

}  // namespace

TRenderSession::TRenderSession(GstElement* pipeline, const char* location, const TRenderElements& elements)
    : pipeline_(pipeline, rmNeedsRef) {
  splitter_ = TGstElementHandle(AddStandIn(elements.Splitter, "avidemux"), rmNeedsRef);
  videoDecoder_ = TGstElementHandle(AddStandIn(elements.VideoDecoder, "decodebin"), rmNeedsRef);
  renderer_ = TGstElementHandle(AddStandIn(elements.VideoRenderer, "fakesink"), rmNeedsRef);
  // The decoder's output and a substitute end of stream both enter here, so neither has to know
  // whether a frame tap is present.
  videoHead_ = TGstElementHandle(elements.FrameTap ? elements.FrameTap : renderer_.Get(), rmNeedsRef);

  GstElement* source = AddStandIn(nullptr, "filesrc");
  g_object_set(source, "location", location, nullptr);
  Link(source, splitter_.Get());
  if (elements.FrameTap) Link(elements.FrameTap, renderer_.Get());

  // Connected while the session is being built, since a pad is announced only once and a missed
  // signal would leave its stream unlinked.
  connections_.emplace_back(splitter_.Get(), "pad-added", G_CALLBACK(SplitterPadAdded), this);
  connections_.emplace_back(splitter_.Get(), "no-more-pads", G_CALLBACK(SplitterNoMorePads), this);
  connections_.emplace_back(videoDecoder_.Get(), "pad-added", G_CALLBACK(VideoDecoderPadAdded), this);
}

// The end of a video path without video, sent later on a helper thread. The session cancels
// it when it goes; the lock makes the session wait for a send in progress, which the stopped
// pipeline has already released from its wait.
struct TRenderSession::TEndOfStreamRequest {
  std::mutex Lock;
  bool Cancelled = false;
};

TRenderSession::~TRenderSession() {
  std::lock_guard guard(lock_);
  if (!endOfStream_) return;
  std::lock_guard requestGuard(endOfStream_->Lock);
  endOfStream_->Cancelled = true;
}

GstElement* TRenderSession::AddStandIn(GstElement* element, const char* factory) {
  if (element) return element;
  TGstElementHandle standIn = MakeElement(factory);
  gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), standIn.Get());
  // The bin holds its own reference, so the element outlives the local handle.
  return standIn.Get();
}

void TRenderSession::SplitterPadAdded(GstElement*, GstPad* pad, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  switch (MediaKindOf(pad)) {
    case mkVideo:
      session.LinkVideoStream(pad);
      break;
    case mkAudio:
      session.BuildAudioPath(pad);
      break;
    case mkOther:
      break;
  }
}

void TRenderSession::SplitterNoMorePads(GstElement*, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  std::lock_guard guard(session.lock_);
  // The splitter has announced all its pads by now, so a clear flag means that none was recognised
  // as video.
  if (!session.videoLinked_) session.EndVideoPath();
}

void TRenderSession::VideoDecoderPadAdded(GstElement*, GstPad* pad, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  if (MediaKindOf(pad) == mkVideo) session.LinkPads(pad, session.videoHead_.Get());
}

void TRenderSession::AudioDecoderPadAdded(GstElement*, GstPad* pad, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  if (MediaKindOf(pad) != mkAudio) return;
  // BuildAudioPath assigns audioConvert_ under the same lock, so a pad announced early waits until
  // that method has finished.
  std::lock_guard guard(session.lock_);
  session.LinkPads(pad, session.audioConvert_.Get());
}

void TRenderSession::LinkVideoStream(GstPad* pad) {
  std::lock_guard guard(lock_);
  if (videoLinked_) return;
  // Set before the branch exists, so after a failed attempt neither a later video stream nor the
  // no-more-pads handler starts another path.
  videoLinked_ = true;
  const std::vector<TGstElementHandle> branch = AddChain({"queue"});
  if (branch.empty()) return;
  if (!gst_element_link(branch.back().Get(), videoDecoder_.Get()))
    return PostError(GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION, "Could not connect the video decoder.");
  // Elements added to a running pipeline stay stopped until synced; linking the splitter's pad
  // first would let data reach a queue that still refuses it.
  StartChain(branch);
  LinkPads(pad, branch.front().Get());
}

// Builds two separate chains, because decodebin has no source pad until it has examined the data;
// AudioDecoderPadAdded joins them later.
void TRenderSession::BuildAudioPath(GstPad* pad) {
  std::lock_guard guard(lock_);
  if (audioLinked_) return;
  audioLinked_ = true;
  const std::vector<TGstElementHandle> decoding = AddChain({"queue", "decodebin"});
  if (decoding.empty()) return;
  const std::vector<TGstElementHandle> output = AddChain({"audioconvert", "audioresample", "autoaudiosink"});
  if (output.empty()) return;
  audioConvert_ = output.front();
  audioSink_ = output.back();
  // The handler needs audioConvert_, and decodebin must not start before the handler is connected,
  // hence this order.
  connections_.emplace_back(decoding.back().Get(), "pad-added", G_CALLBACK(AudioDecoderPadAdded), this);
  StartChain(output);
  StartChain(decoding);
  LinkPads(pad, decoding.front().Get());
}

// For queue and decodebin, the first pass only adds the queue and the second links it to
// decodebin. On failure, elements already added stay in the pipeline, and callers must check for
// the empty result before using front() or back().
std::vector<TGstElementHandle> TRenderSession::AddChain(std::initializer_list<const char*> factories) {
  std::vector<TGstElementHandle> chain;
  for (const char* factory : factories) {
    TGstElementHandle element = TryMakeElement(factory);
    if (!element) {
      PostError(GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, MissingElementText(factory));
      return {};
    }
    gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), element.Get());
    if (!chain.empty() && !gst_element_link(chain.back().Get(), element.Get())) {
      PostError(GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION, "Could not connect \"" + std::string(factory) + "\".");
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

void TRenderSession::EndVideoPath() {
  // The renderer waits for a first picture before the graph counts as ready; a file without
  // video tells it, with end of stream, that none is coming. A sink holds end of stream until
  // the graph plays, so it is sent from a helper thread rather than the splitter's own, which
  // must go on to feed the sound.
  endOfStream_ = std::make_shared<TEndOfStreamRequest>();
  // The helper thread gets its own heap-allocated shared_ptr, so the request can outlive the
  // session; FreeEndOfStreamRequest gives up that share afterwards.
  gst_element_call_async(videoHead_.Get(), SendEndOfStream, new std::shared_ptr<TEndOfStreamRequest>(endOfStream_),
                         FreeEndOfStreamRequest);
}

void TRenderSession::FreeEndOfStreamRequest(gpointer request) {
  delete static_cast<std::shared_ptr<TEndOfStreamRequest>*>(request);
}

// Touches only the element and the request, as the session may be gone by the time this runs.
void TRenderSession::SendEndOfStream(GstElement* videoHead, gpointer request) {
  TEndOfStreamRequest& endOfStream = **static_cast<std::shared_ptr<TEndOfStreamRequest>*>(request);
  std::lock_guard guard(endOfStream.Lock);
  if (endOfStream.Cancelled) return;
  // Every stream begins with its start and a segment, also one that ends at once.
  TGstPadHandle pad = SinkPadOf(videoHead);
  gst_pad_send_event(pad.Get(), gst_event_new_stream_start("no-video"));
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  gst_pad_send_event(pad.Get(), gst_event_new_segment(&segment));
  gst_pad_send_event(pad.Get(), gst_event_new_eos());
}

// Reports rather than throws, because it runs inside GStreamer callbacks, whose C frames an
// exception must not cross.
void TRenderSession::LinkPads(GstPad* source, GstElement* sink) {
  TGstPadHandle sinkPad = SinkPadOf(sink);
  if (gst_pad_link(source, sinkPad.Get()) == GST_PAD_LINK_OK) return;
  TGStringOwner sinkName(gst_element_get_name(sink));
  PostError(GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
            "Could not connect a stream of the movie to \"" + std::string(sinkName.get()) + "\".");
}

// The message takes a copy of the error, so the local owner still frees the original; posting
// hands over the message itself.
void TRenderSession::PostError(GQuark domain, gint code, const std::string& text) {
  TGErrorOwner error(g_error_new_literal(domain, code, text.c_str()));
  gst_element_post_message(pipeline_.Get(),
                           gst_message_new_error(GST_OBJECT(pipeline_.Get()), error.get(), nullptr));
}

void TRenderSession::SetFullVolume() {
  std::lock_guard guard(lock_);
  if (!audioSink_) return;
  GstBin* bin = GstSafeCast<GstBin>(audioSink_.Get());
  // autoaudiosink is a bin, so the element with the volume is looked up inside it. That lookup
  // returns a new reference, whereas audioSink_ itself is borrowed and needs one added.
  TGstElementHandle output(bin ? gst_bin_get_by_interface(bin, GST_TYPE_STREAM_VOLUME) : audioSink_.Get(),
                           bin ? rmHasRef : rmNeedsRef);
  if (GstStreamVolume* volume = GstSafeCast<GstStreamVolume>(output.Get())) {
    gst_stream_volume_set_volume(volume, GST_STREAM_VOLUME_FORMAT_LINEAR, 1.0);
    gst_stream_volume_set_mute(volume, FALSE);
  }
}

}  // namespace quadrelle
