#pragma once

#include <QString>

namespace quadrelle {

// The folder of the last movie opened, kept across runs in the user's configuration
// (program_settings.h), beside the sound's level.

// The folder to open the file dialog in: the last movie's, while it exists; the home folder
// otherwise.
QString LastMovieFolder();
void RememberMovieFolder(const QString& movieFileName);

}  // namespace quadrelle
