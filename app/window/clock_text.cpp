/*
 * Writes a length of time as text, from a tail of minutes and seconds that both forms share.
 */
#include "app/window/clock_text.h"

#include <algorithm>

namespace quadrelle {

namespace {

QString TwoDigits(std::int64_t value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ClockText(std::int64_t seconds, bool withHours, const TClockMarks& marks) {
  seconds = std::max<std::int64_t>(seconds, 0);
  const std::int64_t minutes = seconds / 60;
  const QString minutesAndSeconds =
      marks.AfterMinutes + TwoDigits(seconds % 60) + marks.AfterSeconds;
  // Minutes are not wrapped here: 3725 seconds reads 62 and 05, but 1, 02 and 05 with hours.
  if (!withHours) return QString::number(minutes) + minutesAndSeconds;
  return QString::number(minutes / 60) + marks.AfterHours + TwoDigits(minutes % 60) +
         minutesAndSeconds;
}

}  // namespace quadrelle
