#!/usr/bin/env bash
# Records the ride telemetry of every riding scene on every bike with one build, for
# comparing two builds' rides byte for byte:
#   scripts/dev/ride_telemetry.sh VELOCORE_BINARY OUT_DIR [SECONDS]
#   diff -r OLD_DIR NEW_DIR
# Each scene and bike rides both content/input/ride_20s.txt and ride_weave_60s.txt.
set -euo pipefail
bin=$1 out=$2 seconds=${3:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
for scene in kestra_JS kestra_JS_chop kestra_JS_mobile kestra_JS_motard proving_ground; do
  for bike in SportBike Motocross ChopBike; do
    for input in ride_20s ride_weave_60s; do
      "$bin" --headless --scene "$scene" --bike "$bike" --seconds "$seconds" \
        --input "$root/content/input/$input.txt" --telemetry "$out/$scene-$bike-$input.csv" \
        --settings-dir "$(mktemp -d)" >/dev/null 2>&1 &
    done
  done
  wait
done
ls "$out" | wc -l
