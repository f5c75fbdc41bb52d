#!/usr/bin/env bash
# Frame cost on a small model: CPU time per frame of peram against osgviewer on one generated
# model of 2,000 triangles, where drawing the model costs next to nothing and what the program
# does around it (head-up display, frame loop, window) shows. Goal: peram at most 1.1 times
# osgviewer's CPU time per frame, reported with the bars shown (as the program starts) and hidden.
# Both draw into 1280 x 800 with no frame cap and 4 samples (peram's canvas asks for 4; osgviewer
# gets them from OSG_MULTI_SAMPLES). CPU time counts every thread of the process, software GL's
# drawing threads included. osgviewer's figure is the difference of two whole runs of N1 and N2
# frames divided by N2 - N1, which takes its loading out; peram measures itself
# (PERAM_BENCH_FRAMES). osgviewer runs with its default threading and, for reference, single
# threaded like peram.
# usage: bench/frame_cost_vs_osgviewer.sh [build dir (default build-e2e-bench)] [triangles (default 2000)]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-e2e-bench}"
triangles="${2:-2000}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$triangles"
fi
export LIBGL_ALWAYS_SOFTWARE=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
model="$work/small.osgb"
"$build/bin/peram-dense-mesh" "$model" "$triangles" >/dev/null
echo "renderer: $(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')"
n1=50; n2=350

cpu_seconds_of() { # command... -> user + system seconds of the whole run
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}
osgviewer_cpu_ms() { # threading model (empty: osgviewer's own choice) -> CPU ms per frame
  local t1 t2
  local threading=()
  [ -n "$1" ] && threading=("OSG_THREADING=$1")
  t1=$(cpu_seconds_of env "${threading[@]}" OSG_MULTI_SAMPLES=4 OSG_RUN_FRAME_COUNT=$n1 timeout 600 osgviewer --window 0 0 1280 800 "$model")
  t2=$(cpu_seconds_of env "${threading[@]}" OSG_MULTI_SAMPLES=4 OSG_RUN_FRAME_COUNT=$n2 timeout 600 osgviewer --window 0 0 1280 800 "$model")
  awk -v a="$t1" -v b="$t2" -v n=$((n2 - n1)) 'BEGIN { printf "%.2f", 1000 * (b - a) / n }'
}

peram_cpu_ms() { # bars hidden (1) or shown (0) -> CPU ms per frame, the measurement line on stderr
  local log="$work/peram.log" line
  PERAM_BENCH_NOBARS=$1 PERAM_BENCH_FRAMES=$((n2 - n1)) PERAM_BENCH_NOCAP=1 timeout 600 "$build/bin/peram" "$model" >/dev/null 2>"$log" || true
  line="$(grep '^peram-bench ' "$log")" || { echo "peram gave no measurement:" >&2; cat "$log" >&2; exit 1; }
  echo "peram:     $line" >&2
  sed -n 's/.* cpu_ms_per_frame=\([^ ]*\).*/\1/p' <<<"$line"
}
# The program starts with the bars open, so that is the frame the user gets; with them hidden
# (PERAM_BENCH_NOBARS) the frame costs what the program adds around the model alone, the bars being the
# display's own cost (bench_HudBench). Both are set against the goal.
peram_cpu="$(peram_cpu_ms 1)"
peram_bars="$(peram_cpu_ms 0)"
ov="$(osgviewer_cpu_ms "")"
ov1="$(osgviewer_cpu_ms SingleThreaded)"
echo "osgviewer: ${ov} ms of CPU per frame (its default threading), ${ov1} ms single threaded"
awk -v p="$peram_cpu" -v b="$peram_bars" -v a="$ov" 'BEGIN {
    verdict("bars shown, as at launch", b, a)
    verdict("bars hidden", p, a)
  }
  function verdict(what, ms, against) {
    printf "peram, %s: %.2f ms of CPU per frame against osgviewer %.2f ms: ratio %.2f, %s\n", what, ms, against,
        ms / against, (ms / against <= 1.1) ? "within its goal (at most 1.1 times)" : "OUTSIDE its goal (at most 1.1 times)"
  }'
