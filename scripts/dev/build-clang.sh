#!/usr/bin/env bash
# Builds the whole tree with clang (CI's main build uses GCC) and runs every test on it,
# so code that only one of the two compilers accepts is caught.
# Usage: scripts/dev/build-clang.sh [BUILD_DIR]   (default build-clang)
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build-clang}
jobs=$(nproc)
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELOCORE_BUILD_BENCH=OFF
cmake --build "$dir" -j"$jobs"
ctest --test-dir "$dir" --output-on-failure -j"$jobs"
