#!/usr/bin/env bash
# Screenshots of the 2D passes at 4:3, 16:9 and 20:9 (1024x768, 1920x1080, 2400x1080): the
# touch circuit at rest, the same with the brake button held and the right stick pushed up,
# the pause panel, and the main menu. With a second build, the same pictures from it, and
# each pair compared (scripts/dev/compare_shots.py): the largest difference and where.
# Usage: scripts/dev/ui_screenshots.sh VELOCORE OUT_DIR [OLD_VELOCORE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
game=$1
out=$2
old=${3:-}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Where a control lies on a W x H screen (pixels, lower-left origin, as input scripts and the
# dump write them): its centre and height, from a short headless run's dump.
centres() { # size
    local w=${1%x*} h=${1#*x}
    "$game" --headless --scene kestra_JS_mobile --frames 5 --width "$w" --height "$h" --touch-controls show \
        --settings-dir "$work/dump_$1" --dump "$work/dump_$1.json" >/dev/null 2>&1
    python3 - "$work/dump_$1.json" <<'PY'
import json, sys
found = {}
def walk(o, path):
    path = path + "/" + o["name"]
    for c in o.get("components", []):
        if c.get("type") == "RectTransform" and path in ("/MobileControls/Button_X", "/MobileControls/JoyRight"):
            r = c["pixelRect"]
            found[path.split("/")[-1]] = (r["x"] + r["width"] / 2, r["y"] + r["height"] / 2, r["height"])
    for child in o.get("children", []):
        walk(child, path)
for o in json.load(open(sys.argv[1]))["objects"]:
    walk(o, "")
bx, by, _ = found["Button_X"]
jx, jy, jh = found["JoyRight"]
print(f"1.0 pointer down 0 {bx:.0f} {by:.0f}")
print(f"1.0 pointer down 1 {jx:.0f} {jy:.0f}")
print(f"1.2 pointer move 1 {jx:.0f} {jy + jh * 0.3:.0f}")
PY
}

shot() { # binary tag name scene frames size [script]
    local w=${6%x*} h=${6#*x}
    local args=(--scene "$4" --bike SportBike --frame-dt 0.0166666667 --frames "$5" --width "$w" --height "$h"
                --quality medium --touch-controls show --settings-dir "$work/s_$2_$3_$6"
                --screenshot "$out/$3_$6$2.png")
    [[ -n ${7:-} ]] && args+=(--input "$7")
    "$1" "${args[@]}" >/dev/null 2>"$work/err_$2_$3_$6" || { echo "ui_screenshots: $3 at $6 failed:" >&2; cat "$work/err_$2_$3_$6" >&2; }
}

for size in 1024x768 1920x1080 2400x1080; do
    centres "$size" >"$work/pressed_$size.txt"
    for pair in "$game:" ${old:+"$old:_old"}; do
        bin=${pair%:*} tag=${pair##*:}
        shot "$bin" "$tag" rest kestra_JS_mobile 120 "$size" &
        shot "$bin" "$tag" pressed kestra_JS_mobile 120 "$size" "$work/pressed_$size.txt" &
        shot "$bin" "$tag" pause kestra_JS_mobile 120 "$size" "$root/content/input/pause_panel.txt" &
        shot "$bin" "$tag" menu kestra_MainMenu 300 "$size" &
        wait
    done
done
if [[ -n $old ]]; then
    for f in "$out"/*_old.png; do
        new=${f%_old.png}.png
        printf '%-24s ' "$(basename "$new" .png)"
        "$root/scripts/dev/compare_shots.py" "$f" "$new"
    done
fi
echo "ui_screenshots: pictures in $out"
