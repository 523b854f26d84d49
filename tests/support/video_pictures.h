#pragma once

// What the tests of the GStreamer elements share: frames as plain pixel arrays, buffers holding
// them as GStreamer lays frames out, and the plugin loaded from the build tree.

#include <gst/check/gstharness.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/gst_handle.h"
#include "quadrelle/color32.h"

namespace quadrelle::testing {

struct THarnessTeardown {
  void operator()(GstHarness* harness) const { gst_harness_teardown(harness); }
};
using THarnessOwner = std::unique_ptr<GstHarness, THarnessTeardown>;

// A frame as rows of pixels, top row first, no gap.
struct TPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<TColor32> Pixels;
  TColor32 At(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * Width + x];
  }
};

TPicture Noise(std::int32_t width, std::int32_t height, std::uint32_t seed);

::testing::AssertionResult SamePicture(const TPicture& expected, const TPicture& actual);

std::string RawCaps(const std::string& format, std::int32_t width, std::int32_t height,
                    const std::string& par = "1/1");

// The frame in a buffer whose rows are padding pixels longer than the frame and whose first
// row starts offset pixels in, both told by a video meta as GStreamer's pools do.
TGstBufferHandle FrameBuffer(const TPicture& frame, GstVideoFormat format, std::int32_t padding,
                             std::int32_t offset);

// The first plane of a buffer in `caps` as pixels.
TPicture ReadPicture(GstBuffer* buffer, GstCaps* caps);

// Loads the plugin of the build tree once for the suite, with criticals fatal as GStreamer's
// own checks have them.
class PluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
};

}  // namespace quadrelle::testing
