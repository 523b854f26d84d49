#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, as `xvfb-run -a` does, without its race:
# xvfb-run looks for a display number whose lock file is missing and only then starts the
# server on it, so runs started together can take the same number, and one of them then runs
# its command on a display that is not its own ("could not connect to display", seen with the
# end-to-end tests run side by side on a loaded machine). Here the server takes a free number
# itself and says which (-displayfd). Only local connections reach it.
#   on_x_server.sh SCREEN COMMAND...    SCREEN as Xvfb's -screen 0 takes it: 1920x1080x24
set -euo pipefail
screen=$1
shift

state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$state/display" 2>"$state/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$state"' EXIT

# The number is written once the server takes connections.
for ((tick = 0; tick < 300; tick++)); do
  [ -s "$state/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$state/server.log" >&2; echo "the X server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$state/display" ] || { echo "the X server did not start within 30 s" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$state/display")"
unset XAUTHORITY

set +e
"$@"
status=$?
set -e
exit "$status"
