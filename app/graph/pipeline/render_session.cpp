#include "app/graph/pipeline/render_session.h"

#include <gst/audio/streamvolume.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/graph/decoding/pictures_in_the_making.h"
#include "app/graph/decoding/stream_description.h"
#include "app/graph/errors/direct_show_exception.h"
#include "app/graph/errors/graph_error_codes.h"
#include "app/graph/pipeline/element_factory.h"
#include "app/graph/pipeline/graph_debug.h"
#include "media/bin_member.h"
#include "media/glib_owned.h"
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

TMediaKind MediaKindOf(const GstCaps* caps) {
  if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps)) return mkOther;
  const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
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
  throw EDirectShowException("Could not connect \"" + std::string(sourceName.get()) + "\" to \"" +
                                 std::string(sinkName.get()) + "\".",
                             GraphErrorCode(GST_CORE_ERROR, GST_CORE_ERROR_PAD));
}

void Link(GstElement* source, GstElement* sink) {
  if (!gst_element_link(source, sink)) RaiseLinkFailure(source, sink);
}

// A failure on a streaming thread cannot be raised; it goes to the bus as the element's error.
void PostError(GstElement* element, GQuark domain, gint code, const std::string& text) {
  TGErrorOwner error(g_error_new_literal(domain, code, text.c_str()));
  gst_element_post_message(
      element, gst_message_new_error(GstSafeCast<GstObject>(element), error.get(), nullptr));
}

void LinkPads(GstPad* source, GstElement* sink) {
  TGstPadHandle sinkPad = SinkPadOf(sink);
  if (TGstPadHandle peer{gst_pad_get_peer(sinkPad.Get()), rmHasRef})
    gst_pad_unlink(peer.Get(), sinkPad.Get());
  if (gst_pad_link(source, sinkPad.Get()) == GST_PAD_LINK_OK) return;
  TGStringOwner sinkName(gst_element_get_name(sink));
  PostError(sink, GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
            "Could not connect a stream of the movie to \"" + std::string(sinkName.get()) + "\".");
}

// A container may store seconds of one stream before the other's first data (Matroska often
// does). A queue that also stopped at a second or two of data would then hold the splitter
// until the graph plays, while the graph waits for the other stream's first picture or sound
// before it can play. Limited by memory alone, it lets the splitter read on.
void LimitByBytesOnly(GstElement* queue) {
  g_object_set(queue, "max-size-time", guint64{0}, "max-size-buffers", 0u, nullptr);
}

// Downstream first, so that no element receives data before its consumer is ready for it.
void StartChain(const std::vector<TGstElementHandle>& chain) {
  for (auto element = chain.rbegin(); element != chain.rend(); ++element)
    gst_element_sync_state_with_parent(element->Get());
}

bool IsRaw(const GstCaps* caps) {
  const std::string_view name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
  return name == "video/x-raw" || name == "audio/x-raw";
}

// The element that gave out the stream on the decoder selection's pad: the decoder selection
// puts a capsfilter behind each parser, which only passes the parser's stream on.
GstElementFactory* FactoryOfGiver(GstPad* pad) {
  TGstPadHandle output(
      GST_IS_GHOST_PAD(pad) ? gst_ghost_pad_get_target(GST_GHOST_PAD(pad)) : nullptr, rmHasRef);
  while (output) {
    const TGstElementHandle giver(gst_pad_get_parent_element(output.Get()), rmHasRef);
    if (!giver) return nullptr;
    GstElementFactory* factory = gst_element_get_factory(giver.Get());
    if (!factory || std::string_view(GST_OBJECT_NAME(factory)) != kCapsFilter.Factory)
      return factory;
    const TGstPadHandle input = SinkPadOf(giver.Get());
    output = TGstPadHandle(gst_pad_get_peer(input.Get()), rmHasRef);
  }
  return nullptr;
}

