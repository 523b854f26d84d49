#include "app/graph/pipeline/filter_graph.h"

#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <string>
#include <utility>

#include "app/graph/bus/bus_observer.h"
#include "app/graph/decoding/container_demuxer.h"
#include "app/graph/decoding/file_head_type.h"
#include "app/graph/errors/graph_error_codes.h"
#include "app/graph/pipeline/element_factory.h"
#include "app/graph/pipeline/filter_component.h"
#include "app/graph/pipeline/graph_component.h"
#include "app/graph/pipeline/graph_debug.h"
#include "app/graph/pipeline/graph_dump.h"
#include "app/graph/pipeline/render_session.h"
#include "frame/showable_size.h"
#include "media/bin_member.h"
#include "media/glib_owned.h"
#include "media/gst_cast.h"

namespace quadrelle {

namespace {

// Preroll takes milliseconds; this only ends a wait for a movie that will never be ready, soon
// enough that an open command always comes back within ten seconds.
constexpr gint64 kPrerollTimeoutSeconds = 8;

// The elements the graph makes only while it renders a file, checked when it is built.
constexpr const TElementKind* kRenderingElements[] = {
    &kFileSource,    &kQueue,         &kAviDemux, &kDecodeBin, &kAudioConvert,
    &kAudioResample, &kAutoAudioSink, &kVolume,   &kFakeSink};

std::vector<TGstElementHandle> ChildrenOf(GstElement* pipeline) {
  std::vector<TGstElementHandle> children;
  GST_OBJECT_LOCK(pipeline);
  for (GList* child = GST_BIN_CHILDREN(GstSafeCast<GstBin>(pipeline)); child; child = child->next)
    children.emplace_back(static_cast<GstElement*>(child->data), rmNeedsRef);
  GST_OBJECT_UNLOCK(pipeline);
  return children;
}

void UnlinkSourcePads(GstElement* element) {
  std::vector<TGstPadHandle> pads;
  GST_OBJECT_LOCK(element);
  for (GList* pad = element->srcpads; pad; pad = pad->next)
    pads.emplace_back(static_cast<GstPad*>(pad->data), rmNeedsRef);
  GST_OBJECT_UNLOCK(element);
  for (const TGstPadHandle& pad : pads)
    if (TGstPadHandle peer{gst_pad_get_peer(pad.Get()), rmHasRef})
      gst_pad_unlink(pad.Get(), peer.Get());
}

EDirectShowException ExceptionFromErrorMessage(GstMessage& message) {
  GError* error = nullptr;
  gst_message_parse_error(&message, &error, nullptr);
  const TGErrorOwner errorOwner(error);
  return EDirectShowException(*error);
}

}  // namespace

TFilterGraph::TFilterGraph(TUse use) : use_(use) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  // For the descriptions of missing decoders.
  gst_pb_utils_init();
  RegisterGraphDebugCategory();
}

TFilterGraph::~TFilterGraph() {
  if (Active()) Deactivate();
  for (TGraphComponent* component : components_) component->SetAttachedGraph(nullptr);
}

void TFilterGraph::Attach(TGraphComponent& component) {
  if (component.FilterGraph() == this) return;
  DetachFromGraph(component);
  components_.push_back(&component);
  component.SetAttachedGraph(this);
}

void TFilterGraph::Detach(TGraphComponent& component) {
  if (auto* filter = dynamic_cast<TFilterComponent*>(&component); filter && Active())
    RemoveFilter(*filter);
  std::erase(components_, &component);
  component.SetAttachedGraph(nullptr);
}

void DetachFromGraph(TGraphComponent& component) {
  if (TFilterGraph* graph = component.FilterGraph()) graph->Detach(component);
}

std::vector<TFilterComponent*> TFilterGraph::Filters() const {
  std::vector<TFilterComponent*> filters;
  for (TGraphComponent* component : components_)
    if (auto* filter = dynamic_cast<TFilterComponent*>(component)) filters.push_back(filter);
  return filters;
}

void TFilterGraph::SetActive(bool value) {
  if (value == Active()) return;
  if (value)
    Activate();
  else
    Deactivate();
}

