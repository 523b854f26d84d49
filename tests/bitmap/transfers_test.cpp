/*
 * Pins down the transfers on small fixed bitmaps: what raises, what draws nothing, what is
 * announced and what reaches the resampler. The fixture's helpers pass on the destination's clip
 * and the source's draw mode, so a test sets those on the bitmaps before it draws. A spy takes the
 * place of the resampler and records its arguments, an area log collects notifications, and a
 * saved copy of the destination shows whether pixels changed. Where pixels do change, they are
 * mostly compared with a per-pixel reference drawn on another copy. The last test stands apart
 * from the fixture and compares one draw into many bitmaps with separate draws.
 */
#include "quadrelle/transfers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "quadrelle/engine.h"
#include "quadrelle/exceptions.h"
#include "quadrelle/resamplers.h"
#include "quadrelle_internal/fast_paths.h"
#include "support/area_log.h"
#include "support/pixel_testing.h"
#include "support/resampling_reference.h"

namespace quadrelle {
namespace {

using testing::CopyPixels;
using testing::FillPixels;
using testing::SamePixels;
using testing::TAreaLog;

// Records what StretchTransfer hands over, and can fail after writing one pixel.
class TSpyResampler : public TCustomResampler {
 public:
  const char* ClassName() const override { return "TSpyResampler"; }
  float GetWidth() const override { return 1.0f; }
  // Keeps only the arguments of the latest call, while the call count adds up. Without Fail it
  // leaves the destination untouched. With Fail it writes to the clip's top left corner, so the
  // clip must not be empty.
  void Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32&,
                const TRect& srcRect, TDrawMode drawMode, const TPixelCombineEvent&) override {
    ++Calls;
    DstRect = dstRect;
    Clip = dstClip;
    SrcRect = srcRect;
    DrawMode = drawMode;
    // The pixel is written before the throw so that a test can tell a partial draw that stays from
    // one that is rolled back.
    if (Fail) {
      *dst.GetPixelPtr(dstClip.Left, dstClip.Top) = WrittenBeforeFailing;
      throw Exception("resampler failed");
    }
  }

  static constexpr TColor32 WrittenBeforeFailing = 0x12345678u;
  int Calls = 0;
  bool Fail = false;
  TRect DstRect, Clip, SrcRect;
  TDrawMode DrawMode = dmBlend;
};

// Uses the source pixel alone, so the result does not depend on what the destination held:
// 0x00FF1234 becomes 0xFF00EDCB.
void Invert(void*, TColor32 F, TColor32& B, TColor32) { B = ~F; }
void Fail(void*, TColor32, TColor32&, TColor32) { throw Exception("callback failed"); }

// Catches TException and types derived from it; any other exception escapes and fails the test. A
// call that does not throw yields a text that matches no expected message, so the comparison fails
// as well.
template <class TException>
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const TException& e) {
    return e.what();
  }
  return "no exception";
}

// The members are public because the case tables below use them through a TransferTest reference,
// which protected access would refuse from within a derived test class.
class TransferTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { StartupEngine(); }

  // The fixed seed gives the same pixels on each call, and the copy is taken last so that it
  // matches the filled destination. The sizes matter to the tests: a 4 by 3 destination rectangle
  // is an unscaled draw of the whole source.
  void SetUp() override {
    std::mt19937 random(7);
    src.SetSize(4, 3);
    dst.SetSize(6, 5);
    FillPixels(src, random);
    FillPixels(dst, random);
    CopyPixels(dst, before);
  }

  void StretchInto(const TRect& dstRect, const TRect& srcRect, TCustomResampler* resampler,
                   const TPixelCombineEvent& callback = {}) {
    StretchTransfer(&dst, dstRect, dst.ClipRect(), &src, srcRect, resampler, src.DrawMode(),
                    callback);
  }
  void BlockInto(std::int32_t x, std::int32_t y, const TRect& srcRect,
                 const TPixelCombineEvent& callback = {}) {
    BlockTransfer(&dst, x, y, dst.ClipRect(), &src, srcRect, src.DrawMode(), callback);
  }

  TBitmap32 src, dst, before;
  TSpyResampler spy;
};

