/*
 * Scales one frame into three fitted rectangles with pixman's bilinear filter. The images,
 * transforms and destination buffers are built once, and the returned pass only composites, so
 * repeated passes reuse them. The pass shares ownership of that state but merely refers to the
 * workload and the frame's pixels, so both must outlive it.
 */
#include <pixman.h>

#include <cstdint>
#include <memory>

#include "contender_registry.h"

namespace quadrelle::bench {

namespace {

struct TImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TImage = std::unique_ptr<pixman_image_t, TImageUnref>;

struct TPixmanStages {
  // Declared before Targets, whose images write into these vectors, so members destroyed in
  // reverse order release the images first.
  std::array<std::vector<TColor32>, 3> Destinations;
  // One source image per stage, since the scale transform belongs to the source.
  std::array<TImage, 3> Sources;
  std::array<TImage, 3> Targets;
};

TPass PixmanBilinear(const TScalingWorkload& workload, std::span<const TColor32> frame) {
  auto stages = std::make_shared<TPixmanStages>();
  stages->Destinations = FittedDestinations(workload);
  // Pixman takes writable bits but only reads a source image.
  auto* framePixels = const_cast<std::uint32_t*>(frame.data());
  for (std::size_t i = 0; i < 3; ++i) {
    const TRect& fitted = workload.Stages[i].Fitted;
    TImage source(pixman_image_create_bits(PIXMAN_a8r8g8b8, workload.FrameWidth,
                                           workload.FrameHeight, framePixels,
                                           workload.FrameWidth * 4));
    pixman_transform_t scale;
    // Pixman's transform maps destination coordinates back to source ones, hence frame size over
    // fitted size: a 1920-pixel frame in a 480-pixel rectangle gives 4.0, which is 262144 in
    // 16.16.
    pixman_transform_init_scale(
        &scale, pixman_double_to_fixed(static_cast<double>(workload.FrameWidth) / fitted.Width()),
        pixman_double_to_fixed(static_cast<double>(workload.FrameHeight) / fitted.Height()));
    pixman_image_set_transform(source.get(), &scale);
    pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Edge pixels repeat, as our clamp does.
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    stages->Sources[i] = std::move(source);
    stages->Targets[i].reset(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, fitted.Width(), fitted.Height(),
                                 stages->Destinations[i].data(), fitted.Width() * 4));
  }
  return [&workload, stages] {
    for (std::size_t i = 0; i < 3; ++i) {
      const TRect& fitted = workload.Stages[i].Fitted;
      // The SRC operator overwrites the target, so no pass depends on what the previous one left
      // there.
      pixman_image_composite32(PIXMAN_OP_SRC, stages->Sources[i].get(), nullptr,
                               stages->Targets[i].get(), 0, 0, 0, 0, 0, 0, fitted.Width(),
                               fitted.Height());
    }
  };
}

}  // namespace

void RegisterPixman() { RegisterScalingContender("pixman_bilinear", PixmanBilinear); }

}  // namespace quadrelle::bench
