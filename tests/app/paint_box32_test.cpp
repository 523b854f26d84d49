/*
 * Checks how a paint box sizes its buffer, has its handler fill it and shows the result. The
 * sizing rule is tested alone, as a function over a table. The other tests share a shown box whose
 * handler writes a known pattern and counts its calls. They start from a valid buffer and a count
 * of zero, cause a resize, an invalidation or a failure, and mostly wait for the event loop to
 * paint.
 */
#include "app/window/paint_box32.h"

#include <gtest/gtest.h>

#include <QImage>
#include <stdexcept>
#include <thread>

#include "support/process_events.h"
#include "support/widget_application.h"

namespace quadrelle {
namespace {

using testing::EscapedErrors;
using testing::ProcessEventsUntil;

struct ExtentCase {
  std::int32_t current;
  std::int32_t wanted;
  std::int32_t expected;
};

class BufferExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(BufferExtentTest, FollowsTheOversizeRule) {
  const ExtentCase c = GetParam();
  EXPECT_EQ(TPaintBox32::FitBufferExtent(c.current, c.wanted), c.expected)
      << "buffer " << c.current << ", control " << c.wanted;
}

// Only growth adds the margin: 389 does not fit in 300, so the buffer becomes 389 + 40 = 429,
// while 341 exceeds 300 + 40 and shrinks to 300 itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, BufferExtentTest,
    ::testing::Values(ExtentCase{0, 100, 140},    // grows with the margin
                      ExtentCase{300, 389, 429},  // the 389 x 279 example
                      ExtentCase{300, 279, 300},  // within the margin: kept
                      ExtentCase{340, 300, 340},  // exactly 40 more: kept
                      ExtentCase{341, 300, 300},  // more than 40: shrinks to fit
                      ExtentCase{429, 429, 429},  // equal: kept
                      ExtentCase{50, 0, 1},       // never below one pixel
                      ExtentCase{0, 0, 1},
                      ExtentCase{30, -7, 30},  // negative is zero: within margin
                      ExtentCase{0, -7, 1}));

// A shown stage whose handler counts its calls and fills the buffer with a pattern that
// differs at every pixel, so any scaling or offset on the way to the screen shows.
class PaintBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EscapedErrors().clear();
    box_.OnPaintBuffer = TPaintBufferEvent::Bind<&PaintBoxTest::FillBuffer>(this);
    box_.resize(37, 23);
    box_.show();
    // The first paint is waited for before the count returns to zero, so a test counts just the
    // paints it causes.
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls_ > 0 && box_.BufferValid(); }));
    calls_ = 0;
  }

  // At (5, 3) this gives 0x050306. The top byte stays zero while x is below 256, as it is on the
  // 37 x 23 stage compared below.
  static TColor32 Pattern(int x, int y) {
    return static_cast<TColor32>(x << 16 | y << 8 | (x ^ y));
  }

  // Counts before it throws, so a failed attempt is a call too.
  void FillBuffer(TPaintBox32* sender) {
    ++calls_;
    EXPECT_EQ(sender, &box_);
    if (failing_) throw std::runtime_error("Drawing failed");
    TBitmap32& buffer = sender->Buffer();
    for (int y = 0; y < buffer.Height(); ++y)
      for (int x = 0; x < buffer.Width(); ++x) buffer.GetScanLine(y)[x] = Pattern(x, y);
  }

  TPaintBox32 box_;
  int calls_ = 0;
  bool failing_ = false;
};

TEST_F(PaintBoxTest, ResizeFitsTheBufferAndRedrawsAtTheNewSize) {
  EXPECT_EQ(box_.Buffer().Width(), 37 + TPaintBox32::BufferOversize);
  EXPECT_EQ(box_.Buffer().Height(), 23 + TPaintBox32::BufferOversize);

  // From 300 x 300 the two axes take different branches: the width grows to 429, while the height
  // of 300 is within 279 + 40 and stays.
  box_.Buffer().SetSize(300, 300);
  box_.resize(389, 279);
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls_ == 1; }));
  EXPECT_EQ(box_.Buffer().Width(), 429);
  EXPECT_EQ(box_.Buffer().Height(), 300);

  box_.resize(10, 279);
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls_ == 2; }));
  EXPECT_EQ(box_.Buffer().Width(), 10);
  EXPECT_EQ(box_.Buffer().Height(), 300);
}

TEST_F(PaintBoxTest, ShowsTheBuffersTopLeftUnscaledAndIgnoresAlpha) {
  // Format_RGB32 reads back with 0xFF on top, hence the same byte is put into the expected
  // pattern.
  const QImage shown = box_.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(37, 23));
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      ASSERT_EQ(shown.pixel(x, y), 0xFF000000u | Pattern(x, y)) << "at " << x << ", " << y;
  EXPECT_EQ(calls_, 0) << "a paint of an up-to-date buffer only shows it again";
}

TEST_F(PaintBoxTest, InvalidationsFromAnotherThreadMergeIntoOnePaint) {
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i) box_.Invalidate();
  });
  // Joined before any event runs, so the three requests are already made when the first paint
  // comes.
  producer.join();
  EXPECT_FALSE(box_.BufferValid());
  ASSERT_TRUE(ProcessEventsUntil([&] { return box_.BufferValid(); }));
  // The condition is never true: events run until the timeout, giving a surplus paint time to
  // show.
  ProcessEventsUntil([] { return false; }, 100);
  EXPECT_EQ(calls_, 1);

  box_.Invalidate();
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls_ == 2; }));
}

TEST_F(PaintBoxTest, AFailingHandlerIsReportedOnceAndRetriedAtTheNextPaint) {
  failing_ = true;
  box_.Invalidate();
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls_ == 1 && !EscapedErrors().empty(); }));
  ASSERT_EQ(EscapedErrors().size(), 1u);
  EXPECT_EQ(EscapedErrors()[0], "Drawing failed");
  EXPECT_FALSE(box_.BufferValid());

  failing_ = false;
  // repaint() paints at once, so no wait is needed before the checks.
  box_.repaint();
  EXPECT_EQ(calls_, 2);
  EXPECT_TRUE(box_.BufferValid());
  EXPECT_EQ(EscapedErrors().size(), 1u);
}

}  // namespace
}  // namespace quadrelle
