// The in-pipeline workloads: one stream split by a tee into three scaled views, each view an
// element of the contender's followed by a size filter and a sink, as a multiview application
// builds it; or split and scaled at once by quadrelleviews, each of its source pads a view. The
// harness pushes each frame in the calling thread, so the time of one iteration is the CPU time
// the whole pipeline spends on one frame. Beside them, the floors: what three views that each
// average every pixel cannot beat, as each must read the whole frame, and what views drawn in
// one pass cannot beat, reading the whole frame once. One more workload adds a fourth view to
// the first one's three, for quadrelleviews alone: what one more view of a frame costs it.

#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "contender_registry.h"
#include "read_through.h"

namespace quadrelle::bench {

namespace {

struct TView {
  std::int32_t Width;
  std::int32_t Height;
};

struct TPipelineWorkload {
  std::string Name;
  std::int32_t FrameWidth;
  std::int32_t FrameHeight;
  std::vector<TView> Views;
  // Only quadrelleviews runs it, with no floors: a workload that measures one of its costs.
  bool ViewsAlone = false;
};

// The fitted sizes of the default window's stages for 16:9 frames, and the stages themselves.
const std::vector<TView> FittedViews{{494, 278}, {379, 213}, {277, 156}};
const std::vector<TView> WindowStages{{757, 278}, {379, 312}, {378, 156}};
// A fourth view, of a size between those of the others.
const std::vector<TView> FittedViewsAndOneMore{{494, 278}, {379, 213}, {277, 156}, {427, 240}};

const std::array<TPipelineWorkload, 5>& PipelineWorkloads() {
  static const std::array<TPipelineWorkload, 5> workloads{{
      {"P1-1080p-views", 1920, 1080, FittedViews},
      {"P2-2160p-views", 3840, 2160, FittedViews},
      {"P3-1080p-stages", 1920, 1080, WindowStages},
      {"P4-2160p-stages", 3840, 2160, WindowStages},
      {"P5-1080p-views-and-one-more", 1920, 1080, FittedViewsAndOneMore, true},
  }};
  return workloads;
}

// The element that splits the stream into views and the element that scales each view after
// it, if any.
struct TPipelineContender {
  const char* Name;
  const char* Splitter;
  const char* Scaler;
};

constexpr TPipelineContender Contenders[] = {
    {"quadrelle", "tee", "quadrellefit"},
    {"videoscale_bilinear", "tee", "videoscale method=bilinear"},
    {"videoscale_4tap", "tee", "videoscale method=4-tap"},
    {"quadrelleviews", "quadrelleviews", nullptr},
};

struct THarnessTeardown {
  void operator()(GstHarness* harness) const { gst_harness_teardown(harness); }
};
using THarnessOwner = std::unique_ptr<GstHarness, THarnessTeardown>;

std::string Caps(std::int32_t width, std::int32_t height) {
  return "video/x-raw,format=BGRx,width=" + std::to_string(width) +
         ",height=" + std::to_string(height) + ",framerate=30/1,pixel-aspect-ratio=1/1";
}

void TimePipeline(benchmark::State& state, const TPipelineWorkload& workload,
                  const TPipelineContender& contender) {
  std::string description = std::string(contender.Splitter) + " name=split";
  for (const TView& view : workload.Views)
    description += std::string(" split. ! ") +
                   (contender.Scaler ? std::string(contender.Scaler) + " ! " : "") +
                   Caps(view.Width, view.Height) + " ! fakesink sync=false";
  const THarnessOwner harness(gst_harness_new_parse(description.c_str()));
  gst_harness_set_src_caps_str(harness.get(),
                               Caps(workload.FrameWidth, workload.FrameHeight).c_str());

  const std::vector<TColor32> pixels = FramePixels(workload.FrameWidth, workload.FrameHeight);
  GstBuffer* frame = gst_buffer_new_allocate(nullptr, pixels.size() * sizeof(TColor32), nullptr);
  gst_buffer_fill(frame, 0, pixels.data(), pixels.size() * sizeof(TColor32));
  // One untimed frame first: negotiation and the views' buffer pools.
  if (gst_harness_push(harness.get(), gst_buffer_ref(frame)) != GST_FLOW_OK)
    state.SkipWithError((workload.Name + ": the pipeline refuses the frame").c_str());
  for (auto _ : state) gst_harness_push(harness.get(), gst_buffer_ref(frame));
  gst_buffer_unref(frame);
}

// The frame's bytes read to their end, `reads` times.
void TimeReadFloor(benchmark::State& state, const TPipelineWorkload& workload, std::size_t reads) {
  const std::vector<TColor32> frame(static_cast<std::size_t>(workload.FrameWidth) *
                                    static_cast<std::size_t>(workload.FrameHeight));
  const std::size_t bytes = frame.size() * sizeof(TColor32);
  for (auto _ : state)
    for (std::size_t read = 0; read < reads; ++read) ReadThrough(frame.data(), bytes);
}

}  // namespace

void RegisterPipelines() {
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  GstPlugin* plugin = gst_plugin_load_file(QUADRELLE_PLUGIN_FILE, &error);
  if (plugin == nullptr)
    throw std::runtime_error(std::string("the quadrelle plugin: ") + error->message);
  gst_object_unref(plugin);
  for (const TPipelineWorkload& workload : PipelineWorkloads())
    for (const TPipelineContender& contender : Contenders) {
      if (workload.ViewsAlone && contender.Scaler != nullptr) continue;
      benchmark::RegisterBenchmark((workload.Name + "/" + contender.Name).c_str(),
                                   [&workload, &contender](benchmark::State& state) {
                                     TimePipeline(state, workload, contender);
                                   })
          ->Unit(benchmark::kMicrosecond)
          // Elements may hand work to threads of their own; all of it counts.
          ->MeasureProcessCPUTime();
    }
  for (const TPipelineWorkload& workload : PipelineWorkloads()) {
    if (workload.ViewsAlone) continue;
    // "floor": once per view, "floor_once": once for all views.
    for (const bool once : {false, true})
      benchmark::RegisterBenchmark((workload.Name + (once ? "/floor_once" : "/floor")).c_str(),
                                   [&workload, once](benchmark::State& state) {
                                     TimeReadFloor(state, workload,
                                                   once ? 1 : workload.Views.size());
                                   })
          ->Unit(benchmark::kMicrosecond)
          ->MeasureProcessCPUTime();
  }
}

}  // namespace quadrelle::bench
