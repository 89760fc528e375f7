"""Checks the objects a generator writes against the game's own schema (`velocore --schema`:
every component type, its fields' forms, units and ranges), so a mistyped field or a value of
the wrong form fails here, naming the object's path in the Python data, the objects' names
and the generator line that made it, instead of at load in a large generated file.

The game is found as $VELOCORE or build/app/velocore; build it first (cmake --build build).
$VELOCORE_EMULATOR ('|'-joined, as ctest passes it in a cross build) runs it under an emulator."""

import json
import math
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
_SCHEMA = None

# id(dict) -> (the dict, where it was made): what a failure names as its origin. The dict is
# kept so its id is not reused while it is remembered.
ORIGIN = {}


class SchemaError(SystemExit):
    pass


def velocore():
    path = os.environ.get("VELOCORE") or os.path.join(ROOT, "build", "app", "velocore")
    if not os.path.exists(path):
        raise SchemaError(f"the generators check their output against `velocore --schema`, and there is no {path}: "
                          "build the game first (cmake -S . -B build && cmake --build build) or set VELOCORE")
    return path


def schema():
    global _SCHEMA
    if _SCHEMA is None:
        emulator = [a for a in os.environ.get("VELOCORE_EMULATOR", "").split("|") if a]
        run = subprocess.run(emulator + [velocore(), "--schema"], capture_output=True, text=True)
        if run.returncode != 0:
            raise SchemaError(f"velocore --schema failed: {run.stderr.strip()}")
        _SCHEMA = json.loads(run.stdout)
    return _SCHEMA


def use(loaded):
    """Checks against an already loaded schema (tests)."""
    global _SCHEMA
    _SCHEMA = loaded


def remember(node, where):
    ORIGIN[id(node)] = (node, where)


def made_here(node):
    """Records where `node` was made: the calls that led to the helper building it (a few,
    innermost first), leaving out the helper's own file."""
    frame = sys._getframe(1)
    helper = frame.f_code.co_filename
    chain = []
    # Up to the generator's own function: what called the level's generator says nothing.
    while frame is not None and len(chain) < 3 and frame.f_code.co_name not in ("main", "<module>"):
        code = frame.f_code
        if code.co_filename != helper:
            chain.append(f"{os.path.basename(code.co_filename)}:{frame.f_lineno} in {code.co_name}")
        frame = frame.f_back
    remember(node, " < ".join(chain) or "an unknown place")
    return node


def forget():
    ORIGIN.clear()


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def _in_range(v, rng):
    low = v > rng["min"] if rng.get("minExcluded") else v >= rng["min"]
    return low and v <= rng["max"]


def _range_text(rng):
    return ("(" if rng.get("minExcluded") else "[") + f"{rng['min']:g}, {rng['max']:g}]"


def value_problem(v, form, at):
    """None, or (python path suffix, what was expected) for the first thing wrong in `v`."""
    kind = form.get("type", "any")
    if kind == "any" or (v is None and form.get("nullable")):
        return None
    if kind == "bool":
        return None if isinstance(v, bool) else (at, "expected true or false")
    if kind in ("integer", "number"):
        ok = isinstance(v, int) and not isinstance(v, bool) if kind == "integer" else _number(v)
        if not ok:
            return at, "expected an integer" if kind == "integer" else "expected a number"
        if "range" in form and not _in_range(v, form["range"]):
            return at, f"expected a value in {_range_text(form['range'])}, found {v}"
        if kind == "integer" and not form.get("min", v) <= v <= form.get("max", v):
            return at, f"expected an integer from {form['min']} to {form['max']}"
        return None
    if kind == "text":
        return None if isinstance(v, str) else (at, "expected a text")
    if kind == "enum":
        return None if v in form["values"] else (at, f"expected one of {', '.join(form['values'])}, found {v!r}")
    if kind == "vector":
        n = form["size"]
        if not isinstance(v, list) or len(v) != n:
            return at, f"expected an array of {n} numbers"
        for i, x in enumerate(v):
            if not _number(x):
                return f"{at}[{i}]", "expected a number"
            if "range" in form and not _in_range(x, form["range"]):
                return f"{at}[{i}]", f"expected a value in {_range_text(form['range'])}, found {x}"
        return None
    if kind == "list":
        if not isinstance(v, list):
            return at, "expected an array"
        for i, x in enumerate(v):
            found = value_problem(x, form["of"], f"{at}[{i}]")
            if found:
                return found
        return None
    if kind == "curve":
        keys = v.get("keys") if isinstance(v, dict) else None
        if set(v if isinstance(v, dict) else ()) - {"keys", "doc"} or not isinstance(keys, list) or \
                any(not isinstance(k, list) or len(k) != 4 or not all(_number(x) for x in k) for k in keys):
            return at, "expected a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}"
        return None
    if kind == "ref":
        if v is None or (isinstance(v, dict) and len(v) == 1 and isinstance(v.get("ref", v.get("template")), str)):
            return None
        return at, "expected a reference {\"ref\": \"path\"}, {\"template\": \"name\"} or null"
    if kind == "asset":
        sized = isinstance(v, dict) and "size" in v and "size" in form
        if v is None or (isinstance(v, dict) and len(v) == 1 + sized and isinstance(v.get("asset"), str)):
            if sized:
                lo, hi = form["size"]["range"]
                size = v["size"] if isinstance(v["size"], list) else [v["size"]]
                if len(size) not in (1, 2) or not all(_number(x) and lo <= x <= hi for x in size):
                    return f"{at}['size']", f"expected a size in pixels ({lo} to {hi}), one number or [width, height]"
            return None
        return at, "expected an asset {\"asset\": \"kind/name\"}" + (" (and a \"size\")" if "size" in form else "") + " or null"
    if kind == "call":
        if not isinstance(v, dict) or not isinstance(v.get("object"), str) or \
                not isinstance(v.get("call"), str) or v["call"].count(".") != 1 or set(v) - {"object", "call", "arg", "doc"}:
            return at, "expected a call {\"object\": \"Name\", \"call\": \"Type.Operation\", \"arg\": ...}"
        type_name, operation = v["call"].split(".")
        comp = schema()["components"].get(type_name)
        if comp is None or operation not in comp["operations"]:
            return f"{at}['call']", f"no operation {v['call']} in the game"
        return None
    if kind == "record":
        if not isinstance(v, dict):
            return at, "expected an object with " + ", ".join(form["fields"])
        for key in v:
            if key != "doc" and key not in form["fields"]:
                return f"{at}[{key!r}]", "unknown key (expected " + ", ".join(form["fields"]) + ")"
        for key in form.get("required", []):
            if key not in v:
                return f"{at}[{key!r}]", "missing"
        for key, sub in form["fields"].items():
            if key in v:
                found = value_problem(v[key], sub, f"{at}[{key!r}]")
                if found:
                    return found
        return None
    return None