TEST_F(TransferTest, MissingBitmapsRaiseNamingTheDestinationFirst) {
  struct Case {
    TBitmap32* destination;
    TBitmap32* source;
    const char* message;
  };
  // The third case leaves out both bitmaps, which shows that the destination is checked before the
  // source.
  for (const Case& c : {Case{nullptr, &src, "Destination bitmap is nil"},
                        Case{&dst, nullptr, "Source bitmap is nil"},
                        Case{nullptr, nullptr, "Destination bitmap is nil"}}) {
    TAreaLog log(dst);
    EXPECT_EQ(MessageOf<EBitmapException>([&] {
                StretchTransfer(c.destination, src.BoundsRect(), dst.BoundsRect(), c.source,
                                src.BoundsRect(), &spy, dmOpaque, {});
              }),
              c.message);
    EXPECT_EQ(MessageOf<EBitmapException>([&] {
                BlockTransfer(c.destination, 0, 0, dst.BoundsRect(), c.source, src.BoundsRect(),
                              dmOpaque, {});
              }),
              c.message);
    EXPECT_TRUE(log.Areas.empty());
  }
  EXPECT_TRUE(SamePixels(before, dst));
}

// Each rectangle crosses one edge of the 4 by 3 source. The block's notification still has the
// full size of the rectangle: {-1, 0, 2, 2} drawn at 1, 1 is announced as {1, 1, 4, 3}.
TEST_F(TransferTest, SourceRectangleOutsideTheSourceRaisesForStretchAndIsClippedForBlock) {
  for (const TRect& srcRect :
       {TRect{-1, 0, 2, 2}, TRect{0, -1, 2, 2}, TRect{2, 0, 5, 2}, TRect{0, 1, 2, 4}}) {
    SCOPED_TRACE(::testing::PrintToString(srcRect));
    CopyPixels(before, dst);
    TAreaLog log(dst);
    EXPECT_EQ(MessageOf<ESrcInvalidException>([&] {
                StretchInto({0, 0, 5, 5}, srcRect, &spy);
              }),
              "Source rectangle is invalid");
    // Checked before the block draw, which adds its own entry to the same log.
    EXPECT_TRUE(log.Areas.empty());
    EXPECT_TRUE(SamePixels(before, dst));

    TBitmap32 expected;
    CopyPixels(before, expected);
    reference::BlockTransferPixels(expected, 1, 1, dst.ClipRect(), src, srcRect, dmOpaque, {});
    BlockInto(1, 1, srcRect);
    EXPECT_TRUE(SamePixels(expected, dst));
    EXPECT_EQ(log.Areas, (std::vector<TRect>{{1, 1, 1 + srcRect.Width(), 1 + srcRect.Height()}}));
  }
  // The stretches raised before they reached the resampler, and a block draw takes none.
  EXPECT_EQ(spy.Calls, 0);
}

