/*
 * Builds each hostile file from a recipe and returns its path. A good movie is read into memory
 * and its chunks are listed with their offsets, which the recipes then use to cut the bytes, flip
 * some of them, patch header fields or join two movies. Other recipes record a different format or
 * make up the bytes outright. The result goes to disk on the first request in a process, and later
 * requests get the same path. Patches rely on the offsets listed at parsing, so they must not move
 * anything they still have to find.
 */
#include "support/hostile_movies.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/random_cases.h"
#include "support/test_movies.h"

namespace quadrelle::testing {

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  return TBytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Reads byte by byte, so the offset needs no alignment: 10 00 00 00 gives 16. An offset too near
// the end throws std::out_of_range, because at() checks it.
std::uint32_t GetLE32(const TBytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes.at(offset)) |
         static_cast<std::uint32_t>(bytes.at(offset + 1)) << 8 |
         static_cast<std::uint32_t>(bytes.at(offset + 2)) << 16 |
         static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24;
}

void PutLE32(TBytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int byte = 0; byte < 4; ++byte)
    bytes.at(offset + byte) = static_cast<std::uint8_t>(value >> (8 * byte));
}

void PutLE16(TBytes& bytes, std::size_t offset, std::uint16_t value) {
  bytes.at(offset) = static_cast<std::uint8_t>(value);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

// Packs the characters in the order GetLE32 reads them, so a code compares equal to the same four
// characters in a file, and PutLE32 writes it back in reading order. The code must have at least
// four characters.
std::uint32_t FourCC(std::string_view code) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

// One chunk of a RIFF file. A list ("RIFF" or "LIST") is known by its list type ("hdrl",
// "movi"), and its data begins after that type.
struct TRiffChunk {
  // Where the chunk's four-character id stands, counted from the start of the file.
  std::size_t Offset = 0;
  std::string Id;
  // The size as the file states it: it leaves out the id and the size field, but for a list it
  // includes the four characters of the list type.
  std::uint32_t Size = 0;
  bool List = false;

  // A list at offset 100 with size 20 has its data from 112 to 128: eight bytes of id and size,
  // then four of list type, come before the data, and the end is counted from offset 108.
  std::size_t DataBegin() const { return Offset + (List ? 12 : 8); }
  std::size_t End() const { return Offset + 8 + Size; }
};

// An AVI file as the recorder wrote it: headers, one list of frames ("movi"), one index.
class TAviFile {
 public:
  explicit TAviFile(TBytes bytes) : bytes_(std::move(bytes)) { Collect(0, bytes_.size()); }

  // Changes made through this do not update the chunk list, so the listed offsets hold only while
  // bytes are overwritten in place.
  TBytes& Bytes() { return bytes_; }
  const TBytes& Bytes() const { return bytes_; }

  // Chunks are listed in file order, a list ahead of what it contains, so the first match at or
  // past `after` is also the nearest one.
  const TRiffChunk& First(std::string_view id, std::size_t after = 0) const {
    for (const TRiffChunk& chunk : chunks_)
      if (chunk.Id == id && chunk.Offset >= after) return chunk;
    throw std::runtime_error("the test movie has no chunk " + std::string(id));
  }

  std::vector<TRiffChunk> All(std::string_view id) const {
    std::vector<TRiffChunk> found;
    std::copy_if(chunks_.begin(), chunks_.end(), std::back_inserter(found),
                 [id](const TRiffChunk& chunk) { return chunk.Id == id; });
    return found;
  }

  // The video stream's header, and its format, which follows it in the same stream list.
  const TRiffChunk& VideoStreamHeader() const {
    // A stream header's data opens with the stream type, which tells video from sound.
    for (const TRiffChunk& chunk : chunks_)
      if (chunk.Id == "strh" && GetLE32(bytes_, chunk.DataBegin()) == FourCC("vids")) return chunk;
    throw std::runtime_error("the test movie has no video stream");
  }
  const TRiffChunk& VideoStreamFormat() const { return First("strf", VideoStreamHeader().Offset); }

 private:
  // The frames are not entered: their chunks are the stream, not its structure.
  void Collect(std::size_t begin, std::size_t end) {
    // Fewer than eight bytes cannot hold an id and a size, so such a remainder ends the walk.
    for (std::size_t offset = begin; offset + 8 <= end;) {
      TRiffChunk chunk;
      chunk.Offset = offset;
      chunk.Id.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(offset) + 4);
      chunk.Size = GetLE32(bytes_, offset + 4);
      chunk.List = chunk.Id == "RIFF" || chunk.Id == "LIST";
      if (chunk.List)
        chunk.Id.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(offset) + 8,
                        bytes_.begin() + static_cast<std::ptrdiff_t>(offset) + 12);
      chunks_.push_back(chunk);
      // The nested walk is held to the enclosing range, so a list stating too large a size does
      // not lead it past its parent.
      if (chunk.List && chunk.Id != "movi") Collect(chunk.DataBegin(), std::min(chunk.End(), end));
      // RIFF pads a chunk of odd size with one byte that the size does not count. A plain chunk at
      // 100 with size 5 ends at 113, and the next begins at 114; without the correction every
      // later header would be read one byte early.
      offset = chunk.End() + (chunk.Size & 1);
    }
  }

  TBytes bytes_;
  std::vector<TRiffChunk> chunks_;
};

