/*
 * Turns the graph's control events and messages into one of four playback states. Both routes end
 * in Set, which stays silent when the state is unchanged, so repeated events send no second
 * PlaybackChanged.
 */
#include "app/window/play_state.h"

#include "app/graph/pipeline/filter_graph.h"

namespace quadrelle {

TPlayState::~TPlayState() { DetachFromGraph(*this); }

void TPlayState::ControlEvent(TControlEvent event, int param) {
  switch (event) {
    case cePlay: Set(pbPlaying); break;
    case cePause: Set(pbPaused); break;
    case ceStop:
    case ceFileRendered: Set(pbPaused); break;
    case ceFileRendering: Set(pbNothing); break;
    case ceActive:
      if (param == 0) Set(pbNothing);
      break;
  }
}

void TPlayState::GraphMessage(GstMessage& message) {
  const TFilterGraph* graph = FilterGraph();
  // Elements inside the pipeline send messages too. From them only a finished frame step counts;
  // the end and the settling count only when the pipeline itself reports them.
  if (!graph || GST_MESSAGE_SRC(&message) != GST_OBJECT_CAST(graph->Pipeline())) {
    if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_STEP_DONE) emit PositionSettled();
    return;
  }
  if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_EOS && graph->Playing()) Set(pbEnded);
  if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_ASYNC_DONE) {
    // A flushing seek makes the graph settle anew; from the end it plays on from where it went.
    if (playback_ == pbEnded && graph->Playing()) Set(pbPlaying);
    emit PositionSettled();
  }
}

void TPlayState::Set(TPlayback playback) {
  if (playback == playback_) return;
  playback_ = playback;
  emit PlaybackChanged(playback);
}

}  // namespace quadrelle
