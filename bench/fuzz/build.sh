#!/usr/bin/env bash
# Builds the libFuzzer target of the bounded stream reader into OUT (default build-fuzz/ in the
# source tree) with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$here/build-fuzz}"
mkdir -p "$out"
if ! command -v clang++-14 >/dev/null || [ ! -e /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ]; then
    sudo apt-get install -y clang-14 libclang-rt-14-dev
fi
# What the probe is built from (the loading folder, the helpers it uses and the program's stored
# classes with their wrappers, so that resource lists, narratives and labels are read as a ".peram"
# holds them), the preparation, and the target.
mapfile -t probe < <(grep -o '\${_src}/[A-Za-z]*/[A-Za-z]*\.cpp' "$here/src/probe/CMakeLists.txt" | sed "s#\${_src}#$here/src#")
sources=("$here"/src/loading/*.cpp "${probe[@]}" "$here/src/scene/ModelPreparationVisitor.cpp" "$here/src/scene/ParallelKdTreeBuilder.cpp"
         "$here/bench/fuzz/PeramStreamFuzz.cpp")
# FUZZ_CFLAGS adds options, e.g. -fno-sanitize=enum to look past an invalid enum value already known.
flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       ${FUZZ_CFLAGS:-}
       -I"$here/src" $(pkg-config --cflags openscenegraph-osg openscenegraph-osgDB openscenegraph-osgUtil openscenegraph-osgSim openscenegraph-osgText))
clang++-14 "${flags[@]}" "${sources[@]}" -o "$out/peram_stream_fuzz" \
    $(pkg-config --libs openscenegraph-osg openscenegraph-osgDB openscenegraph-osgUtil openscenegraph-osgSim openscenegraph-osgText openthreads libseccomp)
echo "$out/peram_stream_fuzz"
