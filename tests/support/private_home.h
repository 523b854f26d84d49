#pragma once

#include <filesystem>

namespace quadrelle::testing {

// The per-user folders of one test process: home, configuration, data, cache, state, runtime
// and pictures, all inside a folder of its own in the build tree, and gone with the object. The
// program keeps its last folder in the configuration and writes snapshots into the pictures
// folder; a test that ran with the real ones rewrote the settings of whoever ran it.
//
// Made before anything reads those folders (the toolkit and GStreamer read them once). It
// refuses to let the tests run (it fails them, loudly) if the toolkit still finds the settings
// outside it.
class TPrivateHome {
 public:
  TPrivateHome();
  ~TPrivateHome();
  TPrivateHome(const TPrivateHome&) = delete;
  TPrivateHome& operator=(const TPrivateHome&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quadrelle::testing
