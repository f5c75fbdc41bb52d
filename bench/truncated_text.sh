#!/usr/bin/env bash
# What refusing a truncated text stream costs: the first half of a resource list (".ere", the bytes
# handed to the probe as the program hands them) and of ".osgt" models (the file named to the probe),
# each read by the probe with the limits the program gives it. Per file: the probe's wall time (s),
# its peak resident memory (MB), the size of its answer (MB, the in-memory file the program holds
# while it waits: its shared memory) and its exit status (16: the text ends before its scene does).
# The same for the whole file, for comparison.
#   bench/truncated_text.sh [build folder, default build-test] [more .ere or .osgt files]
# PERAM_PROBE=path measures another probe binary (an older build) on the same files.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-test}"
shift || true
probe="${PERAM_PROBE:-$build/bin/peram-probe}"
models="${PERAM_PUBLIC_DATA:-$here/../shared/data/public}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The program's limits: half the machine's memory, 300 s, an answer of at most 4 GiB (or that memory).
memory=$(($(getconf _PHYS_PAGES) * $(getconf PAGE_SIZE) / 2))
output=$((4 << 30))
[ "$memory" -lt "$output" ] && output=$memory
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

files=("$build/data/seeds/resource-list.ere" "$build/data/seeds/program-classes.osgt")
for f in derived/tank_switches.osgt osg-data/cow.osgt; do
    [ -f "$models/$f" ] && files+=("$models/$f")
done
files+=("$@")

printf '%-28s %-9s %8s %8s %10s %6s\n' file part seconds peakMB answerMB status
for f in "${files[@]}"; do
    [ -f "$f" ] || { echo "missing $f (build the seeds first)" >&2; continue; }
    name="$(basename "$f")"
    size=$(stat -c %s "$f")
    for part in half whole; do
        ext="${name##*.}"
        cut="$work/$part.$ext"
        if [ "$part" = half ]; then head -c $((size / 2)) "$f" >"$cut"; else cp "$f" "$cut"; fi
        set +e
        if [ "$ext" = ere ]; then
            /usr/bin/time -f '%e %M' -o "$work/time" "$probe" --memory "$memory" --cpu 300 --output "$output" \
                --stream-bytes osgt <"$cut" >"$work/answer" 2>/dev/null
        else
            /usr/bin/time -f '%e %M' -o "$work/time" "$probe" --memory "$memory" --cpu 300 --output "$output" \
                -- "$cut" </dev/null >"$work/answer" 2>/dev/null
        fi
        status=$?
        set -e
        read -r seconds peak < <(tail -n 1 "$work/time")
        answer=$(stat -c %s "$work/answer")
        printf '%-28s %-9s %8s %8d %10.2f %6s\n' "$name" "$part" "$seconds" $((peak / 1024)) \
            "$(awk -v b="$answer" 'BEGIN { print b / 1048576 }')" "$status"
        rm -f "$work/answer"
    done
done
