#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/graph/errors/direct_show_exception.h"
#include "app/graph/pipeline/control_event.h"
#include "app/graph/pipeline/filter_role.h"
#include "app/graph/pipeline/playing_position.h"
#include "media/gst_handle.h"
#include "quadrelle/event.h"

#include <QString>

namespace quadrelle {

class TBusObserver;
class TFilterComponent;
class TGraphComponent;
class TRenderSession;

// The media graph: a GstPipeline that holds the elements of the attached filter components,
// renders one movie file at a time through them and plays it. Everything here runs on the
// window thread; only frame delivery (the frame tap) runs on GStreamer's streaming threads.
//
// States: inactive; active and empty (after SetActive(true) or ClearGraph); rendered
// (prerolled: the first picture waits in the renderer); playing; stopped. The end of the
// movie changes nothing: the graph stays playing with no more frames.
//
// Components attach through Attach. A filter attached to an active graph joins it at the next
// activation; one detached from an active graph leaves it at once.
class TFilterGraph {
 public:
  // Errors that arise while the movie plays, one per failure until the graph is started
  // again. Unassigned, the error is raised from the bus handler, so that it reaches the
  // application's exception handler (QApplication::notify).
  using TGraphErrorEvent = TEvent<TFilterGraph*, const EDirectShowException&>;

  // A graph that plays, or one that only tries whether a movie plays: that one is not heard
  // (its sound goes to a fakesink) and names no stream it sets aside on standard error.
  enum class TUse : std::uint8_t { Play, Trial };

  explicit TFilterGraph(TUse use = TUse::Play);
  TFilterGraph(const TFilterGraph&) = delete;
  TFilterGraph& operator=(const TFilterGraph&) = delete;
  ~TFilterGraph();

  // Attaches the component, after those attached before it, leaving the graph it was attached
  // to first; Detach lets it go.
  void Attach(TGraphComponent& component);
  void Detach(TGraphComponent& component);

  bool Active() const { return static_cast<bool>(pipeline_); }
  // true: builds a new pipeline holding every attached filter component's element, stopped
  // and unconnected, then sends ceActive 1. A missing element raises and leaves the graph
  // inactive. false: sends ceActive 0 and releases everything; no frame is delivered and no
  // graph event arrives afterwards.
  void SetActive(bool value);

  // Active: sends cePlay, then starts playback and returns true; a failure raises.
  // Inactive: false, and nothing is sent.
  bool Play();
  // Active and playing: sends cePause, then pauses playback and returns true; the picture and
  // the position stay, a seek shows the picture at the new position, and Play goes on from
  // there. Otherwise false, and nothing is sent. A failure raises.
  bool Pause();
  bool Paused() const { return paused_; }
  // Whether Play has set the graph going and neither Pause nor Stop has stopped it since.
  bool Playing() const { return playing_; }
  // Whether the graph holds a movie, which Play can set going.
  bool Rendered() const { return static_cast<bool>(session_); }
  // Active: sends ceStop, then stops playback and returns true; a failure raises. When it
  // returns no frame delivery is in progress and none will start. Playing again starts from
  // the beginning. Inactive: false, and nothing is sent.
  bool Stop();
  // Active: stops, disconnects every element and removes every element that is not an
  // attached component's, leaving the graph as activation left it. Inactive: nothing.
  void ClearGraph();
  // Active: sends ceFileRendering, builds the chain for the file through the attached
  // filters (a file in another container than AVI through a demuxer of its own instead of the
  // splitter), and returns once the graph is ready to play (prerolled); then sends
  // ceFileRendered. A failure raises EDirectShowException and leaves the graph active, empty
  // and stopped; so does a movie whose pictures are not showable (IsShowableVideoSize). A
  // graph that already holds a movie is cleared first. Inactive: returns.
  void RenderFile(const QString& fileName);
  // The same, for a file whose head has been type-found already (TypeOfFileHead).
  void RenderFile(const QString& fileName, const GstCaps* headType);

  // The native size of the movie's pictures, as they reach the renderer. false when no
  // video reaches the renderer (nothing rendered, or a movie without video).
  bool GetVideoSize(int& width, int& height) const;
  // The sound's level (0 silent, 1 as recorded) and muting, for the movie rendered now and
  // every one rendered after it.
  void SetVolume(double level, bool muted);
  // The file rendered now; empty when none is.
  const QString& RenderedFile() const { return renderedFile_; }
  // The playing position while active.
  std::optional<TPlayingPosition> PlayingPosition() const;
  // The pipeline while active, for inspection; null otherwise.
  GstElement* Pipeline() const { return pipeline_.Get(); }

  TGraphErrorEvent OnGraphError;

 private:
  void Activate();
  void Deactivate();
  void ReleasePipeline();
  void AddFilter(TFilterComponent& filter);
  void RemoveFilter(TFilterComponent& filter);
  std::vector<TFilterComponent*> Filters() const;
  GstElement* ElementOfRole(TFilterRole role) const;
  bool OwnedByComponent(GstElement* element) const;

  void SendControlEvent(TControlEvent event, int param);
  void NotifyComponents(GstMessage& message);
  void HandleMessage(GstMessage& message);
  void ChooseNewClock();
  void ChangeState(GstState state);
  void WaitForPreroll(GstStateChangeReturn result);
  void RequireShowableVideoSize() const;
  [[noreturn]] void RaisePendingError(std::uint32_t fallbackCode, const char* fallbackText);
  void FlushBus();
  void Unrender();

  TUse use_;
  std::vector<TGraphComponent*> components_;
  TGstElementHandle pipeline_;
  std::unique_ptr<TBusObserver> busObserver_;
  std::unique_ptr<TRenderSession> session_;
  bool playbackFailed_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double volumeLevel_ = 1.0;
  bool muted_ = false;
  QString renderedFile_;
  // Kept by the positions handed out, which the const PlayingPosition makes.
  mutable TSeekTarget lastSeek_;
};

// Detaches the component from the graph it is attached to, if any: for the components'
// destructors.
void DetachFromGraph(TGraphComponent& component);

}  // namespace quadrelle
