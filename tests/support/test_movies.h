#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace quadrelle::testing {

// AVI movies made with GStreamer itself the first time a test asks for them, and kept in the
// build tree. Pictures are the SMPTE colour bars: white or light grey at the top left, blue at the
// top right, dark blue at the bottom left, so a flipped or mirrored picture is told from the right
// one.
enum TTestMovie : std::uint8_t {
  tmMjpegWithSound,  // 160 x 120 MJPEG, 10 frames a second, 2 s, with a tone
  tmRawSilent,       // 64 x 48 uncompressed BGRx, 10 frames a second, 2 s, no sound
  tmMpeg4Silent,     // 96 x 64 MPEG-4 part 2, 10 frames a second, 2 s, no sound
  tmLongSilent,      // 32 x 24 MJPEG, 1 frame a second, 2 min 30 s, no sound
  tmShortSilent,     // 32 x 24 MJPEG, 10 frames a second, 0.5 s, no sound
  tmSoundOnly,       // a 1 s tone and no video
  tmMpeg4WithAc3,    // 96 x 64 MPEG-4 part 2, 10 frames a second, 2 s, with an AC-3 tone
};

std::filesystem::path TestMovie(TTestMovie movie);
// Any movie of a test's own: recorded from a GStreamer pipeline description that ends in a
// filesink named "sink" the first time it is asked for, and kept like the movies above. The
// file is named after `name`, with the container's file name extension.
std::filesystem::path RecordedMovie(const std::string& name, const std::string& pipeline,
                                    const std::string& extension = ".avi");
const char* TestMovieName(TTestMovie movie);
inline void PrintTo(TTestMovie movie, std::ostream* stream) { *stream << TestMovieName(movie); }

// Width and height of a test movie's pictures; 0 x 0 for the sound-only one.
struct TMovieSize {
  int Width;
  int Height;
};
TMovieSize TestMovieSize(TTestMovie movie);

}  // namespace quadrelle::testing
