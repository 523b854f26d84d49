#include "app/window/playing_time_text.h"

#include <algorithm>

namespace quadrelle {

namespace {

QString ClockText(std::int64_t seconds, bool withHours) {
  seconds = std::max<std::int64_t>(seconds, 0);
  const std::int64_t minutes = seconds / 60;
  if (!withHours)
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds % 60, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2:%3")
      .arg(minutes / 60)
      .arg(minutes % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString PlayingTimeText(std::int64_t elapsedSeconds, std::int64_t totalSeconds) {
  const bool withHours = std::max(elapsedSeconds, totalSeconds) >= 3600;
  return ClockText(elapsedSeconds, withHours) + QStringLiteral(" / ") +
         ClockText(totalSeconds, withHours);
}

}  // namespace quadrelle
