#pragma once

// A path as the program's Qt side takes it.

#include <QString>
#include <filesystem>

namespace quadrelle::testing {

inline QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace quadrelle::testing
