#include <cstring>
#include <memory>
#include <stdexcept>

#include "contender_registry.h"
#include "frame/fitted_draw.h"
#include "frame/frame_capture.h"
#include "frame/paint_buffer.h"
#include "frame/stage_fit.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle::bench {

namespace {

struct TStagePath {
  TBitmap32 Frame;
  std::array<TBitmap32, 3> BackBuffers;
  std::array<TClearedBars, 3> KeptBars;
};

// The whole paint of the three stages as the window runs it for a new frame: each back buffer
// cleared (its bars once, as they stay from frame to frame), then the frame drawn into its
// fitted rectangle by the frame bitmap's draft resampler.
TPass StagePaints(const TScalingWorkload& workload, std::span<const TColor32> frame) {
  // The peers scale to the table's rectangles, so ours must be the same ones.
  for (const TStage& stage : workload.Stages)
    if (FitFrameToStage(workload.FrameWidth, workload.FrameHeight, stage.Width, stage.Height) !=
        stage.Fitted)
      throw std::logic_error(workload.Name + ": the stage fit disagrees with the workload table");
  auto path = std::make_shared<TStagePath>();
  path->Frame.SetSize(workload.FrameWidth, workload.FrameHeight);
  path->Frame.SetStretchFilter(sfDraft);
  std::memcpy(path->Frame.Bits(), frame.data(), frame.size_bytes());
  for (std::size_t i = 0; i < 3; ++i)
    path->BackBuffers[i].SetSize(workload.Stages[i].BackBufferWidth(),
                                 workload.Stages[i].BackBufferHeight());
  std::array<TStagePaint, 3> stages;
  for (std::size_t i = 0; i < 3; ++i)
    stages[i] = {&path->BackBuffers[i],
                 workload.Stages[i].Width,
                 workload.Stages[i].Height,
                 {},
                 &path->KeptBars[i]};
  return [path, stages] { PaintStageBuffers(&path->Frame, stages); };
}

struct TCapturePath {
  TBitmap32 Frame;
  std::vector<TColor32> Delivered;
  TFrameLayout Layout;
};

TPass Capture(const TCaptureWorkload& workload) {
  auto path = std::make_shared<TCapturePath>();
  path->Frame.SetSize(workload.FrameWidth, workload.FrameHeight);
  path->Delivered = FramePixels(workload.FrameWidth, workload.FrameHeight);
  path->Layout.RowOrder = workload.BottomUp ? TFrameLayout::roBottomUp : TFrameLayout::roTopDown;
  return [path] {
    CopyFrame(path->Frame, path->Delivered.data(),
              static_cast<std::int64_t>(path->Delivered.size() * sizeof(TColor32)), path->Layout);
  };
}

}  // namespace

void RegisterQuadrelle() {
  RegisterScalingContender("quadrelle", StagePaints);
  RegisterCaptureContender("quadrelle", Capture);
}

}  // namespace quadrelle::bench
