#!/usr/bin/env bash
# The whole program timed against GStreamer on the same movies. Makes its own movies, plays each
# in the program on Qt's offscreen platform (the video goes to a fake sink) for a fixed time,
# and plays it with gst-launch twice: decoding and converting to 32-bit BGRx into a fake sink,
# and decoding alone. Every player is clocked (sync=true), so all of them decode the same
# frames in the same time and their CPU times compare.
#   end_to_end.sh PROGRAM
# Prints per movie the frames decoded, delivered to capture and painted per stage, and the CPU
# seconds of each player (the median of its rounds); then "<workload> <peer> <ratio>" lines (program CPU over the peer's)
# and one PASS or FAIL line per target. Exits 1 when a target fails.
# Then, where Xvfb is installed, the same figures on a virtual X server with the real video
# sinks, as information: there the program's video window and GStreamer's peer draw with
# software OpenGL, the peer at the size of the program's video window.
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
export XDG_RUNTIME_DIR=$work
# The program's video window in its designed layout.
videoWindowSize="width=378,height=156"
if [ -n "$xvfb" ]; then
  export QT_QPA_PLATFORM=xcb
  shownPeer=(glupload ! glcolorconvert ! glcolorscale ! "video/x-raw(memory:GLMemory),$videoWindowSize" ! glimagesink sync=true)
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

# The median of each player's rounds: one round plays the movie in every player in turn, so a
# slow spell of the machine spreads over all of them. Headless, where the targets are judged, 3
# rounds; under Xvfb, where the figures are information, 1. The frame counts are the last round's.
rounds=${QUADRELLE_E2E_ROUNDS:-$([ -n "$xvfb" ] && echo 1 || echo 3)}
median() { printf '%s\n' "$@" | sort -n | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

results=$work/results
for name in "${movies[@]}"; do
  movie=$work/$name.avi
  program_runs=() convert_runs=() decode_runs=() shown_runs=()
  for ((round = 0; round < rounds; ++round)); do
    program_runs+=("$(QUADRELLE_FRAME_COUNTS=1 timed "$work/program.log" "$program" "$movie")")
    convert_runs+=("$(timed "$work/gst.log" gst_play "$movie" videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true)")
    decode_runs+=("$(timed "$work/gst.log" gst_play "$movie" fakesink sync=true)")
    [ -n "$xvfb" ] && shown_runs+=("$(timed "$work/gst.log" gst_play "$movie" "${shownPeer[@]}")")
  done
  shown=""
  [ -n "$xvfb" ] && shown=" gst_decode_show $(median "${shown_runs[@]}")"
  counts=$(awk '$1 == "frames" { $1 = ""; printf "%s", $0 }' "$work/program.log")
  [ -n "$counts" ] || { echo "$name: the program reported no frame counts:" >&2; cat "$work/program.log" >&2; exit 1; }
  echo "${xvfb:+xvfb-}$name cpu program $(median "${program_runs[@]}") gst_decode_convert $(median "${convert_runs[@]}")" \
    "gst_decode $(median "${decode_runs[@]}")$shown frames$counts" | tee -a "$results"
done
if [ -n "$xvfb" ]; then
  awk '{ for (i = 5; i < NF && $i != "frames"; i += 2) printf "%s %s %.3f\n", $1, $i, $4 / $(i + 1) }' "$results"
  exit 0
fi

status=0
awk '
  function target(verdict, label, value, relation, limit) {
    if (verdict == "FAIL") failed = 1
    targets[++targetCount] = sprintf("%s %s %.3f %s %.3f", verdict, label, value, relation, limit)
  }
  {
    name = $1
    program = $4; convert = $6; decode = $8
    printf "%s gst_decode_convert %.3f\n", name, program / convert
    printf "%s gst_decode %.3f\n", name, program / decode
    ratio = program / convert
    target(ratio <= 1.0 ? "PASS" : "FAIL", name " gst_decode_convert", ratio, "<=", 1.0)
    for (i = 9; i <= NF; ++i) {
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

if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --xvfb "$program" || echo "the run under Xvfb failed" >&2
fi
exit "$status"