TAviFile GoodMovie(TTestMovie movie) { return TAviFile(ReadBytes(TestMovie(movie))); }

// The minimum matters because resize would otherwise lengthen a short file with zeros.
TBytes CutAt(TBytes bytes, std::size_t length) {
  bytes.resize(std::min(length, bytes.size()));
  return bytes;
}

// Begin is included, End is not.
struct TByteRange {
  std::size_t Begin;
  std::size_t End;
};

// XORs `count` bytes, chosen evenly over the ranges, with a nonzero value each.
TBytes FlipBytes(TBytes bytes, const std::vector<TByteRange>& ranges, int count, unsigned seed) {
  std::size_t total = 0;
  for (const TByteRange& range : ranges) total += range.End - range.Begin;
  std::mt19937 random(seed);
  for (int flip = 0; flip < count; ++flip) {
    // The index counts through the ranges as if they lay end to end. With ranges of 10 and 20
    // bytes, index 14 passes the first, becomes 4 and picks the fifth byte of the second. A longer
    // range is thus hit proportionally more often.
    std::size_t index = Below(random, static_cast<std::uint32_t>(total));
    for (const TByteRange& range : ranges) {
      const std::size_t length = range.End - range.Begin;
      if (index < length) {
        // A nonzero value makes each flip change its byte, but the same byte may be drawn again,
        // so `count` flips can alter fewer than `count` bytes.
        bytes.at(range.Begin + index) ^= static_cast<std::uint8_t>(Between(random, 1, 255));
        break;
      }
      index -= length;
    }
  }
  return bytes;
}

// The ranges cover the contents of the main header and of every stream's header and format, sound
// included. Chunk ids and sizes stay whole, so the file's structure can still be walked.
TBytes FlipHeaderBytes(unsigned seed) {
  const TAviFile movie = GoodMovie(tmMjpegWithSound);
  std::vector<TByteRange> headers;
  for (const char* id : {"avih", "strh", "strf"})
    for (const TRiffChunk& chunk : movie.All(id))
      headers.push_back({chunk.DataBegin(), chunk.End()});
  return FlipBytes(movie.Bytes(), headers, 16, seed);
}

// The range begins after the list type, so the frame list's own header survives while everything
// inside the list can be hit.
TBytes FlipStreamBytes(unsigned seed) {
  const TAviFile movie = GoodMovie(tmMjpegWithSound);
  const TRiffChunk& frames = movie.First("movi");
  return FlipBytes(movie.Bytes(), {{frames.DataBegin(), frames.End()}}, 64, seed);
}

// A given seed yields the same bytes in each run, so a failure can be repeated.
TBytes NoiseBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  TBytes bytes(length);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(Below(random, 256));
  return bytes;
}

