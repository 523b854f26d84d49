#pragma once

#include <cstdint>

#include "app/window/window_layout.h"

namespace quadrelle {

class TMainForm;

// What the player's keys and gestures do to the window and its movie. Every command acts on
// what is open at the time and does nothing where it has nothing to act on.
class TPlayerCommands {
 public:
  // Sets the graph's sound to the level remembered from the last run.
  explicit TPlayerCommands(TMainForm& form);

  // Moves the playing position by `nanoseconds`, forward or back, within the movie.
  void SeekBy(std::int64_t nanoseconds);
  void SeekToStart();
  // The next frame, while the movie is paused.
  void StepFrame();

  // Changes the level by `percent` (within 0 to 100 %) and remembers it for the next run.
  void ChangeVolume(int percent);
  void ToggleMute();
  int VolumePercent() const { return volumePercent_; }
  bool Muted() const { return muted_; }

  void ToggleFullScreen();
  // Shows that view alone, filling the window; asked again, every view in its place.
  void ToggleAlone(TShownViews view);
  // One step back towards the usual window: every view in its place, then out of full screen.
  void LeaveLargeView();

  // Writes the frame on show as a picture file and names it on standard output.
  void SaveSnapshot();

 private:
  void ApplyVolume();
  void ShowVolume() const;

  TMainForm& form_;
  int volumePercent_;
  bool muted_ = false;
};

}  // namespace quadrelle