// Asked by the decoder selection before it looks for an element to take the stream further.
// Where it would find none, it would fail as a whole, and a failing element fails the graph's
// start: the stream goes on undecoded instead, and the session sets it aside. Where it finds
// some, it tries them in the order of their rank, and what decodes is what plays. It never
// plugs the element that gave the stream out again (a parser behind itself).
gboolean ContinueWhereAnElementTakesIt(GstElement*, GstPad* pad, GstCaps* caps, gpointer) {
  GstElementFactory* giver = FactoryOfGiver(pad);
  GList* candidates =
      gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE, GST_RANK_MARGINAL);
  GList* taking = gst_element_factory_list_filter(candidates, caps, GST_PAD_SINK, FALSE);
  bool continues = false;
  for (const GList* item = taking; item && !continues; item = item->next)
    continues = item->data != giver;
  gst_plugin_feature_list_free(taking);
  gst_plugin_feature_list_free(candidates);
  return continues;
}

GstPadProbeReturn KeepBlocked(GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_OK; }

GstPadProbeReturn DropAll(GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_DROP; }

}  // namespace

TRenderSession::TRenderSession(GstElement* pipeline, const char* location,
                               const TRenderElements& elements)
    : pipeline_(pipeline, rmNeedsRef), trial_(elements.Trial) {
  splitter_ = TGstElementHandle(AddStandIn(elements.Splitter, kAviDemux), rmNeedsRef);
  videoDecoder_ = TGstElementHandle(AddStandIn(elements.VideoDecoder, kDecodeBin), rmNeedsRef);
  renderer_ = TGstElementHandle(AddStandIn(elements.VideoRenderer, kFakeSink), rmNeedsRef);
  if (elements.FrameTap) videoOutput_.Elements.emplace_back(elements.FrameTap, rmNeedsRef);
  videoOutput_.Elements.push_back(renderer_);
  videoOutput_.InPipeline = true;

  GstElement* source = AddElement(kFileSource);
  g_object_set(source, "location", location, nullptr);
  Link(source, splitter_.Get());
  if (elements.FrameTap) Link(elements.FrameTap, renderer_.Get());

  connections_.emplace_back(splitter_.Get(), "pad-added", G_CALLBACK(SplitterPadAdded), this);
  connections_.emplace_back(splitter_.Get(), "no-more-pads", G_CALLBACK(SplitterNoMorePads), this);
}

TRenderSession::~TRenderSession() {
  // No streaming thread runs any more: the probes and connections go without the lock.
  connections_.clear();
  streams_.clear();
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
  const TMediaKind kind = MediaKindOf(StreamCapsOf(pad).Get());
  if (kind != mkOther) static_cast<TRenderSession*>(self)->AddStream(pad, kind);
}

void TRenderSession::AddStream(GstPad* pad, TMediaKind kind) {
  bool useVideoDecoder = false;
  {
    std::lock_guard guard(lock_);
    if (!std::exchange(groupOpen_, true)) ++group_;
    useVideoDecoder = kind == mkVideo && !std::exchange(videoDecoderTaken_, true);
  }
  PutBackOutput(kind);
  std::vector<TGstElementHandle> chain =
      useVideoDecoder ? AddChain({kQueue}) : AddChain({kQueue, kDecodeBin});
  if (chain.empty()) return;
  if (useVideoDecoder) {
    // A movie whose first streams had no video took the unused decoder out.
    if (!IsBinMember(videoDecoder_.Get(), pipeline_.Get()))
      gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), videoDecoder_.Get());
    if (!gst_element_link(chain.back().Get(), videoDecoder_.Get()))
      return PostError(videoDecoder_.Get(), GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
                       "Could not connect the video decoder.");
    chain.push_back(videoDecoder_);
  }
  GstElement* queue = chain.front().Get();
  GstElement* decoder = chain.back().Get();
  LimitByBytesOnly(queue);
  if (kind == mkVideo) BoundPicturesInTheMaking(decoder);

  auto stream = std::make_unique<TStream>(TStream{
      this, kind, decoder, 0, 0, false, TStreamState::Decoding, false, {}, {}, {}, {}, chain, {}});
  if (useVideoDecoder) stream->Elements.pop_back();
  stream->Connections.emplace_back(decoder, "pad-added", G_CALLBACK(StreamDecoded), this);
  stream->Connections.emplace_back(decoder, "autoplug-continue",
                                   G_CALLBACK(ContinueWhereAnElementTakesIt), nullptr);
  {
    std::lock_guard guard(lock_);
    stream->Generation = kind == mkVideo ? ++newestVideo_ : ++newestSound_;
    stream->Group = group_;
    GST_CAT_INFO(quadrelle_graph_debug, "%s stream %u from %" GST_PTR_FORMAT,
                 kind == mkVideo ? "video" : "sound", stream->Generation, static_cast<void*>(pad));
    streams_.push_back(std::move(stream));
  }
  // The graph brings its elements to PAUSED in an order of its own, and a splitter that came
  // with the movie may be among the first: it then pushes before the decoder or the renderer
  // has left READY. An element still in READY refuses the first picture, which stops the
  // splitter for good, and the movie never becomes ready. So the stream's whole path is
  // started here before the splitter's pad is linked.
  StartChain(chain);
  LinkPads(pad, queue);
}

