/*
 * Checks the bitmap's size, clip, clear, update, measuring and resampler behaviour, mostly through
 * the notifications it sends. A NotificationLog attached to a bitmap turns its events into
 * strings, and tests compare the list or its length after each step. A redraw is announced as a
 * pair, an area followed by a change, so the expected counts are usually even. Logs are attached
 * after any set-up whose events should not be recorded, or cleared before the step of interest.
 */
#include "quadrelle/bitmap32.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "quadrelle/engine.h"
#include "quadrelle/exceptions.h"
#include "quadrelle/resamplers.h"

namespace quadrelle {
namespace {

// Records every notification a bitmap sends, in order, as short strings. It unbinds itself when
// it goes, since the bitmap still notifies while it is destroyed.
class NotificationLog {
 public:
  // The four events keep a pointer to this object, and the object keeps a reference to the bitmap.
  // Declare the log after its bitmap, so that it is destroyed first and can still reach the events
  // it has to clear.
  explicit NotificationLog(TBitmap32& bitmap) : bitmap_(bitmap) {
    bitmap.OnChange = TNotifyEvent::Bind<&NotificationLog::OnChange>(this);
    bitmap.OnAreaChanged = TAreaChangedEvent::Bind<&NotificationLog::OnAreaChanged>(this);
    bitmap.OnResize = TNotifyEvent::Bind<&NotificationLog::OnResize>(this);
    bitmap.OnHandleChanged = TNotifyEvent::Bind<&NotificationLog::OnHandleChanged>(this);
  }
  ~NotificationLog() {
    bitmap_.OnChange = {};
    bitmap_.OnAreaChanged = {};
    bitmap_.OnResize = {};
    bitmap_.OnHandleChanged = {};
  }
  std::vector<std::string> entries;

 private:
  TBitmap32& bitmap_;
  void OnChange(TPersistent*) { entries.push_back("change"); }
  void OnResize(TPersistent*) { entries.push_back("resize"); }
  void OnHandleChanged(TPersistent*) { entries.push_back("handle"); }
  void OnAreaChanged(TPersistent*, const TRect& area, std::uint32_t info) {
    // An unexpected info word marks the entry, so a test that compares the text exactly fails on
    // it without checking the word itself.
    entries.push_back("area " + std::to_string(area.Left) + "," + std::to_string(area.Top) + "," +
                      std::to_string(area.Right) + "," + std::to_string(area.Bottom) +
                      (info == 0x80000000u ? "" : " bad info"));
  }
};

using Log = std::vector<std::string>;

class Bitmap32Test : public ::testing::Test {
 protected:
  // Class names are looked up in the registry that start-up fills, so the tests that select a
  // resampler or kernel by name depend on this. It may run again in a process where the engine is
  // already started.
  static void SetUpTestSuite() { StartupEngine(); }
};

TEST_F(Bitmap32Test, NewBitmapIsEmptyWithNearestResamplerAndDefaults) {
  TBitmap32 bitmap;
  NotificationLog log(bitmap);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Bits(), nullptr);
  EXPECT_EQ(bitmap.GetResamplerClassName(), "TNearestResampler");
  EXPECT_EQ(static_cast<TBitmap32Resampler*>(bitmap.Resampler())->Bitmap(), &bitmap);
  EXPECT_EQ(bitmap.DrawMode(), dmOpaque);
  EXPECT_EQ(bitmap.CombineMode(), cmBlend);
  EXPECT_EQ(bitmap.WrapMode(), wmClamp);
  EXPECT_EQ(bitmap.MasterAlpha(), 255u);
  EXPECT_EQ(bitmap.OuterColor, 0u);
  EXPECT_EQ(bitmap.StretchFilter(), sfNearest);
  // Clearing a bitmap without pixels is silent, which the empty log confirms.
  bitmap.Clear();
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(Bitmap32Test, SetSizeNotifiesAreaThenChangeThenResizeAndResetsClip) {
  TBitmap32 bitmap;
  NotificationLog log(bitmap);
  EXPECT_TRUE(bitmap.SetSize(4, 3));
  // The handle entry comes first because the pixel store is replaced before the new area is
  // announced.
  EXPECT_EQ(log.entries, (Log{"handle", "area 0,0,4,3", "change", "resize"}));
  EXPECT_EQ(bitmap.ClipRect(), (TRect{0, 0, 4, 3}));
  EXPECT_FALSE(bitmap.Clipping());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bitmap.Bits()) % 64, 0u);
  // Row 2 of a bitmap 4 wide starts at pixel 8, and column 1 makes it 9: rows follow one another
  // without padding.
  EXPECT_EQ(bitmap.GetPixelPtr(1, 2), bitmap.Bits() + 9);