// The picture size in the three places an AVI states it: the main header, the video stream's
// frame rectangle and its bitmap format.
TBytes DeclareSize(TTestMovie base, std::int32_t width, std::int32_t height) {
  // Only the declarations change; the frame data keeps its real size, and the mismatch is the
  // point.
  TAviFile movie = GoodMovie(base);
  const std::size_t mainHeader = movie.First("avih").DataBegin();
  const std::size_t streamHeader = movie.VideoStreamHeader().DataBegin();
  const std::size_t format = movie.VideoStreamFormat().DataBegin();
  TBytes& bytes = movie.Bytes();
  PutLE32(bytes, mainHeader + 32, static_cast<std::uint32_t>(width));
  PutLE32(bytes, mainHeader + 36, static_cast<std::uint32_t>(height));
  constexpr std::int32_t kShortMax = std::numeric_limits<std::int16_t>::max();
  // The rectangle's right and bottom edges are signed 16-bit fields. 20000 fits, while 100000 is
  // stored as 32767; plain truncation would leave 34464, which reads back as a negative number.
  PutLE16(bytes, streamHeader + 52, static_cast<std::uint16_t>(std::min(width, kShortMax)));
  PutLE16(bytes, streamHeader + 54, static_cast<std::uint16_t>(std::min(height, kShortMax)));
  PutLE32(bytes, format + 4, static_cast<std::uint32_t>(width));
  PutLE32(bytes, format + 8, static_cast<std::uint32_t>(height));
  // `bytes` is a reference into the local movie, so without the move the whole file would be
  // copied.
  return std::move(bytes);
}

// The code is stated twice, as the handler in the stream header and as the compression in the
// bitmap format, and both are changed so that they agree. The frames themselves remain MJPEG.
TBytes DeclareCodec(std::string_view fourCC) {
  TAviFile movie = GoodMovie(tmMjpegWithSound);
  const std::size_t streamHeader = movie.VideoStreamHeader().DataBegin();
  const std::size_t format = movie.VideoStreamFormat().DataBegin();
  PutLE32(movie.Bytes(), streamHeader + 4, FourCC(fourCC));
  PutLE32(movie.Bytes(), format + 16, FourCC(fourCC));
  return std::move(movie.Bytes());
}

// The first movie's headers and frames followed by the second's frames, with one index over
// both. Both movies are silent, so every index entry is a frame.
TBytes Splice(const TAviFile& first, const TAviFile& second) {
  constexpr std::size_t kIndexEntry = 16;
  const TRiffChunk& frames1 = first.First("movi");
  const TRiffChunk& frames2 = second.First("movi");
  const TRiffChunk& index1 = first.First("idx1");
  const TRiffChunk& index2 = second.First("idx1");
  const TBytes& bytes1 = first.Bytes();
  const TBytes& bytes2 = second.Bytes();

  // Index entries locate chunks either from the file's start or from the frame list's;
  // whichever it is, the first entry is the first chunk.
  const auto origin = [](const TBytes& bytes, const TRiffChunk& frames, const TRiffChunk& index) {
    // The difference between the offset the first entry stores and the position where that chunk
    // really lies. With frames beginning at 500, a stored 500 gives 0 (counted from the file's
    // start) and a stored 4 gives -496 (counted from the list type).
    return static_cast<std::int64_t>(GetLE32(bytes, index.DataBegin() + 8)) -
           static_cast<std::int64_t>(frames.DataBegin());
  };
  // Takes an entry of the second index to the second movie's new place, in the first index's way
  // of counting. If both count from the file's start, the first frame list ends at 9000 and the
  // second's data begins at 500, the shift is 8500 and a stored 500 becomes 9000.
  const std::int64_t shift = origin(bytes1, frames1, index1) - origin(bytes2, frames2, index2) +
                             static_cast<std::int64_t>(frames1.DataBegin()) +
                             static_cast<std::int64_t>(frames1.End() - frames1.DataBegin()) -
                             static_cast<std::int64_t>(frames2.DataBegin());

  // Everything up to the end of the first frame list keeps its place, so offsets found in the
  // first movie stay valid in the output.
  TBytes out(bytes1.begin(), bytes1.begin() + static_cast<std::ptrdiff_t>(frames1.End()));
  out.insert(out.end(), bytes2.begin() + static_cast<std::ptrdiff_t>(frames2.DataBegin()),
             bytes2.begin() + static_cast<std::ptrdiff_t>(frames2.End()));
  // The first list now holds both runs of frames, so its size must grow with them; the eight bytes
  // taken off are its id and size field.
  PutLE32(out, frames1.Offset + 4, static_cast<std::uint32_t>(out.size() - frames1.Offset - 8));

  const std::size_t index = out.size();
  // The first index is copied with its chunk header, and its entries need no change because their
  // frames have not moved.
  out.insert(out.end(), bytes1.begin() + static_cast<std::ptrdiff_t>(index1.Offset),
             bytes1.begin() + static_cast<std::ptrdiff_t>(index1.End()));
  const std::size_t entries2 = index2.Size / kIndexEntry;
  for (std::size_t entry = 0; entry < entries2; ++entry) {
    const std::size_t at = index2.DataBegin() + entry * kIndexEntry;
    const std::size_t copied = out.size();
    out.insert(out.end(), bytes2.begin() + static_cast<std::ptrdiff_t>(at),
               bytes2.begin() + static_cast<std::ptrdiff_t>(at + kIndexEntry));
    // The chunk offset is the third field of an entry, at byte 8. The sum is taken in 64 signed
    // bits, so a negative shift works too.
    PutLE32(out, copied + 8, static_cast<std::uint32_t>(GetLE32(bytes2, at + 8) + shift));
  }
  // The index and the whole file can be measured only now that the last entry is in place. The
  // RIFF header is at the very start, so its size field is at offset 4.
  PutLE32(out, index + 4, static_cast<std::uint32_t>(out.size() - index - 8));
  PutLE32(out, 4, static_cast<std::uint32_t>(out.size() - 8));

  // The frame total is stated in the main header, in the video stream's length and, where the file
  // has one, in the extended header. All are raised together so that the appended frames are not
  // left beyond the declared end.
  const auto frameCount = static_cast<std::uint32_t>(index1.Size / kIndexEntry + entries2);
  PutLE32(out, first.First("avih").DataBegin() + 16, frameCount);
  PutLE32(out, first.VideoStreamHeader().DataBegin() + 32, frameCount);
  for (const TRiffChunk& extended : first.All("dmlh"))
    PutLE32(out, extended.DataBegin(), frameCount);
  return out;
}

