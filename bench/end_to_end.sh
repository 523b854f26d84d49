#!/usr/bin/env bash
# The whole program timed against GStreamer on the same movies. Makes its own movies, plays each
# in the program on Qt's offscreen platform (the video goes to a fake sink) for a fixed time,
# and plays it with gst-launch twice: decoding and converting to 32-bit BGRx into a fake sink,
# and decoding alone. Every player is clocked (sync=true), so all of them decode the same
# frames in the same time and their CPU times compare.
#   end_to_end.sh PROGRAM
# Prints per movie the frames decoded, delivered to capture and painted per stage, the CPU
# seconds of each player and the program's ratio to each peer (medians over rounds, below);
# then "<workload> <peer> <ratio>" lines (program CPU over the peer's) and one PASS or FAIL line
# per target. Exits 1 when a target fails.
# Last, the peak resident memory of the program and of GStreamer on a movie of huge pictures.
# Then, where Xvfb is installed, the same on a virtual X server, the program's video window with
# the renderer the program chooses there (its OpenGL would run on the processor), against a
# `tee` into three `videoscale ! videoconvert ! ximagesink` windows of the stages' sizes; judged
# there: the program's CPU over that peer's, and every delivered frame painted in every view.
#   end_to_end.sh --xvfb PROGRAM    only that part, on the X server it runs under
set -euo pipefail

xvfb=""
if [ "$1" = "--xvfb" ]; then
  xvfb=yes
  shift
fi
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Start-up (the window, building the graph) is left out: CPU is read from `settle` seconds after
# launch for `window` seconds, well inside the 10-second movies.
settle=2
window=7
ticksPerSecond=$(getconf CLK_TCK)
source "$(dirname "$0")/../tests/e2e/private_home.sh"
source "$(dirname "$0")/../tests/e2e/screen_checks.sh"
use_private_home "$work"
if [ -n "$xvfb" ]; then
  export QT_QPA_PLATFORM=xcb
  # The stages of the program's designed layout, each letterboxed as a stage is.
  shownPeer=(tee name=views)
  for size in width=757,height=278 width=379,height=312 width=378,height=156; do
    shownPeer+=(views. ! queue ! videoscale ! "video/x-raw,$size,pixel-aspect-ratio=1/1" ! videoconvert
      ! ximagesink sync=true)
  done
else
  export QT_QPA_PLATFORM=offscreen
fi

# make_movie NAME WIDTH HEIGHT RATE ENCODER...: ten seconds of a moving test picture, no sound.
make_movie() {
  local name=$1 width=$2 height=$3 rate=$4
  shift 4
  # openh264enc complains on stderr at the end of every stream it encodes well; only a
  # failure's messages are shown.
  gst-launch-1.0 -q videotestsrc num-buffers=$((rate * 10)) pattern=smpte horizontal-speed=4 \
    ! "video/x-raw,format=I420,width=$width,height=$height,framerate=$rate/1" \
    ! "$@" ! avimux ! filesink location="$work/$name.avi" 2>"$work/encoder.log" ||
    { cat "$work/encoder.log" >&2; exit 1; }
  movies+=("$name")
}

# The process's user and system CPU ticks, every thread included.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# timed LOG COMMAND...: runs the command, prints its CPU seconds over the window, then ends it.
timed() {
  local log=$1 pid start end
  shift
  "$@" >"$log" 2>&1 &
  pid=$!
  sleep "$settle"
  start=$(cpu_ticks "$pid")
  sleep "$window"
  end=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v ticks=$((end - start)) -v hz="$ticksPerSecond" 'BEGIN { printf "%.2f\n", ticks / hz }'
}

# Replaces the shell it runs in, so that timed reads gst-launch's own CPU time.
gst_play() {
  local movie=$1
  shift
  exec gst-launch-1.0 -q filesrc location="$movie" ! avidemux ! decodebin ! "$@"
}

movies=()
make_movie 720p60-mpeg4 1280 720 60 avenc_mpeg4 bitrate=8000000
make_movie 1080p30-mpeg4 1920 1080 30 avenc_mpeg4 bitrate=12000000
if gst-inspect-1.0 openh264enc >/dev/null 2>&1; then
  make_movie 720p60-h264 1280 720 60 openh264enc bitrate=8000000 ! h264parse
  make_movie 1080p30-h264 1920 1080 30 openh264enc bitrate=12000000 ! h264parse
fi

# Rounds: one round plays the movie in every player in turn, and the program's CPU time is
# divided by each peer's of the same round, so that a slow spell of the machine, which comes and
# goes over minutes here, falls on both sides of a ratio. Printed are the median of each player's
# times and the median of each ratio over the rounds: headless 5 rounds, under Xvfb 3. The frame
# counts are the last round's.
rounds=${QUADRELLE_E2E_ROUNDS:-$([ -n "$xvfb" ] && echo 3 || echo 5)}
median() { printf '%s\n' "$@" | sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }

peers=(gst_decode_convert gst_decode)
[ -n "$xvfb" ] && peers+=(gst_tee_three_ximagesink)
results=$work/results
for name in "${movies[@]}"; do
  movie=$work/$name.avi
  declare -A times=() ratios=()
  for ((round = 0; round < rounds; ++round)); do
    program_cpu=$(QUADRELLE_FRAME_COUNTS=1 timed "$work/program.log" "$program" "$movie")
    times[program]+=" $program_cpu"
    for peer in "${peers[@]}"; do
      case $peer in
        gst_decode_convert) cpu=$(timed "$work/gst.log" gst_play "$movie" videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true) ;;
        gst_decode) cpu=$(timed "$work/gst.log" gst_play "$movie" fakesink sync=true) ;;
        gst_tee_three_ximagesink) cpu=$(timed "$work/gst.log" gst_play "$movie" "${shownPeer[@]}") ;;
      esac
      times[$peer]+=" $cpu"
      ratios[$peer]+=" $(ratio "$program_cpu" "$cpu")"
    done
  done
  counts=$(awk '$1 == "frames" { $1 = ""; printf "%s", $0 }' "$work/program.log")
  [ -n "$counts" ] || { echo "$name: the program reported no frame counts:" >&2; cat "$work/program.log" >&2; exit 1; }
  line="${xvfb:+xvfb-}$name cpu program $(median ${times[program]})"
  for peer in "${peers[@]}"; do line+=" $peer $(median ${times[$peer]})"; done
  line+=" ratios"
  for peer in "${peers[@]}"; do line+=" $peer $(median ${ratios[$peer]})"; done
  echo "$line frames$counts" | tee -a "$results"
  unset times ratios
done

