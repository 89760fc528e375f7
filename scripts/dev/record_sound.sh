#!/usr/bin/env bash
# Records the runs the sound is judged by (headless, fixed frame time, --audio-out) and
# measures them with measure_sound.py:
#   scripts/dev/record_sound.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, sound-recordings)
# - shifts: each bike up through the gears on the proving ground, off the throttle, braking,
#   heard with the effects volume at 0 (the engine alone, gear sound included)
# - speeds: the sport bike at full throttle down the straight (the whole mix)
# - whole game: tests/cli/whole_game.input, the whole mix
# The landings and crashes are dropped in the ride tests, which keep their recordings with
# VELOCORE_SOUND_RECORDINGS=DIR build/tests/test_feedback --gtest_filter='LandingSound*:CrashSound*'.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-build}"
out="${2:-sound-recordings}"
velocore="$build/app/velocore"
measure="$here/scripts/dev/measure_sound.py"
mkdir -p "$out/engine-only"
echo '{"EffectsVolume": "0"}' > "$out/engine-only/settings.json"
printf '0.5 key down UpArrow\n10 key up UpArrow\n16 key down DownArrow\n' > "$out/up_and_brake.txt"
printf '0.5 key down UpArrow\n' > "$out/full_throttle.txt"

for bike in Motocross SportBike ChopBike; do
  "$velocore" --headless --scene proving_ground --bike "$bike" --seconds 24 --input "$out/up_and_brake.txt" \
    --settings-dir "$out/engine-only" --telemetry "$out/shifts_$bike.csv" --audio-out "$out/shifts_$bike.wav" >/dev/null 2>&1
  echo "== gear changes, $bike (engine alone)"
  python3 "$measure" shifts "$out/shifts_$bike.wav" "$out/shifts_$bike.csv"
done

"$velocore" --headless --scene proving_ground --bike SportBike --seconds 15 --input "$out/full_throttle.txt" \
  --telemetry "$out/speeds.csv" --audio-out "$out/speeds.wav" >/dev/null 2>&1
echo "== the sport bike at full throttle (whole mix)"
python3 "$measure" speeds "$out/speeds.wav" "$out/speeds.csv"

"$velocore" --headless --input "$here/tests/cli/whole_game.input" --frames 3600 --settings-dir "$out/whole-game" \
  --telemetry "$out/whole_game.csv" --audio-out "$out/whole_game.wav" >/dev/null 2>&1
echo "== the whole game"
python3 "$measure" stats "$out/whole_game.wav"
if command -v sox >/dev/null; then sox "$out/whole_game.wav" -n stat 2>&1 | grep -E "Maximum amplitude|Minimum amplitude|RMS     amplitude"; fi