void TRenderSession::ForgetStreams() {
  const std::vector<std::unique_ptr<TStream>> streams = std::exchange(streams_, {});
  for (const std::unique_ptr<TStream>& stream : streams)
    for (const TGstElementHandle& element : stream->Elements) {
      gst_bin_remove(GstSafeCast<GstBin>(pipeline_.Get()), element.Get());
      gst_element_set_state(element.Get(), GST_STATE_NULL);
    }
  missingDecoders_.clear();
  groupOpen_ = allPadsAdded_ = videoDecoderTaken_ = refused_ = false;
  // The streams that come after a stop are counted afresh, and no output may still name one of
  // the streams just freed: a new one made at the same address would pass for it.
  videoOutput_.Linked = soundOutput_.Linked = nullptr;
  newestVideo_ = newestSound_ = group_ = 0;
}

void TRenderSession::SplitterNoMorePads(GstElement*, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  bool noVideo = false;
  {
    std::lock_guard guard(session.lock_);
    session.groupOpen_ = false;
    session.allPadsAdded_ = true;
    noVideo = session.newestVideo_ == 0;
  }
  // Its renderer would wait for a first picture that never comes, and its decoder for a stream,
  // and the graph would never become ready to play.
  if (noVideo) {
    session.TakeOutOutput(mkVideo);
    session.TakeOutUnusedVideoDecoder();
  }
  session.RefuseIfNothingPlays();
}

void TRenderSession::StreamDecoded(GstElement* decoder, GstPad* pad, gpointer self) {
  auto& session = *static_cast<TRenderSession*>(self);
  // The stream is looked up under the session's lock rather than handed to the signal: it was
  // made on the splitter's thread, and the lock is what orders that before this thread's reads.
  TStream* found = nullptr;
  {
    std::lock_guard guard(session.lock_);
    for (const std::unique_ptr<TStream>& candidate : session.streams_)
      if (candidate->Decoder == decoder) found = candidate.get();
  }
  if (found == nullptr) return;
  TStream& stream = *found;
  const TGstCapsHandle caps = StreamCapsOf(pad);
  if (MediaKindOf(caps.Get()) != stream.Kind) return;
  if (IsRaw(caps.Get()))
    stream.Session->ConnectOutput(stream, pad);
  else
    stream.Session->SetAside(stream, pad, caps.Get());
}

