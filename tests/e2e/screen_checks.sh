# Sourced by the end-to-end scripts: checks pixels of a screenshot.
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
