#include "support/private_home.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quadrelle::testing {

namespace {

void Set(const char* name, const std::filesystem::path& value) {
  qputenv(name, QByteArray::fromStdString(value.string()));
}

// Whether the path is the folder or lies in it.
bool Inside(const QString& path, const std::filesystem::path& folder) {
  const QString cleaned = QDir::cleanPath(path);
  const QString root = QString::fromStdString(folder.string());
  return cleaned == root || cleaned.startsWith(root + QLatin1Char('/'));
}

// Not an assertion of one test: nothing may run once the tests could reach the real files.
[[noreturn]] void Refuse(const QString& what, const QString& where) {
  std::fprintf(stderr, "refusing to run: the tests' %s would be %s, outside their own home\n", qPrintable(what),
               qPrintable(where));
  std::abort();
}

}  // namespace

TPrivateHome::TPrivateHome()
    : path_(std::filesystem::path(QUADRELLE_TEST_SCRATCH_DIR) / ("home-" + std::to_string(getpid()))) {
  std::filesystem::remove_all(path_);
  const std::filesystem::path config = path_ / ".config";
  const std::filesystem::path runtime = path_ / "runtime";
  const std::filesystem::path pictures = path_ / "Pictures";
  for (const std::filesystem::path& folder : {config, runtime, pictures}) std::filesystem::create_directories(folder);
  // The toolkit ignores a runtime folder that others may read.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  Set("HOME", path_);
  Set("XDG_CONFIG_HOME", config);
  Set("XDG_DATA_HOME", path_ / ".local" / "share");
  Set("XDG_STATE_HOME", path_ / ".local" / "state");
  Set("XDG_CACHE_HOME", path_ / ".cache");
  Set("XDG_RUNTIME_DIR", runtime);
  // Where the desktop says the pictures go; the toolkit reads it from here, not from the
  // environment.
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  // GStreamer keeps its plugin registry in the cache; one registry for the whole build tree
  // spares every test process from rebuilding it in its own fresh cache.
  if (qEnvironmentVariableIsEmpty("GST_REGISTRY")) Set("GST_REGISTRY", QUADRELLE_TEST_GST_REGISTRY);

  const QString settings = QSettings(QStringLiteral("quadrelle"), QStringLiteral("quadrelle")).fileName();
  if (!Inside(settings, path_)) Refuse(QStringLiteral("settings file"), settings);
  const QString picturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!Inside(picturesFolder, pictures)) Refuse(QStringLiteral("pictures folder"), picturesFolder);
  if (!Inside(QDir::homePath(), path_)) Refuse(QStringLiteral("home"), QDir::homePath());
}

TPrivateHome::~TPrivateHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quadrelle::testing
