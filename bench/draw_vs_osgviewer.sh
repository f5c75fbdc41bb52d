#!/usr/bin/env bash
# Drawing: time per frame of peram against osgviewer on one generated model of 2 million triangles
# (one geometry, written with the library's default display lists; peram draws it from vertex
# buffer objects). Goal: peram at most half of osgviewer's time per frame.
# Both draw into 1280 x 800 with no frame cap. peram's canvas asks for 4 samples; osgviewer is
# measured with 4 samples (the same cost) and with none (its default).
# osgviewer's time per frame is the difference of two whole runs of N1 and N2 frames divided by
# N2 - N1, which takes its loading out; peram measures itself (PERAM_BENCH_FRAMES).
# usage: bench/draw_vs_osgviewer.sh [build dir (default build-e2e-bench)] [triangles (default 2000000)]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-e2e-bench}"
triangles="${2:-2000000}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$triangles"
fi
export LIBGL_ALWAYS_SOFTWARE=1
# Only benchmark builds carry the frame measurement; another build would run until the time limit.
grep -q PERAM_BENCH_FRAMES "$build/bin/libperam.so" ||
  { echo "$build is not a benchmark build: configure it with -DPERAM_BENCH=ON" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
model="$work/dense.osgb"
"$build/bin/peram-dense-mesh" "$model" "$triangles"
echo "renderer: $(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')"
n1=10; n2=40

seconds_of() { # command... -> wall seconds
  local start end
  start=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}
osgviewer_ms() { # samples -> ms per frame
  local t1 t2
  t1=$(OSG_MULTI_SAMPLES="$1" OSG_RUN_FRAME_COUNT=$n1 seconds_of timeout 600 osgviewer --window 0 0 1280 800 "$model")
  t2=$(OSG_MULTI_SAMPLES="$1" OSG_RUN_FRAME_COUNT=$n2 seconds_of timeout 600 osgviewer --window 0 0 1280 800 "$model")
  awk -v a="$t1" -v b="$t2" -v n=$((n2 - n1)) 'BEGIN { printf "%.2f", 1000 * (b - a) / n }'
}

log="$work/peram.log"
PERAM_BENCH_FRAMES=$n2 PERAM_BENCH_NOCAP=1 timeout 600 "$build/bin/peram" "$model" >/dev/null 2>"$log" || true
line="$(grep '^peram-bench ' "$log")" || { echo "peram gave no measurement:" >&2; cat "$log" >&2; exit 1; }
peram_ms="$(sed -n 's/.* frame_ms=\([^ ]*\).*/\1/p' <<<"$line")"
samples="$(sed -n 's/.* samples=\([^ ]*\).*/\1/p' <<<"$line")"
echo "peram:     $line"
ov4="$(osgviewer_ms 4)"
ov0="$(osgviewer_ms 0)"
echo "osgviewer: ${ov4} ms per frame with 4 samples, ${ov0} ms with none"
awk -v p="$peram_ms" -v s="$samples" -v a="$ov4" -v b="$ov0" 'BEGIN {
    ref = (s >= 4) ? a : b
    printf "peram %.2f ms per frame (canvas samples %d) against osgviewer %.2f ms at the same sample count: ratio %.2f\n", p, s, ref, p / ref
    print (p / ref <= 0.5) ? "drawing: within its goal (at most half)" : "drawing: OUTSIDE its goal (at most half)"
  }'
