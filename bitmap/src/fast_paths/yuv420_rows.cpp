// The 4:2:0 row conversion: the definition, for the pixels the bound row pass leaves.

#include <algorithm>
#include <cstddef>

#include "fast_path_binding.h"
#include "quadrelle_internal/yuv420_rows.h"

namespace quadrelle {

namespace {

std::int32_t Term(std::uint8_t sample, std::int16_t coefficient) {
  // The byte s ^ 128 twice, read as a signed 16-bit number.
  const auto spread =
      static_cast<std::int16_t>(static_cast<std::uint16_t>((sample ^ 0x80u) * 0x101u));
  // An arithmetic shift: the high half of the 32-bit product, rounded down.
  return (spread * coefficient) >> 16;
}

std::uint8_t Colour(std::int32_t sum) {
  return static_cast<std::uint8_t>(std::clamp(sum, -128, 127) + 128);
}

}  // namespace

void ConvertYuv420Rows(const TYuv420Rows& rows, const TYuvCoefficients& c) {
  const fast_paths::TRowPasses* passes = fast_paths::Bound().Passes;
  const std::int32_t first = passes ? passes->ConvertYuv420Vectors(rows, c) : 0;
  for (std::int32_t k = 0; k < rows.Rows; ++k)
    for (std::int32_t x = first; x < rows.Width; ++x) {
      const std::int32_t luma = Term(rows.Y[k][x], c.Luma);
      const std::uint8_t u = rows.U[x / 2];
      const std::uint8_t v = rows.V[x / 2];
      std::uint8_t* pixel = rows.Pixels[k] + 4 * static_cast<std::ptrdiff_t>(x);
      pixel[0] = Colour(luma + Term(u, c.BlueFromU));
      pixel[1] = Colour(luma + Term(u, c.GreenFromU) + Term(v, c.GreenFromV));
      pixel[2] = Colour(luma + Term(v, c.RedFromV));
      pixel[3] = 255;
    }
}

void FenceStreamedStores() {
  // Without a bound pass nothing was streamed.
  if (const fast_paths::TRowPasses* passes = fast_paths::Bound().Passes)
    passes->FenceStreamedStores();
}

}  // namespace quadrelle
