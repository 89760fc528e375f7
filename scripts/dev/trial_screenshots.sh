#!/usr/bin/env bash
# Screenshots of the time trial at 4:3, 16:9 and 20:9: the HUD mid-run (a split against the
# best), the results panel at the finish, the ghost of the best run beside the bike, the
# pause panel and the records page. A first headless run of the circuit's demo script sets the
# best and its ghost; the pictures' runs start from a copy of those settings.
# Usage: scripts/dev/trial_screenshots.sh [OUT_DIR]   (default build/trial_shots)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/trial_shots}
game=$root/build/app/velocore
demo=$root/content/input/time_trial_kestra_JS.txt
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$game" --headless --scene kestra_JS --bike SportBike --seconds 20 --input "$demo" --settings-dir "$work/best" >/dev/null

# The demo 0.3 s late off the line (splits +0.30); the same start with a swerve to one side,
# so the ghost rides beside the bike; the pause panel; the records page from the main menu.
printf '1.3 key down UpArrow\n1.3 key down Alpha2\n2.5 key up Alpha2\n17.7 key up UpArrow\n17.7 key down DownArrow\n' >"$work/late.txt"
printf '1.1 key down UpArrow\n1.1 key down Alpha2\n1.4 key down LeftArrow\n1.75 key up LeftArrow\n2.1 key down RightArrow\n2.2 key up Alpha2\n2.45 key up RightArrow\n' >"$work/beside.txt"
printf '1.0 key down UpArrow\n3.0 call Menus PauseM.Pause\n3.0 call Menus PanelSwitch.Open\n' >"$work/pause.txt"
printf '4.0 call RecordsCanvas RecordsPage.Open\n' >"$work/records.txt"

shot() { # name scene script frames size
    local w=${5%x*} h=${5#*x}
    rm -rf "$work/s_$1_$5"
    cp -r "$work/best" "$work/s_$1_$5"
    "$game" --scene "$2" --bike SportBike --frame-dt 0.0166666667 --frames "$4" --input "$3" \
        --settings-dir "$work/s_$1_$5" --width "$w" --height "$h" --quality medium \
        --screenshot "$out/$1_$5.png" >/dev/null
}
for size in 1024x768 1280x720 1600x720; do
    shot hud kestra_JS "$work/late.txt" 570 "$size" &
    shot results kestra_JS "$work/late.txt" 1090 "$size" &
    shot ghost kestra_JS "$work/beside.txt" 240 "$size" &
    shot pause kestra_JS "$work/pause.txt" 240 "$size" &
    shot records kestra_MainMenu "$work/records.txt" 300 "$size" &
    wait
done
echo "trial_screenshots: pictures in $out"
