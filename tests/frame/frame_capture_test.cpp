/*
 * Checks that pixels handed over as raw memory or by a writer end up in the frame bitmap the right
 * way up, that a delivery which cannot be used leaves the bitmap alone, and that the stages are
 * asked to repaint in both cases. CopyFrame is called where only the bitmap matters;
 * CaptureCopiedFrame and CaptureWrittenFrame also ask the stages. The stages append their names to
 * one shared log, which thus shows how many were asked and in what order, and which a test clears
 * before counting again. The last test delivers from a second thread while the bitmap is locked.
 */
#include "frame/frame_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/showable_size.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"

namespace quadrelle {
namespace {

class RecordingStage : public TRepaintTarget {
 public:
  RecordingStage(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  void Invalidate() override { log_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Reads width times height words in one run, so it suits only bitmaps whose rows lie without
// padding between them. An empty bitmap gives an empty vector.
std::vector<TColor32> Pixels(const TBitmap32& bitmap) {
  return {bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height()};
}

class FrameCaptureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartupEngine(); }

  // Declared ahead of the stages, which hold a reference to it: members are built in this order
  // and destroyed in reverse.
  std::vector<std::string> log_;
  RecordingStage stage1_{"Stage1", log_}, stage2_{"Stage2", log_}, stage3_{"Stage3", log_};
  std::array<TRepaintTarget*, 3> stages_{&stage1_, &stage2_, &stage3_};
};

TEST_F(FrameCaptureTest, BottomUpFrameLandsTopRowFirstWithBytesUnchanged) {
  TBitmap32 frame;
  frame.SetSize(2, 2);
  const std::uint32_t delivered[] = {0xB0, 0xB1, 0x00302010, 0xFF0000FF};  // b0 b1 t0 t1
  CaptureCopiedFrame(frame, delivered, sizeof delivered, {}, stages_);
  EXPECT_EQ(Pixels(frame), (std::vector<TColor32>{0x00302010, 0xFF0000FF, 0xB0, 0xB1}));
  // The alpha of 0 is kept, not raised to 255, and bits 16 to 23 of the word read back as red.
  EXPECT_EQ(AlphaComponent(frame.GetPixel(0, 0)), 0u);
  EXPECT_EQ(RedComponent(frame.GetPixel(0, 0)), 0x30u);
  EXPECT_EQ(log_, (std::vector<std::string>{"Stage1", "Stage2", "Stage3"}));
}

// In a column each word is a row of its own, so bottom-up order turns 1, 2, 3 into 3, 2, 1. A
// single row has nothing to swap and would reveal pixels mirrored from left to right.
TEST_F(FrameCaptureTest, ThinFramesReverseColumnsAndKeepRows) {
  TBitmap32 column;
  column.SetSize(1, 3);
  const std::uint32_t words[] = {1, 2, 3};
  CopyFrame(column, words, sizeof words, {});
  EXPECT_EQ(Pixels(column), (std::vector<TColor32>{3, 2, 1}));

  TBitmap32 row;
  row.SetSize(3, 1);
  CopyFrame(row, words, sizeof words, {});
  EXPECT_EQ(Pixels(row), (std::vector<TColor32>{1, 2, 3}));
}

TEST_F(FrameCaptureTest, ShortBufferCopiesNothingButStillAsksForRepaint) {
  TBitmap32 frame;
  frame.SetSize(2, 2);
  frame.Clear(0x55);
  const std::uint32_t delivered[5] = {1, 2, 3, 4, 5};
  struct Case {
    std::int64_t length;
    bool copied;
  };
  // A 2 x 2 frame needs 16 bytes: 15 is one short, while 20 leaves a spare word that is ignored.
  for (const Case c :
       {Case{15, false}, Case{0, false}, Case{-1, false}, Case{16, true}, Case{20, true}}) {
    frame.Clear(0x55);
    log_.clear();
    EXPECT_EQ(CopyFrame(frame, delivered, c.length, {}).Written, c.copied) << c.length;
    // Word 3 opens the second delivered row, which is the top row of a bottom-up frame.
    EXPECT_EQ(frame.GetPixel(0, 0), c.copied ? 3u : 0x55u);
    CaptureCopiedFrame(frame, delivered, c.length, {}, stages_);
    // The log was cleared before both calls, so three entries also show that CopyFrame asks no
    // stage itself.
    EXPECT_EQ(log_.size(), 3u);
  }
  log_.clear();
  // The length would do for 2 x 2, so only the null pointer can stop this copy.
  CaptureCopiedFrame(frame, nullptr, 16, {}, stages_);
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(FrameCaptureTest, EmptyFrameBitmapCopiesNothingAndStillInvalidatesInOrder) {
  TBitmap32 frame;
  const std::uint32_t word = 1;
  CaptureCopiedFrame(frame, &word, 4, {}, stages_);
  EXPECT_EQ(log_, (std::vector<std::string>{"Stage1", "Stage2", "Stage3"}));
  // No rows need no bytes, so a length check alone would accept these 4; the bitmap has to be
  // refused for being empty.
  frame.SetSize(3, 0);
  EXPECT_FALSE(CopyFrame(frame, &word, 4, {}).Written);
}

// Writes its position's index into every pixel, and remembers where it was asked to write.
class IndexingWriter final : public TFrameWriter {
 public:
  IndexingWriter(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  bool Write(std::uint8_t* pixels, std::int32_t stride) const override {
    ++writes;
    for (std::int32_t y = 0; y < height_; ++y)
      for (std::int32_t x = 0; x < width_; ++x) {
        const auto word = static_cast<std::uint32_t>(y * width_ + x);
        // The stride counts bytes, not pixels, and the row offset is widened before it is
        // multiplied.
        std::memcpy(pixels + std::ptrdiff_t{y} * stride + x * 4, &word, 4);
      }
    return true;
  }
  // Mutable because Write is const; a count of 0 proves that a refused size never reaches the
  // writer.
  mutable int writes = 0;

 private:
  std::int32_t width_;
  std::int32_t height_;
};

TEST_F(FrameCaptureTest, AFrameWritesItselfAtItsOwnSizeAndStagesAreAskedEitherWay) {
  struct Case {
    std::int32_t bitmapWidth, bitmapHeight, frameWidth, frameHeight;
    bool written;
  };
  // 2 x 3 holds as many pixels as 3 x 2, so a resize decided by area alone would miss it.
  for (const Case c : {Case{3, 2, 3, 2, true}, Case{3, 2, 2, 3, true}, Case{3, 2, 3, 3, true},
                       Case{0, 0, 2, 2, true}, Case{0, 0, 0, 0, false}, Case{3, 2, 3, 0, false}}) {
    TBitmap32 frame;
    frame.SetSize(c.bitmapWidth, c.bitmapHeight);
    frame.Clear(0x55);
    const IndexingWriter writer(c.frameWidth, c.frameHeight);
    log_.clear();
    const TCaptureResult result = CaptureWrittenFrame(frame, writer, stages_);
    EXPECT_EQ(writer.writes, c.written ? 1 : 0) << c.frameWidth << " x " << c.frameHeight;
    EXPECT_EQ(result.Written, c.written);
    EXPECT_EQ(result.Resized,
              c.written && (c.frameWidth != c.bitmapWidth || c.frameHeight != c.bitmapHeight));
    EXPECT_EQ(log_, (std::vector<std::string>{"Stage1", "Stage2", "Stage3"}));
    if (c.written) {
      std::vector<TColor32> expected(static_cast<std::size_t>(c.frameWidth * c.frameHeight));
      for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<TColor32>(i);
      EXPECT_EQ(Pixels(frame), expected);
    }
  }
}

TEST_F(FrameCaptureTest, StridedRowsInEitherOrderEndUpTheRightWayUp) {
  // 2 x 3 picture with rows padded to 16 bytes; row r holds the words 10r and 10r + 1.
  constexpr int stride = 16;
  // The 0xEE filling would show up in the result if padding were copied as pixels.
  std::vector<std::uint8_t> topDown(stride * 3, 0xEE), bottomUp(stride * 3, 0xEE);
  for (int r = 0; r < 3; ++r) {
    const std::uint32_t words[2] = {10u * r, 10u * r + 1};
    std::memcpy(&topDown[r * stride], words, 8);
    std::memcpy(&bottomUp[(2 - r) * stride], words, 8);
  }
  const std::vector<TColor32> expected{0, 1, 10, 11, 20, 21};
  // Two full strides and one row of 8 bytes make 40, so 39 must be refused.
  const std::int64_t exactLength = stride * 2 + 8;  // the last row needs no padding
  for (const auto& [buffer, order] : {std::pair{&topDown, TFrameLayout::roTopDown},
                                      std::pair{&bottomUp, TFrameLayout::roBottomUp}}) {
    TBitmap32 frame;
    frame.SetSize(2, 3);
    EXPECT_FALSE(CopyFrame(frame, buffer->data(), exactLength - 1, {order, stride}).Written);
    EXPECT_TRUE(CopyFrame(frame, buffer->data(), exactLength, {order, stride}).Written);
    EXPECT_EQ(Pixels(frame), expected);
  }
  TBitmap32 frame;
  frame.SetSize(2, 3);
  frame.Clear(0x55);
  EXPECT_FALSE(CopyFrame(frame, topDown.data(), 48, {TFrameLayout::roTopDown, 4})
                   .Written);  // stride below a row
  EXPECT_EQ(frame.GetPixel(0, 0), 0x55u);
  EXPECT_TRUE(
      CopyFrame(frame, topDown.data(), 48, {TFrameLayout::roTopDown, stride, 2, 3}).Written);
  EXPECT_EQ(Pixels(frame), expected);
}

// A recording whose picture size changes mid-stream: the first frame of a new size takes the
// bitmap to that size and is shown; a size the program does not show leaves the last frame.
TEST_F(FrameCaptureTest, AFrameOfAnotherSizeResizesTheBitmapWhenItsSizeIsKnownAndShowable) {
  struct Case {
    const char* what;
    std::int32_t width, height;
    bool written, resized;
    std::int32_t bitmapWidth, bitmapHeight;
  };
  std::vector<std::uint32_t> words(4 * 4);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint32_t>(i);
  const auto length = static_cast<std::int64_t>(words.size() * 4);
  for (const Case c :
       {Case{"same size", 2, 2, true, false, 2, 2}, Case{"larger", 4, 4, true, true, 4, 4},
        Case{"smaller", 1, 3, true, true, 1, 3}, Case{"unknown size", 0, 0, true, false, 2, 2},
        Case{"too wide to show", kMaxVideoSide + 1, 1, false, false, 2, 2},
        Case{"longer than the buffer", 4, 5, false, false, 2, 2}}) {
    TBitmap32 frame;
    frame.SetSize(2, 2);
    frame.Clear(0x55);
    log_.clear();
    // The too wide case claims just the bytes its single row needs, so its refusal cannot come
    // from the length. It must also come before any pixel is read, as the claim is not tied to the
    // 64 bytes held here. The 4 x 5 case needs 80 bytes and fails on length.
    const TCaptureResult result =
        CaptureCopiedFrame(frame, words.data(), c.width > 4 ? std::int64_t{c.width} * 4 : length,
                           {TFrameLayout::roTopDown, 0, c.width, c.height}, stages_);
    EXPECT_EQ(result.Written, c.written) << c.what;
    EXPECT_EQ(result.Resized, c.resized) << c.what;
    EXPECT_EQ(frame.Width(), c.bitmapWidth) << c.what;
    EXPECT_EQ(frame.Height(), c.bitmapHeight) << c.what;
    // With tightly packed top-down rows the last pixel is word width * height - 1, for example 15
    // at 4 x 4 and 2 at 1 x 3.
    EXPECT_EQ(
        frame.GetPixel(frame.Width() - 1, frame.Height() - 1),
        c.written ? words[static_cast<std::size_t>(frame.Width() * frame.Height() - 1)] : 0x55u)
        << c.what;
    EXPECT_EQ(log_.size(), 3u) << c.what;
  }
}

TEST_F(FrameCaptureTest, DeliveryWaitsForAReaderHoldingTheLockThenCopiesWholeFrame) {
  TBitmap32 frame;
  frame.SetSize(64, 64);
  frame.Clear(0x11111111);
  std::vector<std::uint32_t> delivered(64 * 64, 0x22222222);

  std::atomic<bool> delivered_done{false};
  frame.Lock();
  // This thread also writes the log, so the log must not be read before the join.
  std::thread streaming([&] {
    CaptureCopiedFrame(frame, delivered.data(), static_cast<std::int64_t>(delivered.size() * 4), {},
                       stages_);
    delivered_done = true;
  });
  // The delivery has to queue behind the reader's lock.
  while (frame.LockCount() < 2) std::this_thread::yield();
  // The pause gives a delivery that ignored the lock time to finish and set the flag. The checks
  // up to the join are EXPECT, since an early return would destroy a thread still joinable and end
  // the program.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(delivered_done.load());
  EXPECT_EQ(frame.GetPixel(63, 63), 0x11111111u);
  // Must come before the join, or each thread would wait for the other.
  frame.Unlock();
  streaming.join();
  EXPECT_TRUE(delivered_done.load());
  for (TColor32 pixel : Pixels(frame)) ASSERT_EQ(pixel, 0x22222222u);
}

}  // namespace
}  // namespace quadrelle
