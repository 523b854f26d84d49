#pragma once

#include <QString>
#include <cstdint>

namespace quadrelle {

// "0:12 / 3:45": the elapsed and the whole time of a movie in whole seconds, as minutes and
// seconds, or as hours, minutes and seconds (both alike) when the movie lasts an hour or more.
QString PlayingTimeText(std::int64_t elapsedSeconds, std::int64_t totalSeconds);

}  // namespace quadrelle
