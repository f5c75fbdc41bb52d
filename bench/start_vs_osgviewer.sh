#!/usr/bin/env bash
# Start: wall time from launch until two frames of the model have been drawn and the program has
# ended, peram against osgviewer, on generated models of 2 and 8 million triangles. Both draw
# into 1280 x 800; osgviewer is asked for the 4 samples that peram's canvas asks for. peram ends
# after its first counted frame (PERAM_BENCH_FRAMES=1: the first frame, then one more) and prints
# how many times it rendered the scene ("renders", frames and paint redraws together) for the
# frames it drew; osgviewer draws two frames (OSG_RUN_FRAME_COUNT=2). Loading is in both times.
# usage: bench/start_vs_osgviewer.sh [build dir (default build-bench)] [triangles ... (default 2000000 8000000)]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2000000 8000000)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "${counts[@]}"
fi
export LIBGL_ALWAYS_SOFTWARE=1
grep -q PERAM_BENCH_FRAMES "$build/bin/libperam.so" ||
  { echo "$build is not a benchmark build: configure it with -DPERAM_BENCH=ON" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

seconds_of() { # command... -> wall seconds
  local start end
  start=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

for triangles in "${counts[@]}"; do
  model="$work/dense-$triangles.osgb"
  "$build/bin/peram-dense-mesh" "$model" "$triangles" >/dev/null
  log="$work/peram-$triangles.log"
  start=$(date +%s.%N)
  PERAM_BENCH_FRAMES=1 PERAM_BENCH_NOCAP=1 timeout 900 "$build/bin/peram" "$model" >/dev/null 2>"$log" || true
  end=$(date +%s.%N)
  peram_s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  line="$(grep '^peram-bench ' "$log" || echo "no measurement")"
  ov_s=$(OSG_MULTI_SAMPLES=4 OSG_RUN_FRAME_COUNT=2 seconds_of timeout 900 osgviewer --window 0 0 1280 800 "$model")
  echo "$triangles triangles: peram ${peram_s} s, osgviewer ${ov_s} s (ratio $(awk -v p="$peram_s" -v o="$ov_s" 'BEGIN { printf "%.2f", p / o }'))"
  echo "  peram: $line"
done
