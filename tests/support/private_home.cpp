#include "support/private_home.h"

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/path_text.h"

namespace quadrelle::testing {

namespace {

TPrivateHome* current = nullptr;

void Set(const char* name, const std::filesystem::path& value) {
  qputenv(name, QByteArray::fromStdString(value.string()));
}

// Whether the path is the folder or lies in it.
bool Inside(const QString& path, const std::filesystem::path& folder) {
  const QString cleaned = QDir::cleanPath(path);
  const QString root = PathText(folder);
  return cleaned == root || cleaned.startsWith(root + QLatin1Char('/'));
}

// Not an assertion of one test: nothing may run once the tests could reach the real files.
[[noreturn]] void Refuse(const QString& what, const QString& where) {
  std::fprintf(stderr, "refusing to run: the tests' %s would be %s, outside their own home\n",
               qPrintable(what), qPrintable(where));
  std::abort();
}

std::filesystem::path Configuration(const std::filesystem::path& home) { return home / ".config"; }
std::filesystem::path Runtime(const std::filesystem::path& home) { return home / "runtime"; }

}  // namespace

TPrivateHome::TPrivateHome(const std::string& name) : folder_(name), enclosing_(current) {
  for (const std::filesystem::path& folder : {Configuration(Path()), Runtime(Path()), Pictures()})
    std::filesystem::create_directories(folder);
  // The toolkit ignores a runtime folder that others may read.
  std::filesystem::permissions(Runtime(Path()), std::filesystem::perms::owner_all);
  SetPicturesFolder(Pictures());
  // GStreamer keeps its plugin registry in the cache; one registry for the whole build tree
  // spares every test process from rebuilding it in its own fresh cache.
  if (qEnvironmentVariableIsEmpty("GST_REGISTRY")) Set("GST_REGISTRY", QUADRELLE_TEST_GST_REGISTRY);
  Enter();
  current = this;

  const QString settings =
      QSettings(QStringLiteral("quadrelle"), QStringLiteral("quadrelle")).fileName();
  if (!Inside(settings, Path())) Refuse(QStringLiteral("settings file"), settings);
  const QString picturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!Inside(picturesFolder, Pictures()))
    Refuse(QStringLiteral("pictures folder"), picturesFolder);
  if (!Inside(QDir::homePath(), Path())) Refuse(QStringLiteral("home"), QDir::homePath());
}

TPrivateHome::~TPrivateHome() {
  current = enclosing_;
  if (enclosing_) enclosing_->Enter();
}

void TPrivateHome::SetPicturesFolder(const std::filesystem::path& folder) const {
  // The toolkit reads the pictures folder from this list, not from the environment.
  std::ofstream(Configuration(Path()) / "user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"" << folder.string() << "\"\n";
}

void TPrivateHome::Enter() const {
  Set("HOME", Path());
  Set("XDG_CONFIG_HOME", Configuration(Path()));
  Set("XDG_DATA_HOME", Path() / ".local" / "share");
  Set("XDG_STATE_HOME", Path() / ".local" / "state");
  Set("XDG_CACHE_HOME", Path() / ".cache");
  Set("XDG_RUNTIME_DIR", Runtime(Path()));
  // The settings' folder is read from the environment only once; a later home has to say so.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     PathText(Configuration(Path())));
}

}  // namespace quadrelle::testing
