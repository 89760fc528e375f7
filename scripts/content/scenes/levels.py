"""The level list, content/levels.json: every scene of the build in order, with the label the
level-change panels show, the bike the start screen chooses for it, the start screen's
object that leads there and whether the level pads offer it. The scene generators, the
level-change panels, the start screen's targets and content/build.json all come from it."""

import json
import os
from collections import namedtuple

Level = namedtuple("Level", "index scene label bike menu pads")

BIKES = ("Motocross", "SportBike", "ChopBike")  # the stored setting "Bike" takes these
KEYS = {"scene", "label", "bike", "menu", "pads", "doc"}


def load(content):
    path = os.path.join(content, "levels.json")
    where = os.path.relpath(path)

    def fail(at, what):
        raise SystemExit(f"{where}: at {at}: {what}")

    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit(f"{where}: {e}")
    if not isinstance(data, dict) or not isinstance(data.get("levels"), list) or not data["levels"]:
        fail("/levels", "expected a list of levels")
    out, seen = [], set()
    for i, entry in enumerate(data["levels"]):
        at = f"/levels/{i}"
        if not isinstance(entry, dict):
            fail(at, "expected an object")
        for key in sorted(set(entry) - KEYS):
            fail(f"{at}/{key}", "unknown key (expected scene, label, bike, menu, pads)")
        for key in ("scene", "label"):
            if not isinstance(entry.get(key), str) or not entry[key]:
                fail(f"{at}/{key}", "expected a name")
        if entry["scene"] in seen:
            fail(f"{at}/scene", f"{entry['scene']} is listed twice")
        seen.add(entry["scene"])
        bike = entry.get("bike")
        if bike is not None and bike not in BIKES:
            fail(f"{at}/bike", f"expected one of {', '.join(BIKES)} or null")
        menu = entry.get("menu")
        if menu is not None and (not isinstance(menu, str) or not menu):
            fail(f"{at}/menu", "expected the start screen's object name or null")
        if not isinstance(entry.get("pads"), bool):
            fail(f"{at}/pads", "expected true or false")
        if i == 0 and (menu is not None or entry["pads"]):
            fail(at, "the first scene is the main menu: neither the menu nor the pads lead to it")
        out.append(Level(i, entry["scene"], entry["label"], bike, menu, entry["pads"]))
    return out


def write_build_list(content, levels, generated):
    """content/build.json: the scene names by build index, as the game reads them."""
    with open(os.path.join(content, "build.json"), "w") as f:
        f.write(json.dumps({"generated": generated, "scenes": [lv.scene for lv in levels]}, indent=1) + "\n")
