# Sourced by the end-to-end scripts: checks pixels of a screenshot, and the steps they share
# around the program (the tools and the display they need, the test movie, a headless
# compositor, finding the window, opening a file through the dialog and closing the window).

# require_tools TOOL...: ends the test when a tool it drives the program with is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/install-deps --tests)" >&2; exit 1; }
  done
}

# require_x_display: ends the test unless it runs on an X server.
require_x_display() {
  [ -n "${DISPLAY:-}" ] || { echo "no X display: run under on_x_server.sh" >&2; exit 1; }
}

# make_two_halves_movie PATH: a 4:3 MPEG-4 movie, orange above and blue below, 10 frames a second
# for 20 s, no sound. A picture upside down or in the wrong place shows in its colours, and it is
# long enough to be playing when the screen is read.
make_two_halves_movie() {
  gst-launch-1.0 -q \
    videotestsrc pattern=solid-color foreground-color=0xffe08020 num-buffers=200 \
    ! video/x-raw,format=I420,width=320,height=120,framerate=10/1 \
    ! videobox bottom=-120 fill=blue ! video/x-raw,width=320,height=240 \
    ! avenc_mpeg4 bitrate=2000000 ! avimux ! filesink location="$1"
}

# expect_pixels SCREENSHOT ORIGIN-X ORIGIN-Y TOLERANCE, then lines of NAME X Y R G B on
#   standard input: each pixel at (ORIGIN-X + X, ORIGIN-Y + Y) must lie within TOLERANCE of
#   R G B in every channel. Prints each that does not and returns how many did not.
expect_pixels() {
  local shot=$1 origin_x=$2 origin_y=$3 tolerance=$4 failures=0
  local name x y r g b px py actual ar ag ab pair difference
  while read -r name x y r g b; do
    [ -n "$name" ] || continue
    px=$((origin_x + x))
    py=$((origin_y + y))
    actual=$(convert "$shot" -format \
      "%[fx:int(255*p{$px,$py}.r+0.5)] %[fx:int(255*p{$px,$py}.g+0.5)] %[fx:int(255*p{$px,$py}.b+0.5)]" info:)
    read -r ar ag ab <<<"$actual"
    for pair in "$ar:$r" "$ag:$g" "$ab:$b"; do
      difference=$((${pair%%:*} - ${pair##*:}))
      if ((difference > tolerance || difference < -tolerance)); then
        echo "FAIL: ${name//_/ } at ($x, $y): $actual, expected $r $g $b" >&2
        failures=$((failures + 1))
        break
      fi
    done
  done
  return "$failures"
}

# fail MESSAGE: says why the test failed, with the logs of the program and the compositor in
# $work, and ends the test.
fail() {
  echo "FAIL: $*" >&2
  for log in weston program; do
    [ -f "$work/$log.log" ] && sed "s/^/$log: /" "$work/$log.log" >&2
  done
  exit 1
}

# start_headless_weston WORK [OPTION...]: a headless compositor on the socket $WAYLAND_DISPLAY
# in $XDG_RUNTIME_DIR, its log in WORK; returns once the socket is there (weston_pid is set).
start_headless_weston() {
  local work=$1
  shift
  (cd "$work" && exec weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" \
    --width=1024 --height=768 --idle-time=0 "$@" >"$work/weston.log" 2>&1) &
  weston_pid=$!
  local tick
  for ((tick = 0; tick < 100; tick++)); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_window PATTERN SECONDS [PID]: prints the id of the first visible window whose name
# matches, waiting up to SECONDS. With PID it gives up once that program has ended, so that a
# program that crashed on start fails the test at once rather than after the whole wait.
wait_for_window() {
  local pattern=$1 seconds=$2 pid=${3:-} id tick
  for ((tick = 0; tick < seconds * 10; tick++)); do
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_for_end PID SECONDS: waits up to SECONDS for the program to end; status is set to its
# exit status, empty if it did not end.
wait_for_end() {
  local pid=$1 seconds=$2 tick
  status=""
  for ((tick = 0; tick < seconds * 10; tick++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e
      wait "$pid"
      status=$?
      set -e
      return 0
    fi
    sleep 0.1
  done
}

# close_and_wait REQUEST-CLOSE WINDOW PID: asks the window to close as a window manager does and
# waits up to 10 s for the program to end; status is set to its exit status, empty if it did
# not end. A closing program ends within a second or two, also on a loaded machine.
close_and_wait() {
  local request_close=$1 window=$2 pid=$3
  "$request_close" "$window"
  wait_for_end "$pid" 10
}

# expect_clean_close REQUEST-CLOSE WINDOW PID: closes the window as a window manager does and fails
# the test unless the program then ends with status 0.
expect_clean_close() {
  close_and_wait "$@"
  [ -n "$status" ] || { kill "$3" 2>/dev/null || true; fail "the program did not end after its window was closed"; }
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# open_through_dialog WINDOW PATH: opens PATH as a user does, with a click on the main window's
# Open button and the path typed into the file dialog.
open_through_dialog() {
  local window=$1 path=$2 dialog="" attempt
  # The first click may land before the window takes input; a second one is harmless.
  for attempt in 1 2 3; do
    xdotool mousemove --window "$window" 41 16 click 1
    dialog=$(wait_for_window '^Open Movie$' 5) && break
  done
  [ -n "$dialog" ] || fail "the file dialog did not open"
  xdotool type --delay 20 "$path"
  sleep 0.5
  xdotool key Return
}