  bitmap.Clear(0x12345678);
  bitmap.SetClipRect({1, 1, 2, 2});
  log.entries.clear();
  // Asking for the current size returns false and keeps the pixels and the clip, where a real
  // resize resets the clip.
  EXPECT_FALSE(bitmap.SetSize(4, 3));
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(bitmap.GetPixel(3, 2), 0x12345678u);
  EXPECT_EQ(bitmap.ClipRect(), (TRect{1, 1, 2, 2}));
}

TEST_F(Bitmap32Test, DegenerateSizesKeepTheGivenDimensionsWithoutStore) {
  struct Case {
    std::int32_t w, h, expectedW, expectedH;
  };
  // A negative side becomes 0 and the other side is kept, so -3 by 5 gives an empty bitmap with
  // bounds 0,0,0,5.
  for (const Case c : {Case{-3, 5, 0, 5}, Case{5, 0, 5, 0}, Case{0, 0, 0, 0}}) {
    TBitmap32 bitmap;
    bitmap.SetSize(2, 2);
    NotificationLog log(bitmap);
    EXPECT_TRUE(bitmap.SetSize(c.w, c.h));
    EXPECT_EQ(bitmap.Width(), c.expectedW);
    EXPECT_EQ(bitmap.Height(), c.expectedH);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Bits(), nullptr);
    EXPECT_EQ(bitmap.BoundsRect(), (TRect{0, 0, c.expectedW, c.expectedH}));
    EXPECT_EQ(log.entries.back(), "resize");
  }
}

TEST_F(Bitmap32Test, SizeBeyondSigned32BitPixelCountFailsLikeAFailedAllocation) {
  // 65536 * 32768 is exactly 2^31, one more than the largest signed 32-bit value, so the middle
  // pair tests the limit itself.
  for (const auto& [w, h] :
       {std::pair{100000, 100000}, std::pair{65536, 32768}, std::pair{INT_MAX, 2}}) {
    TBitmap32 bitmap;
    bitmap.SetSize(8, 8);
    bitmap.SetClipRect({1, 1, 3, 3});
    NotificationLog log(bitmap);
    try {
      bitmap.SetSize(w, h);
      FAIL() << "no exception for " << w << " x " << h;
    } catch (const EBitmapException&) {
      // This handler stands before the one for Exception, so a bitmap exception cannot pass as the
      // general one expected here.
      FAIL() << "wrong exception class";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Can't allocate the DIB handle");
    }
    // The old 8 by 8 store is already gone when the failure is raised, so the bitmap ends up empty
    // instead of keeping its former size.
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.Bits(), nullptr);
    EXPECT_EQ(bitmap.ClipRect(), (TRect{0, 0, 0, 0}));
    EXPECT_EQ(log.entries, (Log{"handle"}));  // no change, no resize
  }
}

TEST_F(Bitmap32Test, ClearFillsWholeStoreOrOnlyTheClipWithTwoNotifications) {
  TBitmap32 bitmap;
  bitmap.SetSize(3, 2);
  NotificationLog log(bitmap);
  bitmap.Clear();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.GetPixel(x, y), 0xFF000000u);
  EXPECT_EQ(log.entries, (Log{"area 0,0,3,2", "change"}));

  bitmap.SetClipRect({1, 0, 3, 1});
  EXPECT_TRUE(bitmap.Clipping());
  log.entries.clear();
  bitmap.Clear(0);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0u);
  EXPECT_EQ(bitmap.GetPixel(2, 0), 0u);
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFF000000u);
  // With a clip set, Clear announces the clipped area and then the whole bounds, each followed by
  // a change.
  EXPECT_EQ(log.entries, (Log{"area 1,0,3,1", "change", "area 0,0,3,2", "change"}));
}

