#pragma once

// The workloads every contender runs: a frame of one size drawn into the three stages of a
// window, and the capture of one delivered frame.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quadrelle/color32.h"
#include "quadrelle/rect.h"

namespace quadrelle::bench {

// One stage as the stage fit leaves it: the control's size and the frame's fitted rectangle.
struct TStage {
  std::int32_t Width;
  std::int32_t Height;
  TRect Fitted;

  // The stage control keeps its back buffer 40 pixels larger than itself in each direction
  // after it has grown, which is how a window opens.
  std::int32_t BackBufferWidth() const { return Width + 40; }
  std::int32_t BackBufferHeight() const { return Height + 40; }
};

struct TScalingWorkload {
  std::string Name;
  std::int32_t FrameWidth;
  std::int32_t FrameHeight;
  std::array<TStage, 3> Stages;
};

// W1 to W4: the three stages of the default window (client area 757 x 624) for the 16:9 frames,
// and of a 1920 x 1000 client area for the 4:3 frames, with the fits the stage fit computes.
std::span<const TScalingWorkload> ScalingWorkloads();

struct TCaptureWorkload {
  std::string Name;
  std::int32_t FrameWidth;
  std::int32_t FrameHeight;
  bool BottomUp;
};

// W5: one 1080p and one 2160p frame, delivered in either row order.
std::span<const TCaptureWorkload> CaptureWorkloads();

// The same noise for every contender, so no one draws an easier picture.
std::vector<TColor32> FramePixels(std::int32_t width, std::int32_t height);

}  // namespace quadrelle::bench
