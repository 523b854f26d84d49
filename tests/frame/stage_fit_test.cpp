#include "frame/stage_fit.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace quadrelle {
namespace {

struct FitCase {
  std::int32_t frameWidth, frameHeight, stageWidth, stageHeight;
  TRect fitted;
};

class StageFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(StageFitTest, FitsTheLargestCentredRectangleOfTheFramesRatio) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitFrameToStage(c.frameWidth, c.frameHeight, c.stageWidth, c.stageHeight), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StageFitTest,
    ::testing::Values(
        // Bars left and right; an odd spare column goes right.
        FitCase{640, 480, 389, 279, {8, 0, 380, 279}}, FitCase{640, 480, 757, 311, {171, 0, 585, 311}},
        FitCase{640, 480, 368, 159, {78, 0, 290, 159}},
        // The same ratio takes the full-width branch and fills the stage.
        FitCase{640, 480, 640, 480, {0, 0, 640, 480}},
        // Bars above and below; an odd spare row goes below.
        FitCase{1280, 720, 400, 300, {0, 37, 400, 262}},
        // Ratios inexact in binary: the extended evaluation leaves a clear column or row.
        FitCase{720, 576, 720, 576, {0, 0, 719, 576}}, FitCase{352, 288, 352, 288, {0, 0, 351, 288}},
        FitCase{720, 480, 720, 480, {0, 0, 720, 479}}, FitCase{854, 480, 854, 480, {0, 0, 854, 479}},
        FitCase{720, 576, 1440, 576, {360, 0, 1079, 576}},
        // Nothing to fit: no frame width, no stage area.
        FitCase{0, 480, 400, 300, {}}, FitCase{640, 480, 0, 300, {}}, FitCase{640, 480, 400, 0, {}},
        FitCase{640, 480, -5, 300, {}}));

}  // namespace
}  // namespace quadrelle
