#!/usr/bin/env python3
"""Monkey rides: random keys, axes, pointer lines and calls, fed to the headless game
across every scene, bike and a few frame times, many runs in parallel.

A run fails on a crash (signal or unexpected exit status), a hang (no end within the
time limit), a NaN or infinity in the telemetry, a position jump that is not a restart,
or a bike that stays below the level without the game putting it back. Each failure
keeps its input script and telemetry in the output folder with the command that
replays it.

    scripts/dev/monkey.py --hours 2                 # about two simulated hours
    scripts/dev/monkey.py --runs 50 --seconds 120   # fifty rides of two minutes
"""

import argparse
import csv
import functools
import json
import math
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

KEYS = ["UpArrow", "DownArrow", "LeftArrow", "RightArrow", "W", "A", "S", "D", "X", "Z", "C", "R",
        "RightShift", "LeftShift", "F", "V", "Q", "E", "L", "U", "Alpha2", "Space", "Return", "Escape"]
# Keys a rider holds for a while; the rest are tapped.
HELD_KEYS = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "W", "A", "S", "D", "X", "Alpha2"}
BIKES = ["Motocross", "SportBike", "ChopBike"]
FRAME_DTS = [1 / 30, 1 / 60, 1 / 144, 1 / 240, 0.05]
# Operations that exist in the riding levels; in the menu they find nothing, which the
# game reports as a failed call line (a soft result, not a fault of the game).
CALLS = [lambda rng: "GameManager GameManager.ChangeTheCC {:.2f}".format(rng.uniform(0.0, 2.0)),
         lambda rng: "\"rigid_bike(Clone)\" pro_bike5.ShiftGears",
         lambda rng: "\"rigid_bike(Clone)\" pro_bike5.RearSuspensionRestoration",
         lambda rng: "\"rigid_bike(Clone)\" pro_bike5.FrontSuspensionRestoration {}".format(rng.randrange(0, 4000))]
FULL_RESTART = (0.0, -11.0)  # x, z where a full restart puts the bike, in every level
BELOW_LEVEL = -10.0       # metres: no ground of any level lies this low
BELOW_LEVEL_SECONDS = 10.0
STEP = 0.02


def scenes():
    with open(os.path.join(ROOT, "content", "build.json")) as f:
        return json.load(f)["scenes"]


@functools.lru_cache(maxsize=None)
def start_point(scene):
    """(x, z) of the scene's SpawnPoint, where a level load or a scene restart puts the bike
    (the motocross park's is not the full restart's), or None in a scene without one."""
    with open(os.path.join(ROOT, "content", "scenes", scene + ".json")) as f:
        document = json.load(f)
    for obj in document["objects"]:
        if obj.get("name") == "SpawnPoint":
            p = obj.get("position", [0, 0, 0])
            return (p[0], p[2])
    return None


@functools.lru_cache(maxsize=None)
def ground_area(scene):
    """The (min x, max x, min z, max z) rectangles of the scene's height-field ground tiles."""
    with open(os.path.join(ROOT, "content", "scenes", scene + ".json")) as f:
        document = json.load(f)
    tiles = []

    def walk(obj, origin):
        # Ground tiles are placed unrotated and unscaled, so positions add up.
        p = obj.get("position", [0, 0, 0])
        at = [origin[i] + p[i] for i in range(3)]
        for c in obj.get("components", []):
            if c["type"] == "TerrainCollider" and "size" in c:
                tiles.append((at[0], at[0] + c["size"][0], at[2], at[2] + c["size"][2]))
        for child in obj.get("children", []):
            walk(child, at)

    for obj in document["objects"]:
        walk(obj, [0, 0, 0])
    return tiles


def random_script(rng, seconds):
    """Script lines for `seconds` of frame-clock time, and the key timeline it holds."""
    lines = []
    t = 0.0
    while t < seconds:
        t += rng.expovariate(4.0)  # about four events a second
        kind = rng.random()
        if kind < 0.55:
            key = rng.choice(KEYS)
            hold = rng.uniform(0.5, 6.0) if key in HELD_KEYS else rng.uniform(0.01, 0.3)
            lines.append((t, "key down " + key))
            lines.append((t + hold, "key up " + key))
        elif kind < 0.75:
            axis = rng.choice(["Vertical", "Horizontal"])
            value = rng.choice([-1.0, 1.0, 0.0, rng.uniform(-1.0, 1.0)])
            lines.append((t, "axis {} {:.4f}".format(axis, value)))
        elif kind < 0.95:
            pid = rng.randrange(3)
            x, y = rng.uniform(0, 1280), rng.uniform(0, 720)
            lines.append((t, "pointer down {} {:.1f} {:.1f}".format(pid, x, y)))
            for _ in range(rng.randrange(4)):
                t += rng.uniform(0.01, 0.3)
                x, y = rng.uniform(0, 1280), rng.uniform(0, 720)
                lines.append((t, "pointer move {} {:.1f} {:.1f}".format(pid, x, y)))
            lines.append((t + rng.uniform(0.01, 0.5), "pointer up {} {:.1f} {:.1f}".format(pid, x, y)))
        else:
            lines.append((t, "call " + rng.choice(CALLS)(rng)))
    lines = [(min(at, seconds), text) for at, text in lines]
    lines.sort(key=lambda item: item[0])
    return "".join("{:.4f} {}\n".format(at, text) for at, text in lines)


