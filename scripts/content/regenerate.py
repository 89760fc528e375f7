#!/usr/bin/env python3
"""Regenerates all of the game's generated content, in the order each step needs the last:
the bikes' bodywork (into content/templates/bike_*.json), the rider (its skeleton and skin in
the bike templates, the ragdoll template, clips and controllers), then the scenes and the
scene list (content/scenes/*.json, content/build.json) from content/levels.json and
content/parts/. Run from anywhere:
    scripts/content/regenerate.py            # the repository's content/
    scripts/content/regenerate.py DIR        # another content folder (content_fresh uses a copy)
"""

import contextlib
import io
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "scenes"))

import make_bike_visuals  # noqa: E402
import make_rider  # noqa: E402
import make_scenes  # noqa: E402
import schema  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))


def bike_templates(content):
    """The hand-kept bike templates, by name."""
    out = {}
    for name in make_bike_visuals.SPECS:
        path = os.path.join(content, "parts", "templates", name + ".json")
        with open(path) as f:
            out[name] = json.load(f)
    return out


def write_template(content, name, data):
    path = os.path.join(content, "templates", name + ".json")
    schema.check_template(data, f"template {name}")
    marked = {"generated": f"written by scripts/content/regenerate.py from content/parts/templates/{name}.json with "
                           "the bodywork of make_bike_visuals.py and the rider of make_rider.py; edit those and "
                           "regenerate, never this file"}
    marked.update(data)
    with open(path, "w") as f:
        f.write(json.dumps(marked, indent=1, ensure_ascii=False) + "\n")


def regenerate(content, quiet=False):
    templates = bike_templates(content)
    # The rider's report (grip reach, ragdoll mass) is for whoever changes a bike's seat or grips.
    report = io.StringIO() if quiet else sys.stdout
    with contextlib.redirect_stdout(report):
        make_bike_visuals.main(templates)
        make_rider.main(content, templates)
    for name, data in templates.items():
        write_template(content, name, data)
    make_scenes.main(content)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else CONTENT
    regenerate(target)
    print("regenerated", os.path.relpath(target))
