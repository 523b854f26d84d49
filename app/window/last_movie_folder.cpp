/*
 * Stores the last movie's folder in the user's settings and reads it back, checking on each read
 * that the folder still exists.
 */
#include "app/window/last_movie_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quadrelle {

namespace {

constexpr const char* kOrganization = "quadrelle";
constexpr const char* kApplication = "quadrelle";
constexpr const char* kFolderKey = "LastMovieFolder";

}  // namespace

QString LastMovieFolder() {
  const QSettings settings(kOrganization, kApplication);
  const QString folder = settings.value(kFolderKey).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberMovieFolder(const QString& movieFileName) {
  QSettings settings(kOrganization, kApplication);
  // A relative name is resolved against the current directory: "clip.avi" opened from /data/films
  // stores /data/films.
  settings.setValue(kFolderKey, QFileInfo(movieFileName).absolutePath());
}

}  // namespace quadrelle
