#!/usr/bin/python3
"""A ride on one picture, for players and developers: speed, engine speed, gear, lean and
throttle (brake below zero) over time from a telemetry file (`velocore --telemetry t.csv`),
with the moments the bike crossed the level's checkpoints and finish marked. The gates are
read from the scene the telemetry names (content/scenes/<scene>.json, the TrialGate objects).

    scripts/plot_ride.py t.csv out.png [--content DIR]
"""

import argparse
import csv
import json
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")  # files only: no display needed
import matplotlib.pyplot as plt  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
# A step longer than this is a restart's jump back to the start, not riding through a gate.
TELEPORT = 10.0  # metres


def read_telemetry(path):
    with open(path, newline="") as f:
        rows = [r for r in csv.DictReader(f) if r.get("x")]  # bike columns are empty with no bike
    if not rows:
        raise SystemExit(f"plot_ride: {path} holds no step with a bike")
    return rows


def signed(angle):
    """Euler degrees in [0, 360) as -180 .. 180."""
    return angle - 360.0 if angle > 180.0 else angle


def gates_of(scene_file):
    """(label, centre x, z, half width, yaw degrees) of each TrialGate, in riding order."""
    with open(scene_file) as f:
        scene = json.load(f)
    found = []

    def visit(o, parent=(0.0, 0.0, 0.0)):
        p = o.get("position", [0, 0, 0])
        at = (parent[0] + p[0], parent[1] + p[1], parent[2] + p[2])
        comps = o.get("components", [])
        gate = next((c for c in comps if c["type"] == "TrialGate"), None)
        box = next((c for c in comps if c["type"] == "BoxCollider"), None)
        if gate and box:
            label = "finish" if gate.get("kind") == "finish" else f"CP {gate.get('index', 1)}"
            order = 10 ** 6 if gate.get("kind") == "finish" else gate.get("index", 1)
            yaw = o.get("rotation", [0, 0, 0])[1]
            found.append((order, label, at[0], at[2], box["size"][0] / 2.0, yaw))
        for child in o.get("children", []):
            visit(child, at)

    for o in scene["objects"]:
        visit(o)
    return [g[1:] for g in sorted(found)]


def crossings(rows, gates):
    """(time, label) where the bike's path crossed each gate's line, first crossing of each."""
    marks = []
    for label, gx, gz, half, yaw in gates:
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

        def local(r):  # into the gate's frame: along its line, and across it
            dx, dz = float(r["x"]) - gx, float(r["z"]) - gz
            return dx * c - dz * s, dx * s + dz * c

        for a, b in zip(rows, rows[1:]):
            (ax, az), (bx, bz) = local(a), local(b)
            if math.hypot(bx - ax, bz - az) > TELEPORT or az > 0.0 or bz <= 0.0:
                continue
            t = az / (az - bz)
            if abs(ax + (bx - ax) * t) <= half:
                ta, tb = float(a["time"]), float(b["time"])
                marks.append((ta + (tb - ta) * t, label))
                break
    return marks


def plot(rows, marks, title, out):
    t = [float(r["time"]) for r in rows]
    series = [
        ("speed (km/h)", [float(r["bikeSpeed"]) for r in rows], "tab:blue"),
        ("engine (rpm)", [float(r["EngineRPM"]) for r in rows], "tab:red"),
        ("gear", [int(r["CurrentGear"]) + 1 for r in rows], "tab:purple"),
        ("lean (deg, right +)", [-signed(float(r["roll"])) for r in rows], "tab:green"),
        ("throttle / brake", [float(r["Vertical"]) for r in rows], "tab:orange"),
    ]
    fig, axes = plt.subplots(len(series), 1, sharex=True, figsize=(11, 9), constrained_layout=True)
    for ax, (name, values, colour) in zip(axes, series):
        if name == "gear":
            ax.step(t, values, where="post", color=colour, linewidth=1.2)
        else:
            ax.plot(t, values, color=colour, linewidth=1.2)
        ax.set_ylabel(name)
        ax.grid(True, alpha=0.3)
        for when, label in marks:
            ax.axvline(when, color="0.35", linestyle="--", linewidth=0.8)
    for when, label in marks:
        axes[0].annotate(f"{label}\n{when:.2f} s", (when, 1.0), xycoords=("data", "axes fraction"),
                         xytext=(3, -3), textcoords="offset points", va="top", fontsize=8)
    axes[-1].set_xlabel("time (s)")
    axes[-1].axhline(0.0, color="0.5", linewidth=0.6)
    fig.suptitle(title)
    fig.savefig(out, dpi=100)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("telemetry")
    parser.add_argument("out")
    parser.add_argument("--content", default=CONTENT, help="the content folder the scenes are read from")
    args = parser.parse_args(argv)
    rows = read_telemetry(args.telemetry)
    scene = rows[0]["scene"]
    scene_file = os.path.join(args.content, "scenes", scene + ".json")
    marks = crossings(rows, gates_of(scene_file)) if os.path.exists(scene_file) else []
    plot(rows, marks, f"{scene}: {os.path.basename(args.telemetry)}", args.out)
    for when, label in marks:
        print(f"{label} at {when:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