TEST_F(Bitmap32Test, ClipRectOutsideTheBitmapBecomesEmptyAndStillClipsEverything) {
  TBitmap32 bitmap;
  bitmap.SetSize(3, 3);
  bitmap.Clear(7);
  bitmap.SetClipRect({10, 10, 20, 20});
  EXPECT_EQ(bitmap.ClipRect(), (TRect{0, 0, 0, 0}));
  // An empty clip still counts as clipping. If it were taken for no clip, the Clear below would
  // overwrite the 7s.
  EXPECT_TRUE(bitmap.Clipping());
  EXPECT_EQ(bitmap.FixedClipRect(), (TFixedRect{0, 0, 0, 0}));
  NotificationLog log(bitmap);
  bitmap.Clear(9);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 7u);
  EXPECT_EQ(log.entries.size(), 4u);

  // A clip larger than the bitmap is cut to its bounds, which equals no clip at all, so Clipping
  // turns off.
  bitmap.SetClipRect({-5, -5, 50, 50});
  EXPECT_EQ(bitmap.ClipRect(), bitmap.BoundsRect());
  EXPECT_FALSE(bitmap.Clipping());
  bitmap.SetClipRect({1, 2, 3, 3});
  // The fixed-point clip has 16 fractional bits, so 1 becomes 65536; ClipRect24 has 8, so 1
  // becomes 256.
  EXPECT_EQ(bitmap.FixedClipRect(), (TFixedRect{1 << 16, 2 << 16, 3 << 16, 3 << 16}));
  EXPECT_EQ(bitmap.ClipRect24(), (TRect{1 << 8, 2 << 8, 3 << 8, 3 << 8}));
}

TEST_F(Bitmap32Test, UpdateCounterSilencesChangesButNotResize) {
  TBitmap32 bitmap;
  NotificationLog log(bitmap);
  bitmap.BeginUpdate();
  bitmap.BeginUpdate();
  bitmap.SetSize(2, 2);
  bitmap.EndUpdate();
  // One of the two updates is still open, so this Clear stays silent.
  bitmap.Clear();
  bitmap.EndUpdate();
  // Closing the last update does not send the changes that were held back; handle and resize are
  // not held back at all.
  EXPECT_EQ(log.entries, (Log{"handle", "resize"}));
  bitmap.Clear();
  EXPECT_EQ(log.entries.back(), "change");

  try {
    bitmap.EndUpdate();
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Unpaired TThreadPersistent.EndUpdate");
  }
  // The unpaired call throws and leaves the count at 0, not -1, so later updates still balance.
  EXPECT_EQ(bitmap.UpdateCount(), 0);
}

TEST_F(Bitmap32Test, MeasuringReportsAreasToTheCallbackWithoutTouchingPixels) {
  TBitmap32 bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Clear(5);
  NotificationLog log(bitmap);
  std::vector<TRect> measured;
  struct Collector {
    std::vector<TRect>* out;
    void Add(TPersistent*, const TRect& area, std::uint32_t) { out->push_back(area); }
  } collector{&measured};
  // While measuring, areas go to this callback in place of the bitmap's own events.
  bitmap.BeginMeasuring(TAreaChangedEvent::Bind<&Collector::Add>(&collector));
  EXPECT_TRUE(bitmap.MeasuringMode());
  // The open update shows that measuring still reports areas when ordinary changes are silenced.
  bitmap.BeginUpdate();
  bitmap.Clear(6);
  bitmap.EndUpdate();
  bitmap.EndMeasuring();
  EXPECT_EQ(bitmap.GetPixel(1, 1), 5u);
  EXPECT_EQ(measured, (std::vector<TRect>{{0, 0, 2, 2}}));
  EXPECT_TRUE(log.entries.empty());
  bitmap.Clear(6);
  EXPECT_EQ(log.entries, (Log{"area 0,0,2,2", "change"}));
}

