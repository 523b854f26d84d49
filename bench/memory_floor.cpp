#include <cstdint>
#include <cstring>
#include <memory>

#include "contender_registry.h"
#include "quadrelle/bitmap32.h"
#include "read_through.h"

namespace quadrelle::bench {

namespace {

struct TFloorBuffers {
  std::vector<TColor32> FrameCopy;
  std::array<std::vector<TColor32>, 3> BackBuffers;
};

// What no stage path can beat: each stage reads the whole frame (here copied once, which also
// writes it) and writes its whole back buffer once.
TPass MemoryFloor(const TScalingWorkload& workload, std::span<const TColor32> frame) {
  auto buffers = std::make_shared<TFloorBuffers>();
  buffers->FrameCopy.resize(frame.size());
  for (std::size_t i = 0; i < 3; ++i)
    buffers->BackBuffers[i].resize(static_cast<std::size_t>(workload.Stages[i].BackBufferWidth()) *
                                   static_cast<std::size_t>(workload.Stages[i].BackBufferHeight()));
  return [frame, buffers] {
    for (std::vector<TColor32>& backBuffer : buffers->BackBuffers) {
      std::memcpy(buffers->FrameCopy.data(), frame.data(), frame.size_bytes());
      std::memset(backBuffer.data(), 0, backBuffer.size() * sizeof(TColor32));
    }
  };
}

// What no path that averages every pixel of the frame can beat, whether it draws the stages one
// by one or all in one walk: the frame read once, and nothing written. The frame's own pixels
// are random, so a frame of zeros of its size stands in for it.
TPass ReadOnce(const TScalingWorkload&, std::span<const TColor32> frame) {
  auto zeros = std::make_shared<std::vector<TColor32>>(frame.size());
  return [zeros] { ReadThrough(zeros->data(), zeros->size() * sizeof(TColor32)); };
}

// The bytes of one delivered frame copied once, in one piece, from a buffer and into a bitmap
// allocated the way capture's are, so both copies meet the same alignment.
TPass FrameMemcpy(const TCaptureWorkload& workload) {
  struct TCopy {
    std::vector<TColor32> Delivered;
    TBitmap32 Frame;
  };
  auto copy = std::make_shared<TCopy>();
  copy->Delivered = FramePixels(workload.FrameWidth, workload.FrameHeight);
  copy->Frame.SetSize(workload.FrameWidth, workload.FrameHeight);
  return [copy] {
    std::memcpy(copy->Frame.Bits(), copy->Delivered.data(),
                copy->Delivered.size() * sizeof(TColor32));
  };
}

}  // namespace

void RegisterMemoryFloor() {
  RegisterScalingContender("floor", MemoryFloor);
  RegisterScalingContender("floor_once", ReadOnce);
  RegisterCaptureContender("memcpy", FrameMemcpy);
}

}  // namespace quadrelle::bench
