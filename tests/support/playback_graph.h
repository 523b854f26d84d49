#pragma once

#include "app/graph/pipeline/filter.h"
#include "app/graph/pipeline/filter_graph.h"
#include "app/graph/tap/sample_grabber.h"
#include "app/window/video_window.h"

namespace quadrelle::testing {

// The playback graph as the main window wires it, without the window: the two preloaded
// filters, the frame tap and the video window attached in the window's order. The graph is
// stopped and released before any component goes.
struct TPlaybackGraph {
  TPlaybackGraph() {
    AviSplitter.SetBaseFilter(bfAviSplitter);
    AVIDecompressor.SetBaseFilter(bfAviDecompressor);
    FilterGraph.Attach(AviSplitter);
    FilterGraph.Attach(AVIDecompressor);
    FilterGraph.Attach(SampleGrabber);
    FilterGraph.Attach(VideoWindow);
  }
  ~TPlaybackGraph() {
    FilterGraph.Stop();
    FilterGraph.SetActive(false);
  }

  TFilterGraph FilterGraph;
  TVideoWindow VideoWindow;
  TSampleGrabber SampleGrabber;
  TFilter AVIDecompressor{"AVIDecompressor"};
  TFilter AviSplitter{"AviSplitter"};
};

}  // namespace quadrelle::testing
