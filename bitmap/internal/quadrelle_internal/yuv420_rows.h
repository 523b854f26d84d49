#pragma once

// The rows of frames as most decoders give them, 8-bit YUV with both chroma planes at half the
// width and half the height, converted to 32-bit pixels. The vector code is a row pass, bound with
// the engine's other fast paths.

#include <cstdint>

namespace quadrelle {

// The integer conversion. A term of a sample s is the signed byte s - 128 spread over 16 bits
// with its byte repeated (the unsigned bytes s ^ 128 twice), multiplied by the term's
// coefficient, keeping the high 16 bits of the product (rounded down). Red is the luma term plus
// the red-from-V term, green the luma term plus both green terms, blue the luma term plus the
// blue-from-U term; each sum saturated to a signed byte, plus 128. The unused byte is 255.
// A coefficient is its factor in 8.8 fixed point: 298 multiplies by about 1.164. The vector code
// sums in 16 bits, so the magnitudes of one colour's coefficients must add up to less than 65535
// (a real matrix needs under a thousand).
struct TYuvCoefficients {
  std::int16_t Luma;
  std::int16_t RedFromV;
  std::int16_t GreenFromU;
  std::int16_t GreenFromV;
  std::int16_t BlueFromU;

  friend bool operator==(const TYuvCoefficients&, const TYuvCoefficients&) = default;
};

// How converted pixels reach memory. Cached: as any store, through the caches. Streamed: by
// streaming stores, past the caches, for every whole vector of a row that starts on a vector
// boundary (the rest as Cached): for a frame that is read only a while later, on another core,
// by when the caches would have lost it anyway. No line of it is then read from memory just to
// be overwritten, and it does not push out of the caches what the work in between needs.
// Streaming stores are ordered with later stores (the release of a lock among them) only by
// FenceStreamedStores, which whoever streams rows calls once after the last of them: a fence
// after every pair of rows would wait for each pair to reach memory.
enum class TPixelStores { Cached, Streamed };

// One or two rows that take their chroma from the same chroma row, as the rows of a 4:2:0 frame
// come in pairs: Rows (1 or 2) rows of width luma samples, Y[k] and Pixels[k] for row k, and the
// chroma samples covering them (pixel x takes sample x / 2). The chroma terms of a pair are
// worked out once for both of its rows.
struct TYuv420Rows {
  const std::uint8_t* Y[2];
  const std::uint8_t* U;
  const std::uint8_t* V;
  std::uint8_t* Pixels[2];
  std::int32_t Width;
  std::int32_t Rows;
  TPixelStores Stores = TPixelStores::Cached;
};

// Converts the rows into pixels (bytes blue, green, red, 255) with the row pass of the fast-path
// level BindKernels bound, and the pixels past its last whole vector as the conversion defines
// them; every level writes the same bytes.
void ConvertYuv420Rows(const TYuv420Rows& rows, const TYuvCoefficients& coefficients);

// Makes the rows converted Streamed so far visible before anything stored after.
void FenceStreamedStores();

}  // namespace quadrelle
