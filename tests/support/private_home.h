#pragma once

#include <filesystem>
#include <string>

#include "support/scratch_directory.h"

namespace quadrelle::testing {

// The per-user folders of a test: home, configuration, data, cache, state, runtime and pictures,
// all in a scratch directory of their own, and gone with the object. The program keeps its last
// folder and its volume in the configuration and writes snapshots into the pictures folder; a
// test that ran with the real ones rewrote the settings of whoever ran it.
//
// Every test process makes one before anything reads those folders (the toolkit and GStreamer
// read some of them once). A test that needs settings or pictures no other test has touched makes
// another for its own life; when it goes, the one around it is back. The last to go leaves the
// process pointing at its removed folders, never back at the real ones. It refuses to let the
// tests run (it fails them, loudly) if the toolkit still finds the settings outside it.
class TPrivateHome {
 public:
  explicit TPrivateHome(const std::string& name = "home");
  ~TPrivateHome();
  TPrivateHome(const TPrivateHome&) = delete;
  TPrivateHome& operator=(const TPrivateHome&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::filesystem::path Pictures() const { return Path() / "Pictures"; }
  // Where the desktop's folder list says the pictures go, from now on: a test points it at a
  // folder that takes no file.
  void SetPicturesFolder(const std::filesystem::path& folder) const;

 private:
  void Enter() const;

  TScratchDirectory folder_;
  TPrivateHome* const enclosing_;
};

}  // namespace quadrelle::testing
