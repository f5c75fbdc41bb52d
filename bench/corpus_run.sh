#!/usr/bin/env bash
# Reads the whole damaged-file corpus (1,000 damaged files per format, made from the public models by
# peram-corpus) through the program's loading door, each file in a child process of the sanitizer test
# build, and prints per format how many files were read (ok), refused with a message, answered neither
# way (broken), crashed, drew a sanitizer report or hung. Every file that is not ok or a message is
# named in the log.
#   bench/corpus_run.sh [JOBS]      (JOBS children at a time, default 4)
# The build is PERAM_TEST_BUILD (default build-test/, configured as scripts/test does); the log goes to
# $build/corpus-run.log.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${PERAM_TEST_BUILD:-$here/build-test}"
jobs="${1:-4}"
if [ ! -d "${PERAM_PUBLIC_DATA:-$here/../shared/data/public}" ]; then
    echo "corpus_run.sh: the public models are absent; no corpus to read" >&2
    exit 0
fi
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPERAM_SANITIZE=ON -DPERAM_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target test_loading_unit peram-corpus peram-probe

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export PERAM_SOURCE_DIR="$here" PERAM_BINARY_DIR="$build"
export PERAM_CORPUS_COUNT=all PERAM_CORPUS_JOBS="$jobs"
log="$build/corpus-run.log"
"$build/tests/loading/test_loading_unit" --gtest_filter='Formats/DamagedFileCorpusTest.*:DamagedFileCorpusSourcesTest.*' >"$log" 2>&1 || true
echo "format: files, ok, message, broken, crash, sanitizer, hang"
grep -E '^[a-z ]+: [0-9]+ files' "$log"
echo "failures named in $log"
