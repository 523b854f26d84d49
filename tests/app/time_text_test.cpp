/*
 * Checks the texts made from a playback position: the elapsed and total display, and the base name
 * of a snapshot. The display takes whole seconds and the snapshot takes nanoseconds, so only the
 * second table scales by kSecond.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/window/playing_time_text.h"
#include "app/window/snapshot.h"

namespace quadrelle {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

TEST(TimeTextTest, ThePlayingTimeShowsHoursOnlyForAMovieThatHasThem) {
  const struct {
    std::int64_t Elapsed, Total;
    const char* Text;
  } cases[] = {
      {0, 0, "0:00 / 0:00"},
      {12, 225, "0:12 / 3:45"},
      {599, 600, "9:59 / 10:00"},
      {3599, 3599, "59:59 / 59:59"},
      {0, 3600, "0:00:00 / 1:00:00"},
      {3725, 7384, "1:02:05 / 2:03:04"},
      // Hours are not wrapped into days.
      {90000, 90000, "25:00:00 / 25:00:00"},
  };
  // The total decides the layout of both halves, so 0 of 3600 seconds is written 0:00:00 and not
  // 0:00.
  for (const auto& c : cases)
    EXPECT_EQ(PlayingTimeText(c.Elapsed, c.Total), c.Text) << c.Elapsed << " of " << c.Total;
}

TEST(TimeTextTest, ASnapshotIsNamedAfterTheMovieAndTheWholeSeconds) {
  const struct {
    const char* Movie;
    std::int64_t Position;
    const char* Name;
  } cases[] = {
      {"/films/movie.avi", 12 * kSecond + kSecond / 2, "movie-0m12s"},
      {"/films/movie.avi", 0, "movie-0m00s"},
      {"holiday.2024.mkv", 59 * 60 * kSecond + 59 * kSecond, "holiday.2024-59m59s"},
      {"/films/long film.mp4", 3600 * kSecond + 5 * 60 * kSecond + 7 * kSecond,
       "long film-1h05m07s"},
      {"/films/noextension", 61 * kSecond, "noextension-1m01s"},
  };
  // Only the last extension goes, so holiday.2024.mkv keeps its .2024, and 12.5 seconds is cut to
  // 12.
  for (const auto& c : cases) EXPECT_EQ(SnapshotBaseName(c.Movie, c.Position), c.Name) << c.Movie;
}

}  // namespace
}  // namespace quadrelle
