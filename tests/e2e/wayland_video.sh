#!/usr/bin/env bash
# The real program on a Wayland desktop without any X server (a headless Weston): no video
# sink can draw into one of its windows there, so the video window must show the frames
# itself, letterboxed, and every black bar must be opaque black on the screen. A solid magenta
# movie is opened from the command line and a screenshot of the compositor is read: the
# top-left magenta area is the video window's picture.
#   wayland_video.sh PROGRAM WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/screen_checks.sh"
source "$(dirname "$0")/private_home.sh"

program=$1
work=$2

for tool in weston weston-screenshooter convert gst-launch-1.0; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/install-deps --tests)" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
use_private_home "$work"
unset DISPLAY QT_QPA_PLATFORM
export WAYLAND_DISPLAY=quadrelle-test


# Uncompressed, so that the colour reaches the screen as it was made: 4:3, 10 s.
movie="$work/magenta.avi"
gst-launch-1.0 -q videotestsrc pattern=solid-color foreground-color=0xffff00ff num-buffers=100 \
  ! video/x-raw,format=BGRx,width=64,height=48,framerate=10/1 ! avimux ! filesink location="$movie"

trap 'kill "${weston_pid:-}" "${program_pid:-}" 2>/dev/null || true' EXIT
# --debug lets the screenshooter in.
start_headless_weston "$work" --debug || fail "the compositor did not start"

"$program" "$movie" >"$work/program.log" 2>&1 &
program_pid=$!

# Prints "X Y" of the top-left corner of the box around every magenta pixel of a screenshot,
# or nothing: the pictures of the video window and Stage3 share the leftmost column, and the
# video window's is the topmost.
magenta_corner() {
  local box
  box=$(convert "$1" -fuzz 25% -fill black +opaque "#ff00ff" -format "%@" info: 2>/dev/null || true)
  [[ $box =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || return 0
  ((BASH_REMATCH[1] > 1)) && echo "${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
  return 0
}

screenshot() {
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && timeout 5 weston-screenshooter) || return 0
  ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1
}

# The window settles at its designed size and the movie plays: the same corner on two
# screenshots in a row. A loaded machine can take a while to get there.
corner=""
previous=""
for attempt in $(seq 1 90); do
  sleep 0.5
  shot=$(screenshot)
  [ -n "$shot" ] || continue
  corner=$(magenta_corner "$shot")
  [ -n "$corner" ] && [ "$corner" = "$previous" ] && break
  previous=$corner
  corner=""
done
[ -n "$corner" ] || fail "no frame of the movie settled on the screen"
read -r x y <<<"$corner"

# The 757 x 624 window's video window is 378 x 156; a 4:3 picture fills 208 x 156 of it from
# x = 85, with black bars on both sides. Stage3 below it is painted the same way. Positions
# are counted from the picture's top-left corner.
failures=0
expect_pixels "$shot" "$x" "$y" 40 <<CHECKS || failures=$?
video_window_picture 100 75 255 0 255
video_window_picture's_bottom_right 205 153 255 0 255
video_window_left_bar -40 75 0 0 0
video_window_right_bar 250 75 0 0 0
Stage3_picture 100 230 255 0 255
Stage3_left_bar -40 230 0 0 0
CHECKS
((failures == 0)) || fail "$failures screen checks failed (screenshot: $shot)"
echo "PASS: the video window shows the movie letterboxed on a Wayland desktop"