def held_intervals(script, key):
    """(start, end) frame-clock times the script holds `key` down."""
    intervals, down = [], None
    for line in script.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[1] == "key" and parts[3] == key:
            if parts[2] == "down" and down is None:
                down = float(parts[0])
            elif parts[2] == "up" and down is not None:
                intervals.append((down, float(parts[0])))
                down = None
    if down is not None:
        intervals.append((down, math.inf))
    return intervals


def check_telemetry(path, script, frame_dt, area=None, spawn=None):
    """The first fault in a run's telemetry, or None. A bike that goes below the level after
    leaving the ground area `area` fell off its edge; that fault says so. `spawn` is the
    level's own start point (x, z), a place a restart of the scene may put the bike."""
    previous = None
    previous_velocity = 0.0  # m/s of the body over the step before, all directions
    below_since = None
    left_at = None  # where the bike was when it first dropped below the ground
    last_lift = -math.inf
    r_held = held_intervals(script, "R")
    slack = frame_dt + 2 * STEP
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    # A row's speed is read at the start of its step, so a step's own speed shows in the next row.

    def speed_of(i):
        return float(rows[i]["bikeSpeed"]) / 3.6 if 0 <= i < len(rows) and rows[i]["bikeSpeed"] else 0.0
    for i, row in enumerate(rows):
        values = ",".join(row.values()).lower()
        if "nan" in values or "inf" in values:
            return "NaN or infinity at step {} (t {}): {}".format(row["step"], row["time"], values)
        if not row["x"]:
            previous, below_since = None, None  # no bike in this scene
            continue
        t = float(row["time"])
        pos = (float(row["x"]), float(row["y"]), float(row["z"]))
        speed = float(row["bikeSpeed"]) / 3.6
        velocity = 0.0
        if previous is not None:
            p_pos, p_speed, p_crashed = previous
            jump = math.dist(pos, p_pos)
            # The forward speed alone misses a bike tipping over or falling: what the body
            # moved in the step before says how far it may move in this one.
            allowed = max(speed, p_speed, speed_of(i + 1), previous_velocity) * STEP * 2.0 + 0.05
            # Restarts come from R (and Right Shift) or from on-screen buttons, which the script
            # does not name: a restart lifts the bike about 0.1 m a step where it stands (uprighting
            # it about its root), a full restart puts it at the start point.
            # Only a restart clears a crash, and a lifted bike drops back onto its wheels within
            # half a second of the last lift.
            sideways = math.hypot(pos[0] - p_pos[0], pos[2] - p_pos[2])
            rise = pos[1] - p_pos[1]
            restart_lift = (0.05 <= rise <= 0.25 and sideways <= allowed) or (p_crashed and row["crashed"] == "0")
            if restart_lift or any(start - slack <= t <= end + slack for start, end in r_held):
                last_lift = t
            settling = t - last_lift <= 0.5 and -0.15 <= rise <= 0.25 and sideways <= allowed
            # A level change (a zone, a panel) starts the bike at the new level's own start point.
            here = start_point(row["scene"]) if row["scene"] in scenes() else spawn
            full_restart = any(math.hypot(pos[0] - at[0], pos[2] - at[1]) < 3.0
                               for at in (FULL_RESTART, spawn, here) if at is not None)
            if jump > allowed and not restart_lift and not settling and not full_restart:
                return "position jump of {:.2f} m at step {} (t {:.2f}) from {} to {} at {:.1f} m/s".format(
                    jump, row["step"], t, p_pos, pos, max(speed, p_speed))
            # A restart's move is no motion of the body to carry into the next step.
            if not (restart_lift or full_restart):
                velocity = jump / STEP
        if pos[1] < -1.0 and left_at is None:
            left_at = pos
        elif pos[1] >= -1.0:
            left_at = None
        if pos[1] < BELOW_LEVEL:
            below_since = t if below_since is None else below_since
            if t - below_since > BELOW_LEVEL_SECONDS:
                # Within a metre of the ground's open edge a bike tips over it; with ground all
                # round (a seam between tiles included) it fell through.
                def on_ground(x, z):
                    return any(x0 <= x <= x1 and z0 <= z <= z1 for x0, x1, z0, z1 in area)
                off_edge = area and left_at and not all(
                    on_ground(left_at[0] + dx, left_at[2] + dz)
                    for dx, dz in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)))
                return "{} (y {:.1f}) since t {:.1f} and not put back".format(
                    "fell off the edge of the level at x {:.1f}, z {:.1f},".format(left_at[0], left_at[2])
                    if off_edge else "bike below the level", pos[1], below_since)
        else:
            below_since = None
        previous = (pos, speed, row["crashed"] == "1")
        previous_velocity = velocity
    return None