// A plain function pointer is enough since the recipes capture nothing, and looking up a name does
// not build the movie.
struct THostileRecipe {
  const char* Name;
  TBytes (*Make)();
};

// Entries are found by the enum's value, so the table must follow the order of THostileMovie. The
// assertion catches a missing or extra entry but not two that are swapped. hmCount itself has no
// recipe.
const THostileRecipe& RecipeOf(THostileMovie hostile) {
  static const THostileRecipe recipes[] = {
      {"truncated-in-headers",
       [] {
         const TAviFile movie = GoodMovie(tmMjpegWithSound);
         // Twenty bytes keep the size, dimensions and compression code of the bitmap format and
         // lose the rest of its 40-byte header.
         return CutAt(movie.Bytes(), movie.VideoStreamFormat().DataBegin() + 20);
       }},
      {"truncated-at-frames",
       [] {
         const TAviFile movie = GoodMovie(tmMjpegWithSound);
         return CutAt(movie.Bytes(), movie.First("movi").DataBegin());
       }},
      {"truncated-in-index",
       [] {
         const TAviFile movie = GoodMovie(tmMjpegWithSound);
         const TRiffChunk& index = movie.First("idx1");
         // The sizes stated in the headers are left as they were, so they promise more than the
         // file holds.
         return CutAt(movie.Bytes(), index.DataBegin() + index.Size / 2);
       }},
      {"truncated-mid-stream",
       [] {
         const TAviFile movie = GoodMovie(tmMjpegWithSound);
         const TRiffChunk& frames = movie.First("movi");
         // The midpoint is taken in bytes, without regard to where a frame begins or ends.
         return CutAt(movie.Bytes(), (frames.DataBegin() + frames.End()) / 2);
       }},
      {"header-flips-1", [] { return FlipHeaderBytes(1); }},
      {"header-flips-2", [] { return FlipHeaderBytes(2); }},
      {"header-flips-3", [] { return FlipHeaderBytes(3); }},
      {"stream-flips-1", [] { return FlipStreamBytes(1); }},
      {"stream-flips-2", [] { return FlipStreamBytes(2); }},
      {"stream-flips-3", [] { return FlipStreamBytes(3); }},
      {"zero-bytes", [] { return TBytes(); }},
      {"random-bytes", [] { return NoiseBytes(64 * 1024, 7); }},
      {"matroska",
       [] {
         return ReadBytes(RecordedMovie("matroska",
                                        "videotestsrc pattern=smpte num-buffers=20 ! "
                                        "video/x-raw,width=160,height=120,framerate=10/1 ! "
                                        "jpegenc ! matroskamux ! filesink name=sink"));
       }},
      {"ogg",
       [] {
         return ReadBytes(RecordedMovie("ogg",
                                        "videotestsrc pattern=smpte num-buffers=20 ! "
                                        "video/x-raw,width=160,height=120,framerate=10/1 ! "
                                        "theoraenc ! oggmux ! filesink name=sink"));
       }},
      {"unknown-codec", [] { return DeclareCodec("ZZZZ"); }},
      {"sound-only", [] { return ReadBytes(TestMovie(tmSoundOnly)); }},
      {"raw-declared-0x0", [] { return DeclareSize(tmRawSilent, 0, 0); }},
      {"raw-declared-1x1", [] { return DeclareSize(tmRawSilent, 1, 1); }},
      {"raw-declared-17x9", [] { return DeclareSize(tmRawSilent, 17, 9); }},
      {"raw-declared-20000x20000", [] { return DeclareSize(tmRawSilent, 20000, 20000); }},
      {"raw-declared-100000x100000", [] { return DeclareSize(tmRawSilent, 100000, 100000); }},
      {"mjpeg-declared-0x0", [] { return DeclareSize(tmShortSilent, 0, 0); }},
      {"mjpeg-declared-1x1", [] { return DeclareSize(tmShortSilent, 1, 1); }},
      {"mjpeg-declared-17x9", [] { return DeclareSize(tmShortSilent, 17, 9); }},
      {"mjpeg-declared-20000x20000", [] { return DeclareSize(tmShortSilent, 20000, 20000); }},
      {"mjpeg-declared-100000x100000", [] { return DeclareSize(tmShortSilent, 100000, 100000); }},
      {"size-changes-mid-stream",
       [] {
         // Five larger frames to append; they are recorded silent because Splice counts every
         // index entry as a frame.
         const TAviFile larger(
             ReadBytes(RecordedMovie("mjpeg-80x60-silent",
                                     "videotestsrc pattern=smpte num-buffers=5 ! "
                                     "video/x-raw,width=80,height=60,framerate=10/1 ! "
                                     "jpegenc ! avimux ! filesink name=sink")));
         return Splice(GoodMovie(tmShortSilent), larger);
       }},
  };
  static_assert(std::size(recipes) == hmCount);
  return recipes[hostile];
}

