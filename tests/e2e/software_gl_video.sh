#!/usr/bin/env bash
# The real program on an X server whose OpenGL runs on the processor, as on a machine without a
# GPU, in a virtual machine or on a remote desktop (Xvfb's OpenGL is Mesa's software renderer):
# the program must leave OpenGL alone and show the movie in the video window through XVideo
# where the server offers it, or paint the frames there itself. Run once with the program's own
# choice and once with QUADRELLE_VIDEO_SINK=self, each time checking the choice in the graph's
# log and the letterboxed picture on a screenshot, then closing the window for a clean exit.
#   software_gl_video.sh PROGRAM REQUEST-CLOSE WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/screen_checks.sh"
source "$(dirname "$0")/private_home.sh"

program=$1
request_close=$2
work=$3

for tool in xdotool import convert gst-launch-1.0; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/install-deps --tests)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under an X server (on_x_server.sh)" >&2; exit 1; }

unset QT_QPA_PLATFORM QUADRELLE_VIDEO_SINK GST_GL_WINDOW GST_GL_PLATFORM GST_GL_API
rm -rf "$work"
mkdir -p "$work"
use_private_home "$work"

# A 4:3 movie, orange above and blue below, so a picture upside down or misplaced shows; 20 s,
# long enough to be playing when the screen is read.
movie="$work/two halves.avi"
gst-launch-1.0 -q \
  videotestsrc pattern=solid-color foreground-color=0xffe08020 num-buffers=200 \
  ! video/x-raw,format=I420,width=320,height=120,framerate=10/1 \
  ! videobox bottom=-120 fill=blue ! video/x-raw,width=320,height=240 \
  ! avenc_mpeg4 bitrate=2000000 ! avimux ! filesink location="$movie"

# shows_the_movie FORCED EXPECTED: plays the movie with QUADRELLE_VIDEO_SINK=FORCED (empty:
# unset), expects the log to name one of the EXPECTED renderers ("xv|self") and the video window
# to show the picture.
shows_the_movie() {
  local forced=$1 expected=$2 log=$work/program.log pid window="" choice tick
  env ${forced:+QUADRELLE_VIDEO_SINK=$forced} GST_DEBUG=quadrelle-graph:4 GST_DEBUG_NO_COLOR=1 \
    QUADRELLE_FRAME_COUNTS=1 "$program" "$movie" >"$log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  for ((tick = 0; tick < 300; tick++)); do
    kill -0 "$pid" 2>/dev/null || break
    window=$(xdotool search --onlyvisible --name '^320 x 240$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window shows the movie's caption \"320 x 240\""
  choice=$(sed -n 's/.*video renderer: \([a-z]*\),.*/\1/p' "$log" | head -1)
  [[ "|$expected|" == *"|$choice|"* ]] ||
    fail "QUADRELLE_VIDEO_SINK=\"$forced\": the renderer chosen is \"$choice\", not one of $expected"
  sleep 3
  kill -0 "$pid" 2>/dev/null || fail "the program ended while the movie played"

  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$work/screen.png"
  # The 757 x 624 window's video window is (0, 34), 378 x 156; the 4:3 picture fills 208 x 156
  # of it from x = 85, with black bars on both sides.
  local failures=0
  expect_pixels "$work/screen.png" "$X" "$Y" 48 <<CHECKS || failures=$?
video_window_upper_half 189 73 224 128 32
video_window_lower_half 189 151 0 0 255
video_window_left_bar 40 112 0 0 0
video_window_right_bar 340 112 0 0 0
CHECKS
  ((failures == 0)) || fail "$choice: $failures screen checks failed (screenshot: $work/screen.png)"

  close_and_wait "$request_close" "$window" "$pid"
  trap - EXIT
  [ -n "$status" ] || { kill "$pid"; fail "the program did not end after its window was closed"; }
  [ "$status" = 0 ] || fail "the program ended with status $status"
  if [ "$choice" = self ]; then
    grep -q '^frames painted VideoWindow [1-9]' "$log" || fail "the video window painted no frame"
  fi
  echo "PASS: the video window showed the movie through \"$choice\"${forced:+ (QUADRELLE_VIDEO_SINK=$forced)}"
}

shows_the_movie "" "xv|self"
shows_the_movie self self
