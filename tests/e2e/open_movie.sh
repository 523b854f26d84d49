#!/usr/bin/env bash
# Opens a movie in the real program as a user would, on the X server this runs under (no
# window manager): click "Open", type the movie's path into the file dialog, press Return. Then
# checks the caption, each stage's fitted picture and black bars, and the picture in the video
# window on a screenshot, the window's icon and Ctrl+O, closes the window and expects a clean
# exit.
#   open_movie.sh PROGRAM REQUEST-CLOSE WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/x_server_script.sh" "$@"

require_tools xdotool xprop import convert gst-launch-1.0

# The program must use the X server, whatever platform the unit tests were told to use.
unset QT_QPA_PLATFORM
fresh_private_home "$work"

movie="$work/two halves.avi"
make_two_halves_movie "$movie"

"$program" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(wait_for_window '^Quadrelle Demo$' 30) || fail "the main window did not appear"
open_through_dialog "$window" "$movie"

caption=""
for ((tick = 0; tick < 300; tick++)); do
  caption=$(xdotool getwindowname "$window")
  [ "$caption" = "320 x 240" ] && break
  sleep 0.1
done
[ "$caption" = "320 x 240" ] || fail "the caption reads \"$caption\", not \"320 x 240\""
# The file name's completion list may outlive the dialog on a bare server; Escape closes it
# and means nothing to the main window.
xdotool key Escape
sleep 3

eval "$(xdotool getwindowgeometry --shell "$window")"
origin_x=$X
origin_y=$Y
[ "$WIDTH" = 757 ] && [ "$HEIGHT" = 624 ] || fail "the window's client area is ${WIDTH}x$HEIGHT, not 757x624"
import -window root "$work/screen.png"

# In the 757 x 624 window: Stage3 at (0, 190), 378 x 156, picture (85, 0)-(293, 156);
# Stage2 at (378, 34), 379 x 312, picture (0, 14)-(379, 298);
# Stage1 at (0, 346), 757 x 278, picture (193, 0)-(563, 278).
# The video window (0, 34), 378 x 156, shows the movie letterboxed: 208 x 156 in the middle.
orange="224 128 32"
blue="0 0 255"
black="0 0 0"
failures=0
expect_pixels "$work/screen.png" "$origin_x" "$origin_y" 48 <<CHECKS || failures=$?
Stage3_upper_half 189 229 $orange
Stage3_lower_half 189 307 $blue
Stage3_picture's_left_edge 87 229 $orange
Stage3_left_bar 82 229 $black
Stage3_picture's_right_edge 290 307 $blue
Stage3_right_bar 295 307 $black
Stage2_upper_half 567 119 $orange
Stage2_lower_half 567 261 $blue
Stage2_picture's_top_edge 567 50 $orange
Stage2_top_bar 567 45 $black
Stage2_picture's_bottom_edge 567 329 $blue
Stage2_bottom_bar 567 334 $black
Stage1_upper_half 378 415 $orange
Stage1_lower_half 378 554 $blue
Stage1_picture's_left_edge 195 415 $orange
Stage1_left_bar 190 415 $black
Stage1_picture's_right_edge 560 554 $blue
Stage1_right_bar 566 554 $black
video_window_upper_half 189 73 $orange
video_window_lower_half 189 151 $blue
video_window_left_bar 40 100 $black
CHECKS
((failures == 0)) || fail "$failures screen checks failed (screenshot: $work/screen.png)"

# The window carries the program's icon for the task bar.
icon=$(xprop -id "$window" _NET_WM_ICON 2>&1 || true)
[[ $icon == *"_NET_WM_ICON(CARDINAL)"* ]] || fail "the window has no icon: ${icon:0:200}"
# Ctrl+O opens the same dialog as the button; closing it changes nothing.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+o
dialog=$(wait_for_window '^Open Movie$' 10) || fail "Ctrl+O did not open the file dialog"
dialog_closed=""
"$request_close" "$dialog"
for ((tick = 0; tick < 50; tick++)); do
  xdotool search --onlyvisible --name '^Open Movie$' >/dev/null 2>&1 || { dialog_closed=yes; break; }
  sleep 0.1
done
[ -n "$dialog_closed" ] || fail "the file dialog did not close"
[ "$(xdotool getwindowname "$window")" = "320 x 240" ] || fail "closing the dialog changed the window"

expect_clean_close "$request_close" "$window" "$pid"
trap - EXIT
echo "PASS: opened, showed and closed \"$movie\""
