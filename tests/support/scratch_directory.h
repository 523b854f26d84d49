#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace quadrelle::testing {

// A directory of one test process's own inside the build tree, gone with the object. Tests
// write nothing elsewhere, so a run that dies halfway leaves its litter where a clean build
// removes it, never in the system's temporary folder.
class TScratchDirectory {
 public:
  explicit TScratchDirectory(const std::string& name)
      : path_(std::filesystem::path(QUADRELLE_TEST_SCRATCH_DIR) /
              (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quadrelle::testing
