#!/usr/bin/env bash
# Coverage-guided fuzzing of the bounded scene-stream reader and the scene check:
#   bench/fuzz.sh SECONDS [JOBS]
# Builds the libFuzzer target (bench/fuzz/build.sh), seeds it with the sound ".peram" files of the
# damaged-file corpus (made from the public models when absent), and runs JOBS processes (default 4)
# in libFuzzer's fork mode for SECONDS, going on past crashes. Everything lands in FUZZ_DIR
# (default build-fuzz/): log.txt, the grown corpus in corpus/, crashes, timeouts and ooms in
# artifacts/. Keep small crash files in tests/loading/regressions/: the loading tests read them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: bench/fuzz.sh SECONDS [JOBS]}"
jobs="${2:-4}"
dir="${FUZZ_DIR:-$here/build-fuzz}"
models="${PERAM_PUBLIC_DATA:-/work/shared/data/public}"
mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/seeds"

fuzzer="$(bash "$here/bench/fuzz/build.sh" "$dir" | tail -1)"

if [ -z "$(ls -A "$dir/seeds")" ]; then
    if [ ! -d "$models" ]; then
        echo "fuzz.sh: no public models at $models; seeding with the regression files only" >&2
    else
        g++ -std=c++17 -O2 "$here/data/DamagedFileCorpus.cpp" -o "$dir/peram-corpus" \
            $(pkg-config --cflags --libs openscenegraph-osg openscenegraph-osgDB openthreads)
        "$dir/peram-corpus" make "$models" "$dir/seed-corpus" 0 >/dev/null
        # Big seeds slow every execution; the fuzzer grows its own big inputs where coverage asks.
        find "$dir/seed-corpus/peram/good" -name '*.peram' -size -400k -exec cp {} "$dir/seeds/" \;
        rm -rf "$dir/seed-corpus"
    fi
    # Resource lists and narratives: only the program's wrappers write them (data/ReaderSeedWriter.cpp).
    # A resource file (".ere") is the ASCII stream, which the program reads in the probe: the target
    # reads binary streams, so it gets the stream the probe hands back for one (resource-list.peram).
    build="${PERAM_BUILD:-$here/build-test}"
    if [ -f "$build/CMakeCache.txt" ] && cmake --build "$build" -j2 --target reader_seeds >/dev/null; then
        cp "$build"/data/seeds/*.peram "$dir/seeds/"
    else
        echo "fuzz.sh: no configured build at $build (PERAM_BUILD); no resource or narrative seeds" >&2
    fi
    if [ -d "$here/tests/loading/regressions" ]; then cp "$here"/tests/loading/regressions/* "$dir/seeds/" 2>/dev/null || true; fi
fi

cd "$dir"
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1:malloc_limit_mb=4096"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "fuzzing for $seconds s with $jobs jobs from $(date -u +%H:%M:%S) UTC" | tee -a log.txt
"$fuzzer" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" \
    -max_len=400000 -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$dir/artifacts/" \
    corpus seeds >>log.txt 2>&1 || true
echo "fuzzing ended at $(date -u +%H:%M:%S) UTC" | tee -a log.txt
