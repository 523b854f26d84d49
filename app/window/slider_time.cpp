#include "app/window/slider_time.h"

#include <algorithm>
#include <limits>

namespace quadrelle {

int SliderUnits(std::uint64_t time, std::uint32_t intervalMs) {
  const std::uint64_t units = time / 1'000'000u / intervalMs;
  return static_cast<int>(std::min<std::uint64_t>(units, std::numeric_limits<int>::max()));
}

std::uint64_t SliderSeekTime(std::uint64_t stop, std::uint32_t position, std::uint32_t max) {
  // stop = quotient * max + remainder, so stop * position div max is quotient * position plus
  // remainder * position div max; neither product can overflow, unlike stop * position.
  const std::uint64_t quotient = stop / max;
  const std::uint64_t remainder = stop % max;
  return quotient * position + remainder * position / max;
}

}  // namespace quadrelle