TEST_F(Bitmap32Test, PropertySettersNotifyOnlyOnRealChanges) {
  TBitmap32 bitmap;
  NotificationLog log(bitmap);
  bitmap.SetDrawMode(dmOpaque);
  bitmap.SetCombineMode(cmBlend);
  bitmap.SetWrapMode(wmClamp);
  bitmap.SetMasterAlpha(255);
  bitmap.SetMasterAlpha(1000);  // stored as 255: no change
  bitmap.SetStretchFilter(sfNearest);
  EXPECT_TRUE(log.entries.empty());
  const TCustomResampler* nearest = bitmap.Resampler();
  EXPECT_EQ(bitmap.Resampler(), nearest);

  bitmap.SetDrawMode(dmBlend);
  bitmap.SetCombineMode(cmMerge);
  bitmap.SetWrapMode(wmMirror);
  bitmap.SetMasterAlpha(17);
  // Four real changes, each announced as an area and a change.
  EXPECT_EQ(log.entries.size(), 8u);
  EXPECT_EQ(bitmap.MasterAlpha(), 17u);
}

TEST_F(Bitmap32Test, StretchFilterMakesTheMatchingResampler) {
  struct Case {
    TStretchFilter filter;
    const char* resampler;
    const char* kernel;
  };
  // sfNearest comes last because a new bitmap already has it; as the first case it would change
  // nothing and send nothing.
  const Case cases[] = {
      {sfDraft, "TDraftResampler", nullptr},
      {sfLinear, "TLinearResampler", nullptr},
      {sfCosine, "TKernelResampler", "TCosineKernel"},
      {sfSpline, "TKernelResampler", "TSplineKernel"},
      {sfLanczos, "TKernelResampler", "TLanczosKernel"},
      {sfMitchell, "TKernelResampler", "TMitchellKernel"},
      {sfNearest, "TNearestResampler", nullptr},
  };
  TBitmap32 bitmap;
  for (const Case& c : cases) {
    // A new log for each case, so the counts below belong to one filter alone.
    NotificationLog log(bitmap);
    bitmap.SetStretchFilter(c.filter);
    EXPECT_EQ(bitmap.GetResamplerClassName(), c.resampler);
    auto* resampler = static_cast<TBitmap32Resampler*>(bitmap.Resampler());
    EXPECT_EQ(resampler->Bitmap(), &bitmap);
    // The cast is valid only for the rows that expect a TKernelResampler.
    if (c.kernel) {
      EXPECT_EQ(static_cast<TKernelResampler*>(resampler)->GetKernelClassName(), c.kernel);
    }
    // One notification for installing the resampler, one for giving a kernel, one for the filter.
    EXPECT_EQ(log.entries.size(), c.kernel ? 6u : 4u);
  }
}

TEST_F(Bitmap32Test, ResamplerClassNameLooksUpTheRegistryExactly) {
  TBitmap32 bitmap;
  bitmap.SetStretchFilter(sfLinear);
  NotificationLog log(bitmap);
  const TCustomResampler* before = bitmap.Resampler();
  // A name that is already in use, spelled in another case or not registered leaves the resampler
  // in place and sends nothing.
  for (const char* ignored : {"", "TLinearResampler", "tdraftresampler", "TNoSuchResampler"}) {
    bitmap.SetResamplerClassName(ignored);
    EXPECT_EQ(bitmap.Resampler(), before) << ignored;
  }
  bitmap.SetResampler(nullptr);
  EXPECT_EQ(bitmap.Resampler(), before);
  EXPECT_TRUE(log.entries.empty());

  bitmap.SetResamplerClassName("TDraftResampler");
  EXPECT_EQ(bitmap.GetResamplerClassName(), "TDraftResampler");
  EXPECT_EQ(bitmap.StretchFilter(), sfLinear);  // the filter remembers the last value given to it
  // The bitmap never got a size, so the announced area is empty, yet the change of resampler is
  // still reported.
  EXPECT_EQ(log.entries, (Log{"area 0,0,0,0", "change"}));
}

