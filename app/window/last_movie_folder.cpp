/*
 * Keeps one folder path in the user's settings, from one opened movie to the next open dialog.
 */
#include "app/window/last_movie_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/window/program_settings.h"

namespace quadrelle {

namespace {

constexpr const char* kFolderKey = "LastMovieFolder";

}  // namespace

QString LastMovieFolder() {
  const QSettings settings(kSettingsOrganization, kSettingsApplication);
  const QString folder = settings.value(kFolderKey).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberMovieFolder(const QString& movieFileName) {
  QSettings settings(kSettingsOrganization, kSettingsApplication);
  // Stored as an absolute path, so a relative name from the command line still leads there when
  // the next run starts elsewhere.
  settings.setValue(kFolderKey, QFileInfo(movieFileName).absolutePath());
}

}  // namespace quadrelle