void TFilterGraph::Activate() {
  for (const TElementKind* kind : kRenderingElements) RequireElement(*kind);
  pipeline_ = TGstElementHandle(gst_pipeline_new("FilterGraph"), rmHasRef);
  try {
    if (!busObserver_)
      busObserver_ = std::make_unique<TBusObserver>(
          TBusObserver::TMessageEvent::Bind<&TFilterGraph::HandleMessage>(this));
    TGstBusHandle bus(gst_element_get_bus(pipeline_.Get()), rmHasRef);
    busObserver_->Watch(bus.Get());
    for (TFilterComponent* filter : Filters()) AddFilter(*filter);
    ChangeState(GST_STATE_READY);
  } catch (...) {
    ReleasePipeline();
    throw;
  }
  DumpGraph(pipeline_.Get());
  SendControlEvent(ceActive, 1);
}

void TFilterGraph::Deactivate() {
  playing_ = paused_ = false;
  SendControlEvent(ceActive, 0);
  ReleasePipeline();
}

void TFilterGraph::ReleasePipeline() {
  // NULL stops every streaming thread before anything they call into goes away.
  gst_element_set_state(pipeline_.Get(), GST_STATE_NULL);
  session_.reset();
  renderedFile_.clear();
  lastSeek_ = {};
  for (TFilterComponent* filter : Filters()) RemoveFilter(*filter);
  if (busObserver_) busObserver_->Unwatch();
  pipeline_.Reset();
}

void TFilterGraph::AddFilter(TFilterComponent& filter) {
  filter.NotifyFilter(foAdding);
  if (GstElement* element = filter.Element())
    gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), element);
  filter.NotifyFilter(foAdded);
}

void TFilterGraph::RemoveFilter(TFilterComponent& filter) {
  filter.NotifyFilter(foRemoving);
  GstElement* element = filter.Element();
  if (element && IsBinMember(element, pipeline_.Get())) {
    gst_element_set_state(element, GST_STATE_NULL);
    gst_bin_remove(GstSafeCast<GstBin>(pipeline_.Get()), element);
  }
  filter.NotifyFilter(foRemoved);
}

GstElement* TFilterGraph::ElementOfRole(TFilterRole role) const {
  for (TFilterComponent* filter : Filters())
    if (filter->Role() == role && filter->Element()) return filter->Element();
  return nullptr;
}

bool TFilterGraph::OwnedByComponent(GstElement* element) const {
  const std::vector<TFilterComponent*> filters = Filters();
  return std::any_of(filters.begin(), filters.end(),
                     [element](TFilterComponent* filter) { return filter->Element() == element; });
}

void TFilterGraph::SendControlEvent(TControlEvent event, int param) {
  // A copy: a component may detach itself while it handles the event.
  const std::vector<TGraphComponent*> components = components_;
  for (TGraphComponent* component : components) component->ControlEvent(event, param);
}

bool TFilterGraph::Play() {
  if (!Active()) return false;
  SendControlEvent(cePlay, 0);
  paused_ = false;
  // A failure leaves the graph neither playing nor paused; the next Play tries again.
  ChangeState(GST_STATE_PLAYING);
  playing_ = true;
  return true;
}

bool TFilterGraph::Pause() {
  if (!Active() || !playing_) return false;
  SendControlEvent(cePause, 0);
  ChangeState(GST_STATE_PAUSED);
  playing_ = false;
  paused_ = true;
  return true;
}

bool TFilterGraph::Stop() {
  if (!Active()) return false;
  SendControlEvent(ceStop, 0);
  playing_ = paused_ = false;
  lastSeek_ = {};
  ChangeState(GST_STATE_READY);
  if (session_) session_->ForgetStreams();
  return true;
}

void TFilterGraph::ClearGraph() {
  if (!Active()) return;
  Stop();
  Unrender();
}

void TFilterGraph::RenderFile(const QString& fileName) {
  const TGstCapsHandle headType = TypeOfFileHead(QFile::encodeName(fileName).constData());
  RenderFile(fileName, headType.Get());
}

