// Frame capture on arbitrary deliveries: any size, length, stride and row order must copy
// within both the buffer and the bitmap, or copy nothing.
#include <cstdint>
#include <vector>

#include "frame/frame_capture.h"
#include "fuzz_input.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quadrelle;
  static const bool started = (StartupEngine(), true);
  static_cast<void>(started);

  fuzz::FuzzInput input(data, size);
  TBitmap32 frame;
  frame.SetSize(input.TakeInRange(-2, 40), input.TakeInRange(-2, 40));
  TFrameLayout layout;
  layout.RowOrder = input.TakeBool() ? TFrameLayout::roTopDown : TFrameLayout::roBottomUp;
  layout.Stride = input.TakeInRange(-8, 200);
  if (input.TakeBool()) {
    layout.Width = input.TakeInRange(0, 40);
    layout.Height = input.TakeInRange(0, 40);
  }
  const std::int64_t claimedExtra = input.TakeInRange(-64, 64);

  // The buffer is exactly what the delivery claims, so the sanitizer sees any read past it.
  const std::int64_t available = static_cast<std::int64_t>(input.RestSize());
  const std::int64_t length = available + (claimedExtra < 0 ? claimedExtra : 0);
  std::vector<std::uint8_t> buffer(input.Rest(), input.Rest() + (length > 0 ? length : 0));
  const bool copied =
      CopyFrame(frame, buffer.empty() ? nullptr : buffer.data(), length, layout).Written;
  if (copied && frame.Empty()) __builtin_trap();
  return 0;
}
