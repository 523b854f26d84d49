/*
 * Sorts file names by what stat() reports.
 */
#include "app/graph/decoding/special_file.h"

#include <sys/stat.h>

#include <QFile>

#include "quadrelle/exceptions.h"

namespace quadrelle {

void RefuseSpecialFile(const QString& fileName) {
  struct stat status {};
  // stat() follows symbolic links, so a link to a pipe is judged as the pipe.
  if (stat(QFile::encodeName(fileName).constData(), &status) != 0) return;
  if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return;
  throw Exception(fileName.toStdString() + " is not a regular file");
}

}  // namespace quadrelle
