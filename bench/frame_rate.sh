#!/usr/bin/env bash
# Frame cap: renders the sample model with the cap on and off and reports frames per second and
# the CPU time per rendered frame. With the cap on the program should give 110 to 120 frames per
# second and sleep, not spin: its CPU time per frame at most about 1.1 times that without the cap.
# usage: bench/frame_rate.sh [build dir (default build-e2e-bench), configured with -DPERAM_BENCH=ON] [frames (default 600)]
# Runs under xvfb-run when no display is set. Software OpenGL (Mesa llvmpipe) under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-e2e-bench}"
frames="${2:-600}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$frames"
fi
export LIBGL_ALWAYS_SOFTWARE=1
model="$build/data/sample.peram"
[ -f "$model" ] || { echo "no sample model at $model: build $build first" >&2; exit 1; }
# Only benchmark builds carry the frame measurement; another build would run until the time limit.
grep -q PERAM_BENCH_FRAMES "$build/bin/libperam.so" ||
  { echo "$build is not a benchmark build: configure it with -DPERAM_BENCH=ON" >&2; exit 1; }
echo "renderer: $(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')"

run() { # cap on|off -> the program's measurement line
  local log; log="$(mktemp)"
  if [ "$1" = off ]; then
    PERAM_BENCH_FRAMES="$frames" PERAM_BENCH_NOCAP=1 timeout 300 "$build/bin/peram" "$model" >/dev/null 2>"$log" || true
  else
    PERAM_BENCH_FRAMES="$frames" timeout 300 "$build/bin/peram" "$model" >/dev/null 2>"$log" || true
  fi
  grep '^peram-bench ' "$log" || { echo "no measurement; stderr:" >&2; cat "$log" >&2; rm -f "$log"; exit 1; }
  rm -f "$log"
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }

on="$(run on)"; echo "cap on:  $on"
off="$(run off)"; echo "cap off: $off"
awk -v a="$(field cpu_ms_per_frame "$on")" -v b="$(field cpu_ms_per_frame "$off")" -v f="$(field fps "$on")" \
  -v s="$(field cpu_share "$on")" 'BEGIN {
    printf "capped: %.1f fps, %.0f%% of one core; CPU per frame capped/uncapped = %.3f/%.3f ms = %.2f\n", f, 100*s, a, b, a/b
    # Software GL draws on the CPU (in several threads), so the share of a core says what drawing
    # costs there; whether the loop sleeps rather than spins is the ratio of the CPU per frame.
    ok = (f >= 110 && f <= 120 && a/b <= 1.1)
    print ok ? "frame cap: within its goals" : "frame cap: OUTSIDE its goals"
  }'
