#include "quadrelle/kernel_resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "emms_on_exit.h"
#include "pixel_writer.h"
#include "quadrelle/low_level.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

// The four channel sums of one column of the vertical pass, blue, green, red, alpha. The sums
// are signed 32-bit quantities; they are carried as unsigned words so that a kernel whose
// weights overshoot wraps around as two's complement instead of overflowing.
using TBufferEntry = std::array<std::uint32_t, 4>;

constexpr std::uint32_t Channel(TColor32 color, std::size_t channel) {
  return (color >> (8 * channel)) & 0xFFu;
}

// The taps of one cluster, centred on the source coordinate `centre`. tapScale is 1 when
// enlarging; when shrinking it is the scale, which widens the kernel over the source and
// lowers each tap's weight so the cluster still sums to about 256.
TCluster MakeCluster(float centre, float width, double tapScale, std::int32_t sourceLow,
                     std::int32_t sourceHigh, const TCustomKernel& kernel) {
  TCluster cluster;
  const auto firstTap = static_cast<std::int32_t>(std::floor(static_cast<double>(centre) - width));
  const auto lastTap = static_cast<std::int32_t>(std::ceil(static_cast<double>(centre) + width));
  std::int32_t weightSum = 0;
  for (std::int32_t tap = firstTap; tap <= lastTap; ++tap) {
    const float value =
        kernel.Filter(static_cast<float>((static_cast<double>(centre) - tap) * tapScale));
    // nearbyint rounds halfway cases to even in the default rounding mode.
    const auto weight =
        static_cast<std::int32_t>(std::nearbyint(static_cast<double>(value) * 256.0 * tapScale));
    if (weight == 0) continue;
    // Taps beyond the span repeat its edge, so no pixel outside the source rectangle is read.
    cluster.push_back({Constrain(tap, sourceLow, sourceHigh - 1), weight});
    weightSum += weight;
  }
  if (cluster.empty()) {
    // Every tap rounded away (a large shrink, or a kernel that vanishes near its centre): the
    // pixel under the centre stands alone.
    const auto nearest = static_cast<std::int32_t>(std::floor(centre));
    cluster.push_back({Constrain(nearest, sourceLow, sourceHigh - 1), 256});
  } else if (weightSum != 256) {
    // The rounding error goes to the middle tap, where the kernel weighs most.
    cluster[(cluster.size() - 1) / 2].Weight -= weightSum - 256;
  }
  return cluster;
}

}  // namespace

TMappingTable MakeMappingTable(std::int32_t destinationLow, std::int32_t destinationHigh,
                               std::int32_t clipLow, std::int32_t clipHigh, std::int32_t sourceLow,
                               std::int32_t sourceHigh, const TCustomKernel& kernel) {
  const std::int32_t sourceSize = sourceHigh - sourceLow;
  const std::int32_t clusterCount = std::max(clipHigh - clipLow, 0);
  if (sourceSize <= 0) return {};
  if (sourceSize == 1)
    return TMappingTable(static_cast<std::size_t>(clusterCount), TCluster{{sourceLow, 256}});
  TMappingTable table;
  if (clusterCount == 0) return table;
  table.reserve(static_cast<std::size_t>(clusterCount));

  // Every value below is a single-precision value; only the arithmetic between them is
  // carried in double, so the tables are the same on every build.
  float width = kernel.GetWidth();
  float scale =
      static_cast<float>(static_cast<double>(destinationHigh - destinationLow) / sourceSize);
  double tapScale = 1.0;
  if (scale < 1.0f) {
    tapScale = scale;
    scale = static_cast<float>(1.0 / tapScale);
    width = static_cast<float>(static_cast<double>(width) * scale);
  } else {
    scale = static_cast<float>(1.0 / scale);
  }
  for (std::int32_t i = 0; i < clusterCount; ++i) {
    // A whole number names a source pixel's centre, hence the half-pixel shifts.
    const auto centre = static_cast<float>(
        (sourceLow - 0.5) + (i + clipLow - destinationLow + 0.5) * static_cast<double>(scale));
    table.push_back(MakeCluster(centre, width, tapScale, sourceLow, sourceHigh, kernel));
  }
  return table;
}

