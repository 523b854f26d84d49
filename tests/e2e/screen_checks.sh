# Sourced by the end-to-end scripts: checks pixels of a screenshot, and the steps they share
# around the program (the tools and the display they need, a headless compositor, finding and
# closing the window).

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

#   expect_pixels SCREENSHOT ORIGIN-X ORIGIN-Y TOLERANCE, then lines of NAME X Y R G B on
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

# wait_for_window PATTERN SECONDS: prints the id of the first visible window whose name matches,
# waiting up to SECONDS.
wait_for_window() {
  local pattern=$1 seconds=$2 id tick
  for ((tick = 0; tick < seconds * 10; tick++)); do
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
