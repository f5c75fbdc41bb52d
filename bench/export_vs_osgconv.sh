#!/usr/bin/env bash
# Export: wall time of File > Export Model to a ".peram" file in the real window, from the answer
# to "Export Options" until the file is in place and the program's progress window has gone,
# against osgconv's whole read and write of the same model to ".osgb" (the library's binary stream
# writer, which the ".peram" export uses too), on generated models of 2 and 8 million triangles.
# Goal: at most the library's write plus the program's own additions, about 1.0 to 1.2 times
# osgconv. Also timed: from the chooser's close until "Export Options" is on the screen.
# The program is driven as a user drives it, under Xvfb with software GL: a click on "File", Down
# to "Export Model...", the path typed into the chooser, Return on "Export Options".
# usage: bench/export_vs_osgconv.sh [build dir (default build-bench)] [runs (default 3)] [triangles ... (default 2000000 8000000)]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
runs="${2:-3}"
shift 2 || shift $#
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2000000 8000000)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$runs" "${counts[@]}"
fi
export LIBGL_ALWAYS_SOFTWARE=1
for tool in xdotool osgconv; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
window_of() { # title pattern -> the id of a visible window with that title, or nothing
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true
}
wait_window() { # title pattern, seconds -> its id; fails after the time
  local end=$(( $(date +%s) + $2 )) id
  while :; do
    id="$(window_of "$1")"
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$(date +%s)" -gt "$end" ] && return 1
    sleep 0.02
  done
}

peram_export() { # model, target -> "seconds from the options' answer to the file, seconds from the chooser's close to the options"
  local model="$1" target="$2" main chooser options start closed shown
  rm -f "$target"
  "$build/bin/peram" "$model" >/dev/null 2>"$work/peram.log" &
  pid=$!
  main="$(wait_window '^Peram [0-9.]*$' 600)" || { echo "no main window" >&2; cat "$work/peram.log" >&2; exit 1; }
  # The first frames of a big model take seconds: let them end before the menu is used.
  sleep 5
  xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" 19 12 click 1
  sleep 0.5
  xdotool key --delay 60 Down Down Down Return
  chooser="$(wait_window '^Save file$' 600)" || { echo "no file chooser" >&2; exit 1; }
  xdotool windowfocus --sync "$chooser"
  xdotool type --delay 30 -- "$target"
  sleep 1.5
  xdotool key Return
  while [ -n "$(window_of '^Save file$')" ]; do sleep 0.02; done
  closed="$(now)"
  options="$(wait_window '^Export Options$' 600)" || { echo "no Export Options dialog" >&2; exit 1; }
  shown="$(since "$closed")"
  xdotool windowfocus --sync "$options"
  start="$(now)"
  xdotool key Return
  while [ ! -f "$target" ] || [ -n "$(window_of '^Peram$')" ]; do sleep 0.02; done
  echo "$(since "$start") $shown"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

osgconv_seconds() { # model, target -> wall seconds of osgconv's read and write
  local start
  start="$(now)"
  osgconv "$1" "$2" >/dev/null 2>&1
  since "$start"
}

echo "renderer: $(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')"
for triangles in "${counts[@]}"; do
  model="$work/dense-$triangles.osgb"
  "$build/bin/peram-dense-mesh" "$model" "$triangles" >/dev/null
  for run in $(seq "$runs"); do
    conv="$(osgconv_seconds "$model" "$work/converted.osgb")"
    read -r export shown <<<"$(peram_export "$model" "$work/exported.peram")"
    echo "$triangles triangles, run $run: peram export ${export} s, osgconv ${conv} s (ratio $(awk -v p="$export" -v o="$conv" 'BEGIN { printf "%.2f", p / o }')); \"Export Options\" ${shown} s after the chooser closed"
  done
done
