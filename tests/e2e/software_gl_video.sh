#!/usr/bin/env bash
# The real program on an X server whose OpenGL runs on the processor, as on a machine without a
# GPU, in a virtual machine or on a remote desktop (Xvfb's OpenGL is Mesa's software renderer):
# the program must leave OpenGL alone and show the movie in the video window through XVideo
# where the server offers it, or paint the frames there itself. Run once with the program's own
# choice and once with QUADRELLE_VIDEO_SINK=self, each time checking the choice in the graph's
# log and the letterboxed picture on a screenshot, then closing the window for a clean exit.
#   software_gl_video.sh PROGRAM REQUEST-CLOSE WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/x_server_script.sh" "$@"

require_tools xdotool import convert gst-launch-1.0

unset QT_QPA_PLATFORM QUADRELLE_VIDEO_SINK GST_GL_WINDOW GST_GL_PLATFORM GST_GL_API
fresh_private_home "$work"

movie="$work/two halves.avi"
make_two_halves_movie "$movie"

# shows_the_movie FORCED EXPECTED: plays the movie with QUADRELLE_VIDEO_SINK=FORCED (empty:
# unset), expects the log to name one of the EXPECTED renderers ("xv|self") and the video window
# to show the picture.
shows_the_movie() {
  local forced=$1 expected=$2 log=$work/program.log pid window choice
  env ${forced:+QUADRELLE_VIDEO_SINK=$forced} GST_DEBUG=quadrelle-graph:4 GST_DEBUG_NO_COLOR=1 \
    QUADRELLE_FRAME_COUNTS=1 "$program" "$movie" >"$log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(wait_for_window '^320 x 240$' 30 "$pid") || fail "no window shows the movie's caption \"320 x 240\""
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

  expect_clean_close "$request_close" "$window" "$pid"
  trap - EXIT
  if [ "$choice" = self ]; then
    grep -q '^frames painted VideoWindow [1-9]' "$log" || fail "the video window painted no frame"
  fi
  echo "PASS: the video window showed the movie through \"$choice\"${forced:+ (QUADRELLE_VIDEO_SINK=$forced)}"
}

shows_the_movie "" "xv|self"
shows_the_movie self self
