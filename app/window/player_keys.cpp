#include "app/window/player_keys.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWheelEvent>
#include <cstdint>

#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "app/window/player_commands.h"
#include "app/window/video_window.h"

namespace quadrelle {

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr int kVolumeStepPercent = 5;
// One notch of a common mouse wheel.
constexpr int kWheelNotch = 120;

}  // namespace

TPlayerKeys::TPlayerKeys(TMainForm& form, TPlayerCommands& commands)
    : QObject(&form), form_(form), commands_(commands) {
  BindKeys();
  for (QWidget* view : {static_cast<QWidget*>(form.VideoWindow), static_cast<QWidget*>(form.Stage1),
                        static_cast<QWidget*>(form.Stage2), static_cast<QWidget*>(form.Stage3)})
    view->installEventFilter(this);
}

// Shortcuts rather than key handlers, so that a key means the same whichever control has the
// focus: Space never presses the button and the arrows never only move the bar's thumb. Queued,
// like the button's click, so that a command runs from the event loop and an error it raises
// reaches the application's handler without unwinding through the toolkit's key handling.
void TPlayerKeys::BindKeys() {
  // A held key repeats what moves by steps (the position, the volume); a held toggle acts once.
  enum TRepeat : std::uint8_t { rpOnce, rpRepeated };
  const auto bind = [this](QKeySequence keys, auto command, TRepeat repeat = rpOnce,
                           Qt::ShortcutContext context = Qt::WindowShortcut) {
    auto* shortcut = new QShortcut(keys, &form_);
    shortcut->setContext(context);
    shortcut->setAutoRepeat(repeat == rpRepeated);
    connect(shortcut, &QShortcut::activated, this, command, Qt::QueuedConnection);
  };
  TMainForm& form = form_;
  TPlayerCommands& commands = commands_;
  bind(QKeySequence(Qt::CTRL | Qt::Key_O), [&form] { form.Button1Click(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_Q), [&form] { form.close(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_W), [&form] { form.close(); });
  // The keyboard's play/pause key, which desktops deliver as "play" or "play/pause", works
  // from the program's dialogs too.
  bind(
      QKeySequence(Qt::Key_MediaTogglePlayPause), [&form] { form.TogglePause(); }, rpOnce,
      Qt::ApplicationShortcut);
  bind(
      QKeySequence(Qt::Key_MediaPlay), [&form] { form.TogglePause(); }, rpOnce,
      Qt::ApplicationShortcut);
  bind(QKeySequence(Qt::Key_Space), [&form] { form.TogglePause(); });
  bind(QKeySequence(Qt::Key_K), [&form] { form.TogglePause(); });
  const struct {
    Qt::KeyboardModifier Modifier;
    std::int64_t Step;
  } seeks[] = {{Qt::NoModifier, 5 * kSecond},
               {Qt::ShiftModifier, kSecond},
               {Qt::ControlModifier, 60 * kSecond}};
  for (const auto& seek : seeks) {
    const std::int64_t step = seek.Step;
    bind(
        QKeySequence(seek.Modifier | Qt::Key_Right), [&commands, step] { commands.SeekBy(step); },
        rpRepeated);
    bind(
        QKeySequence(seek.Modifier | Qt::Key_Left), [&commands, step] { commands.SeekBy(-step); },
        rpRepeated);
  }
  bind(QKeySequence(Qt::Key_Home), [&commands] { commands.SeekToStart(); });
  bind(
      QKeySequence(Qt::Key_Period), [&commands] { commands.StepFrame(); }, rpRepeated);
  bind(
      QKeySequence(Qt::Key_Up), [&commands] { commands.ChangeVolume(kVolumeStepPercent); },
      rpRepeated);
  bind(
      QKeySequence(Qt::Key_Down), [&commands] { commands.ChangeVolume(-kVolumeStepPercent); },
      rpRepeated);
  bind(QKeySequence(Qt::Key_M), [&commands] { commands.ToggleMute(); });
  bind(QKeySequence(Qt::Key_F), [&commands] { commands.ToggleFullScreen(); });
  bind(QKeySequence(Qt::Key_F11), [&commands] { commands.ToggleFullScreen(); });
  bind(QKeySequence(Qt::Key_Escape), [&commands] { commands.LeaveLargeView(); });
  bind(QKeySequence(Qt::Key_0), [&commands] { commands.ToggleAlone(svVideoWindow); });
  bind(QKeySequence(Qt::Key_1), [&commands] { commands.ToggleAlone(svStage1); });
  bind(QKeySequence(Qt::Key_2), [&commands] { commands.ToggleAlone(svStage2); });
  bind(QKeySequence(Qt::Key_3), [&commands] { commands.ToggleAlone(svStage3); });
  bind(QKeySequence(Qt::Key_S), [&commands] { commands.SaveSnapshot(); });
  // The keyboard's media keys, which reach the program wherever its focus is.
  bind(
      QKeySequence(Qt::Key_MediaPause), [&form] { form.FilterGraph.Pause(); }, rpOnce,
      Qt::ApplicationShortcut);
  bind(
      QKeySequence(Qt::Key_MediaStop), [&form] { form.FilterGraph.Stop(); }, rpOnce,
      Qt::ApplicationShortcut);
}

bool TPlayerKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && watched == form_.VideoWindow) {
    const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / kWheelNotch;
    if (notches != 0) commands_.ChangeVolume(notches * kVolumeStepPercent);
    return true;
  }
  if (event->type() != QEvent::MouseButtonDblClick) return false;
  if (watched == form_.VideoWindow) {
    // The double-click's first click paused the movie or set it going; it is taken back, so
    // that going full screen leaves playback as it was.
    QMetaObject::invokeMethod(
        &form_,
        [this] {
          form_.TogglePause();
          commands_.ToggleFullScreen();
        },
        Qt::QueuedConnection);
  } else if (watched == form_.Stage1) {
    commands_.ToggleAlone(svStage1);
  } else if (watched == form_.Stage2) {
    commands_.ToggleAlone(svStage2);
  } else if (watched == form_.Stage3) {
    commands_.ToggleAlone(svStage3);
  }
  return true;
}

}  // namespace quadrelle