void TRenderSession::ConnectOutput(TStream& stream, GstPad* decoded) {
  // Held back before anything can pass, so that the stream that plays ends first.
  TPadProbe block(decoded, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, KeepBlocked, nullptr);
  TPadProbe gate(decoded,
                 static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM |
                                              GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                 PassWhilePlaying, &stream);
  std::vector<TPadProbe> released;
  GstElement* head = nullptr;
  {
    std::lock_guard guard(lock_);
    stream.Decoded = TGstPadHandle(decoded, rmNeedsRef);
    stream.Gate = std::move(gate);
    if (AlternativePlayed(stream)) {
      // Its gate drops what it decodes.
      stream.State = TStreamState::Ended;
      return;
    }
    if (EarlierStreamUnfinished(stream)) {
      GST_CAT_INFO(quadrelle_graph_debug, "stream %u waits for the streams before it",
                   stream.Generation);
      stream.State = TStreamState::Waiting;
      stream.Block = std::move(block);
      return;
    }
    StartPlaying(stream, released);
    head = OutputOf(stream.Kind).Elements.front().Get();
  }
  LinkPads(decoded, head);
}

bool TRenderSession::EarlierStreamUnfinished(const TStream& stream) const {
  return std::any_of(streams_.begin(), streams_.end(), [&](const std::unique_ptr<TStream>& other) {
    if (other->Kind != stream.Kind || other->Generation >= stream.Generation) return false;
    if (other->Group == stream.Group)
      return other->State == TStreamState::Decoding || other->State == TStreamState::Waiting;
    return other->State != TStreamState::Ended && other->State != TStreamState::SetAside;
  });
}

bool TRenderSession::LaterStreamComing(const TStream& stream) const {
  return std::any_of(streams_.begin(), streams_.end(), [&](const std::unique_ptr<TStream>& other) {
    return other->Kind == stream.Kind && other->Group > stream.Group &&
           other->State != TStreamState::SetAside;
  });
}

bool TRenderSession::AlternativePlayed(const TStream& stream) const {
  return std::any_of(streams_.begin(), streams_.end(), [&](const std::unique_ptr<TStream>& other) {
    return other.get() != &stream && other->Kind == stream.Kind && other->Group == stream.Group &&
           other->Played;
  });
}

void TRenderSession::StartPlaying(TStream& stream, std::vector<TPadProbe>& released) {
  GST_CAT_INFO(quadrelle_graph_debug, "stream %u plays", stream.Generation);
  stream.State = TStreamState::Playing;
  stream.Played = true;
  OutputOf(stream.Kind).Linked = &stream;
  for (const std::unique_ptr<TStream>& other : streams_) {
    if (other.get() == &stream || other->Kind != stream.Kind || other->Group != stream.Group ||
        other->State != TStreamState::Waiting)
      continue;
    other->State = TStreamState::Ended;
    released.push_back(std::move(other->Block));
  }
}

TRenderSession::TStream* TRenderSession::TakeNextWaiting(TMediaKind kind,
                                                         std::vector<TPadProbe>& released) {
  for (const std::unique_ptr<TStream>& stream : streams_) {
    if (stream->Kind != kind || stream->State == TStreamState::Ended ||
        stream->State == TStreamState::SetAside)
      continue;
    // The oldest stream that has not finished: it plays next, once it is decoded.
    if (stream->State != TStreamState::Waiting) return nullptr;
    StartPlaying(*stream, released);
    return stream.get();
  }
  return nullptr;
}

void TRenderSession::HandOver(TStream& next) {
  GstElement* head = nullptr;
  {
    std::lock_guard guard(lock_);
    head = OutputOf(next.Kind).Elements.front().Get();
  }
  LinkPads(next.Decoded.Get(), head);
  TPadProbe block;
  {
    std::lock_guard guard(lock_);
    block = std::move(next.Block);
  }
}

