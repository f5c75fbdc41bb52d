#!/usr/bin/env bash
# What a file costs the program's load through the loading door, refused or read: the wall time and
# the peak resident memory of the load (the program's process or the probe it runs, whichever is
# larger), each file in a process of its own:
#   - damaged files made from the public models, with the sound conversions they were made from
#     (peram-corpus make, PERAM_LIMITS_PER_FORMAT per format,
#     100 unless set) of the formats the probe reads or is handed: per format the slowest and the
#     largest load and how many took more than 10 s or 1 GB;
#   - a sparse file of 20 GB (a text model of holes);
#   - the sound public models and a binary STL of the bunny (the slowest sound reader), each also
#     through the library's own reader, so that both sides of the bound are seen;
#   - per format the slowest and the largest damaged file again, under a session's own hard limits
#     (PERAM_LIMITS_SESSION, the options of bash's ulimit, "-v 8388608 -t 280" unless set: 8 GB of
#     address space and 280 s of processor time, as shared machines and containers set them), with
#     the message the load ends with.
# A load that has not ended after PERAM_LIMITS_TIMEOUT seconds (400 unless set) is stopped and counted
# as that long.
#   bench/probe_limits.sh [release build with PERAM_BENCH=ON, default build-bench]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
bench="$build/bench/bench_ModelLoadBench"
models="${PERAM_PUBLIC_DATA:-$here/../shared/data/public}"
timeout="${PERAM_LIMITS_TIMEOUT:-400}"
perFormat="${PERAM_LIMITS_PER_FORMAT:-100}"
jobs="${PERAM_LIMITS_JOBS:-3}"
session="${PERAM_LIMITS_SESSION:--v 8388608 -t 280}"
if [ ! -d "$models" ]; then
    echo "probe_limits.sh: the public models are absent" >&2
    exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/bin/peram-corpus" make "$models" "$work/corpus" "$perFormat" >/dev/null
truncate -s 20G "$work/sparse.osg"
# The public scan as a binary STL: 80 bytes of header, the count, and 50 bytes per triangle.
"$build/bin/peram-corpus" convert "$models/scans/stanford-bunny.osgb" "$work/bunny-ascii.stl" >/dev/null 2>&1
python3 - "$work/bunny-ascii.stl" "$work/bunny.stl" <<'EOF'
import struct, sys
triangles, normal, corners = [], None, []
for line in open(sys.argv[1]):
    words = line.split()
    if not words: continue
    if words[0] == 'facet': normal, corners = [float(w) for w in words[2:5]], []
    elif words[0] == 'vertex': corners += [float(w) for w in words[1:4]]
    elif words[0] == 'endfacet': triangles.append(normal + corners)
with open(sys.argv[2], 'wb') as out:
    out.write(b'\0' * 80 + struct.pack('<I', len(triangles)))
    for t in triangles: out.write(struct.pack('<12fH', *t, 0))
EOF
rm -f "$work/bunny-ascii.stl"

# One load: "seconds MB status" (status 0 read, 1 refused, 124 stopped); with a third argument, the
# options of ulimit that the load runs under, and the message the load ended with after the figures.
measure() {
    local road="$1" file="$2" limits="${3:-}" figures messages rc seconds kb
    figures="$(mktemp)"
    messages="$(mktemp)"
    rc=0
    # shellcheck disable=SC2086 # the limits are options, one word each
    (if [ -n "$limits" ]; then ulimit $limits; fi
     exec /usr/bin/time -o "$figures" -f '%e %M' timeout -s KILL "$timeout" "$bench" --peak "$road" "$file") \
        >/dev/null 2>"$messages" || rc=$?
    read -r seconds kb <<<"$(tail -1 "$figures")"
    rm -f "$figures"
    if [ "$rc" = 137 ] || [ "$rc" = 124 ]; then rc=124 seconds="$timeout"; fi
    case "$rc" in 0 | 124) ;; *) rc=1 ;; esac
    echo -n "${seconds:-$timeout} $(awk -v k="${kb:-0}" 'BEGIN { printf "%.0f", k / 1024 }') $rc"
    if [ -n "$limits" ]; then echo -n " $(grep '^refused: ' "$messages" | tail -1 | cut -c10-)"; fi
    echo
    rm -f "$messages"
}
export -f measure
export bench timeout

echo "damaged files through the program (per format: files, slowest s, largest MB, > 10 s, > 1 GB, stopped)"
for format in osg osgb ive flt osgt dae obj ply stl; do
    [ -d "$work/corpus/$format" ] || continue
    find "$work/corpus/$format" -type f | sort |
        xargs -P "$jobs" -I{} bash -c 'echo "$(measure program "$1") $1"' _ {} >"$work/$format.txt"
    awk -v f="$format" '{ n++; if ($1 > s) s = $1; if ($2 > m) m = $2; if ($1 > 10) slow++; if ($2 > 1024) big++;
        if ($3 == 124) stopped++ }
        END { printf "%-5s %5d %9.1f %9d %6d %6d %8d\n", f, n, s, m, slow, big, stopped }' "$work/$format.txt"
    sort -g -r "$work/$format.txt" | head -3 | sed 's/^/      slowest: /'
done

echo
echo "the slowest and the largest damaged file of each format, without and with the session's hard limits (ulimit $session)"
echo "file: s MB status | s MB status: the message"
for format in osg osgb ive flt osgt dae obj ply stl; do
    [ -s "$work/$format.txt" ] || continue
    { sort -g -r "$work/$format.txt" | head -1; sort -k2,2g -r "$work/$format.txt" | head -1; } | sort -u
done | xargs -P "$jobs" -I{} bash -c 'set -- $1; printf "%-34s %s %s %s | %s\n" "$(basename "$4")" "$1" "$2" "$3" \
    "$(measure program "$4" "$0")"' "$session" {}

echo
echo "file: program s MB status | library s MB status"
for f in "$work/sparse.osg" "$work/bunny.stl" collada/duck.dae derived/cow.ive osgearth/tree.ive derived/tank_switches.flt \
         osgearth/tank.FLT derived/tank_switches.osgt osg-data/lz.osg osg-data/cessnafire.osg osg-data/example.osg \
         oblique-tile/test.osgb scans/stanford-bunny.osgb; do
    case "$f" in /*) path="$f" ;; *) path="$models/$f" ;; esac
    [ -f "$path" ] || continue
    if [ "$path" = "$work/sparse.osg" ]; then library="- - -"; else library="$(measure library "$path")"; fi
    printf '%-26s %s | %s\n' "$(basename "$path")" "$(measure program "$path")" "$library"
done
