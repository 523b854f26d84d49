#include "app/window/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/window/clock_text.h"
#include "frame/bitmap_lock.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/exceptions.h"

namespace quadrelle {

namespace {

// Far more snapshots of one moment than anyone takes; only a folder that refuses every new
// file gets this far.
constexpr int kMostNamesTried = 1000;

QImage CopyOfFrame(TBitmap32& frameBitmap) {
  TBitmapLock frameLock(frameBitmap);
  std::lock_guard guard(frameLock);
  // The frames' fourth byte is unused, so the picture is opaque whatever it holds.
  QImage image(frameBitmap.Width(), frameBitmap.Height(), QImage::Format_RGB32);
  const auto rowBytes = static_cast<std::size_t>(frameBitmap.Width()) * sizeof(TColor32);
  for (int y = 0; y < frameBitmap.Height(); ++y)
    std::memcpy(image.scanLine(y), frameBitmap.GetScanLine(y), rowBytes);
  return image;
}

QString Candidate(const QString& folder, const QString& baseName, int number) {
  const QString suffix = number == 1 ? QString() : QStringLiteral("-%1").arg(number);
  return QDir(folder).filePath(baseName + suffix + QStringLiteral(".png"));
}

}  // namespace

QString SnapshotFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QString SnapshotBaseName(const QString& movieFileName, std::int64_t positionNanoseconds) {
  const std::int64_t seconds = std::max<std::int64_t>(positionNanoseconds, 0) / 1'000'000'000;
  const QString position = ClockText(
      seconds, seconds >= 3600, {QStringLiteral("h"), QStringLiteral("m"), QStringLiteral("s")});
  return QFileInfo(movieFileName).completeBaseName() + QLatin1Char('-') + position;
}

QString SaveSnapshot(TBitmap32& frameBitmap, const QString& folder, const QString& baseName) {
  const QImage image = CopyOfFrame(frameBitmap);
  if (image.isNull()) return {};
  QString lastError;
  for (int number = 1; number <= kMostNamesTried; ++number) {
    QFile file(Candidate(folder, baseName, number));
    // Made only if no file has the name, in one step, so that nothing is overwritten even when
    // another program writes the same name meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      lastError = file.errorString();
      if (file.exists()) continue;
      break;
    }
    QImageWriter writer(&file, "png");
    if (writer.write(image)) return file.fileName();
    lastError = writer.errorString();
    file.remove();
    break;
  }
  throw Exception("The snapshot could not be saved in " +
                  QDir::toNativeSeparators(folder).toStdString() + ": " + lastError.toStdString());
}

}  // namespace quadrelle
