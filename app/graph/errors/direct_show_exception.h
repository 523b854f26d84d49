#pragma once

#include <glib.h>

#include <cstdint>
#include <string>

#include "quadrelle/exceptions.h"

namespace quadrelle {

// A failure of the playback graph. The message is GStreamer's own text for the failure, then
// " ($", the code in upper-case hexadecimal, and ")."; the code comes from GraphErrorCode.
class EDirectShowException : public Exception {
 public:
  EDirectShowException(const std::string& text, std::uint32_t code);
  // From a GStreamer error: its message and the code of its domain and number.
  explicit EDirectShowException(const GError& error);

  std::uint32_t Code() const { return code_; }

 private:
  std::uint32_t code_;
};

}  // namespace quadrelle
