#include <cstdint>
#include <cstring>
#include <memory>

#include "contender_registry.h"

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

// The bytes of one delivered frame copied once, in one piece.
TPass FrameMemcpy(const TCaptureWorkload& workload) {
  const auto bytes = std::size_t{4} * static_cast<std::size_t>(workload.FrameWidth) *
                     static_cast<std::size_t>(workload.FrameHeight);
  auto source = std::make_shared<std::vector<std::uint8_t>>(bytes, std::uint8_t{0x5A});
  auto destination = std::make_shared<std::vector<std::uint8_t>>(bytes);
  return [source, destination] { std::memcpy(destination->data(), source->data(), source->size()); };
}

}  // namespace

void RegisterMemoryFloor() {
  RegisterScalingContender("floor", MemoryFloor);
  RegisterCaptureContender("memcpy", FrameMemcpy);
}

}  // namespace quadrelle::bench