// On the thread of the stream that plays: each of its buffers and events passes this gate.
GstPadProbeReturn TRenderSession::PassWhilePlaying(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto& stream = *static_cast<TStream*>(data);
  TRenderSession& session = *stream.Session;
  const auto* event =
      (info->type & (GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH))
          ? GST_PAD_PROBE_INFO_EVENT(info)
          : nullptr;
  const bool end = event && GST_EVENT_TYPE(event) == GST_EVENT_EOS;
  TStream* next = nullptr;
  std::vector<TPadProbe> released;
  {
    std::lock_guard guard(session.lock_);
    if (event && (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START ||
                  GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)) {
      // A seek: the stream that feeds the output starts again, even from its end.
      if (session.OutputOf(stream.Kind).Linked != &stream) return GST_PAD_PROBE_DROP;
      if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP && stream.State == TStreamState::Ended)
        stream.State = TStreamState::Playing;
      return GST_PAD_PROBE_OK;
    }
    // Until its turn the stream's block holds what comes; once it has ended, nothing passes.
    if (stream.State == TStreamState::Decoding || stream.State == TStreamState::Waiting)
      return GST_PAD_PROBE_OK;
    if (stream.State != TStreamState::Playing) return GST_PAD_PROBE_DROP;
    if (!event) stream.PictureSeen = true;
    // A gap in the video before its first picture (a splitter's note that the other streams
    // are ahead) would let the renderer count as ready with no picture and no size, and the
    // movie would open as one without video. The renderer waits for the picture instead,
    // which the queues let the splitter read ahead to.
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_GAP && stream.Kind == mkVideo &&
        !stream.PictureSeen)
      return GST_PAD_PROBE_DROP;
    if (!end) return GST_PAD_PROBE_OK;
    stream.State = TStreamState::Ended;
    GST_CAT_INFO(quadrelle_graph_debug, "stream %u ends", stream.Generation);
    // The output ends with the movie's last stream of its kind, not with one that another
    // follows.
    if (!session.LaterStreamComing(stream)) return GST_PAD_PROBE_OK;
    next = session.TakeNextWaiting(stream.Kind, released);
  }
  if (next) session.HandOver(*next);
  return GST_PAD_PROBE_DROP;
}

void TRenderSession::SetAside(TStream& stream, GstPad* undecoded, const GstCaps* caps) {
  TPadProbe sink(undecoded, GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM, DropAll, nullptr);
  GST_CAT_INFO(quadrelle_graph_debug,
               "setting aside a stream no installed decoder takes: %" GST_PTR_FORMAT,
               static_cast<const void*>(caps));
  if (!trial_)
    std::fprintf(stderr, "%s: no decoder for %s; the stream is set aside\n", ProgramName(),
                 StreamInWords(caps).c_str());
  bool kindPlays = false;
  TStream* next = nullptr;
  std::vector<TPadProbe> released;
  {
    std::lock_guard guard(lock_);
    stream.State = TStreamState::SetAside;
    stream.Sink = std::move(sink);
    missingDecoders_.push_back(MissingDecoderDescription(caps));
    kindPlays =
        std::any_of(streams_.begin(), streams_.end(), [&](const std::unique_ptr<TStream>& other) {
          return other->Kind == stream.Kind && other->State != TStreamState::SetAside;
        });
    const bool kindPlaying =
        std::any_of(streams_.begin(), streams_.end(), [&](const std::unique_ptr<TStream>& other) {
          return other->Kind == stream.Kind && other->State == TStreamState::Playing;
        });
    if (!kindPlaying) next = TakeNextWaiting(stream.Kind, released);
  }
  if (next) HandOver(*next);
  if (!kindPlays) TakeOutOutput(stream.Kind);
  RefuseIfNothingPlays();
}

void TRenderSession::RefuseIfNothingPlays() {
  std::string missing;
  {
    std::lock_guard guard(lock_);
    if (!allPadsAdded_ || refused_ || streams_.empty()) return;
    if (std::any_of(streams_.begin(), streams_.end(), [](const std::unique_ptr<TStream>& stream) {
          return stream->State != TStreamState::SetAside;
        }))
      return;
    refused_ = true;
    for (const std::string& decoder : missingDecoders_)
      missing += (missing.empty() ? "" : ", ") + decoder;
  }
  PostError(splitter_.Get(), GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN,
            "The movie cannot be played: this system lacks the " + missing + ".");
}