TEST_F(Bitmap32Test, KernelResamplerSettingsNotifyTheBitmap) {
  TBitmap32 bitmap;
  auto& resampler = MakeResampler<TKernelResampler>(bitmap);
  EXPECT_EQ(resampler.GetKernelClassName(), "TBoxKernel");
  EXPECT_EQ(resampler.TableSize(), 32);
  NotificationLog log(bitmap);
  // A table size of 1 is raised to 2, so asking for 2 next is no change.
  resampler.SetTableSize(1);
  EXPECT_EQ(resampler.TableSize(), 2);
  resampler.SetTableSize(2);
  resampler.SetKernel(nullptr);
  resampler.SetKernelClassName("TBoxKernel");
  resampler.SetKernelClassName("TNoSuchKernel");
  // Only the first table size counted; the null kernel, the current kernel's name and the unknown
  // name were ignored.
  EXPECT_EQ(log.entries.size(), 2u);
  resampler.SetKernelClassName("TLanczosKernel");
  EXPECT_EQ(resampler.GetKernelClassName(), "TLanczosKernel");
  EXPECT_EQ(resampler.GetWidth(), 3.0f);
  EXPECT_EQ(log.entries.size(), 4u);

  // A resampler made from its class object belongs to no bitmap until it is given one.
  const auto unattached = TDraftResampler::Class.Create();
  EXPECT_EQ(unattached->Bitmap(), nullptr);
  unattached->Changed();  // serves no bitmap: nothing to notify
  EXPECT_EQ(unattached->GetWidth(), 1.0f);
}

TEST_F(Bitmap32Test, SetSizeFromCopiesAMapAndRefusesOtherObjects) {
  TBitmap32 source;
  source.SetSize(7, 3);
  TBitmap32 bitmap;
  EXPECT_TRUE(bitmap.SetSizeFrom(&source));
  EXPECT_EQ(bitmap.BoundsRect(), (TRect{0, 0, 7, 3}));
  // A null source is accepted and means size 0 by 0.
  EXPECT_TRUE(bitmap.SetSizeFrom(nullptr));
  EXPECT_EQ(bitmap.Width(), 0);
  // A kernel has no width or height to copy, so it is refused with its class name in the message.
  TLinearKernel kernel;
  try {
    bitmap.SetSizeFrom(&kernel);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can't set size from 'TLinearKernel'");
  }
}

TEST_F(Bitmap32Test, DestructionAnnouncesNoChangeButStillResizes) {
  std::vector<std::string> entries;
  {
    TBitmap32 bitmap;
    bitmap.SetSize(2, 2);
    struct Sink {
      std::vector<std::string>* out;
      void OnChange(TPersistent*) { out->push_back("change"); }
      void OnResize(TPersistent*) { out->push_back("resize"); }
    };
    // Static, so it is still alive when the bitmap is destroyed; an ordinary local declared after
    // the bitmap would go first. A NotificationLog would not do here, since it detaches before the
    // bitmap's destructor runs.
    static Sink sink;
    sink.out = &entries;
    // Attached after SetSize, so the one expected entry can come only from the destruction.
    bitmap.OnChange = TNotifyEvent::Bind<&Sink::OnChange>(&sink);
    bitmap.OnResize = TNotifyEvent::Bind<&Sink::OnResize>(&sink);
  }
  EXPECT_EQ(entries, (Log{"resize"}));
}

TEST_F(Bitmap32Test, LockIsReentrantAndCounted) {
  TBitmap32 bitmap;
  bitmap.Lock();
  // A lock that its own thread could not take twice would hang here.
  bitmap.Lock();
  EXPECT_EQ(bitmap.LockCount(), 2);
  bitmap.Unlock();
  bitmap.Unlock();
  EXPECT_EQ(bitmap.LockCount(), 0);
}

}  // namespace
}  // namespace quadrelle
