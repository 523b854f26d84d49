#!/usr/bin/env bash
# The real program as a video player, on the X server this runs under with a window manager of
# its own (full screen is the window manager's to give): a
# movie named on the command line plays; Space pauses it without pressing the focused Open
# button; S writes snapshots of the movie's own size into the pictures folder and names them on
# standard output; Down lowers the volume for the next run; 2 and 0 show Stage2 and the video
# window alone, filling the window; F fills the screen and Escape leaves it. Every folder of
# the user's is the test's own.
#   player_keys.sh PROGRAM REQUEST-CLOSE WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/x_server_script.sh" "$@"

require_tools xdotool xprop xwininfo import identify convert gst-launch-1.0 openbox
unset QT_QPA_PLATFORM

fresh_private_home "$work"
pictures=$HOME/Pictures

# A snapshot upside down or of another size shows in this movie.
movie="$work/two halves.avi"
make_two_halves_movie "$movie"

# wait_for DESCRIPTION SECONDS COMMAND...: until the command succeeds, or fails the test.
wait_for() {
  local description=$1 seconds=$2 tick
  shift 2
  for ((tick = 0; tick < seconds * 10; tick++)); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$description"
}

window_size_is() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]
}

press() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --window "$window" "$@"
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null || true' EXIT
wait_for "the window manager did not start" 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

"$program" "$movie" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" "$window_manager" 2>/dev/null || true' EXIT
window=$(wait_for_window '^320 x 240$' 30) || fail "the movie did not open"
sleep 1.5

press space
sleep 1
xdotool search --onlyvisible --name '^Open Movie$' >/dev/null 2>&1 && fail "Space opened the file dialog"

press s
wait_for "S wrote no snapshot" 10 compgen -G "$pictures/two halves-0m0?s.png" >/dev/null
press s
wait_for "a second S wrote no second snapshot" 10 compgen -G "$pictures/two halves-0m0?s-2.png" >/dev/null
for snapshot in "$pictures"/*.png; do
  [ "$(identify -format '%w x %h' "$snapshot")" = "320 x 240" ] || fail "$snapshot is not of the movie's size"
  grep -qF "$snapshot" "$work/program.log" || fail "standard output does not name $snapshot"
  # MPEG-4 blurs colours a little.
  expect_pixels "$snapshot" 0 0 24 <<CHECKS || fail "the snapshot is not the frame: $snapshot"
upper_half 160 60 224 128 32
lower_half 160 180 0 0 255
CHECKS
done

press Down
wait_for "Down did not store the volume" 5 grep -q '^VolumePercent=95$' "$XDG_CONFIG_HOME/quadrelle/quadrelle.conf"

# One view alone fills the window, the 4:3 movie fitted to 757 x 624 by the stage's rule or the
# renderer's: full width, 567 rows from row 28. The same key again brings the layout back.
for view in 2 0; do
  press "$view"
  sleep 1.5
  # The client area's own place on the screen, inside the window manager's frame.
  origin_x=$(xwininfo -id "$window" | sed -n 's/ *Absolute upper-left X: *//p')
  origin_y=$(xwininfo -id "$window" | sed -n 's/ *Absolute upper-left Y: *//p')
  import -window root "$work/alone-$view.png"
  expect_pixels "$work/alone-$view.png" "$origin_x" "$origin_y" 48 <<CHECKS || fail "key $view did not show its view alone (screenshot: $work/alone-$view.png)"
top_bar 378 12 0 0 0
upper_half 378 160 224 128 32
lower_half 378 450 0 0 255
bottom_bar 378 612 0 0 0
left_edge 4 160 224 128 32
right_edge 752 450 0 0 255
CHECKS
  press "$view"
done

screen=$(xdotool getdisplaygeometry)
press f
wait_for "F did not fill the screen (${screen/ / x })" 10 window_size_is ${screen% *} ${screen#* }
press Escape
wait_for "Escape did not leave full screen" 10 window_size_is 757 624

expect_clean_close "$request_close" "$window" "$pid"
kill "$window_manager" 2>/dev/null || true
trap - EXIT
echo "PASS: played, paused, saved snapshots, kept the volume and went full screen with \"$movie\""
