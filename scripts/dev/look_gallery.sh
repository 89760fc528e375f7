#!/usr/bin/env bash
# The look gallery: the same six pictures of the first level every time, for comparing the
# look before and after a change. Usage: scripts/dev/look_gallery.sh OUTPUT_DIR [BUILD_DIR]
#   sport_behind_speed  sport bike from the chase camera at speed (5 s of full throttle)
#   side_<bike>         each bike at rest, seen from its left side
#   sport_lean45        the sport bike at about 45 degrees of lean in the banked right-hander,
#                       on its painted lane by the outside kerb (no banner over the picture)
#   horizon             the level looking out to the horizon from the start
set -euo pipefail
out=${1:?output directory}
build=${2:-build}
game="$build/app/velocore"
mkdir -p "$out"
scripts=$(mktemp -d)
trap 'rm -rf "$scripts"' EXIT
printf '0 key down UpArrow\n' >"$scripts/speed.txt"
printf '0 call CameraRig camSwitcher.Orbit 90\n' >"$scripts/side.txt"
# Full throttle down the straight and over both jumps, brake for the curve, hold about
# 75 km/h on a whiff of throttle and turn in where the bank starts.
printf '0 key down UpArrow\n15 key up UpArrow\n15 key down DownArrow\n18.4 key up DownArrow\n18.4 axis Vertical 0.25\n18.9 axis Horizontal 0.8\n' >"$scripts/lean.txt"
printf '0 call CameraRig camSwitcher.Orbit 200\n' >"$scripts/horizon.txt"
shot() { # name bike frames input [more options]
    "$game" --scene kestra_JS --bike "$2" --frames "$3" --input "$scripts/$4" --frame-dt 0.0166667 --width 1280 --height 720 \
        --quality high --screenshot "$out/$1.png" "${@:5}" >/dev/null 2>&1
    echo "$out/$1.png"
}
shot sport_behind_speed SportBike 300 speed.txt
shot side_sport SportBike 120 side.txt
shot side_motocross Motocross 120 side.txt
shot side_chopper ChopBike 120 side.txt
shot sport_lean45 SportBike 1250 lean.txt --ads none
shot horizon SportBike 60 horizon.txt