void TFilterGraph::RenderFile(const QString& fileName, const GstCaps* headType) {
  if (!Active()) return;
  if (session_) ClearGraph();
  SendControlEvent(ceFileRendering, 0);
  // The name goes to the file source as a property, byte for byte as the file system spells
  // it; it is never parsed, so no character in it has a meaning of its own.
  const QByteArray location = QFile::encodeName(fileName);
  paused_ = false;
  try {
    GstElement* splitter = ElementOfRole(frSplitter);
    // Movies in other containers come through the same graph, behind their own demuxer; the
    // clearing removes it with the rest of what rendering added.
    if (TGstElementHandle demuxer = MakeContainerDemuxer(headType)) {
      gst_bin_add(GstSafeCast<GstBin>(pipeline_.Get()), demuxer.Get());
      splitter = demuxer.Get();
    }
    session_ = std::make_unique<TRenderSession>(
        pipeline_.Get(), location.constData(),
        TRenderElements{splitter, ElementOfRole(frVideoDecoder), ElementOfRole(frFrameTap),
                        ElementOfRole(frVideoRenderer), use_ == TUse::Trial});
    playbackFailed_ = false;
    WaitForPreroll(gst_element_set_state(pipeline_.Get(), GST_STATE_PAUSED));
    RequireShowableVideoSize();
  } catch (const EDirectShowException&) {
    DumpGraph(pipeline_.Get());
    Unrender();
    throw;
  }
  session_->SetFullVolume();
  session_->SetVolume(volumeLevel_, muted_);
  renderedFile_ = fileName;
  DumpGraph(pipeline_.Get());
  SendControlEvent(ceFileRendered, 0);
}

void TFilterGraph::Unrender() {
  // READY first: the streaming threads stop before the session's callbacks go away.
  gst_element_set_state(pipeline_.Get(), GST_STATE_READY);
  session_.reset();
  renderedFile_.clear();
  FlushBus();
  GstBin* bin = GstSafeCast<GstBin>(pipeline_.Get());
  for (const TGstElementHandle& child : ChildrenOf(pipeline_.Get())) {
    UnlinkSourcePads(child.Get());
    if (OwnedByComponent(child.Get())) continue;
    gst_element_set_state(child.Get(), GST_STATE_NULL);
    gst_bin_remove(bin, child.Get());
  }
  // A movie without video took the video path out of the graph.
  for (TFilterComponent* filter : Filters()) {
    GstElement* element = filter->Element();
    if (!element || IsBinMember(element, pipeline_.Get())) continue;
    UnlinkSourcePads(element);
    gst_bin_add(bin, element);
    gst_element_sync_state_with_parent(element);
  }
}

void TFilterGraph::ChangeState(GstState state) {
  playbackFailed_ = false;
  if (gst_element_set_state(pipeline_.Get(), state) == GST_STATE_CHANGE_FAILURE)
    RaisePendingError(kGraphStateChangeFailed, "The graph could not change its state.");
}

void TFilterGraph::WaitForPreroll(GstStateChangeReturn result) {
  if (result == GST_STATE_CHANGE_FAILURE)
    RaisePendingError(kGraphStateChangeFailed, "The movie could not be opened.");
  if (result != GST_STATE_CHANGE_ASYNC) return;
  // Every message goes the way it goes at other times; only the failure that ends the preroll
  // is the open command's to raise, not the playback error handler's to show.
  bool ready = false;
  std::optional<EDirectShowException> failure;
  const auto prerollEnds = [&](GstMessage& message) {
    if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_ERROR) {
      failure = ExceptionFromErrorMessage(message);
      return true;
    }
    if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_ASYNC_DONE &&
        GST_MESSAGE_SRC(&message) == GstSafeCast<GstObject>(pipeline_.Get()))
      ready = true;
    return false;
  };
  const gint64 deadline = g_get_monotonic_time() + kPrerollTimeoutSeconds * G_USEC_PER_SEC;
  while (!ready) {
    const gint64 remaining = std::max<gint64>(0, deadline - g_get_monotonic_time());
    if (!busObserver_->ProcessNextPendingMessage(static_cast<GstClockTime>(remaining) * GST_USECOND,
                                                 prerollEnds))
      throw EDirectShowException("The movie did not become ready to play within " +
                                     std::to_string(kPrerollTimeoutSeconds) + " seconds.",
                                 kGraphPrerollTimeout);
    if (failure) throw *failure;
  }
}