def ride(job):
    index, seed, velocore, seconds, out_dir, timeout, known_fall_out = job
    rng = random.Random(seed)
    scene = rng.choice(scenes())
    bike = rng.choice(BIKES)
    frame_dt = rng.choice(FRAME_DTS)
    script = random_script(rng, seconds)
    work = tempfile.mkdtemp(prefix="velocore-monkey-")
    try:
        script_path = os.path.join(work, "input.txt")
        telemetry_path = os.path.join(work, "telemetry.csv")
        with open(script_path, "w") as f:
            f.write(script)
        command = [velocore, "--headless", "--scene", scene, "--bike", bike, "--frame-dt", repr(frame_dt),
                   "--seconds", str(seconds), "--input", script_path, "--telemetry", telemetry_path,
                   "--settings-dir", os.path.join(work, "settings")]
        started = time.monotonic()
        try:
            result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
            fault = None
            if result.returncode < 0:
                fault = "crashed with signal {}".format(-result.returncode)
            elif result.returncode != 0 and "call line(s) of the input script failed" not in result.stderr:
                fault = "exit status {}: {}".format(result.returncode, result.stderr.strip()[-400:])
            elif os.path.exists(telemetry_path):
                fault = check_telemetry(telemetry_path, script, frame_dt, ground_area(scene), start_point(scene))
                if fault and known_fall_out and fault.startswith("fell off the edge"):
                    fault = None
            stderr = result.stderr
        except subprocess.TimeoutExpired as e:
            fault = "hang: no end within {} s".format(timeout)
            stderr = e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
        elapsed = time.monotonic() - started
        errors = [line for line in stderr.splitlines() if line.startswith("error:")]
        kept = None
        if fault:
            kept = os.path.join(out_dir, "run{:05d}-seed{}".format(index, seed))
            os.makedirs(kept, exist_ok=True)
            shutil.copy(script_path, kept)
            if os.path.exists(telemetry_path):
                shutil.copy(telemetry_path, kept)
            with open(os.path.join(kept, "README"), "w") as f:
                f.write(fault + "\n\nreplay:\n" + " ".join(command).replace(work, kept) + "\n\nstderr:\n" + stderr)
        return {"seed": seed, "scene": scene, "bike": bike, "frame_dt": frame_dt, "seconds": seconds,
                "fault": fault, "kept": kept, "elapsed": elapsed, "errors": errors}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velocore", default=os.path.join(ROOT, "build", "app", "velocore"))
    parser.add_argument("--runs", type=int, help="number of rides (default: enough for --hours)")
    parser.add_argument("--hours", type=float, default=1.0, help="simulated hours to ride in all")
    parser.add_argument("--seconds", type=float, default=300.0, help="game seconds per ride")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--seed", type=int, default=1, help="first seed; ride i uses seed + i")
    parser.add_argument("--timeout", type=float, default=300.0, help="real seconds before a ride counts as hung")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "monkey"))
    parser.add_argument("--known-fall-out", action="store_true",
                        help="do not count falls off the edge of a level's ground (for levels without a fall-out volume)")
    args = parser.parse_args()
    if not os.access(args.velocore, os.X_OK):
        sys.exit("monkey: no game at {} (build first, or pass --velocore)".format(args.velocore))
    runs = args.runs or max(1, math.ceil(args.hours * 3600 / args.seconds))
    os.makedirs(args.out, exist_ok=True)
    jobs = [(i, args.seed + i, args.velocore, args.seconds, args.out, args.timeout, args.known_fall_out)
            for i in range(runs)]
    started = time.monotonic()
    faults, ridden, error_lines = [], 0.0, {}
    with multiprocessing.Pool(args.jobs) as pool:
        for n, result in enumerate(pool.imap_unordered(ride, jobs), 1):
            ridden += result["seconds"]
            for line in result["errors"]:
                error_lines[line] = error_lines.get(line, 0) + 1
            if result["fault"]:
                faults.append(result)
                print("monkey: FAULT seed {} {} {} dt {:.4f}: {} (kept in {})".format(
                    result["seed"], result["scene"], result["bike"], result["frame_dt"], result["fault"],
                    result["kept"]), flush=True)
            if n % 50 == 0 or n == runs:
                print("monkey: {}/{} rides, {:.2f} simulated hours, {} faults, {:.0f} s".format(
                    n, runs, ridden / 3600, len(faults), time.monotonic() - started), flush=True)
    print("monkey: rode {:.2f} simulated hours in {} rides ({:.0f} s real); {} faults".format(
        ridden / 3600, runs, time.monotonic() - started, len(faults)))
    kinds = {}
    for f in faults:
        kind = f["fault"].split(" at ")[0].split(" (")[0].split(":")[0]
        kinds[kind] = kinds.get(kind, 0) + 1
    for kind, count in sorted(kinds.items(), key=lambda item: -item[1]):
        print("  {:6d}  {}".format(count, kind))
    if error_lines:
        print("monkey: log errors seen (not faults by themselves):")
        for line, count in sorted(error_lines.items(), key=lambda item: -item[1])[:10]:
            print("  {:6d}  {}".format(count, line[:160]))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
