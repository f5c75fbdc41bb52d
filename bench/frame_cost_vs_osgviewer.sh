#!/usr/bin/env bash
# Frame cost: time and CPU time per frame of peram against osgviewer on one generated model.
# On a small model (2,000 triangles, the default) drawing the model costs next to nothing and what
# the program does around it (head-up display, frame loop, window) shows; on a big one (0.5 to 8
# million) the model's drawing dominates. Goals: on the small model, with the bars shown as the
# program starts, at most 1.1 times osgviewer; from 0.5 million triangles, at most 0.9 times. Both
# figures are given with the bars shown and, for reference, hidden (PERAM_BENCH_NOBARS).
# Both draw into 1280 x 800 with no frame cap and 4 samples (peram's canvas asks for 4; osgviewer
# gets them from OSG_MULTI_SAMPLES). CPU time counts every thread of the process, software GL's
# drawing threads included. osgviewer's figures are the differences of two whole runs of N1 and N2
# frames divided by N2 - N1, which takes its loading out; peram measures itself
# (PERAM_BENCH_FRAMES). osgviewer runs with its default threading; its single-threaded CPU time is
# given for reference. Runs alternate between the programs; ROUNDS (default 3) rounds give ranges.
# usage: bench/frame_cost_vs_osgviewer.sh [build dir (default build-bench)] [triangles (default 2000)]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
triangles="${2:-2000}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$triangles"
fi
export LIBGL_ALWAYS_SOFTWARE=1
# Only benchmark builds carry the frame measurement; another build would run until the time limit.
grep -q PERAM_BENCH_FRAMES "$build/bin/libperam.so" ||
  { echo "$build is not a benchmark build: configure it with -DPERAM_BENCH=ON" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
model="$work/model.osgb"
"$build/bin/peram-dense-mesh" "$model" "$triangles" >/dev/null
echo "renderer: $(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p'); $triangles triangles"
if [ "$triangles" -ge 500000 ]; then n1=10; n2=40; goal=0.9; else n1=50; n2=350; goal=1.1; fi
rounds="${ROUNDS:-3}"

run_of() { # command... -> "wall user+system" seconds of the whole run
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" '{ printf "%.4f %.3f", b - a, $1 + $2 }' "$work/time"
}
osgviewer_ms() { # threading model (empty: osgviewer's own choice) -> "frame ms" "CPU ms" per frame
  local r1 r2
  local threading=()
  [ -n "$1" ] && threading=("OSG_THREADING=$1")
  r1=$(run_of env "${threading[@]}" OSG_MULTI_SAMPLES=4 OSG_RUN_FRAME_COUNT=$n1 timeout 600 osgviewer --window 0 0 1280 800 "$model")
  r2=$(run_of env "${threading[@]}" OSG_MULTI_SAMPLES=4 OSG_RUN_FRAME_COUNT=$n2 timeout 600 osgviewer --window 0 0 1280 800 "$model")
  awk -v a="$r1" -v b="$r2" -v n=$((n2 - n1)) 'BEGIN { split(a, x, " "); split(b, y, " ");
    printf "%.2f %.2f", 1000 * (y[1] - x[1]) / n, 1000 * (y[2] - x[2]) / n }'
}
peram_ms() { # bars hidden (1) or shown (0) -> "frame ms" "CPU ms" per frame, the measurement line on stderr
  local log="$work/peram.log" line
  PERAM_BENCH_NOBARS=$1 PERAM_BENCH_FRAMES=$((n2 - n1)) PERAM_BENCH_NOCAP=1 timeout 600 "$build/bin/peram" "$model" >/dev/null 2>"$log" || true
  line="$(grep '^peram-bench ' "$log")" || { echo "peram gave no measurement:" >&2; cat "$log" >&2; exit 1; }
  echo "  peram:     $line" >&2
  sed -n 's/.* frame_ms=\([^ ]*\).* cpu_ms_per_frame=\([^ ]*\).*/\1 \2/p' <<<"$line"
}
verdict() { # what, peram "frame cpu", osgviewer "frame cpu"
  awk -v what="$1" -v p="$2" -v o="$3" -v g="$goal" 'BEGIN { split(p, a, " "); split(o, b, " ");
    rf = a[1] / b[1]; rc = a[2] / b[2]
    printf "  peram, %s: %.2f ms per frame, %.2f ms of CPU; osgviewer %.2f ms, %.2f ms: ratios %.2f and %.2f, %s\n",
      what, a[1], a[2], b[1], b[2], rf, rc, (rf <= g && rc <= g) ? "within the goal (at most " g " times)" : "OUTSIDE the goal (at most " g " times)" }'
}
for round in $(seq "$rounds"); do
  echo "round $round (load average $(cut -d' ' -f1 /proc/loadavg))"
  bars="$(peram_ms 0)"
  ov="$(osgviewer_ms "")"
  nobars="$(peram_ms 1)"
  ov1="$(osgviewer_ms SingleThreaded)"
  echo "  osgviewer: ${ov% *} ms per frame, ${ov#* } ms of CPU (its default threading); single threaded ${ov1% *} ms, ${ov1#* } ms of CPU"
  verdict "bars shown, as at launch" "$bars" "$ov"
  verdict "bars hidden" "$nobars" "$ov"
done
