#include "app/window/playing_time_text.h"

#include <algorithm>

#include "app/window/clock_text.h"

namespace quadrelle {

// The longer time decides for both halves, so 12 s of a 3600 s movie shows hours on either side of
// the slash.
QString PlayingTimeText(std::int64_t elapsedSeconds, std::int64_t totalSeconds) {
  const bool withHours = std::max(elapsedSeconds, totalSeconds) >= 3600;
  const TClockMarks marks{QStringLiteral(":"), QStringLiteral(":"), {}};
  return ClockText(elapsedSeconds, withHours, marks) + QStringLiteral(" / ") +
         ClockText(totalSeconds, withHours, marks);
}

}  // namespace quadrelle