# Memory: a movie of 4096 x 4096 pictures (64 MB each in 32-bit pixels), lossless so that every
# picture is whole, played in the program and decoded by GStreamer alone, each process's peak
# resident memory in MB: "<workload> peak_resident_mb program <MB> gst_decode <MB> ratio
# <program/gst_decode>", then one PASS or FAIL line for the program's peak under 1 GB.
# peak_resident_mb LOG COMMAND...: runs the command for settle + window seconds, or until it
# ends (GStreamer alone ends with the movie), and prints the peak it reached.
peak_resident_mb() {
  local log=$1 pid peak=0 now tick
  shift
  "$@" >"$log" 2>&1 &
  pid=$!
  for ((tick = 0; tick < (settle + window) * 10; tick++)); do
    now=$(awk '$1 == "VmHWM:" { printf "%d\n", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null) || break
    [ -n "$now" ] || break
    peak=$now
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
  echo "$peak"
}
huge=$work/4096-huffyuv.avi
gst-launch-1.0 -q videotestsrc num-buffers=20 pattern=smpte ! video/x-raw,format=Y42B,width=4096,height=4096,framerate=5/1 \
  ! avenc_huffyuv ! avimux ! filesink location="$huge"
program_peak=$(peak_resident_mb "$work/program.log" "$program" "$huge")
gst_peak=$(peak_resident_mb "$work/gst.log" gst_play "$huge" fakesink sync=true)
rm -f "$huge"
memory_line="${xvfb:+xvfb-}4096-huffyuv peak_resident_mb program $program_peak gst_decode $gst_peak ratio $(ratio "$program_peak" "$gst_peak")"

# Resident memory of the real program after a few and after many opens of one small movie
# through its file dialog, as a user opens movies: what an open leaves behind (the video
# renderer made anew, memory the allocator keeps) must not pile up. The window thread finishes an
# open before it shows the next dialog, so the memory is read when the dialog after the counted
# open is up.
#   opens_memory FORCED-SINK: prints "<renderer> <KB after 5> <KB after 50>"
resident_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
opens_memory() {
  local forced=$1 movie=$work/opens.avi pid window open attempt tick few="" many=""
  [ -f "$movie" ] || gst-launch-1.0 -q videotestsrc num-buffers=20 \
    ! video/x-raw,format=I420,width=320,height=240,framerate=10/1 ! avenc_mpeg4 ! avimux ! filesink location="$movie"
  env ${forced:+QUADRELLE_VIDEO_SINK=$forced} GST_DEBUG=quadrelle-graph:4 GST_DEBUG_NO_COLOR=1 "$program" \
    >"$work/opens.log" 2>&1 &
  pid=$!
  window=$(wait_for_window '^Quadrelle Demo$' 30 "$pid") || { echo "opens: the window did not appear" >&2; kill "$pid"; return 1; }
  for ((open = 1; open <= 51; ++open)); do
    # A click on "Open", as a user opens a movie. The name's completion list of the last dialog
    # may still be up on a bare server, and the first click only closes it.
    for ((attempt = 1; ; ++attempt)); do
      xdotool mousemove --window "$window" 41 16 click 1
      wait_for_window '^Open Movie$' 1 >/dev/null && break
      ((attempt < 20)) || { echo "opens: no file dialog at open $open" >&2; kill "$pid"; return 1; }
    done
    ((open == 6)) && few=$(resident_kb "$pid")
    ((open == 51)) && { many=$(resident_kb "$pid"); break; }
    # The dialog shows the folder of the last movie. Once the name's completion list is up,
    # Return takes its match, which equals what was typed, and a second Return opens it;
    # without the list the first opens it and the second reaches the main window, where it does
    # nothing. A key lost on a busy machine is made good by typing the name again.
    for attempt in 1 2 3; do
      xdotool key ctrl+a
      xdotool type --delay 10 "$(basename "$movie")"
      sleep 0.3
      xdotool key Return
      sleep 0.2
      xdotool key Return
      for ((tick = 0; tick < 50; tick++)); do
        [ -z "$(window_of '^Open Movie$')" ] && break 2
        sleep 0.1
      done
    done
    [ -z "$(window_of '^Open Movie$')" ] || { echo "opens: the dialog kept open $open" >&2; kill "$pid"; return 1; }
  done
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$(sed -n 's/.*video renderer: \([a-z]*\),.*/\1/p' "$work/opens.log" | head -1) $few $many"
}
if [ -n "$xvfb" ]; then
  for forced in "" gl; do
    read -r renderer few many <<<"$(opens_memory "$forced" || true)"
    [ -n "$many" ] || { echo "xvfb-opens-${forced:-default}: the opens did not finish" >&2; many=999999999 few=0; }
    echo "xvfb-opens-${renderer:-${forced:-default}} resident_mb after_5 $((few / 1024)) after_50 $((many / 1024))" \
      "growth $(((many - few) / 1024))" | tee -a "$work/memory"
  done
fi

# The ratio lines, then one PASS or FAIL line per target.
status=0
awk -v xvfb="$xvfb" '
  function target(verdict, label, value, relation, limit) {
    if (verdict == "FAIL") failed = 1
    targets[++targetCount] = sprintf("%s %s %.3f %s %.3f", verdict, label, value, relation, limit)
  }
  {
    name = $1
    for (i = 1; $i != "ratios"; ++i) {}
    for (++i; $i != "frames"; i += 2) {
      printf "%s %s %.3f\n", name, $i, $(i + 1)
      if ($i == "gst_decode_convert" && !xvfb)
        target($(i + 1) <= 1.0 ? "PASS" : "FAIL", name " gst_decode_convert", $(i + 1), "<=", 1.0)
      if ($i == "gst_tee_three_ximagesink")
        target($(i + 1) <= 0.75 ? "PASS" : "FAIL", name " gst_tee_three_ximagesink", $(i + 1), "<=", 0.75)
    }
    for (; i <= NF; ++i) {
      if ($i == "delivered") delivered = $(i + 1)
      if ($i == "painted") {
        share = delivered > 0 ? $(i + 2) / delivered : 0
        target(share >= 0.99 ? "PASS" : "FAIL", name " " $(i + 1) "_painted_per_delivered", share, ">=", 0.99)
      }
    }
  }
  END {
    for (t = 1; t <= targetCount; ++t) print targets[t]
    exit failed
  }' "$results" || status=$?
echo "$memory_line"
if ((program_peak < 1024)); then
  echo "PASS ${xvfb:+xvfb-}4096-huffyuv program_peak_resident_mb $program_peak < 1024"
else
  echo "FAIL ${xvfb:+xvfb-}4096-huffyuv program_peak_resident_mb $program_peak < 1024"
  status=1
fi
if [ -n "$xvfb" ]; then
  awk '{ verdict = $NF <= 30 ? "PASS" : "FAIL"; if (verdict == "FAIL") failed = 1
         printf "%s %s growth_mb %d <= 30\n", verdict, $1, $NF }
       END { exit failed }' "$work/memory" || status=1
fi
[ -n "$xvfb" ] && exit "$status"

if command -v Xvfb >/dev/null; then
  "$(dirname "$0")/../tests/e2e/on_x_server.sh" 1600x1200x24 "$0" --xvfb "$program" || { echo "the run under Xvfb failed or missed a target" >&2; status=1; }
fi
exit "$status"
