#pragma once

#include <QString>

namespace quadrelle {

// The folder of the last movie opened, kept across runs in the user's configuration
// (QSettings: under the XDG configuration folder, quadrelle/quadrelle.conf). It is all the
// program stores.

// The folder to open the file dialog in: the last movie's, while it exists; the home folder
// otherwise.
QString LastMovieFolder();
void RememberMovieFolder(const QString& movieFileName);

}  // namespace quadrelle
