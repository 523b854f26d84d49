#include "frame/stage_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

// Square pixels, and aspects a file may declare that mean nothing, leave every fit as it is.
TEST_P(StageFitTest, TheDisplayShapeOfSquarePixelsFitsAsTheStoredSize) {
  const FitCase& c = GetParam();
  for (const TPixelAspect aspect : {TPixelAspect{1, 1}, TPixelAspect{27, 27}, TPixelAspect{0, 1},
                                    TPixelAspect{32, 0}, TPixelAspect{-4, 3}})
    EXPECT_EQ(
        FitDisplayShapeToStage(c.frameWidth, c.frameHeight, aspect, c.stageWidth, c.stageHeight),
        c.fitted)
        << aspect.Numerator << ":" << aspect.Denominator;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StageFitTest,
    ::testing::Values(
        // Bars left and right; an odd spare column goes right.
        FitCase{640, 480, 389, 279, {8, 0, 380, 279}},
        FitCase{640, 480, 757, 311, {171, 0, 585, 311}},
        FitCase{640, 480, 368, 159, {78, 0, 290, 159}},
        // The same ratio takes the full-width branch and fills the stage.
        FitCase{640, 480, 640, 480, {0, 0, 640, 480}},
        // Bars above and below; an odd spare row goes below.
        FitCase{1280, 720, 400, 300, {0, 37, 400, 262}},
        // Ratios inexact in binary: the extended evaluation leaves a clear column or row.
        FitCase{720, 576, 720, 576, {0, 0, 719, 576}},
        FitCase{352, 288, 352, 288, {0, 0, 351, 288}},
        FitCase{720, 480, 720, 480, {0, 0, 720, 479}},
        FitCase{854, 480, 854, 480, {0, 0, 854, 479}},
        FitCase{720, 576, 1440, 576, {360, 0, 1079, 576}},
        // Nothing to fit: no frame width, no stage area.
        FitCase{0, 480, 400, 300, {}}, FitCase{640, 480, 0, 300, {}}, FitCase{640, 480, 400, 0, {}},
        FitCase{640, 480, -5, 300, {}}));

struct ShapeFitCase {
  const char* name;
  std::int32_t frameWidth, frameHeight;
  TPixelAspect pixelAspect;
  std::int32_t stageWidth, stageHeight;
  TRect fitted;
};

void PrintTo(const ShapeFitCase& c, std::ostream* os) { *os << c.name; }

class DisplayShapeFitTest : public ::testing::TestWithParam<ShapeFitCase> {};

TEST_P(DisplayShapeFitTest, FitsTheFrameAsItIsShownNotAsItIsStored) {
  const ShapeFitCase& c = GetParam();
  EXPECT_EQ(FitDisplayShapeToStage(c.frameWidth, c.frameHeight, c.pixelAspect, c.stageWidth,
                                   c.stageHeight),
            c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, DisplayShapeFitTest,
    ::testing::Values(
        // A wide NTSC DVD: 720 x 480 stored, 853 x 480 shown (853.3 rounded). Stored, it would
        // fit as (0, 30, 379, 282) in Stage2 and (170, 0, 587, 278) in Stage1.
        ShapeFitCase{"WideDvdInStage2", 720, 480, {32, 27}, 379, 312, {0, 49, 379, 262}},
        ShapeFitCase{"WideDvdInStage1", 720, 480, {32, 27}, 757, 278, {131, 0, 625, 278}},
        // HDV: 1440 x 1080 stored, 1920 x 1080 shown; stored it would fit as (193, 0, 563, 278).
        ShapeFitCase{"HdvInStage1", 1440, 1080, {4, 3}, 757, 278, {131, 0, 625, 278}},
        ShapeFitCase{"HdvInStage3", 1440, 1080, {4, 3}, 378, 156, {50, 0, 327, 156}},
        // Pixels narrower than high make the picture taller: 720 x 480 at 8:9 is 720 x 540.
        ShapeFitCase{"NarrowDvdInStage2", 720, 480, {8, 9}, 379, 312, {0, 14, 379, 298}}),
    [](const ::testing::TestParamInfo<ShapeFitCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace quadrelle
