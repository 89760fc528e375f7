#!/usr/bin/env python3
"""Writes the rider: the skeleton, skin and animator into each bike template, the
ragdoll template StreetDriverSkin3, the rider's clips and one animator controller
per bike. The seated poses are solved here so feet land on each bike's pegs and the
shoulders sit within reach of its grips (the animator's hand IK does the rest).
Run by scripts/content/regenerate.py after the bike visuals (a bike's seat, pegs or grips
decide the poses).
"""
import json
import math
import os
import sys

import schema

# The content folder written to; main() points it elsewhere for a fresh copy.
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

# ---------------------------------------------------------------- math (engine conventions)
# Quaternions (w, x, y, z); Euler degrees applied z, then x, then y.

def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)

def qaxis(deg, axis):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)

def euler(x, y, z):
    return qmul(qaxis(y, (0, 1, 0)), qmul(qaxis(x, (1, 0, 0)), qaxis(z, (0, 0, 1))))

def rotate(q, v):
    p = (0.0, v[0], v[1], v[2])
    c = (q[0], -q[1], -q[2], -q[3])
    r = qmul(qmul(q, p), c)
    return (r[1], r[2], r[3])

def add(a, b): return tuple(x + y for x, y in zip(a, b))
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def length(v): return math.sqrt(sum(x * x for x in v))

# ---------------------------------------------------------------- the skeleton
# Rest pose: every local rotation identity, so each bone's frame faces +z with +y up
# and the offsets alone give a relaxed seated shape (the ragdoll's joint neutral).
H = "CATRigHub001"
S1 = H + "/CATRigSpine1"
S2 = S1 + "/CATRigSpine2"
H2 = S2 + "/CATRigHub002"
NECK = H2 + "/CATRigSpine"
HEAD = NECK + "/CATRigHead"
def arm(side):
    c = H2 + "/CATRig%sArmCollarbone" % side
    return c, c + "/CATRig%sArm1" % side, c + "/CATRig%sArm1/CATRig%sArm2" % (side, side), \
        c + "/CATRig%sArm1/CATRig%sArm2/CATRig%sArmPalm" % (side, side, side)
def leg(side):
    t = H + "/CATRig%sLeg1" % side
    return t, t + "/CATRig%sLeg2" % side, t + "/CATRig%sLeg2/CATRig%sLegAnkle" % (side, side)
LC, LA1, LA2, LHAND = arm("L")
RC, RA1, RA2, RHAND = arm("R")
LL1, LL2, LFOOT = leg("L")
RL1, RL2, RFOOT = leg("R")

UPPER_ARM, FOREARM, THIGH, SHIN = 0.32, 0.29, 0.47, 0.47
def polar(deg, r):  # direction in the (y, z) plane measured from +y toward +z
    return (0.0, r * math.cos(math.radians(deg)), r * math.sin(math.radians(deg)))

OFFSETS = {
    H: (0, 0.12, 0), S1: (0, 0.10, 0), S2: (0, 0.13, 0), H2: (0, 0.13, 0), NECK: (0, 0.14, 0), HEAD: (0, 0.08, 0),
    LC: (-0.04, 0.11, 0), LA1: (-0.15, 0, 0), LA2: polar(150, UPPER_ARM), LHAND: polar(95, FOREARM),
    RC: (0.04, 0.11, 0), RA1: (0.15, 0, 0), RA2: polar(150, UPPER_ARM), RHAND: polar(95, FOREARM),
    LL1: (-0.10, -0.07, 0), LL2: polar(115, THIGH), LFOOT: polar(200, SHIN),
    RL1: (0.10, -0.07, 0), RL2: polar(115, THIGH), RFOOT: polar(200, SHIN),
}
ORDER = [H, S1, S2, H2, NECK, HEAD, LC, LA1, LA2, LHAND, RC, RA1, RA2, RHAND, LL1, LL2, LFOOT, RL1, RL2, RFOOT]

def parent(path): return path.rsplit("/", 1)[0] if "/" in path else None

def fk(pose, positions=None):
    """World (rider frame) position and rotation of every bone for local Euler poses."""
    world = {}
    for b in ORDER:
        local = euler(*pose.get(b, (0, 0, 0)))
        offset = (positions or {}).get(b, OFFSETS[b])
        p = parent(b)
        if p is None:
            world[b] = (offset, local)
        else:
            pp, pq = world[p]
            world[b] = (add(pp, rotate(pq, offset)), qmul(pq, local))
    return world

def solve(pose, bones, end, target, positions=None, fixed=()):
    """Coordinate descent on the Euler angles of `bones` so `end` reaches `target`."""
    pose = dict(pose)
    step = 16.0
    def err(p):
        w = fk(p, positions)
        e = length(sub(w[end][0], target))
        # Knees bend forward only: the shin never points further forward than the thigh.
        if len(bones) == 2:
            hip, knee, ankle = w[bones[0]][0], w[bones[1]][0], w[end][0]
            thigh = math.degrees(math.atan2(knee[2] - hip[2], knee[1] - hip[1])) % 360
            shin = math.degrees(math.atan2(ankle[2] - knee[2], ankle[1] - knee[1])) % 360
            e += 0.01 * max(0.0, thigh + 5 - shin)
        # Prefer small angles when several reach.
        return e + 0.0004 * sum(abs(a) for b in bones for a in p.get(b, (0, 0, 0)))
    best = err(pose)
    while step > 0.05:
        improved = False
        for b in bones:
            for axis in range(3):
                if (b, axis) in fixed:
                    continue
                for sign in (1, -1):
                    trial = dict(pose)
                    a = list(trial.get(b, (0, 0, 0)))
                    a[axis] += sign * step
                    trial[b] = tuple(a)
                    e = err(trial)
                    if e < best - 1e-7:
                        pose, best, improved = trial, e, True
        if not improved:
            step /= 2
    reach = length(sub(fk(pose, positions)[end][0], target))
    return pose, reach