def _where(node, fallback):
    known = ORIGIN.get(id(node))
    return known[1] if known else fallback


def check_object(node, at, names, made, problems):
    """Appends (python path, object names, origin, what is wrong) for `node` and its children."""
    s = schema()
    keys = s["object"]
    made = _where(node, made)
    if not isinstance(node, dict):
        problems.append((at, "/".join(names), made, "expected an object"))
        return
    name = node.get("name")
    here = names + [str(name)]
    for key, v in node.items():
        if key not in keys:
            problems.append((f"{at}[{key!r}]", "/".join(here), made, "unknown object key (expected " +
                             ", ".join(keys) + ")"))
        elif key not in ("components", "children"):
            found = value_problem(v, keys[key], f"{at}[{key!r}]")
            if found:
                problems.append((found[0], "/".join(here), made, found[1]))
    if not isinstance(name, str):
        problems.append((f"{at}['name']", "/".join(here), made, "expected the object's name as a text"))
    for i, comp in enumerate(node.get("components", [])):
        cat = f"{at}['components'][{i}]"
        cmade = _where(comp, made)
        ctype = comp.get("type") if isinstance(comp, dict) else None
        info = s["components"].get(ctype)
        if info is None:
            problems.append((f"{cat}['type']", "/".join(here), cmade, f"unknown component type {ctype!r}"))
            continue
        for key, v in comp.items():
            if key in s["componentKeys"]:
                found = value_problem(v, s["componentKeys"][key], f"{cat}[{key!r}]")
            elif key in info["fields"]:
                found = value_problem(v, info["fields"][key], f"{cat}[{key!r}]")
            else:
                found = (f"{cat}[{key!r}]", f"unknown field of {ctype}")
            if found:
                problems.append((found[0], "/".join(here), cmade, f"{ctype}: {found[1]}"))
    for i, child in enumerate(node.get("children", [])):
        check_object(child, f"{at}['children'][{i}]", here, made, problems)


def report(label, problems):
    if not problems:
        return
    lines = [f"{label}: {len(problems)} value{'s' if len(problems) > 1 else ''} the game would refuse:"]
    for at, names, made, what in problems[:20]:
        lines.append(f"  {at} ({names}), made at {made}: {what}")
    if len(problems) > 20:
        lines.append(f"  ... and {len(problems) - 20} more")
    raise SchemaError("\n".join(lines))


def check_scene(scene, label):
    """Every object of a scene dict, before it is written; fails naming each bad one."""
    problems = []
    for i, node in enumerate(scene.get("objects", [])):
        check_object(node, f"scene['objects'][{i}]", [], "an unknown place", problems)
    report(label, problems)


def check_template(template, label):
    problems = []
    check_object(template["root"], "template['root']", [], "an unknown place", problems)
    report(label, problems)