void KernelResample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                    const TBitmap32& src, const TRect& srcRect, const TCustomKernel& kernel,
                    TDrawMode drawMode, const TPixelCombineEvent& combineCallback) {
  if (SettledDrawMode(drawMode, combineCallback) == dmBlend && src.MasterAlpha() == 0) return;
  const TPixelWriter write(src, drawMode, combineCallback);
  const TEmmsOnExit emmsOnExit;

  const TMappingTable columns =
      MakeMappingTable(dstRect.Left, dstRect.Right, dstClip.Left, dstClip.Right, srcRect.Left,
                       srcRect.Right, kernel);
  const TMappingTable rows = MakeMappingTable(dstRect.Top, dstRect.Bottom, dstClip.Top,
                                              dstClip.Bottom, srcRect.Top, srcRect.Bottom, kernel);
  const bool rangeCheck = kernel.RangeCheck();
  if (columns.empty() || rows.empty()) return;

  // The buffer spans every source column the column table names. For kernels whose taps form
  // one run that is the first entry of the first cluster to the last entry of the last; a
  // kernel with zeros inside its support can reach further out from a later cluster.
  std::int32_t firstColumn = std::numeric_limits<std::int32_t>::max();
  std::int32_t lastColumn = std::numeric_limits<std::int32_t>::min();
  for (const TCluster& cluster : columns)
    for (const TClusterEntry& entry : cluster) {
      firstColumn = std::min(firstColumn, entry.Position);
      lastColumn = std::max(lastColumn, entry.Position);
    }
  const std::int32_t columnCount = lastColumn - firstColumn + 1;
  // Both ways hand over one destination row of colours at a time.
  auto writeRow = [&](std::size_t j, const TColor32* colors) {
    TColor32* pixel = dst.GetPixelPtr(dstClip.Left, dstClip.Top + static_cast<std::int32_t>(j));
    for (std::size_t i = 0; i < columns.size(); ++i) write(colors[i], pixel[i]);
  };
  if (FastKernelResample(src, columns, rows, firstColumn, columnCount, rangeCheck, writeRow))
    return;

  std::vector<TBufferEntry> buffer(static_cast<std::size_t>(columnCount));
  std::vector<TColor32> colors(columns.size());
  for (std::size_t j = 0; j < rows.size(); ++j) {
    for (std::int32_t x = firstColumn; x <= lastColumn; ++x) {
      TBufferEntry sums{};
      for (const TClusterEntry& entry : rows[j]) {
        const TColor32 color = src.GetPixel(x, entry.Position);
        for (std::size_t channel = 0; channel < sums.size(); ++channel)
          sums[channel] += Channel(color, channel) * static_cast<std::uint32_t>(entry.Weight);
      }
      buffer[static_cast<std::size_t>(x - firstColumn)] = sums;
    }

    for (std::size_t i = 0; i < columns.size(); ++i) {
      TBufferEntry sums{};
      for (const TClusterEntry& entry : columns[i]) {
        const TBufferEntry& column = buffer[static_cast<std::size_t>(entry.Position - firstColumn)];
        for (std::size_t channel = 0; channel < sums.size(); ++channel)
          sums[channel] += column[channel] * static_cast<std::uint32_t>(entry.Weight);
      }
      // Both passes weigh in 256ths, so a sum holds its channel in 65536ths.
      TColor32 color = 0;
      for (std::size_t channel = 0; channel < sums.size(); ++channel) {
        std::uint32_t sum = sums[channel];
        if (rangeCheck)
          sum = static_cast<std::uint32_t>(Constrain(static_cast<std::int32_t>(sum), 0, 0xFF0000));
        color |= ((sum >> 16) & 0xFFu) << (8 * channel);
      }
      colors[i] = color;
    }
    writeRow(j, colors.data());
  }
}

}  // namespace quadrelle
