#!/usr/bin/env python3
"""content_fresh: the checked-in generated content is what the generators write. Copies
content/ to a temporary folder without the scenes, the scene list and every file marked
"generated" (so they must come from the inputs alone), regenerates everything there, and
compares every file of the copy with the checked-in one. Fails naming each file that differs
and the first JSON path where it does, a generated file that is missing, and a scene or a file
marked generated that no generator writes.
    scripts/content/check_fresh.py [CONTENT_DIR]
"""

import json
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import regenerate  # noqa: E402


def first_difference(a, b, path=""):
    """The JSON path of the first place two values differ, or None."""
    if type(a) is not type(b):
        return path or "/"
    if isinstance(a, dict):
        for key in list(a) + [k for k in b if k not in a]:
            if key not in a or key not in b:
                return f"{path}/{key}"
            found = first_difference(a[key], b[key], f"{path}/{key}")
            if found is not None:
                return found
        if list(a) != list(b):
            return (path or "/") + " (the keys' order)"
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, f"{path}/{i}")
            if found is not None:
                return found
        if len(a) != len(b):
            return f"{path}/{min(len(a), len(b))}"
        return None
    return None if a == b else (path or "/")


def marked_generated(path):
    if not path.endswith(".json"):
        return False
    try:
        with open(path) as f:
            data = json.load(f)
    except ValueError:
        return False
    return isinstance(data, dict) and "generated" in data


def files(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root))
    return out


def compare(checked_in, fresh):
    """Lines describing each difference between the checked-in folder and the fresh one."""
    problems = []
    kept, made = files(checked_in), files(fresh)
    for rel in sorted(kept - made):
        if rel.startswith("scenes" + os.sep) or rel == "build.json":
            problems.append(f"{rel}: no generator writes it (scenes and the scene list come from the generators)")
        elif marked_generated(os.path.join(checked_in, rel)):
            problems.append(f"{rel}: marked generated, but no generator writes it")
    for rel in sorted(made - kept):
        problems.append(f"{rel}: written by the generators but not checked in")
    for rel in sorted(kept & made):
        with open(os.path.join(checked_in, rel), "rb") as f:
            old = f.read()
        with open(os.path.join(fresh, rel), "rb") as f:
            new = f.read()
        if old == new:
            continue
        where = None
        if rel.endswith(".json"):
            try:
                where = first_difference(json.loads(old), json.loads(new))
            except ValueError:
                where = "/ (not readable JSON)"
        if where is None:
            where = "/ (same values, written differently)"
        problems.append(f"{rel}: differs from the generators' output at {where}")
    return problems


def main():
    content = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else regenerate.CONTENT)
    with tempfile.TemporaryDirectory(prefix="content_fresh_") as tmp:
        fresh = os.path.join(tmp, "content")
        shutil.copytree(content, fresh)
        shutil.rmtree(os.path.join(fresh, "scenes"), ignore_errors=True)
        for rel in files(fresh):
            if rel == "build.json" or marked_generated(os.path.join(fresh, rel)):
                os.remove(os.path.join(fresh, rel))
        regenerate.regenerate(fresh, quiet=True)
        problems = compare(content, fresh)
    for line in problems:
        print(f"content/{line}")
    if problems:
        print("content is not fresh: run scripts/content/regenerate.py after changing its inputs "
              "(content/levels.json, content/parts/, scripts/content/), never edit its output", file=sys.stderr)
        return 1
    print("content is fresh")
    return 0


if __name__ == "__main__":
    sys.exit(main())
