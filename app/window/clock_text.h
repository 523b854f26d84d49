#pragma once

#include <QString>
#include <cstdint>

namespace quadrelle {

// What follows each part of a written time.
struct TClockMarks {
  QString AfterHours;
  QString AfterMinutes;
  QString AfterSeconds;
};

// Whole seconds (none below 0) as minutes and two-digit seconds, or with withHours as hours,
// two-digit minutes and two-digit seconds, each part followed by its mark: "3:05" or
// "1h02m03s".
QString ClockText(std::int64_t seconds, bool withHours, const TClockMarks& marks);

}  // namespace quadrelle
