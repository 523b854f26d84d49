#pragma once

#include <QString>
#include <cstdint>

namespace quadrelle {

class TBitmap32;

// Where snapshots go: the user's pictures folder, or the home folder when there is none.
QString SnapshotFolder();

// A snapshot's name before its extension: the movie's file name without its extension, then
// the position in whole seconds ("movie-0m12s", "movie-1h02m05s").
QString SnapshotBaseName(const QString& movieFileName, std::int64_t positionNanoseconds);

// Writes what the frame bitmap holds, at its own size, as a PNG file in `folder` named
// `baseName`.png, or `baseName`-2.png and so on when that name is taken: no file is ever
// overwritten. Returns the file written, or nothing when the frame bitmap is empty (a movie
// without video); raises when no file could be written.
QString SaveSnapshot(TBitmap32& frameBitmap, const QString& folder, const QString& baseName);

}  // namespace quadrelle