# ---------------------------------------------------------------- the bikes
BIKES = {
    # origin: rider object in the bike root's space (the seat under the pelvis);
    # pegs and grips in the same space; tuck: pelvis pitch and chest pitch (degrees).
    "sport": {"template": "bike_sport", "origin": (0, 0.54, -0.14), "pegs": (0.2, 0.1, -0.13),
              "grip": (0.29, 0.438, 0.36), "pelvis": 44, "chest": 12, "raise": 0.0,
              "doc": "Sport bike: tucked in behind the screen, knees bent high."},
    "motocross": {"template": "bike_motocross", "origin": (0, 0.67, -0.12), "pegs": (0.16, -0.1, -0.12),
                  "grip": (0.36, 0.797, 0.303), "pelvis": 26, "chest": 6, "raise": 0.08,
                  "doc": "Motocross: standing-ready, off the seat, elbows up."},
    "chopper": {"template": "bike_chopper", "origin": (0, 0.54, -0.46), "pegs": (0.2, 0.05, 0.35),
                "grip": (0.405, 1.144, -0.227), "pelvis": -12, "chest": -4, "raise": 0.0,
                "doc": "Chopper: laid back, feet forward, hands up on the high bars."},
}
GRIP_BACK = 0.06  # m: the wrist sits this far behind the middle of the grip

def head_level(pose):
    w = fk(pose)
    # Pitch of the head's forward in the sagittal plane: turn the head back to look ahead.
    f = rotate(w[HEAD][1], (0, 0, 1))
    return math.degrees(math.atan2(-f[1], f[2]))

def base_pose(bike, lean=0.0, along=0.0, footdown=False):
    b = BIKES[bike]
    o = b["origin"]
    pelvis = b["pelvis"] + (10 * along if along > 0 else 5 * along)
    chest = b["chest"] + 4 * along
    pose = {H: (pelvis, 0, 9 * -lean), H2: (chest, 0, 6 * -lean),
            LA1: (0, 0, -18), RA1: (0, 0, 18)}
    positions = dict(OFFSETS)
    positions[H] = (0.03 * lean, 0.12 + b["raise"], 0.03 * max(along, 0.0))
    # Legs: feet on the pegs, the inside knee opened into a lean.
    for side, l1, l2, foot, sx in (("L", LL1, LL2, LFOOT, -1), ("R", RL1, RL2, RFOOT, 1)):
        peg = sub((sx * b["pegs"][0], b["pegs"][1], b["pegs"][2]), o)
        target = add(peg, (0, 0.07, -0.02))  # ankle above the peg, the boot's ball on it
        knee_out = 8 + (14 * max(0.0, -lean) if sx < 0 else 14 * max(0.0, lean))
        pose[l1] = (0, 0, -sx * knee_out)
        pose, _ = solve(pose, [l1, l2], foot, target, positions, fixed={(l1, 2), (l2, 1), (l2, 2), (l1, 1)})
    if footdown:
        ground = -(o[1] + 0.54) if bike != "chopper" else -(o[1] + 0.52)
        target = (-0.36, ground + 0.09, 0.12)
        pose[LL1] = (pose[LL1][0], 0, 22)
        pose, _ = solve(pose, [LL1, LL2], LFOOT, target, positions, fixed={(LL2, 1), (LL2, 2), (LL1, 1)})
    pose[HEAD] = (0, 12 * lean * 0.0, 10 * lean)
    tilt = head_level(pose)
    pose[HEAD] = (pose[HEAD][0] - tilt * 0.9, 0, 10 * lean)
    return pose, positions

def grip_reach(bike, pose, positions):
    b = BIKES[bike]
    w = fk(pose, positions)
    out = []
    for side, a1, sx in (("L", LA1, -1), ("R", RA1, 1)):
        g = sub((sx * b["grip"][0], b["grip"][1], b["grip"][2] - GRIP_BACK), b["origin"])
        out.append(length(sub(g, w[a1][0])) / (UPPER_ARM + FOREARM))
    return out

def clip_file(tracks, length=1.0, loop=True, doc=None):
    out = {}
    if doc:
        out["doc"] = doc
    out["length"] = length
    out["loop"] = loop
    out["tracks"] = tracks
    return out

def r3(v): return [round(float(x), 3) for x in v]

def pose_tracks(pose, positions, bones=None, with_position=(H,)):
    tracks = {}
    for b in ORDER:
        if bones is not None and b not in bones:
            continue
        if b in pose or b in (bones or []):
            tracks[b] = {"rotation": [[0] + r3(pose.get(b, (0, 0, 0)))]}
    for b in with_position:
        if bones is None or b in bones:
            tracks.setdefault(b, {})["position"] = [[0] + r3(positions[b])]
    return tracks