void TRenderSession::TakeOutUnusedVideoDecoder() {
  {
    std::lock_guard guard(lock_);
    if (videoDecoderTaken_) return;
  }
  if (!IsBinMember(videoDecoder_.Get(), pipeline_.Get())) return;
  gst_bin_remove(GstSafeCast<GstBin>(pipeline_.Get()), videoDecoder_.Get());
  gst_element_set_state(videoDecoder_.Get(), GST_STATE_NULL);
}

void TRenderSession::PutBackOutput(TMediaKind kind) {
  TOutput& output = OutputOf(kind);
  std::vector<TGstElementHandle> elements;
  {
    std::lock_guard guard(lock_);
    if (output.InPipeline) return;
    output.InPipeline = true;
    elements = output.Elements;
  }
  if (elements.empty()) {
    // The sound output is made with the movie's first sound stream. The level is set in the
    // graph itself: not every sound output has a volume of its own.
    elements =
        AddChain({kAudioConvert, kAudioResample, kVolume, trial_ ? kFakeSink : kAutoAudioSink});
    if (elements.empty()) return;
    std::lock_guard guard(lock_);
    output.Elements = elements;
    volume_ = elements[2];
    audioSink_ = elements.back();
    ApplyVolume();
  } else if (!AddLinked(elements)) {
    return;
  }
  StartChain(elements);
}

void TRenderSession::TakeOutOutput(TMediaKind kind) {
  TOutput& output = OutputOf(kind);
  std::vector<TGstElementHandle> elements;
  {
    std::lock_guard guard(lock_);
    if (!std::exchange(output.InPipeline, false)) return;
    elements = output.Elements;
  }
  // Removing an element whose state change is pending lets the graph complete its own.
  for (const TGstElementHandle& element : elements) {
    gst_bin_remove(GstSafeCast<GstBin>(pipeline_.Get()), element.Get());
    gst_element_set_state(element.Get(), GST_STATE_NULL);
  }
}

std::vector<TGstElementHandle> TRenderSession::AddChain(std::initializer_list<TElementKind> kinds) {
  std::vector<TGstElementHandle> chain;
  for (const TElementKind& kind : kinds) {
    TGstElementHandle element = TryMakeElement(kind);
    if (!element) {
      PostError(pipeline_.Get(), GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN,
                MissingElementText(kind));
      return {};
    }
    chain.push_back(std::move(element));
  }
  if (!AddLinked(chain)) return {};
  return chain;
}

bool TRenderSession::AddLinked(const std::vector<TGstElementHandle>& chain) {
  for (std::size_t index = 0; index < chain.size(); ++index) {
    GstElement* element = chain[index].Get();
    gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), element);
    if (index > 0 && !gst_element_link(chain[index - 1].Get(), element)) {
      const char* factory = gst_plugin_feature_get_name(gst_element_get_factory(element));
      PostError(element, GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION,
                "Could not connect \"" + std::string(factory) + "\".");
      return false;
    }
  }
  return true;
}

void TRenderSession::SetFullVolume() {
  std::lock_guard guard(lock_);
  if (!audioSink_) return;
  // The automatic sink is a bin around the real output.
  GstBin* bin = GstSafeCast<GstBin>(audioSink_.Get());
  const TGstElementHandle output =
      bin ? TGstElementHandle(gst_bin_get_by_interface(bin, GST_TYPE_STREAM_VOLUME), rmHasRef)
          : audioSink_;
  if (GstStreamVolume* volume = GstSafeCast<GstStreamVolume>(output.Get())) {
    gst_stream_volume_set_volume(volume, GST_STREAM_VOLUME_FORMAT_LINEAR, 1.0);
    gst_stream_volume_set_mute(volume, FALSE);
  }
}

void TRenderSession::SetVolume(double level, bool muted) {
  std::lock_guard guard(lock_);
  volumeLevel_ = level;
  muted_ = muted;
  ApplyVolume();
}

void TRenderSession::ApplyVolume() {
  if (volume_)
    g_object_set(volume_.Get(), "volume", volumeLevel_, "mute", muted_ ? TRUE : FALSE, nullptr);
}

}  // namespace quadrelle