void WriteBytes(const std::filesystem::path& file, const TBytes& bytes) {
  // Test processes run side by side: each writes under a name of its own, and the rename
  // makes the finished file appear at once and whole.
  const std::filesystem::path partial = file.string() + "." + std::to_string(getpid()) + ".part";
  {
    // The enclosing block closes the stream, and so flushes it, before the file is renamed.
    std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw std::runtime_error("cannot write " + partial.string());
  }
  // The partial file is in the same directory as the final one, and the rename replaces a file
  // left there by an earlier run.
  std::filesystem::rename(partial, file);
}

}  // namespace

// The first request in a process writes the file even if one already exists. The flag is set only
// after the write has succeeded, so a recipe that throws is tried again at the next request.
std::filesystem::path HostileMovie(THostileMovie movie) {
  static std::array<bool, hmCount> made{};
  const std::filesystem::path directory =
      std::filesystem::path(QUADRELLE_TEST_MOVIE_DIR) / "hostile";
  const std::filesystem::path file = directory / (std::string(HostileMovieName(movie)) + ".avi");
  if (!made[movie]) {
    std::filesystem::create_directories(directory);
    WriteBytes(file, RecipeOf(movie).Make());
    made[movie] = true;
  }
  return file;
}

const char* HostileMovieName(THostileMovie movie) { return RecipeOf(movie).Name; }

}  // namespace quadrelle::testing
