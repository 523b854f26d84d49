#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace quadrelle::testing {

// Broken and hostile files, every one named .avi, made from the good test movies by cutting
// them, flipping bytes with fixed seeds and patching their AVI headers, or recorded in a form
// the program does not expect. They are made afresh by each test process that asks for them,
// so they always match the good movies they come from.
enum THostileMovie : std::uint8_t {
  hmTruncatedInHeaders,  // the MJPEG movie with sound, cut inside the video stream's format
  hmTruncatedAtFrames,   // cut where the frames begin: complete headers, no stream
  hmTruncatedInIndex,    // cut halfway through the index at the end of the file
  hmTruncatedMidStream,  // cut halfway through the frames
  hmHeaderFlips1,        // 16 random bytes of the main and stream headers flipped, seed 1
  hmHeaderFlips2,
  hmHeaderFlips3,
  hmStreamFlips1,  // 64 random bytes of the frames and their chunk headers flipped, seed 1
  hmStreamFlips2,
  hmStreamFlips3,
  hmZeroBytes,
  hmRandomBytes,     // 64 KiB of noise
  hmMatroska,        // MJPEG in Matroska
  hmOgg,             // Theora in Ogg
  hmUnknownCodec,    // the MJPEG movie with sound, its video declared as 'ZZZZ'
  hmSoundOnly,       // an AVI with a tone and no video
  hmRawDeclared0x0,  // the uncompressed 64 x 48 movie declaring pictures of another size
  hmRawDeclared1x1,
  hmRawDeclared17x9,
  hmRawDeclared20000x20000,
  hmRawDeclared100000x100000,
  hmMjpegDeclared0x0,  // the silent 32 x 24 MJPEG movie declaring pictures of another size
  hmMjpegDeclared1x1,
  hmMjpegDeclared17x9,
  hmMjpegDeclared20000x20000,
  hmMjpegDeclared100000x100000,
  hmSizeChangesMidStream,  // 32 x 24 MJPEG frames, then 80 x 60 ones, under the first's headers
  hmCount
};

std::filesystem::path HostileMovie(THostileMovie movie);
const char* HostileMovieName(THostileMovie movie);
inline void PrintTo(THostileMovie movie, std::ostream* stream) {
  *stream << HostileMovieName(movie);
}

}  // namespace quadrelle::testing
