#!/usr/bin/env bash
# Files that are no regular files must not hold the program: a named pipe given on the command
# line and /dev/zero chosen in the file dialog each give one message box, and the program still
# answers: Ctrl+Q ends it after the first, SIGTERM while the box of the second is up.
#   special_files.sh PROGRAM REQUEST-CLOSE WORK-DIRECTORY
set -euo pipefail
source "$(dirname "$0")/x_server_script.sh" "$@"

require_tools xdotool
unset QT_QPA_PLATFORM
fresh_private_home "$work"
# The message box carries the program's name.
box_title="^$(basename "$program")\$"

# A writer never comes: opening the pipe to read it would wait for ever.
pipe="$work/pipe.mkv"
mkfifo "$pipe"

"$program" "$pipe" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true' EXIT
wait_for_window '^Quadrelle Demo$' 30 >/dev/null || fail "the main window did not appear"
wait_for_window "$box_title" 30 >/dev/null || fail "no message box for the named pipe"
# Closed as the user closes it. The toolkit may show a window of that name for a moment as it
# maps the box, so the close goes to whichever of that name is on show until none is.
for ((tick = 0; tick < 50; tick++)); do
  box=$(xdotool search --onlyvisible --name "$box_title" 2>/dev/null | head -1 || true)
  [ -n "$box" ] || break
  "$request_close" "$box" 2>/dev/null || true
  sleep 0.2
done
[ -z "$box" ] || fail "the message box did not close"
# Looked up again: the toolkit may have replaced the main window's native window meanwhile.
window=$(wait_for_window '^Quadrelle Demo$' 10) || fail "the main window is gone"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# The program may be gone before the keys are let go of, which xdotool reports as an error.
xdotool key --window "$window" ctrl+q 2>/dev/null || true
wait_for_end "$pid" 10
[ -n "$status" ] || fail "Ctrl+Q did not end the program after the named pipe"
[ "$status" = 0 ] || fail "the program ended with status $status after the named pipe"

# The dialog adds ".avi" to a name typed without it, so the device is reached through a link.
zeros="$work/zeros.avi"
ln -s /dev/zero "$zeros"

"$program" >"$work/program.log" 2>&1 &
pid=$!
window=$(wait_for_window '^Quadrelle Demo$' 30) || fail "the main window did not appear"
open_through_dialog "$window" "$zeros"
wait_for_window "$box_title" 30 >/dev/null || fail "no message box for /dev/zero"
[ "$(xdotool getwindowname "$window")" = "Quadrelle Demo" ] || fail "the caption changed"
kill -TERM "$pid"
wait_for_end "$pid" 10
[ -n "$status" ] || fail "SIGTERM did not end the program after /dev/zero"
[ "$status" = 0 ] || fail "the program ended with status $status after /dev/zero"
trap - EXIT
echo "PASS: a named pipe and a device were refused, and the program closed on Ctrl+Q and SIGTERM"