TEST_F(TransferTest, QuietCasesDrawNothingAndNotifyNoOne) {
  using Step = std::function<void(TransferTest&)>;
  struct Case {
    const char* name;
    Step prepare;
    Step draw;
  };
  // Three by three differs from the source's 4 by 3, so a draw that was not stopped would reach
  // the spy and be counted.
  const Step stretchWhole = [](TransferTest& t) {
    t.StretchInto({0, 0, 3, 3}, t.src.BoundsRect(), &t.spy);
  };
  const Step blockWhole = [](TransferTest& t) { t.BlockInto(0, 0, t.src.BoundsRect()); };
  const Step invisibleBlend = [](TransferTest& t) {
    t.src.SetDrawMode(dmBlend);
    t.src.SetMasterAlpha(0);
  };
  const Case cases[] = {
      {"empty source, stretch", [](TransferTest& t) { t.src.SetSize(0, 0); },
       [](TransferTest& t) {
         t.StretchInto({0, 0, 3, 3}, {0, 0, 0, 0}, &t.spy);
       }},
      {"empty source, block", [](TransferTest& t) { t.src.SetSize(3, 0); }, blockWhole},
      {"empty destination, stretch", [](TransferTest& t) { t.dst.SetSize(0, 4); }, stretchWhole},
      {"empty destination, block", [](TransferTest& t) { t.dst.SetSize(0, 0); }, blockWhole},
      {"invisible blend, stretch", invisibleBlend, stretchWhole},
      {"invisible blend, block", invisibleBlend, blockWhole},
      {"empty source rectangle", [](TransferTest&) {},
       [](TransferTest& t) {
         // Left equals right, so the rectangle has no width, yet it lies within the 4 by 3 source
         // and is not one of those that raise.
         t.StretchInto({0, 0, 3, 3}, {2, 1, 2, 3}, &t.spy);
       }},
      {"destination rectangle wholly outside", [](TransferTest&) {},
       [](TransferTest& t) {
         t.StretchInto({6, 0, 9, 3}, t.src.BoundsRect(), &t.spy);
       }},
      {"clip outside the destination rectangle",
       [](TransferTest& t) {
         t.dst.SetClipRect({4, 0, 6, 5});
       },
       stretchWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.prepare(*this);
    // Attached after the preparation, so that nothing announced while resizing or changing
    // settings is counted.
    TAreaLog log(dst);
    c.draw(*this);
    EXPECT_TRUE(log.Areas.empty());
    // Cases that resize the destination to width 0 have no pixels left to set against the saved
    // copy.
    if (dst.Width() == before.Width()) {
      EXPECT_TRUE(SamePixels(before, dst));
    }
  }
  EXPECT_EQ(spy.Calls, 0);
}

// The 6 by 5 destination holds only part of the first rectangle and nothing of the second, yet
// both are reported in full. A block's area is its position plus the source rectangle's size: 7 by
// 2 at -2, -2 ends at 5, 0, although two source columns and one row of sizes outside the source
// are included.
TEST_F(TransferTest, NotificationCarriesTheRectangleAsGivenNotAsClipped) {
  TAreaLog log(dst);
  StretchInto({-3, 2, 5, 9}, src.BoundsRect(), &spy);
  BlockInto(40, -30, {1, 1, 3, 3});
  BlockInto(-2, -2, {-1, 0, 6, 2});
  EXPECT_EQ(log.Areas, (std::vector<TRect>{{-3, 2, 5, 9}, {40, -30, 42, -28}, {-2, -2, 5, 0}}));
  EXPECT_TRUE(log.OtherInfos.empty());
}

TEST_F(TransferTest, MeasuringTouchesNoPixelButStillReportsTheArea) {
  TAreaLog measured(dst);
  // The log is attached to the bitmap and also passed as the measuring callback, yet each area is
  // expected once, so a measured draw must not be announced by both routes.
  dst.BeginMeasuring(measured.Callback());
  StretchInto({1, 1, 4, 4}, src.BoundsRect(), &spy);
  // The clip is not consulted while measuring, so even a rectangle off the bitmap is reported.
  StretchInto({10, 10, 12, 12}, src.BoundsRect(), &spy);
  BlockInto(2, 3, {1, 0, 4, 2});
  dst.EndMeasuring();
  EXPECT_TRUE(SamePixels(before, dst));
  EXPECT_EQ(spy.Calls, 0);
  EXPECT_EQ(measured.Areas, (std::vector<TRect>{{1, 1, 4, 4}, {10, 10, 12, 12}, {2, 3, 5, 5}}));
}

// The destination rectangle is 4 by 3 like the source, so no scaling is needed. The clip leaves
// columns 1 and 2 and rows 2 and 3, and destination pixel 1, 2 comes from source pixel 1 + 1, 2 -
// 2, which is 2, 0.
TEST_F(TransferTest, EqualSizesCopyRowsWithoutTheResampler) {
  dst.SetClipRect({1, 0, 6, 4});
  TBitmap32 expected;
  CopyPixels(before, expected);
  reference::StretchTransferPixels(expected, {-1, 2, 3, 5}, dst.ClipRect(), src, src.BoundsRect(),
                                   reference::TResamplerKind::Nearest, TLinearKernel(), dmOpaque,
                                   {}, reference::TBilinearDefinition::Plain);
  StretchInto({-1, 2, 3, 5}, src.BoundsRect(), &spy);
  EXPECT_EQ(spy.Calls, 0);
  EXPECT_TRUE(SamePixels(expected, dst));
  // The copied block starts inside the source where the clip cut the destination rectangle.
  EXPECT_EQ(dst.GetPixel(1, 2), src.GetPixel(2, 0));
  EXPECT_EQ(dst.GetPixel(2, 3), src.GetPixel(3, 1));
}

TEST_F(TransferTest, OtherSizesHandTheResamplerTheNarrowedClipAndTheSettledMode) {
  dst.SetClipRect({1, 1, 6, 5});
  const TPixelCombineEvent callback = TPixelCombineEvent::Bind(nullptr, &Invert);
  struct Case {
    TDrawMode given;
    bool withCallback;
    TDrawMode handed;
  };
  // Only dmCustom without a callback changes on the way, to dmOpaque; the resampler gets the other
  // modes as given.
  for (const Case& c : {Case{dmCustom, false, dmOpaque}, Case{dmCustom, true, dmCustom},
                        Case{dmTransparent, false, dmTransparent}, Case{dmBlend, false, dmBlend}}) {
    src.SetDrawMode(c.given);
    StretchInto({-2, -1, 10, 3}, {1, 0, 3, 3}, &spy,
                c.withCallback ? callback : TPixelCombineEvent{});
    // Both rectangles arrive uncut, since the scale follows from their sizes, here 12 columns from
    // 2. Only the clip is narrowed: {1, 1, 6, 5} and {-2, -1, 10, 3} meet in {1, 1, 6, 3}.
    EXPECT_EQ(spy.DstRect, (TRect{-2, -1, 10, 3}));
    EXPECT_EQ(spy.Clip, (TRect{1, 1, 6, 3}));
    EXPECT_EQ(spy.SrcRect, (TRect{1, 0, 3, 3}));
    EXPECT_EQ(spy.DrawMode, c.handed);
  }
  EXPECT_EQ(spy.Calls, 4);
}

TEST_F(TransferTest, FailuresPassThroughWithoutNotificationKeepingWhatWasWritten) {
  TAreaLog log(dst);
  spy.Fail = true;
  EXPECT_EQ(MessageOf<Exception>([&] {
              StretchInto({1, 1, 6, 5}, src.BoundsRect(), &spy);
            }),
            "resampler failed");
  EXPECT_EQ(dst.GetPixel(1, 1), TSpyResampler::WrittenBeforeFailing);

  src.SetDrawMode(dmCustom);
  const TPixelCombineEvent failing = TPixelCombineEvent::Bind(nullptr, &Fail);
  EXPECT_EQ(MessageOf<Exception>([&] {
              // The rectangle has the source's size, so the draw bypasses the spy, which is still
              // set to fail. The message therefore has to come from the callback.
              StretchInto({0, 0, 4, 3}, src.BoundsRect(), &spy, failing);
            }),
            "callback failed");
  EXPECT_EQ(MessageOf<Exception>([&] { BlockInto(0, 0, src.BoundsRect(), failing); }),
            "callback failed");
  EXPECT_TRUE(log.Areas.empty());
}

TEST_F(TransferTest, MissingResamplerForAScaledDrawRaisesInsteadOfCrashing) {
  TAreaLog log(dst);
  EXPECT_EQ(MessageOf<EBitmapException>([&] {
              StretchInto({0, 0, 5, 5}, src.BoundsRect(), nullptr);
            }),
            "Resampler is nil");
  EXPECT_TRUE(log.Areas.empty());
  // An unscaled draw needs none.
  StretchInto({0, 0, 4, 3}, src.BoundsRect(), nullptr);
  // The one entry belongs to the unscaled draw; the one that raised added none.
  EXPECT_EQ(log.Areas.size(), 1u);
}

// The second pixel differs from the outer colour in a single bit of its top byte and the third is
// zero, and both must be copied. Row 0 is drawn as a block and row 1 as an unscaled stretch, so
// both routes face the same rule.
TEST_F(TransferTest, TransparentSkipsOnlyPixelsEqualToTheOuterColourInAll32Bits) {
  src.SetSize(3, 1);
  src.OuterColor = 0x80402010u;
  *src.GetPixelPtr(0, 0) = 0x80402010u;
  *src.GetPixelPtr(1, 0) = 0x81402010u;
  *src.GetPixelPtr(2, 0) = 0x00000000u;
  src.SetDrawMode(dmTransparent);
  BlockInto(0, 0, src.BoundsRect());
  StretchInto({0, 1, 3, 2}, src.BoundsRect(), &spy);
  for (std::int32_t y = 0; y < 2; ++y) {
    EXPECT_EQ(dst.GetPixel(0, y), before.GetPixel(0, y));
    EXPECT_EQ(dst.GetPixel(1, y), 0x81402010u);
    EXPECT_EQ(dst.GetPixel(2, y), 0x00000000u);
  }
}

// The block covers columns 2 to 5 and rows 2 to 4, then the stretch overwrites the part they
// share. So the loop can expect the source from 0, 0 on, while pixel 5, 4 still shows the block's
// source pixel 3, 2.
TEST_F(TransferTest, CustomWithoutCallbackCopiesLikeOpaque) {
  src.SetDrawMode(dmCustom);
  BlockInto(2, 2, src.BoundsRect());
  StretchInto({0, 0, 4, 3}, src.BoundsRect(), &spy);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(dst.GetPixel(x, y), src.GetPixel(x, y));
  EXPECT_EQ(dst.GetPixel(5, 4), src.GetPixel(3, 2));
}

// Each DrawTo overload reaches its transfer with the destination's clip and the source's own
// draw mode, callback and resampler.
TEST_F(TransferTest, DrawToOverloadsDrawThroughTheirTransfers) {
  src.SetDrawMode(dmCustom);
  src.OnPixelCombine = TPixelCombineEvent::Bind(nullptr, &Invert);
  // The scaled references below use the draft kind, so a draw that ignored the source's own filter
  // would not match them.
  src.SetStretchFilter(sfDraft);
  dst.SetClipRect({1, 0, 5, 4});
  const TRect srcRect{1, 1, 4, 3};
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::function<void(TBitmap32&)> expect;
  };
  const TRect clip = dst.ClipRect();
  const TPixelCombineEvent callback = src.OnPixelCombine;
  const Case cases[] = {
      {"whole at the origin", [&] { src.DrawTo(&dst); },
       [&](TBitmap32& e) {
         reference::BlockTransferPixels(e, 0, 0, clip, src, src.BoundsRect(), dmCustom, callback);
       }},
      {"whole at a position", [&] { src.DrawTo(&dst, 2, -1); },
       [&](TBitmap32& e) {
         reference::BlockTransferPixels(e, 2, -1, clip, src, src.BoundsRect(), dmCustom, callback);
       }},
      {"part at a position", [&] { src.DrawTo(&dst, 3, 2, srcRect); },
       [&](TBitmap32& e) {
         reference::BlockTransferPixels(e, 3, 2, clip, src, srcRect, dmCustom, callback);
       }},
      {"whole scaled",
       [&] {
         src.DrawTo(&dst, TRect{0, 0, 2, 2});
       },
       [&](TBitmap32& e) {
         reference::StretchTransferPixels(
             e, {0, 0, 2, 2}, clip, src, src.BoundsRect(), reference::TResamplerKind::Draft,
             TLinearKernel(), dmCustom, callback, reference::TBilinearDefinition::Plain);
       }},
      {"part scaled",
       [&] {
         src.DrawTo(&dst, TRect{0, 1, 3, 2}, srcRect);
       },
       [&](TBitmap32& e) {
         reference::StretchTransferPixels(
             e, {0, 1, 3, 2}, clip, src, srcRect, reference::TResamplerKind::Draft, TLinearKernel(),
             dmCustom, callback, reference::TBilinearDefinition::Plain);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyPixels(before, dst);
    // Set again after the pixel copy, so that each case starts from the clip its reference is
    // given.
    dst.SetClipRect(clip);
    TBitmap32 expected;
    CopyPixels(before, expected);
    c.expect(expected);
    c.draw();
    EXPECT_TRUE(SamePixels(expected, dst));
  }
}

// At each change notification, whether the bitmap already holds the pixels it should end with.
struct TPixelsAtNotification {
  const TBitmap32* Expected = nullptr;
  std::vector<bool> Ready;

  void Record(TPersistent* sender, const TRect&, std::uint32_t) {
    // The cast is unchecked, so this handler may only be bound to the event of a TBitmap32.
    Ready.push_back(SamePixels(*Expected, *static_cast<TBitmap32*>(sender)));
  }
};

// How far a target's bitmap reaches past its rectangle's far corner; negative cuts it short.
struct TReach {
  std::int32_t X;
  std::int32_t Y;
};

struct TDrawToEachCase {
  const char* Name;
  std::int32_t FrameWidth;
  std::int32_t FrameHeight;
  std::vector<std::pair<TRect, TReach>> Targets;
};

// A frame drawn into several bitmaps at once, as the stages show it: the same pixels and
// notifications as a DrawTo into each, and each notification after the pixels it announces. A
// frame too large to stay in the cache walks down its rows once for all targets; targets of
// one size, clipped alike, share their pixels; one of that size clipped otherwise does not.
TEST(DrawToEachTest, DrawsEveryTargetAsDrawToDoesAndNotifiesAfterItsPixels) {
  StartupEngine();
  // The large frame takes 17,280,000 bytes. If the threshold rose above that, the large cases
  // would no longer test what their names say, so the test stops here instead.
  ASSERT_GE(std::size_t{2400} * 1800 * 4, LargeSourceBytes);
  // The twins are 277 by 156 at different positions, for example 0 to 277 and 50 to 327. In the
  // small frame's list the fourth target has that size too, but its bitmap cuts off 20 columns.
  const TDrawToEachCase cases[] = {
      {"large frame",
       2400,
       1800,
       {{{8, 0, 380, 279}, {7, 5}}, {{0, 3, 301, 180}, {7, 5}}, {{-5, 10, 150, 140}, {7, 5}}}},
      {"large frame, twins",
       2400,
       1800,
       {{{0, 0, 277, 156}, {101, 0}}, {{50, 9, 327, 165}, {1, 2}}, {{3, 3, 310, 200}, {0, 0}}}},
      {"small frame, twins",
       1280,
       720,
       {{{240, 0, 517, 156}, {0, 3}},
        {{0, 0, 379, 213}, {0, 99}},
        {{51, 0, 328, 156}, {50, 0}},
        {{0, 0, 277, 156}, {-20, 0}},
        {{7, 1, 284, 157}, {4, 4}}}},
  };
  for (const TDrawToEachCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 random(3);
    TBitmap32 frame;
    frame.SetSize(c.FrameWidth, c.FrameHeight);
    FillPixels(frame, random);
    frame.SetStretchFilter(sfDraft);
    const std::size_t count = c.Targets.size();
    // All the lists get their full length up front, because the targets and handlers keep pointers
    // to their elements, which growing a vector would leave dangling.
    std::vector<TBitmap32> expected(count), actual(count);
    std::vector<TPixelsAtNotification> checks(count);
    std::vector<TDrawTarget> targets(count);
    for (std::size_t k = 0; k < count; ++k) {
      const auto& [rect, reach] = c.Targets[k];
      expected[k].SetSize(rect.Right + reach.X, rect.Bottom + reach.Y);
      FillPixels(expected[k], random);
      // Both bitmaps start with the same random pixels, so a write outside the target's rectangle
      // shows up as a difference too.
      CopyPixels(expected[k], actual[k]);
      frame.DrawTo(&expected[k], rect);
      checks[k].Expected = &expected[k];
      // Bound after the starting pixels are in place, so only the shared draw below can add
      // entries.
      actual[k].OnAreaChanged = TAreaChangedEvent::Bind<&TPixelsAtNotification::Record>(&checks[k]);
      targets[k] = {&actual[k], rect};
    }
    std::size_t drawn = 0;
    DrawToEach(frame, targets, drawn);
    EXPECT_EQ(drawn, count);
    for (std::size_t k = 0; k < count; ++k) {
      SCOPED_TRACE("target " + std::to_string(k));
      EXPECT_TRUE(SamePixels(expected[k], actual[k]));
      // A single true entry means exactly one notification, sent when the pixels were already
      // final. A second one or an early one would fail.
      EXPECT_EQ(checks[k].Ready, std::vector<bool>{true});
    }
  }
}

}  // namespace
}  // namespace quadrelle