void TFilterGraph::RaisePendingError(std::uint32_t fallbackCode, const char* fallbackText) {
  // The state change has failed by the time it returns, so its error waits on the bus already;
  // what waits beside it goes the way it goes at other times.
  std::optional<EDirectShowException> failure;
  const auto takeFailure = [&](GstMessage& message) {
    if (GST_MESSAGE_TYPE(&message) != GST_MESSAGE_ERROR) return false;
    if (!failure) failure = ExceptionFromErrorMessage(message);
    return true;
  };
  while (!failure && busObserver_->ProcessNextPendingMessage(0, takeFailure)) {
  }
  FlushBus();
  if (failure) throw *failure;
  throw EDirectShowException(fallbackText, fallbackCode);
}

void TFilterGraph::FlushBus() {
  // One failure often comes with follow-up errors ("Internal data stream error"); they are
  // dropped with the failure they belong to, so they cannot surface later as a new one.
  TGstBusHandle bus(gst_element_get_bus(pipeline_.Get()), rmHasRef);
  gst_bus_set_flushing(bus.Get(), TRUE);
  gst_bus_set_flushing(bus.Get(), FALSE);
}

void TFilterGraph::NotifyComponents(GstMessage& message) {
  const std::vector<TGraphComponent*> components = components_;
  for (TGraphComponent* component : components) component->GraphMessage(message);
}

void TFilterGraph::HandleMessage(GstMessage& message) {
  NotifyComponents(message);
  // End of stream needs nothing: the graph stays playing, with no more frames.
  if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_CLOCK_LOST) return ChooseNewClock();
  if (GST_MESSAGE_TYPE(&message) != GST_MESSAGE_ERROR) return;
  // A failure sets off follow-up errors in the elements around it ("Internal data stream
  // error"). Showing each would bury the user in boxes for one fault, so only the first is
  // shown, until the graph's state is next changed (ChangeState clears the mark).
  if (std::exchange(playbackFailed_, true)) return;
  DumpGraph(pipeline_.Get());
  const EDirectShowException error = ExceptionFromErrorMessage(message);
  if (OnGraphError)
    OnGraphError(this, error);
  else
    throw error;
}

void TFilterGraph::ChooseNewClock() {
  // The element that provided the clock has lost it (the sound device went away): a playing
  // graph picks a new one only on its way from paused to playing again. What counts is what the
  // user asked for, not the state GStreamer has reached: a graph on its way to paused would
  // otherwise be set playing again behind the user's back. A paused graph picks its new clock
  // when Play sets it going.
  if (!playing_) {
    GST_CAT_INFO(quadrelle_graph_debug, "clock lost while paused; a new one is chosen on playing");
    return;
  }
  GST_CAT_INFO(quadrelle_graph_debug, "clock lost; choosing a new one by pausing and playing");
  gst_element_set_state(pipeline_.Get(), GST_STATE_PAUSED);
  gst_element_set_state(pipeline_.Get(), GST_STATE_PLAYING);
}

void TFilterGraph::RequireShowableVideoSize() const {
  int width = 0;
  int height = 0;
  if (!GetVideoSize(width, height)) return;
  if (IsShowableVideoSize(width, height)) return;
  throw EDirectShowException(
      "The movie's pictures are too large to show: " + std::to_string(width) + " x " +
          std::to_string(height) + " pixels.",
      GraphErrorCode(GST_STREAM_ERROR, GST_STREAM_ERROR_FORMAT));
}

bool TFilterGraph::GetVideoSize(int& width, int& height) const {
  if (!session_) return false;
  TGstPadHandle pad(gst_element_get_static_pad(session_->VideoRenderer(), "sink"), rmHasRef);
  TGstCapsHandle caps(pad ? gst_pad_get_current_caps(pad.Get()) : nullptr, rmHasRef);
  GstVideoInfo info;
  if (!caps || !gst_video_info_from_caps(&info, caps.Get())) return false;
  width = GST_VIDEO_INFO_WIDTH(&info);
  height = GST_VIDEO_INFO_HEIGHT(&info);
  return true;
}

void TFilterGraph::SetVolume(double level, bool muted) {
  volumeLevel_ = level;
  muted_ = muted;
  if (session_) session_->SetVolume(level, muted);
}

std::optional<TPlayingPosition> TFilterGraph::PlayingPosition() const {
  if (!Active()) return std::nullopt;
  return TPlayingPosition(pipeline_.Get(), lastSeek_);
}

}  // namespace quadrelle
