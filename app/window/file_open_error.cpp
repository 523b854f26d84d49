/*
 * Raises the exception in flight again as one that carries a file's name.
 */
#include "app/window/file_open_error.h"

#include <exception>

namespace quadrelle {

void RethrowNamingFile(const QString& fileName) {
  try {
    // With no exception being handled, this would end the program through std::terminate.
    throw;
  } catch (const EFileOpenError&) {
    throw;
  } catch (const std::exception& error) {
    throw EFileOpenError(error.what(), fileName);
  } catch (...) {
    throw EFileOpenError(std::string(), fileName);
  }
}

}  // namespace quadrelle
