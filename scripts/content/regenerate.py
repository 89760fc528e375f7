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
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "scenes"))

import make_bike_visuals  # noqa: E402
import make_rider  # noqa: E402
import make_scenes  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))


def regenerate(content, quiet=False):
    # The rider's report (grip reach, ragdoll mass) is for whoever changes a bike's seat or grips.
    report = io.StringIO() if quiet else sys.stdout
    with contextlib.redirect_stdout(report):
        make_bike_visuals.main(content)
        make_rider.main(content)
    make_scenes.main(content)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else CONTENT
    regenerate(target)
    print("regenerated", os.path.relpath(target))
