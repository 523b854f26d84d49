#pragma once

#include <cstdint>

namespace quadrelle {

// The position bar counts whole timer intervals. Both conversions use unsigned integer
// division that drops the remainder.

// A time in nanoseconds as whole milliseconds, then as whole intervals (intervalMs > 0).
// Too large a count for the bar becomes its largest value.
int SliderUnits(std::uint64_t time, std::uint32_t intervalMs);

// The time the thumb stands for: stop * position div max, exact for every 64-bit stop
// (max > 0, position <= max).
std::uint64_t SliderSeekTime(std::uint64_t stop, std::uint32_t position, std::uint32_t max);

}  // namespace quadrelle
