/*
 * Carries out the player's commands on the form's graph, window and views. Seeks ask the graph for
 * its position at that moment and send it to a new one. The volume commands change the level or
 * the mute flag, pass both to the graph, then show the result briefly in the time display.
 */
#include "app/window/player_commands.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/window/main_form.h"
#include "app/window/remembered_volume.h"
#include "app/window/snapshot.h"
#include "app/window/time_display.h"
#include "app/window/video_window.h"

namespace quadrelle {

// Needs the form's graph to exist already, since the level is passed to it here.
TPlayerCommands::TPlayerCommands(TMainForm& form)
    : form_(form), volumePercent_(RememberedVolume()) {
  ApplyVolume();
}

void TPlayerCommands::ShowVolume() const {
  const QString level = QStringLiteral("Volume %1 %").arg(volumePercent_);
  form_.TimeDisplay->ShowBriefly(muted_ ? QStringLiteral("Muted (%1)").arg(level) : level);
}

void TPlayerCommands::SeekBy(std::int64_t nanoseconds) {
  if (!form_.FilterGraph.Rendered()) return;
  const std::optional<TPlayingPosition> playing = form_.FilterGraph.PlayingPosition();
  const std::optional<std::int64_t> current = playing ? playing->Current() : std::nullopt;
  if (!current) return;
  // At 3 s, a step of -5 s gives -2 s and becomes 0; at 58 s of a 60 s movie, +5 s stops at 60 s.
  // Without a known duration only the lower limit holds.
  std::int64_t target = std::max<std::int64_t>(0, *current + nanoseconds);
  if (const std::optional<std::int64_t> duration = playing->Duration())
    target = std::min(target, *duration);
  playing->SeekTo(target);
}

void TPlayerCommands::SeekToStart() {
  if (!form_.FilterGraph.Rendered()) return;
  if (const std::optional<TPlayingPosition> playing = form_.FilterGraph.PlayingPosition())
    playing->SeekTo(0);
}

void TPlayerCommands::StepFrame() {
  GstElement* renderer = form_.VideoWindow->Element();
  if (!form_.FilterGraph.Paused() || !renderer) return;
  // The renderer lets one more frame through, and the frame tap in front of it sees it.
  gst_element_send_event(renderer, gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE));
}

void TPlayerCommands::ChangeVolume(int percent) {
  // Clamped before it is stored: 98 plus 5 becomes 100, and the next step of -5 gives 95. Mute
  // stays as it was.
  volumePercent_ = std::clamp(volumePercent_ + percent, 0, 100);
  RememberVolume(volumePercent_);
  ApplyVolume();
  ShowVolume();
}

void TPlayerCommands::ToggleMute() {
  muted_ = !muted_;
  ApplyVolume();
  ShowVolume();
}

// The level goes over as a fraction, 35 as 0.35, with mute beside it, so unmuting brings the same
// level back.
void TPlayerCommands::ApplyVolume() { form_.FilterGraph.SetVolume(volumePercent_ / 100.0, muted_); }

void TPlayerCommands::ToggleFullScreen() {
  if (form_.isFullScreen())
    form_.showNormal();
  else
    form_.showFullScreen();
}

void TPlayerCommands::ToggleAlone(TShownViews view) {
  form_.ShowViews(form_.ShownViews() == view ? svAll : view);
}

void TPlayerCommands::LeaveLargeView() {
  if (form_.ShownViews() != svAll)
    form_.ShowViews(svAll);
  else if (form_.isFullScreen())
    form_.showNormal();
}

void TPlayerCommands::SaveSnapshot() {
  if (form_.FilterGraph.RenderedFile().isEmpty()) return;
  const std::optional<TPlayingPosition> playing = form_.FilterGraph.PlayingPosition();
  // An unknown position counts as 0, so the picture is still saved.
  const std::int64_t position = playing ? playing->Current().value_or(0) : 0;
  // The qualifier is needed: inside this method the plain name finds the member, not the free
  // function.
  const QString written =
      quadrelle::SaveSnapshot(*form_.FrameBitmap, SnapshotFolder(),
                              SnapshotBaseName(form_.FilterGraph.RenderedFile(), position));
  if (written.isEmpty()) return;
  std::printf("Snapshot saved: %s\n", QDir::toNativeSeparators(written).toLocal8Bit().constData());
  std::fflush(stdout);
}

}  // namespace quadrelle
