#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "support/scratch_directory.h"

namespace quadrelle::testing {

// For the life of the object the process has a user of its own: home, configuration, runtime
// and pictures folders in a scratch directory, and the settings the window keeps go there too,
// so that a test that changes them leaves the real user's files alone.
class TOwnUserFolders {
 public:
  explicit TOwnUserFolders(const std::string& name) : root_(name) {
    const std::filesystem::path& root = root_.Path();
    for (const char* folder : {"home", "config", "runtime", "pictures"}) std::filesystem::create_directories(root / folder);
    // Qt refuses a runtime folder that others can enter.
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    Set("HOME", root / "home");
    Set("XDG_CONFIG_HOME", root / "config");
    Set("XDG_RUNTIME_DIR", root / "runtime");
    SetPicturesFolder(root / "pictures");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Text(root / "config"));
  }
  // The settings stay in the scratch tree: a window of a later test that stores something must
  // not write into the real user's file either.
  ~TOwnUserFolders() {
    for (const auto& [name, value] : saved_) {
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
  }
  TOwnUserFolders(const TOwnUserFolders&) = delete;
  TOwnUserFolders& operator=(const TOwnUserFolders&) = delete;

  std::filesystem::path Home() const { return root_.Path() / "home"; }
  std::filesystem::path Pictures() const { return root_.Path() / "pictures"; }
  // Where the desktop's folder list says the pictures go, from now on.
  void SetPicturesFolder(const std::filesystem::path& folder) const {
    std::ofstream(root_.Path() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << folder.string() << "\"\n";
  }

 private:
  static QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
  void Set(const char* name, const std::filesystem::path& path) {
    for (auto& [savedName, value] : saved_)
      if (qstrcmp(savedName, name) == 0) value = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, QByteArray::fromStdString(path.string()));
  }

  TScratchDirectory root_;
  std::array<std::pair<const char*, std::optional<QByteArray>>, 3> saved_{
      {{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}}};
};

}  // namespace quadrelle::testing
