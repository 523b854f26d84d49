#pragma once

#include <QString>

#include <string>
#include <utility>

#include "quadrelle/exceptions.h"

namespace quadrelle {

// An error met while opening a file: the error's own message, unchanged, and the name of the
// file it came from, which the message box shows beside the message. The graph's messages do
// not say which file they are about, and a user who opened one from the command line or by a
// drop cannot tell otherwise.
class EFileOpenError : public Exception {
 public:
  EFileOpenError(const std::string& message, QString fileName)
      : Exception(message), fileName_(std::move(fileName)) {}
  const QString& FileName() const { return fileName_; }

 private:
  QString fileName_;
};

// Inside a catch block: raises the error being handled again, with the file's name. One that
// already names its file is passed on as it is.
[[noreturn]] void RethrowNamingFile(const QString& fileName);

}  // namespace quadrelle
