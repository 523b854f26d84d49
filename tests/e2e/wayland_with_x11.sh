#!/usr/bin/env bash
# The real program on a Wayland desktop with X11 beside it, as desktops set up their sessions
# out of the box: WAYLAND_DISPLAY, DISPLAY (XWayland) and XDG_SESSION_TYPE=wayland all set. The
# window goes to X11, and the video renderer must draw there too: GStreamer's GL library
# prefers Wayland when it can reach a compositor, and a GL renderer that opened its display on
# Wayland and was then handed the X11 window took the program down as the movie started. A
# headless Weston stands for the compositor and the X server this runs under for XWayland. A
# movie given on the command line must play in the video window through the GL renderer, and
# the window must close with a clean exit.
#   wayland_with_x11.sh PROGRAM REQUEST-CLOSE WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/x_server_script.sh" "$@"

require_tools weston xdotool import convert gst-launch-1.0

fresh_private_home "$work"
mkdir "$work/graphs"
# The platform the desktop's session gives: Qt chooses X11 itself.
unset QT_QPA_PLATFORM GST_GL_WINDOW GST_GL_PLATFORM GST_GL_API
export XDG_SESSION_TYPE=wayland
# The program would not draw with this X server's OpenGL, which runs on the processor; the GL
# renderer's display is what this test is about.
export QUADRELLE_VIDEO_SINK=gl
export WAYLAND_DISPLAY=quadrelle-test
# The graph's dumps show which renderer played the movie.
export GST_DEBUG_DUMP_DOT_DIR=$work/graphs


# Without a GL renderer that works on this X server the run would prove nothing.
if ! env -u WAYLAND_DISPLAY timeout 20 gst-launch-1.0 -q videotestsrc num-buffers=2 ! glimagesink >/dev/null 2>&1; then
  echo "SKIP: glimagesink does not work on this X server"
  exit 77
fi

# A solid magenta MPEG-4 movie, 4:3, 20 s: long enough to be playing when the screen is read.
movie="$work/magenta.avi"
gst-launch-1.0 -q videotestsrc pattern=solid-color foreground-color=0xffff00ff num-buffers=200 \
  ! video/x-raw,format=I420,width=160,height=120,framerate=10/1 ! avenc_mpeg4 bitrate=1000000 \
  ! avimux ! filesink location="$movie"

trap 'kill "${weston_pid:-}" "${pid:-}" 2>/dev/null || true' EXIT
start_headless_weston "$work" || fail "the compositor did not start"

"$program" "$movie" >"$work/program.log" 2>&1 &
pid=$!

window=$(wait_for_window '^160 x 120$' 30 "$pid") || true
kill -0 "$pid" 2>/dev/null || fail "the program ended while it opened the movie"
[ -n "$window" ] || fail "no window on the X server shows the movie's caption \"160 x 120\""
# Seconds of playback, in which a renderer on the wrong display would have failed.
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended while the movie played"

grep -l "GstGLImageSink" "$work"/graphs/*.dot >/dev/null 2>&1 || fail "the movie did not play through the GL renderer"

eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$work/screen.png"
# The 757 x 624 window's video window is (0, 34), 378 x 156; the 4:3 picture fills 208 x 156
# of it from x = 85, with black bars on both sides.
failures=0
expect_pixels "$work/screen.png" "$X" "$Y" 48 <<CHECKS || failures=$?
video_window_picture 189 112 255 0 255
video_window_left_bar 40 112 0 0 0
video_window_right_bar 340 112 0 0 0
CHECKS
((failures == 0)) || fail "$failures screen checks failed (screenshot: $work/screen.png)"

expect_clean_close "$request_close" "$window" "$pid"
echo "PASS: the movie played on X11 beside a Wayland compositor"
