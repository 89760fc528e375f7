#!/usr/bin/env bash
# Fuzzes every reader of outside input (scene, template, clip and controller files, the
# product settings, the settings file, input scripts, ghost files, and the JSON text reader
# under them against nlohmann's own parser) with libFuzzer under address and
# undefined-behaviour sanitizers, each for SECONDS (default 60), PARALLEL targets at a time
# (default 1; each target uses one core). Seeds: the shipped content and fuzz/seeds/. A crash,
# a sanitizer report or an unexpected exception fails the run and leaves the input in
# BUILD_DIR/crashes/. At the end it prints the runs (inputs tried) of each target.
# Usage: scripts/dev/fuzz.sh [SECONDS] [BUILD_DIR] [PARALLEL]
#   CI:               scripts/dev/fuzz.sh 60 build-fuzz
#   a long campaign:  scripts/dev/fuzz.sh 1800 build-fuzz 4
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
dir=${2:-build-fuzz}
parallel=${3:-1}
targets=(fuzz_scene_file fuzz_template_file fuzz_clip_file fuzz_controller_file fuzz_product_settings
         fuzz_settings_file fuzz_input_script fuzz_ghost_file fuzz_json_text)

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELOCORE_BUILD_FUZZ=ON \
  -DVELOCORE_BUILD_TESTS=OFF -DVELOCORE_BUILD_BENCH=OFF -DVELOCORE_WITH_WINDOW=OFF >/dev/null
cmake --build "$dir" -j"${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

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
seed fuzz_clip_file content/clips/*.json fuzz/seeds/clip/*
seed fuzz_controller_file content/controllers/*.json fuzz/seeds/controller/*
seed fuzz_product_settings content/product.json fuzz/seeds/product/*
seed fuzz_settings_file fuzz/seeds/settings/*
seed fuzz_input_script content/input/*.txt fuzz/seeds/input/*
seed fuzz_ghost_file fuzz/seeds/ghost/*
seed fuzz_json_text content/templates/skid_mark.json content/product.json content/clips/*.json fuzz/seeds/settings/* \
  fuzz/seeds/clip/* fuzz/seeds/controller/* fuzz/seeds/json/*

mkdir -p "$dir/crashes"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
export VELOCORE_CONTENT=$PWD/content

run_target() {
  local target=$1
  if "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$dir/crashes/$target-" "$dir/corpus/$target" > "$dir/$target.log" 2>&1; then
    echo ok > "$dir/$target.status"
  else
    echo failed > "$dir/$target.status"
  fi
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${parallel} at a time"
running=0
for target in "${targets[@]}"; do
  rm -f "$dir/$target.status"
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
printf '%-24s %14s %s\n' target runs result
for target in "${targets[@]}"; do
  runs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$dir/$target.log" | tail -n 1 | grep -Eo '[0-9]+$' || echo "?")
  result=$(cat "$dir/$target.status" 2>/dev/null || echo failed)
  printf '%-24s %14s %s\n' "$target" "$runs" "$result"
  if [ "$result" != ok ]; then
    status=1
    echo "fuzz: $target FAILED (see $dir/$target.log and $dir/crashes/)"
    tail -n 40 "$dir/$target.log"
  fi
done
exit $status
