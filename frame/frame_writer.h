#pragma once

#include <cstdint>

namespace quadrelle {

// A delivered frame that writes itself into the frame bitmap, converting on the way, so that a
// frame in another form reaches the bitmap in one pass instead of being converted to 32-bit
// words first and copied then.
class TFrameWriter {
 public:
  // The picture's size.
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // Writes the picture as 32-bit words (bytes blue, green, red, then alpha or unused), top row
  // first, into Width() x Height() pixels whose rows are `stride` bytes apart. Returns whether
  // it wrote them.
  virtual bool Write(std::uint8_t* pixels, std::int32_t stride) const = 0;

 protected:
  ~TFrameWriter() = default;
};

}  // namespace quadrelle
