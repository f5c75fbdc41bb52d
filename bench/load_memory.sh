#!/usr/bin/env bash
# Peak resident memory (MB) and time (ms) of one load, each in a process of its own: the program's loading door
# (".peram": our bounded reader; other formats: the read after the probe), the same with the preparation
# before the first frame, the library's read of the same file (".peram" bytes as ".osgb"), and the peak of
# the probe itself on the file. Generated terrains of 1, 4 and 8 million triangles and the public models.
# Each figure is the median of PERAM_LOAD_RUNS runs (5 unless set), the roads taken in turn.
#   bench/load_memory.sh [release build with PERAM_BENCH=ON, default build-bench]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
bench="$build/bench/bench_ModelLoadBench"
models="${PERAM_PUBLIC_DATA:-$here/../shared/data/public}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

files=()
for m in 1 4 8; do
    "$build/bin/peram-dense-mesh" "$work/dense-${m}M.osgb" "${m}000000" >/dev/null
    cp "$work/dense-${m}M.osgb" "$work/dense-${m}M.peram" # the library's read of it is this .osgb copy
    "$build/bin/peram-corpus" convert "$work/dense-${m}M.osgb" "$work/dense-${m}M.ive"
    files+=("$work/dense-${m}M.peram" "$work/dense-${m}M.osgb" "$work/dense-${m}M.ive")
done
for f in collada/duck.dae derived/cow.ive osgearth/tree.ive derived/tank_switches.flt derived/tank_switches.osgt \
         osg-data/lz.osg oblique-tile/test.osgb scans/stanford-bunny.osgb; do
    [ -f "$models/$f" ] && files+=("$models/$f")
done

runs="${PERAM_LOAD_RUNS:-5}"
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'; }

# Memory in MB and time in ms of one load in a fresh process; ratios against the library's read.
printf '%-26s %8s %8s %8s %8s %6s | %7s %7s %7s %6s %6s\n' file program prepared library probe ratio \
    program prepared library ratio prep/l
for f in "${files[@]}"; do
    : >"$work/program" >"$work/prepared" >"$work/library" >"$work/probe"
    for _ in $(seq "$runs"); do
        for road in program prepared library; do
            "$bench" --peak "$road" "$f" >>"$work/$road" || echo nan nan >>"$work/$road"
        done
        [ "${f##*.}" = peram ] || "$bench" --peak probe "$f" >>"$work/probe" || echo nan >>"$work/probe"
    done
    medians() { echo "$(cut -d' ' -f1 "$work/$1" | median) $(cut -d' ' -f2 "$work/$1" | median)"; }
    read -r p pt <<<"$(medians program)"
    read -r q qt <<<"$(medians prepared)"
    read -r l lt <<<"$(medians library)"
    if [ "${f##*.}" = peram ]; then r=-; else r=$(median <"$work/probe"); fi
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
    printf '%-26s %8s %8s %8s %8s %6s | %7s %7s %7s %6s %6s\n' "$(basename "$f")" "$p" "$q" "$l" "$r" \
        "$(ratio "$p" "$l")" "$pt" "$qt" "$lt" "$(ratio "$pt" "$lt")" "$(ratio "$qt" "$lt")"
done
