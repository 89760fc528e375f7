#!/usr/bin/env bash
# Fuzzes the readers of outside input (scene files, template files, the settings file,
# input scripts) with libFuzzer under address and undefined-behaviour sanitizers, each for
# SECONDS (default 60). Seeds: the shipped content and fuzz/seeds/. A crash, a sanitizer
# report or an unexpected exception fails the run and leaves the input in build-fuzz/crashes/.
# Usage: scripts/dev/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
dir=${2:-build-fuzz}
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELOCORE_BUILD_FUZZ=ON \
  -DVELOCORE_BUILD_TESTS=OFF -DVELOCORE_BUILD_BENCH=OFF -DVELOCORE_WITH_WINDOW=OFF >/dev/null
cmake --build "$dir" -j"$jobs" --target fuzz_scene_file fuzz_template_file fuzz_settings_file fuzz_input_script fuzz_ghost_file

# Seed corpora (copies: the fuzzer adds what it finds to them).
seed() {
  local target=$1
  shift
  mkdir -p "$dir/corpus/$target"
  for f in "$@"; do
    [ -f "$f" ] && cp -n "$f" "$dir/corpus/$target/" 2>/dev/null || true
  done
}
seed fuzz_scene_file content/scenes/*.json
seed fuzz_template_file content/templates/*.json
seed fuzz_settings_file fuzz/seeds/settings/*
seed fuzz_input_script fuzz/seeds/input/*
seed fuzz_ghost_file fuzz/seeds/ghost/*

mkdir -p "$dir/crashes"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
status=0
for target in fuzz_scene_file fuzz_template_file fuzz_settings_file fuzz_input_script fuzz_ghost_file; do
  echo "fuzz: $target for ${seconds} s"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$dir/crashes/$target-" "$dir/corpus/$target" > "$dir/$target.log" 2>&1; then
    echo "fuzz: $target FAILED (see $dir/$target.log and $dir/crashes/)"
    tail -n 40 "$dir/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$dir/$target.log" | tail -n 2
  fi
done
exit $status