def write(path, data):
    if path.startswith("templates/"):
        schema.check_template(data, path)
        data = dict({"generated": "written by scripts/content/regenerate.py (the rider, make_rider.py); edit that "
                                  "and regenerate, never this file"}, **data)
    with open(os.path.join(CONTENT, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")

# ---------------------------------------------------------------- skin
# One-piece leathers in two tones, gloves, boots and a full-face helmet. Every part is
# rigid to one bone; where two bones meet, both parts end in a round cap centred on the
# joint, so the joint stays covered however far it bends. The part further out starts
# with the smaller cap: two caps of one size would fight over the same pixels. The helmet's paint and the
# visor are glossier than the leathers, so each has its own renderer.
JACKET, JACKET2, PANTS, ACCENT = [0.1, 0.16, 0.42], [0.86, 0.86, 0.84], [0.09, 0.09, 0.1], [0.8, 0.1, 0.07]
GLOVE, BOOT, SOLE, SLIDER = [0.06, 0.06, 0.06], [0.8, 0.8, 0.79], [0.1, 0.1, 0.11], [0.55, 0.57, 0.6]
HELMET, TRIM, VISOR = [0.85, 0.12, 0.08], [0.16, 0.16, 0.17], [0.46, 0.5, 0.6]

def rel(path):  # bone paths relative to CATRigHub001, where the skin lives
    return "." if path == H else path[len(H) + 1:]

def r4(v): return [round(float(x), 4) for x in v]

def limb_turn(bone, child):
    """Length of the bone and the x turn (degrees) that lays +y along it."""
    off = OFFSETS[child]
    return length(off), round(math.degrees(math.atan2(off[2], off[1])), 2)

def taper(l, radii, cap_steps=3):
    """Lathe profile along y from 0 to l through (fraction, radius) points, a round cap
    centred on each end so the part covers the joint there."""
    r0, r1 = radii[0][1], radii[-1][1]
    pts = []
    for k in range(cap_steps + 1):
        a = math.radians(-90 + 90 * k / cap_steps)
        pts.append((r0 * math.cos(a), r0 * math.sin(a)))
    pts += [(r, t * l) for t, r in radii[1:-1]]
    for k in range(cap_steps + 1):
        a = math.radians(90 * k / cap_steps)
        pts.append((r1 * math.cos(a), l + r1 * math.sin(a)))
    return [r4(p) for p in pts]

def radius_at(radii, t):
    for (t0, a), (t1, b) in zip(radii, radii[1:]):
        if t0 <= t <= t1:
            return a + (b - a) * (t - t0) / (t1 - t0)
    return radii[-1][1]

def limb(bone, child, radii, color, segments=12):
    """A tapered, capped lathe from `bone` to its child, in the bone's frame."""
    l, turn = limb_turn(bone, child)
    return {"bone": rel(bone), "shape": "lathe", "profile": taper(l, radii), "segments": segments,
            "rotation": [turn, 0, 0], "color": color}

def limb_stripe(bone, child, radii, side, t0, t1, color, radius=0.018, inset=0.015):
    """A flat stripe down the outside (x = side) of a limb: a thin tube just proud of it."""
    l, turn = limb_turn(bone, child)
    path = [r4((side * (radius_at(radii, t) - inset), t * l, 0)) for t in [t0 + (t1 - t0) * k / 6 for k in range(7)]]
    return {"bone": rel(bone), "shape": "tube", "path": path, "radius": radius, "segments": 6,
            "rotation": [turn, 0, 0], "color": color}

def along_y(bone, sections, color, exponent=2.4, segments=16):
    """A loft up a bone's y through (y, centre z, half width, half depth) sections."""
    return {"bone": rel(bone), "shape": "loft", "exponent": exponent, "segments": segments,
            "sections": [r4((y, -cz, hw, hd)) for y, cz, hw, hd in sections], "rotation": [-90, 0, 0], "color": color}

def dome(bone, center, radius, rise, color, rotation=(0, 0, 0), direction=1, segments=12, steps=4):
    """A low dome on a flat base (knee sliders, shoulder armour), its top toward +axis."""
    prof = [(0, 0), (radius, 0)]
    for k in range(1, steps):
        a = math.radians(90 * k / steps)
        prof.append((radius * math.cos(a), rise * math.sin(a)))
    prof.append((0, rise))
    return {"bone": rel(bone), "shape": "lathe", "profile": [r4(p) for p in prof], "direction": direction,
            "segments": segments, "center": r4(center), "rotation": list(rotation), "color": color}

# The helmet shell: a loft along the head's z through (z, centre y, half width, half height).
SHELL = [(-0.160, 0.112, 0.030, 0.050), (-0.148, 0.108, 0.078, 0.105), (-0.120, 0.104, 0.106, 0.130),
         (-0.070, 0.100, 0.124, 0.145), (-0.010, 0.095, 0.128, 0.150), (0.050, 0.088, 0.125, 0.152),
         (0.100, 0.080, 0.113, 0.150), (0.135, 0.070, 0.094, 0.138), (0.158, 0.058, 0.064, 0.112),
         (0.171, 0.050, 0.028, 0.070)]
SHELL_EXPONENT = 2.2

def shell_inside(p):
    x, y, z = p
    if z < SHELL[0][0] or z > SHELL[-1][0]:
        return False
    for a, b in zip(SHELL, SHELL[1:]):
        if a[0] <= z <= b[0]:
            f = (z - a[0]) / (b[0] - a[0])
            _, cy, hw, hh = [u + (v - u) * f for u, v in zip(a, b)]
            break
    e = SHELL_EXPONENT
    return abs(x / hw) ** e + abs((y - cy) / hh) ** e <= 1.0

def shell_point(origin, direction, inset):
    """Where a ray from inside the shell leaves it, moved `inset` back along the ray."""
    lo, hi = 0.0, 0.4
    for _ in range(40):
        mid = (lo + hi) / 2
        if shell_inside(add(origin, tuple(d * mid for d in direction))): lo = mid
        else: hi = mid
    return add(origin, tuple(d * (lo - inset) for d in direction))

def shell_band(origin, plane, a0, a1, n, radius, inset, end_inset):
    """Tube path just under the shell: rays from `origin` swept from angle a0 to a1 in the
    horizontal plane (round the front) or the vertical one (over the top); the ends sink
    in so the band tapers into the shell."""
    path = []
    for k in range(n):
        a = math.radians(a0 + (a1 - a0) * k / (n - 1))
        d = (math.sin(a), 0.0, math.cos(a)) if plane == "round" else (0.0, math.sin(a), math.cos(a))
        path.append(r4(shell_point(origin, d, end_inset if k in (0, n - 1) else inset)))
    return path

VISOR_Y = 0.112

def helmet_parts():
    head = rel(HEAD)
    shell = {"bone": head, "shape": "loft", "exponent": SHELL_EXPONENT, "segments": 28,
             "sections": [r4(s) for s in SHELL], "color": HELMET}
    stripe = {"bone": head, "shape": "tube", "radius": 0.03, "segments": 8, "color": JACKET2,
              "path": shell_band((0, 0.09, -0.01), "over", 32, 200, 16, 0.03, 0.027, 0.034)}
    pin = lambda x: {"bone": head, "shape": "tube", "radius": 0.012, "segments": 6, "color": JACKET,
                     "path": shell_band((x, 0.09, -0.01), "over", 40, 190, 12, 0.012, 0.0105, 0.014)}
    parts = [shell, stripe, pin(-0.045), pin(0.045)]
    for phi in (-70, 70):  # the visor's pivots, one each side
        d = (math.sin(math.radians(phi)), 0.0, math.cos(math.radians(phi)))
        at = shell_point((0, VISOR_Y, 0.0), d, 0.004)
        parts.append(dome(HEAD, at, 0.024, 0.008, TRIM, rotation=(0, round(phi - 90, 2), 0), direction=0, segments=10))
    return parts

def visor_parts():
    # A band round the front at eye height, standing a little proud of the shell: its
    # curve picks up the sky above and the road below.
    # Stretched upright (scale) to a tall oval: the path is given in the unstretched frame.
    tall = 1.5
    path = [[x, round(y / tall, 4), z] for x, y, z in shell_band((0, VISOR_Y, 0.0), "round", -72, 72, 15, 0.036, 0.022, 0.04)]
    return [{"bone": rel(HEAD), "shape": "tube", "radius": 0.036, "segments": 14, "color": VISOR,
             "scale": [1, tall, 1], "path": path}]

THIGH_R = [(0, 0.092), (0.3, 0.088), (0.75, 0.07), (1, 0.062)]
SHIN_R = [(0, 0.045), (0.3, 0.06), (0.7, 0.047), (1, 0.044)]
BOOT_R = [(0, 0.057), (0.4, 0.055), (1, 0.052)]
UPPER_R = [(0, 0.064), (0.4, 0.06), (1, 0.05)]
FORE_R = [(0, 0.038), (0.2, 0.052), (1, 0.033)]

WAIST = [(-0.06, 0.0, 0.14, 0.105), (0.06, 0.0, 0.138, 0.104), (0.16, 0.0, 0.142, 0.106), (0.25, 0.0, 0.145, 0.108)]
CHEST = [(-0.11, 0.0, 0.148, 0.112), (-0.03, 0.005, 0.162, 0.12), (0.05, 0.0, 0.178, 0.124),
         (0.105, -0.01, 0.192, 0.112), (0.145, -0.015, 0.16, 0.092), (0.178, -0.015, 0.09, 0.07),
         (0.192, -0.015, 0.05, 0.05)]

def side_panel(bone, sections, side, radius=0.03, inset=0.026):
    """A white panel down the flank of a torso loft (its widest line, x = half width)."""
    path = [r4((side * (hw - inset), y, cz)) for y, cz, hw, hd in sections]
    return {"bone": rel(bone), "shape": "tube", "path": path, "radius": radius, "segments": 8,
            "scale": [1, 1, 2.2], "color": JACKET2}

def suit_parts():
    parts = [
        # Seat and hips, the waist, the chest (widest at the shoulders) and the back's hump.
        along_y(H, [(-0.13, 0.0, 0.09, 0.07), (-0.1, 0.0, 0.145, 0.11), (-0.03, 0.0, 0.158, 0.12),
                    (0.05, 0.0, 0.15, 0.112), (0.13, 0.0, 0.134, 0.1)], JACKET),
        along_y(S1, WAIST, JACKET),
        side_panel(S1, WAIST, -1), side_panel(S1, WAIST, 1),
        along_y(H2, CHEST, JACKET, exponent=2.6, segments=20),
        side_panel(H2, CHEST[:4], -1), side_panel(H2, CHEST[:4], 1),
        along_y(H2, [(-0.08, -0.09, 0.03, 0.02), (-0.01, -0.115, 0.095, 0.045), (0.08, -0.13, 0.105, 0.06),
                     (0.16, -0.12, 0.09, 0.058), (0.215, -0.09, 0.04, 0.035)], JACKET2, segments=14),
        along_y(H2, [(-0.06, -0.11, 0.01, 0.008), (0.0, -0.156, 0.02, 0.012), (0.08, -0.186, 0.022, 0.012),
                     (0.16, -0.175, 0.02, 0.012), (0.21, -0.125, 0.01, 0.008)], ACCENT, segments=8),
        # Collar and neck (a dark balaclava shows between the leathers and the helmet).
        limb(NECK, HEAD, [(0, 0.058), (1, 0.05)], TRIM, segments=12),
    ]
    for a1, a2, hand, sx in ((LA1, LA2, LHAND, -1), (RA1, RA2, RHAND, 1)):
        parts += [
            limb(a1, a2, UPPER_R, JACKET),
            # Shoulder armour: a shell standing clear of the arm's round top all over, its rim a
            # lip (a shell that crossed the arm's surface would leave a ragged line).
            dome(a1, (0, 0, 0), 0.073, 0.08, JACKET2, rotation=(0, 0, -sx * 55), segments=14, steps=6),
            limb(a2, hand, FORE_R, JACKET2),
            limb_stripe(a2, hand, FORE_R, sx, 0.12, 0.85, JACKET),
            # Gauntlet over the wrist, the back of the hand, a fist round the grip with a
            # hard knuckle guard, and the thumb underneath.
            {"bone": rel(hand), "shape": "lathe", "direction": 2, "segments": 10, "color": GLOVE,
             "profile": [[0, -0.1], [0.052, -0.097], [0.056, -0.085], [0.053, -0.04], [0.045, -0.005], [0.042, 0.02], [0, 0.04]]},
            {"bone": rel(hand), "shape": "loft", "exponent": 2.4, "segments": 10, "color": GLOVE,
             "sections": [[-0.01, 0.006, 0.036, 0.024], [0.03, 0.012, 0.045, 0.024], [0.066, 0.012, 0.046, 0.022]]},
            {"bone": rel(hand), "shape": "capsule", "radius": 0.031, "height": 0.1, "direction": 0, "segments": 10,
             "center": [0, -0.002, 0.062], "color": GLOVE},
            {"bone": rel(hand), "shape": "capsule", "radius": 0.011, "height": 0.072, "direction": 0, "segments": 8,
             "center": [0, 0.028, 0.066], "color": JACKET2},
            {"bone": rel(hand), "shape": "capsule", "radius": 0.014, "height": 0.065, "direction": 2, "segments": 8,
             "center": [-sx * 0.04, -0.018, 0.035], "rotation": [0, -sx * 20, 0], "color": GLOVE},
        ]
    for l1, l2, foot, sx in ((LL1, LL2, LFOOT, -1), (RL1, RL2, RFOOT, 1)):
        shin_l, _ = limb_turn(l2, foot)
        parts += [
            limb(l1, l2, THIGH_R, PANTS, segments=14),
            limb_stripe(l1, l2, THIGH_R, sx, 0.08, 0.82, JACKET2, radius=0.022, inset=0.018),
            limb(l2, foot, SHIN_R, PANTS),
            # The knee slider on the outside of the knee, where it meets the road in a lean.
            dome(l2, (sx * 0.052, -0.03, 0.012), 0.038, 0.018, SLIDER, rotation=(0, 0 if sx > 0 else 180, 0),
                 direction=0, segments=10),
            # Boot: the shaft up the shin, the foot with its heel and toe, the sole under it,
            # a toe slider on the outside.
            dict(limb(l2, foot, BOOT_R, BOOT), profile=[r4((r, y + 0.5 * shin_l)) if y > 0 else r4((r * 0.92, 0.5 * shin_l))
                                                        for r, y in taper(0.5 * shin_l, BOOT_R)]),
            {"bone": rel(foot), "shape": "loft", "exponent": 2.4, "segments": 14, "color": BOOT,
             "sections": [[-0.086, -0.02, 0.034, 0.05], [-0.072, -0.02, 0.048, 0.066], [-0.02, -0.025, 0.051, 0.066],
                          [0.05, -0.045, 0.051, 0.046], [0.12, -0.055, 0.049, 0.036], [0.17, -0.06, 0.041, 0.029],
                          [0.196, -0.062, 0.025, 0.02]]},
            {"bone": rel(foot), "shape": "loft", "exponent": 4, "segments": 12, "color": SOLE,
             "sections": [[-0.09, -0.094, 0.044, 0.014], [-0.03, -0.094, 0.05, 0.014], [-0.015, -0.089, 0.05, 0.008],
                          [0.06, -0.09, 0.054, 0.009], [0.16, -0.086, 0.048, 0.009], [0.203, -0.08, 0.028, 0.008]]},
            {"bone": rel(foot), "shape": "loft", "exponent": 2.4, "segments": 8, "color": TRIM,
             "sections": [[0.1, -0.062, 0.012, 0.016], [0.13, -0.065, 0.016, 0.02], [0.165, -0.068, 0.012, 0.014]],
             "center": [sx * 0.042, 0, 0]},
        ]
    return parts

def skin_renderers():
    return [
        {"type": "SkinnedMeshRenderer", "doc": "the rider's leathers, gloves and boots, built around the bones at rest",
         "roughness": 0.5, "parts": suit_parts()},
        {"type": "SkinnedMeshRenderer", "doc": "the helmet's painted shell, stripes and trim",
         "roughness": 0.22, "parts": helmet_parts()},
        {"type": "SkinnedMeshRenderer", "doc": "the helmet's tinted visor: dark, mirror-smooth, it shows the sky",
         "roughness": 0.06, "metallic": 1.0, "castShadows": False, "parts": visor_parts()},
    ]

def skeleton(ragdoll=False):
    """The object tree under the rider (or ragdoll) root, CATRigHub001 first."""
    nodes = {}
    for b in ORDER:
        node = {"name": b.rsplit("/", 1)[-1], "position": r3(OFFSETS[b])}
        nodes[b] = node
        p = parent(b)
        if p:
            nodes[p].setdefault("children", []).append(node)
    nodes[H]["components"] = skin_renderers()
    if ragdoll:
        add_ragdoll_physics(nodes)
    return nodes[H]

# ---------------------------------------------------------------- ragdoll
MASS = {H: 14, H2: 19, HEAD: 5, LA1: 2.5, RA1: 2.5, LA2: 2, RA2: 2, LL1: 9, RL1: 9, LL2: 5, RL2: 5}
# twist low/high, swing1, swing2 (degrees) about the limb
LIMITS = {H2: (-20, 20, 30, 25), HEAD: (-40, 40, 40, 35), LA1: (-40, 40, 75, 60), RA1: (-40, 40, 75, 60),
          LA2: (-10, 10, 70, 15), RA2: (-10, 10, 70, 15), LL1: (-15, 15, 60, 30), RL1: (-15, 15, 60, 30),
          LL2: (-5, 5, 60, 10), RL2: (-5, 5, 60, 10)}
JOINT_PARENT = {H2: H, HEAD: H2, LA1: H2, RA1: H2, LA2: LA1, RA2: RA1, LL1: H, RL1: H, LL2: LL1, RL2: RL1}
CHILD = {H2: NECK, HEAD: None, LA1: LA2, RA1: RA2, LA2: LHAND, RA2: RHAND, LL1: LL2, RL1: RL2, LL2: LFOOT, RL2: RFOOT}

def collider_child(name, off, radius, shorten=0.0):
    l = length(off)
    d = tuple(x / l for x in off)
    node = {"name": name, "position": r3(tuple(x * 0.5 for x in off))}
    if abs(d[0]) > 0.5:
        node["rotation"] = [0, 0, -90 if d[0] > 0 else 90]
    else:
        node["rotation"] = [round(math.degrees(math.atan2(d[2], d[1])), 2), 0, 0]
    node["components"] = [{"type": "CapsuleCollider", "radius": radius, "height": round(l + 2 * radius - shorten, 3), "direction": 1}]
    return node

def add_ragdoll_physics(nodes):
    for b, m in MASS.items():
        comps = nodes[b].setdefault("components", [])
        comps.append({"type": "Rigidbody", "mass": m, "drag": 0.05, "angularDrag": 0.8, "maxAngularVelocity": 20})
        if b in JOINT_PARENT:
            off = OFFSETS[CHILD[b]] if CHILD[b] else (0, 0.2, 0)
            l = length(off)
            axis = r3(tuple(x / l for x in off))
            lo, hi, s1, s2 = LIMITS[b]
            comps.append({"type": "CharacterJoint", "connectedBody": {"ref": JOINT_PARENT[b]},
                          "anchor": [0, 0, 0], "axis": axis, "swingAxis": [1, 0, 0],
                          "lowTwistLimit": lo, "highTwistLimit": hi, "swing1Limit": s1, "swing2Limit": s2})
    kids = lambda b: nodes[b].setdefault("children", [])
    kids(H).append({"name": "pelvis_collider", "components": [{"type": "CapsuleCollider", "radius": 0.12, "height": 0.34, "direction": 0}]})
    kids(S1).append(collider_child("spine_collider", (0, 0.2, 0), 0.12, shorten=0.08))
    kids(H2).append({"name": "chest_collider", "components": [{"type": "BoxCollider", "center": [0, 0.07, 0], "size": [0.26, 0.26, 0.22]}]})
    kids(HEAD).append({"name": "head_collider", "components": [{"type": "SphereCollider", "center": [0, 0.1, 0], "radius": 0.13}]})
    for a1, a2, hand in ((LA1, LA2, LHAND), (RA1, RA2, RHAND)):
        kids(a1).append(collider_child("upper_arm_collider", OFFSETS[a2], 0.055, shorten=0.06))
        kids(a2).append(collider_child("forearm_collider", OFFSETS[hand], 0.05, shorten=0.02))
        kids(hand).append({"name": "hand_collider", "components": [{"type": "SphereCollider", "center": [0, 0, 0.04], "radius": 0.05}]})
    for l1, l2, foot in ((LL1, LL2, LFOOT), (RL1, RL2, RFOOT)):
        kids(l1).append(collider_child("thigh_collider", OFFSETS[l2], 0.08, shorten=0.1))
        kids(l2).append(collider_child("shin_collider", OFFSETS[foot], 0.06, shorten=0.06))
        kids(foot).append({"name": "foot_collider", "components": [{"type": "BoxCollider", "center": [0, -0.04, 0.06], "size": [0.1, 0.09, 0.26]}]})

def ref_of(path, prefix="rider/"):
    return {"ref": prefix + path}

# ---------------------------------------------------------------- writing
def write_clips_and_controller(bike):
    names = {}
    poses = {"base": (0, 0), "lean_left": (-1, 0), "lean_right": (1, 0), "forward": (0, 1), "back": (0, -1)}
    for name, (lean, along) in poses.items():
        pose, positions = base_pose(bike, lean, along)
        reach = grip_reach(bike, pose, positions)
        if max(reach) > 0.99:
            print("warning: %s %s grips at %.2f of the arm's length" % (bike, name, max(reach)))
        write("clips/rider_%s_%s.json" % (bike, name),
              clip_file(pose_tracks(pose, positions), doc="%s rider, %s (generated by scripts/content/make_rider.py)" % (bike, name)))
        names[name] = "rider_%s_%s" % (bike, name)
    base, positions = base_pose(bike)
    down, _ = base_pose(bike, footdown=True)
    write("clips/rider_%s_standstill.json" % bike,
          clip_file({LL1: {"rotation": [[0] + r3(down[LL1])]}, LL2: {"rotation": [[0] + r3(down[LL2])]}},
                    doc="left foot down on the ground at a standstill (layer masked to the left leg)"))
    # Reverse: both feet paddle the ground backwards, out of step.
    b = BIKES[bike]
    ground = -(b["origin"][1] + 0.54)
    keys = {}
    for side, l1, l2, foot, sx, phase in (("L", LL1, LL2, LFOOT, -1, 0.0), ("R", RL1, RL2, RFOOT, 1, 0.5)):
        frames = []
        for t, z in ((0.0, 0.3), (0.5, -0.15), (0.8, 0.1)):
            p = dict(base)
            p[l1] = (p[l1][0], 0, -sx * 18)
            p, _ = solve(p, [l1, l2], foot, (sx * 0.3, ground + 0.1 + (0.08 if t == 0.8 else 0), z), positions,
                         fixed={(l2, 1), (l2, 2), (l1, 1)})
            frames.append(((t + phase) % 1.0 * 1.2, p[l1], p[l2]))
        frames.sort()
        keys[l1] = {"rotation": [[round(t, 3)] + r3(a) for t, a, _ in frames]}
        keys[l2] = {"rotation": [[round(t, 3)] + r3(c) for t, _, c in frames]}
    write("clips/rider_%s_reverse.json" % bike,
          clip_file(keys, length=1.2, doc="pushing the bike backwards with both feet (legs only)"))
    legs = [LL1, RL1]
    controller = {
        "doc": {"lean": "-1 left .. 1 right", "moveAlong": "-1 back (braking) .. 1 forward (throttle)",
                "reverseSpeed": "bike km/h / 3 while reversing",
                "layers": "0 base blend (IK pass), 1 breathing, 2 reverse, 3 standstill (the rider sets 2 and 3)"},
        "parameters": {"lean": 0, "moveAlong": 0, "reverseSpeed": 0},
        "layers": [
            {"name": "base", "ikPass": True,
             "blend": {"x": "lean", "y": "moveAlong", "clips": [
                 {"clip": names["base"], "at": [0, 0]}, {"clip": names["lean_left"], "at": [-1, 0]},
                 {"clip": names["lean_right"], "at": [1, 0]}, {"clip": names["forward"], "at": [0, 1]},
                 {"clip": names["back"], "at": [0, -1]}]}},
            {"name": "breathing", "blending": "additive", "weight": 1, "mask": [S1], "clip": "rider_breathe"},
            {"name": "reverse", "weight": 0, "mask": legs, "clip": "rider_%s_reverse" % bike},
            {"name": "standstill", "weight": 0, "mask": [LL1], "clip": "rider_%s_standstill" % bike},
        ],
    }
    write("controllers/rider_%s.json" % bike, controller)

def rider_objects(bike):
    b = BIKES[bike]
    o = b["origin"]
    rider = {"name": "rider", "position": r3(o), "doc": b["doc"],
             "components": [
                 {"type": "Animator", "controller": "rider_" + bike,
                  "doc": {"lookAtMaxAngle": "degrees", "lookAtNeckShare": "part of the head turn the neck takes"},
                  "leftUpperArm": {"ref": "rider/" + LA1}, "leftLowerArm": {"ref": "rider/" + LA2},
                  "leftHand": {"ref": "rider/" + LHAND}, "rightUpperArm": {"ref": "rider/" + RA1},
                  "rightLowerArm": {"ref": "rider/" + RA2}, "rightHand": {"ref": "rider/" + RHAND},
                  "neck": {"ref": "rider/" + NECK}, "head": {"ref": "rider/" + HEAD},
                  "lookAtMaxAngle": 60, "lookAtNeckShare": 0.4},
                 {"type": "biker_logic_mecanim",
                  "camPoint": {"ref": "camPoint"},
                  "IK_rightHandTarget": {"ref": "handlebar/IK_grip_r"},
                  "IK_leftHandTarget": {"ref": "handlebar/IK_grip_l"},
                  "ragDoll": {"template": "StreetDriverSkin3"},
                  "fakeCharPhysJoint": {"ref": "fakeCharAnchor/fakeCharPhysJoint"},
                  "bikeRideOn": {"ref": "."}}],
             "children": [skeleton()]}
    # The sway proxy: a light body hinged at the seat and held upright by a spring, both
    # joints to a kinematic anchor that rides with the bike, so the proxy swings with the
    # bike's braking, bumps and landings and never pushes back on it. Neither has a
    # collider: nothing touches them and they touch nothing.
    proxy = {"name": "fakeCharPhysJoint", "position": [0, 0.4, 0],
             "doc": "sway proxy: a light body hinged at the seat, held upright by a spring; the rider copies its local angles",
             "components": [
                 {"type": "Rigidbody", "mass": 2, "angularDrag": 2, "doc": {"mass": "kg", "angularDrag": "per second"}},
                 {"type": "CharacterJoint", "connectedBody": {"ref": "fakeCharAnchor"}, "anchor": [0, -0.4, 0],
                  "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -3, "highTwistLimit": 3,
                  "swing1Limit": 12, "swing2Limit": 12, "doc": "pivot at the seat, m; limits in degrees"},
                 {"type": "SpringJoint", "connectedBody": {"ref": "fakeCharAnchor"}, "anchor": [0, 0, 0],
                  "connectedAnchor": [0, 0.4, 0], "spring": 300, "damper": 8,
                  "minDistance": 0, "maxDistance": 0,
                  "doc": {"connectedAnchor": "m, on the anchor", "spring": "N/m", "damper": "N·s/m"}}]}
    anchor = {"name": "fakeCharAnchor", "position": r3(o),
              "doc": "kinematic seat the sway proxy hangs from; moved with the bike every fixed step",
              "components": [
                  {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 1,
                   "doc": {"mass": "kg (kinematic: no effect)"}},
                  {"type": "swayAnchor", "bike": {"ref": "."}}],
              "children": [proxy]}
    cam = {"name": "camPoint", "position": [0, 0.9, 7], "doc": "where the rider looks: ahead of the bike, m"}
    grips = []
    for side, sx in (("l", -1), ("r", 1)):
        g = (sx * b["grip"][0], b["grip"][1], b["grip"][2] - GRIP_BACK)
        grips.append((side, g))
    return rider, anchor, cam, grips

def update_bike_template(bike, data):
    """The rider, its anchor, camera point and the handlebar's grips, added to the template."""
    root = data["root"]
    keep = [c for c in root.get("children", []) if c["name"] not in ("rider", "fakeCharPhysJoint", "fakeCharAnchor", "camPoint")]
    rider, anchor, cam, grips = rider_objects(bike)
    root["children"] = keep + [anchor, rider, cam]
    handlebar = next(c for c in root["children"] if c["name"] == "handlebar")
    hp = handlebar.get("position", [0, 0, 0])
    hkids = handlebar.get("children", [])
    for side, g in grips:
        grip = {"name": "IK_grip_" + side, "position": r3(sub(g, hp)),
                "doc": "where the rider's %s wrist holds the bar; its axes are the hand's" % ("left" if side == "l" else "right")}
        # A grip already there keeps its place among the handlebar's children.
        at = next((i for i, c in enumerate(hkids) if c["name"] == grip["name"]), None)
        if at is None: hkids.append(grip)
        else: hkids[at] = grip
    handlebar["children"] = hkids

# The thrown rider's knocks on the ground: impactSound watches every body of the ragdoll
# (contact impulse / mass, m/s), at most three knocks heard at a time.
RAGDOLL_IMPACTS = {"type": "impactSound",
                   "doc": "knocks of the rider's bodies: contact impulse / mass in m/s, at most maxAtOnce at a time",
                   "impact": {"asset": "clip/impact_body"},
                   "softKnock": 1.5, "fullKnock": 7, "maxAtOnce": 3, "minInterval": 0.15}


def main(content, templates):
    """Writes the clips, controllers and ragdoll template; dresses the bike templates (name ->
    template data) in place."""
    global CONTENT
    CONTENT = content
    write("clips/rider_breathe.json", clip_file(
        {S1: {"rotation": [[0, 0, 0, 0], [1.6, 2.5, 0, 0]]}}, length=3.2,
        doc="slow breathing, added on top of the pose (offsets from rest)"))
    for bike in BIKES:
        write_clips_and_controller(bike)
        update_bike_template(bike, templates[BIKES[bike]["template"]])
    ragdoll = {"doc": {"units": "metres, kilograms, degrees",
                       "what": "the rider thrown off in a crash: eleven bodies on the rider's bones, ~75 kg, "
                               "character joints with human limits (generated by scripts/content/make_rider.py)"},
               "root": {"name": "StreetDriverSkin3", "components": [RAGDOLL_IMPACTS],
                        "children": [skeleton(ragdoll=True)]}}
    write("templates/StreetDriverSkin3.json", ragdoll)
    print("total ragdoll mass", sum(MASS.values()), "kg")
    for bike in BIKES:
        pose, positions = base_pose(bike)
        print(bike, "grip reach", ["%.2f" % r for r in grip_reach(bike, pose, positions)],
              {k.rsplit("/", 1)[-1]: r3(v) for k, v in pose.items()})

if __name__ == "__main__":
    sys.exit("run scripts/content/regenerate.py: the bodywork, the rider and the scenes are written together")
