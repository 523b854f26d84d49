#pragma once

// Records the areas a bitmap reports as changed, for tests of who notifies what.

#include <cstdint>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/rect.h"
#include "support/printers.h"

namespace quadrelle::testing {

class TAreaLog {
 public:
  // While measuring, the bitmap reports to the measuring callback instead; Callback() is it.
  explicit TAreaLog(TBitmap32& bitmap) : bitmap_(bitmap) { bitmap.OnAreaChanged = Callback(); }
  TAreaLog(const TAreaLog&) = delete;
  TAreaLog& operator=(const TAreaLog&) = delete;
  ~TAreaLog() { bitmap_.OnAreaChanged = {}; }

  TAreaChangedEvent Callback() { return TAreaChangedEvent::Bind<&TAreaLog::Record>(this); }

  std::vector<TRect> Areas;
  // Every transfer reports whole rectangles; anything else is recorded here.
  std::vector<std::uint32_t> OtherInfos;

 private:
  void Record(TPersistent*, const TRect& area, std::uint32_t info) {
    Areas.push_back(area);
    if (info != AREAINFO_RECT) OtherInfos.push_back(info);
  }

  TBitmap32& bitmap_;
};

}  // namespace quadrelle::testing
