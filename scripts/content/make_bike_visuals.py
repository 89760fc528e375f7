#!/usr/bin/env python3
"""Bodywork of the three bikes: adds the visible parts (mesh renderers only) to the
hand-kept bike templates (content/parts/templates/bike_*.json) on their way to
content/templates/. Physics objects, wheel colliders, grips, pegs and the seat height stay as
the part has them, so riding is unchanged and the rider's solved pose still fits; the rider
needs solving again only if a grip, peg or seat moves. Run by scripts/content/regenerate.py,
first of the content generators.

Shapes are our generated ones (see platform/render/mesh_renderer.h): "loft" bodies along z
through (z, centre y, half width, half height) sections, "lathe" profiles, "tube" paths,
"tyre" and "alloy" wheels. Coordinates are metres in the parent object's space (the hull's
is the bike's own: x right, y up, z forward).
"""
import json
import math
import os
import sys

import schema

PAINT = dict(roughness=0.28, metallic=0.0)        # gloss paint
SATIN = dict(roughness=0.55, metallic=0.0)        # plastics
METAL = dict(roughness=0.3, metallic=1.0)         # bare or polished metal
CHROME = dict(roughness=0.08, metallic=1.0)
RUBBER = dict(roughness=0.92, metallic=0.0)


def mr(mesh, color, finish, **fields):
    c = {"type": "MeshRenderer", "mesh": mesh, "color": [round(x, 3) for x in color]}
    c.update(finish)
    c.update(fields)
    return c


def loft(sections, color, finish, exponent=2.4, segments=28, **fields):
    return mr("loft", color, finish, sections=[[round(v, 4) for v in s] for s in sections],
              exponent=exponent, segments=segments, **fields)


def tube(path, radius, color, finish, sides=10, **fields):
    return mr("tube", color, finish, path=[[round(v, 4) for v in p] for p in path], radius=radius,
              segments=sides, **fields)


def lathe(profile, color, finish, direction=1, segments=24, **fields):
    return mr("lathe", color, finish, profile=[[round(v, 4) for v in p] for p in profile],
              direction=direction, segments=segments, **fields)


def arc(centre_y, radius, z0, z1, half_width, thickness, steps=9, lift=0.0):
    """Sections of a thin shell over a wheel: an arc of `radius` round (y, z) = (centre_y, 0)."""
    out = []
    for i in range(steps):
        z = z0 + (z1 - z0) * i / (steps - 1)
        out.append((z, centre_y + math.sqrt(max(radius * radius - z * z, 0.0)) + lift, half_width, thickness))
    return out


def chain_loop(x, front, front_r, rear, rear_r, steps=8):
    """Path round two sprockets (y, z centres) for a chain in the swing arm's space."""
    (fy, fz), (ry, rz) = front, rear
    pts = []
    for i in range(steps + 1):  # round the back of the rear sprocket, top to bottom
        a = math.pi / 2 + math.pi * i / steps
        pts.append((x, ry + rear_r * math.sin(a), rz + rear_r * math.cos(a)))
    for i in range(steps + 1):  # round the front of the front sprocket, bottom to top
        a = -math.pi / 2 + math.pi * i / steps
        pts.append((x, fy + front_r * math.sin(a), fz + front_r * math.cos(a)))
    pts.append(pts[0])
    return pts


def part(name, component, position=(0, 0, 0), rotation=None, children=None):
    o = {"name": name, "position": list(position)}
    if rotation is not None:
        o["rotation"] = list(rotation)
    o["components"] = [component]
    if children:
        o["children"] = children
    return o


# ---------------------------------------------------------------------------- sport bike
RED, WHITE, BLACK, GREY = (0.8, 0.04, 0.05), (0.93, 0.93, 0.91), (0.04, 0.04, 0.045), (0.2, 0.2, 0.22)
SMOKE, GOLD, STEEL = (0.05, 0.06, 0.07), (0.85, 0.62, 0.18), (0.75, 0.76, 0.78)
ALLOY_FRAME = (0.16, 0.16, 0.17)
ALLOY_ARM = (0.62, 0.62, 0.64)
LAMP = dict(roughness=0.15, metallic=0.0, emission=2.2)
GLASS = dict(roughness=0.03, metallic=0.0)


def band(sections, z0, z1, grow=1.012, steps=4):
    """A painted band round a loft between z0 and z1 (sampled from its sections)."""
    def at(z):
        s = sorted(sections)
        for a, b in zip(s, s[1:]):
            if a[0] <= z <= b[0]:
                t = (z - a[0]) / (b[0] - a[0])
                return tuple(a[k] + (b[k] - a[k]) * t for k in range(4))
        return s[0] if z < s[0][0] else s[-1]
    return [(z, at(z)[1], at(z)[2] * grow, at(z)[3] * grow) for z in
            [z0 + (z1 - z0) * i / (steps - 1) for i in range(steps)]]


def edges(rows):
    """Loft sections from (z, top y, bottom y, half width) rows: easier to draw from a side view."""
    return [(z, (top + bottom) / 2, w, (top - bottom) / 2) for (z, top, bottom, w) in rows]


def section_at(sections, z):
    s = sorted(sections)
    if z <= s[0][0]:
        return s[0]
    for a, b in zip(s, s[1:]):
        if a[0] <= z <= b[0]:
            t = (z - a[0]) / (b[0] - a[0])
            return tuple(a[k] + (b[k] - a[k]) * t for k in range(4))
    return s[-1]


def surface_x(sections, exponent, taper, z, y):
    """Half width of a loft at height y of its section at z (0 outside the section)."""
    _, c, w, h = section_at(sections, z)
    v = (y - c) / h
    if abs(v) >= 1.0:
        return 0.0
    return w * (1.0 - abs(v) ** exponent) ** (1.0 / exponent) * (1.0 + taper * v)


def strip(sections, exponent, taper, zs, line, half_height, out=0.006):
    """A painted strip hugging a loft's flanks: at each z it is centred on line(z) and stands
    `out` metres proud of the surface there, so it reads as a panel of another colour."""
    rows = []
    for z in zs:
        y = line(z)
        w = max(surface_x(sections, exponent, taper, z, y + d) for d in (-half_height, 0.0, half_height))
        rows.append((z, y, w + out, half_height))
    return rows


def lerp_line(points):
    """y along z through (z, y) points, straight between them."""
    pts = sorted(points)

    def f(z):
        if z <= pts[0][0]:
            return pts[0][1]
        for (z0, y0), (z1, y1) in zip(pts, pts[1:]):
            if z0 <= z <= z1:
                return y0 + (y1 - y0) * (z - z0) / (z1 - z0)
        return pts[-1][1]
    return f


def span(z0, z1, steps):
    return [z0 + (z1 - z0) * i / (steps - 1) for i in range(steps)]


# One fairing from the pointed nose over the headlamps and the flanks down to the belly:
# it rides above the front wheel (clear of it at full lock and full compression), drops
# behind it to the belly and sweeps up and back to the swing arm pivot. Behind the screen it
# falls away below the clip-ons, leaving the frame spar visible under the tank.
FAIRING_E, FAIRING_T = 3.0, -0.12
FAIRING = edges([(1.04, 0.448, 0.422, 0.02), (1.0, 0.48, 0.39, 0.075), (0.94, 0.52, 0.35, 0.125),
                 (0.86, 0.558, 0.315, 0.163), (0.76, 0.585, 0.28, 0.19), (0.66, 0.595, 0.235, 0.203),
                 (0.58, 0.55, 0.18, 0.208), (0.5, 0.45, 0.1, 0.212), (0.42, 0.37, 0.02, 0.214),
                 (0.34, 0.33, -0.16, 0.214), (0.26, 0.3, -0.255, 0.21), (0.14, 0.24, -0.275, 0.2),
                 (0.02, 0.13, -0.272, 0.178), (-0.07, 0.02, -0.255, 0.135), (-0.12, -0.08, -0.232, 0.08)])
# The screen: a taller dome over the same sections; only what rises above the fairing shows.
SCREEN = []
for z, top in [(0.97, 0.47), (0.92, 0.57), (0.85, 0.645), (0.77, 0.7), (0.69, 0.728), (0.63, 0.735)]:
    _, c, w, h = section_at(FAIRING, z)
    bottom = c - h + 0.04
    SCREEN.append((z, (top + bottom) / 2, w * (0.78 if z > 0.9 else 0.86), (top - bottom) / 2))
# Livery: a white flash from under the lamps back along the flank, a black lower and belly.
FLASH_LINE = lerp_line([(0.9, 0.38), (0.6, 0.3), (0.3, 0.12), (0.0, -0.04)])
FLASH = strip(FAIRING, FAIRING_E, FAIRING_T, span(0.9, 0.0, 10), FLASH_LINE, 0.03)
BELLY = []
for z in span(0.335, -0.126, 8):  # a little past both ends, so the caps do not fight
    _, c, w, h = section_at(FAIRING, z)
    top = min(FLASH_LINE(z) - 0.07, 0.02)
    bottom = c - h - 0.012
    # As wide as the fairing anywhere in its height, so no red shows through its edge.
    widest = max(surface_x(FAIRING, FAIRING_E, FAIRING_T, z, bottom + (top - bottom) * k / 10) for k in range(11))
    BELLY.append((z, (top + bottom) / 2, widest + 0.01, (top - bottom) / 2))
# The ram-air mouth at the point of the nose, between and below the lamps.
NOSE_TIP = [(0.99, 0.432, 0.045, 0.02), (1.02, 0.434, 0.034, 0.016), (1.046, 0.435, 0.02, 0.01)]

TANK_E, TANK_T = 2.8, 0.32
TANK = edges([(0.42, 0.52, 0.4, 0.11), (0.34, 0.585, 0.41, 0.18), (0.2, 0.61, 0.42, 0.2),
              (0.06, 0.585, 0.43, 0.175), (-0.04, 0.54, 0.45, 0.13), (-0.08, 0.51, 0.46, 0.09)])
TANK_STRIPE = strip(TANK, TANK_E, TANK_T, span(0.38, -0.06, 6), lerp_line([(0.38, 0.5), (-0.06, 0.49)]), 0.012, 0.004)

# The tail: short, upswept, ending above the rear tyre; an undertray below it and the
# plate on a hanger under its tip.
TAIL_E, TAIL_T = 3.0, 0.1
TAIL = edges([(-0.1, 0.47, 0.32, 0.15), (-0.28, 0.52, 0.37, 0.148), (-0.44, 0.575, 0.425, 0.128),
              (-0.58, 0.625, 0.485, 0.108), (-0.7, 0.66, 0.545, 0.092), (-0.78, 0.672, 0.585, 0.075),
              (-0.8, 0.668, 0.6, 0.062)])
TAIL_FLASH = strip(TAIL, TAIL_E, TAIL_T, span(-0.3, -0.76, 6), lerp_line([(-0.3, 0.43), (-0.76, 0.61)]), 0.018, 0.004)
UNDERTRAY = [(-0.3, 0.375, 0.11, 0.03), (-0.5, 0.44, 0.1, 0.03), (-0.66, 0.5, 0.08, 0.025), (-0.72, 0.52, 0.06, 0.02)]
HANGER = [(-0.6, 0.47, 0.045, 0.02), (-0.7, 0.41, 0.05, 0.03), (-0.8, 0.33, 0.055, 0.035), (-0.86, 0.28, 0.06, 0.03)]


def side_pair(name, component, x, y, z, rotation=None):
    return [part(name + "_l", component, (-x, y, z), rotation), part(name + "_r", component, (x, y, z),
                                                                     None if rotation is None else
                                                                     (rotation[0], -rotation[1], -rotation[2]))]


def vent_slats(side):
    """A gill of three black slats set into the flank above the white flash, raked with it."""
    out = []
    for i in (-1, 0, 1):
        z, y = 0.22 + 0.62 * 0.032 * i, 0.2 - 0.79 * 0.032 * i
        x = max(surface_x(FAIRING, FAIRING_E, FAIRING_T, z + dz, y + dy)
                for dz, dy in ((0.0, 0.0), (0.055, 0.043), (-0.055, -0.043))) + 0.003
        out.append(part("vent_%s%d" % (side, i + 1), mr("box", BLACK, SATIN, size=[0.008, 0.016, 0.14]),
                        (x if side == "r" else -x, y, z), (-38, 0, 0)))
    return out


def lamp_position(side):
    z, y = 0.955, 0.43
    x = surface_x(FAIRING, FAIRING_E, FAIRING_T, z, y) - 0.02
    return (x if side == "r" else -x, y, z)


LAMP_SHAPE = [(-0.04, 0.0, 0.034, 0.014), (0.0, 0.0, 0.044, 0.02), (0.034, 0.005, 0.022, 0.011)]
FRAME_SPAR = [(0.46, 0.44, 0.025, 0.045), (0.3, 0.375, 0.03, 0.06), (0.1, 0.3, 0.03, 0.065), (-0.1, 0.21, 0.028, 0.075),
              (-0.2, 0.14, 0.026, 0.07)]

# Upside-down fork: thick gold outer tubes in the clamps, thin dark inner tubes with the axle
# feet; both lie along the steering axis (profile y runs up the leg).
FORK_UPPER = [(0.0, -0.23), (0.03, -0.23), (0.036, -0.215), (0.036, 0.19), (0.033, 0.215), (0.025, 0.235), (0.0, 0.235)]
FORK_LOWER = [(0.0, -0.2), (0.034, -0.2), (0.036, -0.14), (0.024, -0.12), (0.024, 0.19), (0.0, 0.19)]

SPORT = {
    "hull": [
        part("engine", loft([(0.3, 0.03, 0.14, 0.18), (0.1, 0.02, 0.15, 0.2), (-0.12, 0.04, 0.13, 0.16)], GREY,
                            dict(roughness=0.45, metallic=0.8), exponent=4)),
        part("engine_cover_l", lathe([(0.0, -0.03), (0.09, -0.03), (0.1, 0.0), (0.085, 0.025), (0.0, 0.03)],
                                     STEEL, METAL, direction=0), (-0.16, -0.02, 0.02)),
        part("frame_l", loft(FRAME_SPAR, ALLOY_FRAME, dict(roughness=0.35, metallic=1.0), exponent=4, segments=16),
             (-0.19, 0, 0)),
        part("frame_r", loft(FRAME_SPAR, ALLOY_FRAME, dict(roughness=0.35, metallic=1.0), exponent=4, segments=16),
             (0.19, 0, 0)),
        part("tank", loft(TANK, RED, PAINT, exponent=TANK_E, taper=TANK_T, segments=32)),
        part("tank_stripe", loft(TANK_STRIPE, WHITE, PAINT, exponent=6, segments=24)),
        # Knee recesses: black grip pads where the tank pulls in toward the seat.
        *side_pair("knee_pad", loft([(0.16, 0.0, 0.006, 0.035), (0.06, -0.008, 0.006, 0.045),
                                     (-0.02, -0.012, 0.006, 0.035)],
                                    BLACK, dict(roughness=0.85, metallic=0.0), exponent=4, segments=12),
                   surface_x(TANK, TANK_E, TANK_T, 0.06, 0.49) + 0.002, 0.49, 0.0),
        part("seat", loft([(-0.04, 0.5, 0.12, 0.035), (-0.2, 0.5, 0.14, 0.045), (-0.36, 0.53, 0.11, 0.04)],
                          BLACK, dict(roughness=0.8, metallic=0.0), exponent=3)),
        part("tail", loft(TAIL, RED, PAINT, exponent=TAIL_E, taper=TAIL_T, segments=28)),
        part("tail_white", loft(TAIL_FLASH, WHITE, PAINT, exponent=6, segments=20)),
        part("undertray", loft(UNDERTRAY, BLACK, SATIN, exponent=3, segments=16)),
        # Twin tail lamps either side of the tip.
        *side_pair("tail_light", loft([(-0.79, 0.0, 0.024, 0.014), (-0.808, 0.0, 0.02, 0.01)], (1.0, 0.06, 0.03),
                                      dict(roughness=0.2, metallic=0.0, emission=1.8), exponent=3, segments=12),
                   0.032, 0.632, 0.0),
        part("plate_hanger", loft(HANGER, BLACK, SATIN, exponent=4, segments=12)),
        part("plate", mr("box", WHITE, dict(roughness=0.5, metallic=0.0), size=[0.17, 0.11, 0.006]),
             (0, 0.235, -0.885), (-14, 0, 0)),
        part("plate_frame", mr("box", BLACK, SATIN, size=[0.18, 0.12, 0.004]), (0, 0.236, -0.88), (-14, 0, 0)),
        part("plate_light", mr("box", (1.0, 0.95, 0.85), dict(roughness=0.3, metallic=0.0, emission=0.8),
                               size=[0.04, 0.012, 0.02]), (0, 0.305, -0.872)),
        *side_pair("indicator", loft([(-0.02, 0.0, 0.009, 0.009), (0.0, 0.0, 0.012, 0.012), (0.02, 0.0, 0.006, 0.006)],
                                     (1.0, 0.45, 0.05), dict(roughness=0.2, metallic=0.0, emission=0.6),
                                     exponent=2, segments=10), 0.085, 0.325, -0.845),
        part("fairing", loft(FAIRING, RED, PAINT, exponent=FAIRING_E, taper=FAIRING_T, segments=40)),
        part("fairing_flash", loft(FLASH, WHITE, PAINT, exponent=6, segments=28)),
        part("belly_pan", loft(BELLY, BLACK, PAINT, exponent=5, segments=32)),
        part("nose_intake", loft(NOSE_TIP, BLACK, SATIN, exponent=2.6, segments=20)),
        *vent_slats("l"), *vent_slats("r"),
        part("windscreen", loft(SCREEN, SMOKE, GLASS, exponent=2.4, segments=32)),
        # Twin lamps swept back along the nose, their outer ends raised.
        part("headlight_l", loft(LAMP_SHAPE, (1.0, 0.97, 0.88), LAMP, exponent=2.5, segments=16), lamp_position("l"),
             (0, -20, 12)),
        part("headlight_r", loft(LAMP_SHAPE, (1.0, 0.97, 0.88), LAMP, exponent=2.5, segments=16), lamp_position("r"),
             (0, 20, -12)),
        part("dash", loft([(0.6, 0.6, 0.085, 0.045), (0.55, 0.585, 0.09, 0.045)], BLACK, SATIN, exponent=3,
                          segments=16)),
        part("dash_face", loft([(0.548, 0.59, 0.07, 0.03), (0.545, 0.59, 0.07, 0.03)], (0.4, 0.8, 1.0),
                               dict(roughness=0.1, metallic=0.0, emission=0.6), exponent=4, segments=16)),
        *side_pair("mirror_stalk", tube([(0, 0, 0), (0.05, 0.05, -0.01)], 0.008, BLACK, SATIN, 6), 0.2, 0.575, 0.64),
        part("mirror_l", loft([(0.66, 0.63, 0.05, 0.028), (0.62, 0.628, 0.055, 0.03)], BLACK, PAINT, exponent=2.5,
                              segments=16), (-0.265, 0, 0)),
        part("mirror_r", loft([(0.66, 0.63, 0.05, 0.028), (0.62, 0.628, 0.055, 0.03)], BLACK, PAINT, exponent=2.5,
                              segments=16), (0.265, 0, 0)),
        # Underslung exhaust: headers down the front of the engine into a short can under it
        # that ends ahead of the rear tyre.
        part("exhaust_pipe", tube([(0.05, 0.1, 0.3), (0.05, -0.1, 0.33), (0.04, -0.24, 0.22), (0.03, -0.27, 0.08)],
                                  0.024, (0.55, 0.5, 0.45), dict(roughness=0.3, metallic=1.0), 10)),
        part("exhaust_pipe2", tube([(-0.05, 0.1, 0.3), (-0.05, -0.1, 0.33), (-0.04, -0.24, 0.22), (0.03, -0.27, 0.08)],
                                   0.024, (0.55, 0.5, 0.45), dict(roughness=0.3, metallic=1.0), 10)),
        part("exhaust_can", loft([(0.1, -0.275, 0.06, 0.045), (0.04, -0.285, 0.1, 0.06), (-0.18, -0.28, 0.1, 0.062),
                                  (-0.26, -0.27, 0.08, 0.05)], (0.14, 0.14, 0.15), dict(roughness=0.35, metallic=1.0),
                                 exponent=3.6), (0.04, 0, 0)),
        part("exhaust_tip", lathe([(0.0, 0.0), (0.028, 0.0), (0.032, 0.02), (0.02, 0.024)], (0.5, 0.5, 0.52), METAL,
                                  direction=2, segments=16), (0.1, -0.275, -0.28), (180, 0, 0)),
        part("exhaust_tip2", lathe([(0.0, 0.0), (0.028, 0.0), (0.032, 0.02), (0.02, 0.024)], (0.5, 0.5, 0.52), METAL,
                                   direction=2, segments=16), (-0.02, -0.275, -0.28), (180, 0, 0)),
        part("footpeg_l", lathe([(0.0, -0.06), (0.016, -0.055), (0.016, 0.05), (0.0, 0.06)], STEEL, METAL, direction=0,
                                segments=12), (-0.2, 0.1, -0.15)),
        part("footpeg_r", lathe([(0.0, -0.06), (0.016, -0.055), (0.016, 0.05), (0.0, 0.06)], STEEL, METAL, direction=0,
                                segments=12), (0.2, 0.1, -0.15)),
        part("rearset_l", loft([(-0.08, 0.18, 0.01, 0.06), (-0.2, 0.06, 0.012, 0.03)], GREY, METAL, exponent=4,
                               segments=12), (-0.19, 0, 0)),
        part("rearset_r", loft([(-0.08, 0.18, 0.01, 0.06), (-0.2, 0.06, 0.012, 0.03)], GREY, METAL, exponent=4,
                               segments=12), (0.19, 0, 0)),
    ],
    "drop": ["oil_sump", "fairing_nose", "fairing_cheek_l", "fairing_cheek_r", "fairing_stripe_l",
             "fairing_stripe_r", "side_panel", "subframe", "upper_fairing", "fairing_band", "lower_fairing",
             "lower_band", "hugger_plate", "tail_light"],
    "front_wheel": mr("tyre", (0.05, 0.05, 0.055), RUBBER, radius=0.32, height=0.12, knobs=0, direction=0,
                      segments=54),
    "front_wheel_children": [
        part("front_rim", mr("alloy", (0.1, 0.1, 0.11), dict(roughness=0.3, metallic=0.9), radius=0.215,
                             height=0.085, spokes=5, direction=0, segments=48)),
        part("front_disc", lathe([(0.09, -0.003), (0.16, -0.003), (0.16, 0.003), (0.09, 0.003), (0.09, -0.003)],
                                 STEEL, dict(roughness=0.25, metallic=1.0), direction=0, segments=40), (0.06, 0, 0)),
        part("front_disc2", lathe([(0.09, -0.003), (0.16, -0.003), (0.16, 0.003), (0.09, 0.003), (0.09, -0.003)],
                                  STEEL, dict(roughness=0.25, metallic=1.0), direction=0, segments=40), (-0.06, 0, 0)),
    ],
    "rear_wheel": mr("tyre", (0.05, 0.05, 0.055), RUBBER, radius=0.32, height=0.17, knobs=0, direction=0,
                     segments=54),
    "rear_wheel_children": [
        part("rear_rim", mr("alloy", (0.1, 0.1, 0.11), dict(roughness=0.3, metallic=0.9), radius=0.215,
                            height=0.13, spokes=5, direction=0, segments=48)),
        part("rear_sprocket", mr("rim", (0.3, 0.3, 0.32), dict(roughness=0.35, metallic=1.0), radius=0.11,
                                 height=0.008, spokes=6, direction=0, segments=36), (-0.08, 0, 0)),
        part("rear_disc", lathe([(0.06, -0.003), (0.11, -0.003), (0.11, 0.003), (0.06, 0.003), (0.06, -0.003)],
                                STEEL, dict(roughness=0.25, metallic=1.0), direction=0, segments=32), (0.075, 0, 0)),
    ],
    "swing_arm": [
        # Cast aluminium arms, deep at the pivot and tapering to the axle, in a satin finish.
        *side_pair("arm", loft([(0.04, 0.02, 0.03, 0.06), (-0.15, -0.085, 0.03, 0.065), (-0.32, -0.185, 0.026, 0.045),
                                (-0.41, -0.235, 0.022, 0.032)], ALLOY_ARM, dict(roughness=0.5, metallic=1.0),
                               exponent=3.5, segments=16), 0.12, 0, 0),
        part("chain", tube(chain_loop(-0.08, (0.0, 0.06), 0.045, (-0.22, -0.363), 0.11), 0.007, (0.18, 0.18, 0.19),
                           dict(roughness=0.45, metallic=1.0), 6)),
        part("front_sprocket", mr("rim", (0.3, 0.3, 0.32), METAL, radius=0.045, height=0.01, spokes=0, direction=0,
                                  segments=16), (-0.08, 0.0, 0.06)),
        part("hugger_0", loft(arc(-0.22, 0.37, -0.05, 0.17, 0.08, 0.008, 7), BLACK, SATIN, exponent=3, segments=16),
             (0, 0, -0.363)),
    ],
    "swing_arm_drop": ["hugger_1", "hugger_2"],
    "fork_down": [
        *[part("fork_leg_" + s, lathe(FORK_LOWER, (0.08, 0.08, 0.085), dict(roughness=0.25, metallic=0.9), direction=2,
                                      segments=14), (x, 0.3053, -0.0691), (-66.0, 180.0, 0))
          for s, x in (("l", -0.1), ("r", 0.1))],
        part("caliper_l", loft([(-0.06, 0.29, 0.022, 0.05), (-0.16, 0.25, 0.022, 0.05)], GOLD,
                               dict(roughness=0.35, metallic=0.9), exponent=3, segments=16), (-0.062, 0, 0)),
        part("caliper_r", loft([(-0.06, 0.29, 0.022, 0.05), (-0.16, 0.25, 0.022, 0.05)], GOLD,
                               dict(roughness=0.35, metallic=0.9), exponent=3, segments=16), (0.062, 0, 0)),
        part("front_fender_0", loft(arc(0.15, 0.355, -0.2, 0.26, 0.075, 0.009, 9), RED, PAINT, exponent=3,
                                    segments=16)),
    ],
    "fork_down_drop": ["front_fender_1", "front_fender_2", "front_fender_3"],
    "handlebar_drop": ["clocks", "clocks_face"],
    "handlebar": [
        *[part("fork_upper_" + s, lathe(FORK_UPPER, GOLD, dict(roughness=0.3, metallic=0.9), direction=2, segments=16),
               (x, 0.2525, -0.2237), (-66.0, 180.0, 0)) for s, x in (("l", -0.1), ("r", 0.1))],
        part("triple_clamp", loft([(-0.27, 0.47, 0.14, 0.02), (-0.36, 0.455, 0.14, 0.02)], GREY, METAL, exponent=4,
                                  segments=16)),
    ],
}


# ------------------------------------------------------------------------- motocross bike
ORANGE, MXWHITE, MXBLACK = (0.95, 0.36, 0.02), (0.93, 0.93, 0.9), (0.04, 0.04, 0.045)
PLASTIC = dict(roughness=0.42, metallic=0.0)
DIGIT = dict(roughness=0.5, metallic=0.0)


def seven(name, centre, right, up, normal, size):
    """A bold race number 7 as one bent stroke lying on a plate: `right` and `up` are the
    plate's directions as its viewer sees them, `normal` points out of it toward the viewer."""
    r = size * 0.085
    def at(u, v):
        return tuple(centre[k] + (u * right[k] + v * up[k]) * size + normal[k] * r * 0.6 for k in range(3))
    return [part(name, tube([at(-0.3, 0.4), at(0.3, 0.4), at(-0.06, -0.45)], r, MXBLACK, DIGIT, 8))]


MX_TANK = [(0.36, 0.56, 0.07, 0.06), (0.28, 0.6, 0.12, 0.09), (0.12, 0.61, 0.13, 0.09), (-0.02, 0.59, 0.1, 0.05)]
# Radiator shrouds: tall panels from the tank's front down over the radiators, flared out at
# the front so the bike is widest there and slim at the seat.
MX_SHROUD = edges([(0.5, 0.6, 0.52, 0.014), (0.44, 0.64, 0.3, 0.014), (0.3, 0.625, 0.2, 0.014), (0.16, 0.6, 0.3, 0.014),
                   (0.06, 0.58, 0.47, 0.014)])
MX_SHROUD_STRIPE = edges([(0.45, 0.43, 0.36, 0.004), (0.3, 0.38, 0.29, 0.004), (0.15, 0.4, 0.33, 0.004)])
# The front number plate, leaning back with the fork, and the high fender under the lower clamp.
SIN26, COS26 = math.sin(math.radians(26)), math.cos(math.radians(26))
MX_PLATE = [(-0.006, 0.0, 0.13, 0.15), (0.006, 0.0, 0.13, 0.15)]
MX_FENDER = [(0.34, 0.27, 0.06, 0.01), (0.18, 0.335, 0.08, 0.013), (-0.02, 0.36, 0.085, 0.013),
             (-0.22, 0.345, 0.08, 0.012), (-0.33, 0.305, 0.065, 0.01)]
# Upside-down fork: anodised outer tubes in the clamps; inner tubes with plastic guards.
MX_FORK_UPPER = [(0.0, -0.26), (0.03, -0.26), (0.036, -0.24), (0.036, 0.235), (0.032, 0.26), (0.0, 0.26)]
MX_FORK_LOWER = [(0.0, -0.325), (0.024, -0.325), (0.024, 0.3), (0.0, 0.3)]
MX_SIDE = [(-0.28, 0.54, 0.012, 0.07), (-0.38, 0.54, 0.012, 0.11), (-0.56, 0.57, 0.012, 0.1), (-0.64, 0.6, 0.012, 0.05)]
MOTOCROSS = {
    "hull": [
        part("engine", loft([(0.22, -0.02, 0.09, 0.13), (0.08, -0.03, 0.1, 0.16), (-0.08, -0.02, 0.09, 0.13)],
                            (0.3, 0.3, 0.32), dict(roughness=0.45, metallic=0.9), exponent=4)),
        part("cylinder_block", lathe([(0.0, -0.12), (0.06, -0.12), (0.075, -0.09), (0.075, -0.07), (0.06, -0.06),
                                      (0.075, -0.05), (0.06, -0.03), (0.075, -0.01), (0.06, 0.01), (0.075, 0.03),
                                      (0.06, 0.05), (0.075, 0.07), (0.07, 0.1), (0.0, 0.12)], (0.45, 0.45, 0.47),
                                     dict(roughness=0.35, metallic=1.0), direction=2, segments=16),
             (0.0, 0.21, 0.16), (-70.017, 0.0, 0)),
        part("engine_cover", lathe([(0.0, -0.02), (0.085, -0.02), (0.095, 0.0), (0.08, 0.018), (0.0, 0.022)],
                                   (0.6, 0.6, 0.62), METAL, direction=0, segments=20), (0.12, -0.04, 0.04)),
        part("tank", loft(MX_TANK, ORANGE, PLASTIC, exponent=2.6)),
        part("shroud_l", loft(MX_SHROUD, ORANGE, PLASTIC, exponent=3, segments=20), (-0.15, 0, 0), (0, -8, 0)),
        part("shroud_r", loft(MX_SHROUD, ORANGE, PLASTIC, exponent=3, segments=20), (0.15, 0, 0), (0, 8, 0)),
        part("shroud_graphic_l", loft(MX_SHROUD_STRIPE, MXWHITE, PLASTIC, exponent=4, segments=12),
             (-0.166, 0, 0), (0, -8, 0)),
        part("shroud_graphic_r", loft(MX_SHROUD_STRIPE, MXWHITE, PLASTIC, exponent=4, segments=12),
             (0.166, 0, 0), (0, 8, 0)),
        part("radiator_l", loft([(0.42, 0.36, 0.02, 0.14), (0.24, 0.36, 0.02, 0.14)], (0.2, 0.2, 0.22),
                                dict(roughness=0.5, metallic=0.8), exponent=6, segments=12), (-0.12, 0, 0)),
        part("radiator_r", loft([(0.42, 0.36, 0.02, 0.14), (0.24, 0.36, 0.02, 0.14)], (0.2, 0.2, 0.22),
                                dict(roughness=0.5, metallic=0.8), exponent=6, segments=12), (0.12, 0, 0)),
        part("seat", loft([(0.12, 0.63, 0.08, 0.03), (0.0, 0.655, 0.115, 0.04), (-0.3, 0.665, 0.12, 0.04),
                           (-0.56, 0.68, 0.1, 0.035), (-0.63, 0.68, 0.05, 0.02)], MXBLACK,
                          dict(roughness=0.75, metallic=0.0), exponent=3.5)),
        # Side number plates under the seat, each with its number.
        part("side_panel_l", loft(MX_SIDE, MXWHITE, PLASTIC, exponent=4, segments=16), (-0.13, 0, 0)),
        part("side_panel_r", loft(MX_SIDE, MXWHITE, PLASTIC, exponent=4, segments=16), (0.13, 0, 0)),
        *seven("side_number_l", (-0.142, 0.56, -0.46), (0, 0, -1), (0, 1, 0), (-1, 0, 0), 0.16),
        *seven("side_number_r", (0.142, 0.56, -0.46), (0, 0, 1), (0, 1, 0), (1, 0, 0), 0.16),
        part("rear_fender", loft([(-0.5, 0.625, 0.1, 0.02), (-0.75, 0.665, 0.105, 0.02), (-0.95, 0.705, 0.09, 0.018),
                                  (-1.08, 0.74, 0.06, 0.015), (-1.12, 0.752, 0.035, 0.01)], ORANGE, PLASTIC,
                                 exponent=3, segments=20, taper=0.2)),
        part("tail_light", loft([(-0.99, 0.733, 0.032, 0.01), (-1.03, 0.742, 0.026, 0.008)], (1.0, 0.05, 0.03),
                                dict(roughness=0.2, metallic=0.0, emission=1.5), exponent=3, segments=12)),
        part("airbox", loft([(-0.3, 0.46, 0.1, 0.09), (-0.52, 0.48, 0.09, 0.08)], MXBLACK, SATIN, exponent=4)),
        part("muffler", lathe([(0.0, -0.28), (0.04, -0.275), (0.05, -0.22), (0.052, 0.2), (0.045, 0.26),
                               (0.022, 0.28), (0.0, 0.28)], (0.72, 0.74, 0.77), dict(roughness=0.25, metallic=1.0),
                              direction=2, segments=18), (0.155, 0.465, -0.585), (-17.781, 178.919, 0)),
        part("footpeg_l", loft([(-0.1, -0.1, 0.05, 0.012), (-0.14, -0.1, 0.05, 0.012)], (0.72, 0.74, 0.77), METAL,
                               exponent=6, segments=12), (-0.16, 0, 0.0)),
        part("footpeg_r", loft([(-0.1, -0.1, 0.05, 0.012), (-0.14, -0.1, 0.05, 0.012)], (0.72, 0.74, 0.77), METAL,
                               exponent=6, segments=12), (0.16, 0, 0.0)),
    ],
    "drop": ["rear_fender_side", "seat_base", "side_number_l_top", "side_number_l_stroke", "side_number_r_top",
             "side_number_r_stroke"],
    "front_wheel": mr("tyre", (0.07, 0.065, 0.06), RUBBER, radius=0.36, height=0.1, knobs=26, direction=0),
    "front_wheel_children": [],
    "rear_wheel": mr("tyre", (0.07, 0.065, 0.06), RUBBER, radius=0.35, height=0.13, knobs=24, direction=0),
    "rear_wheel_children": [
        part("rear_sprocket", mr("rim", ORANGE, dict(roughness=0.4, metallic=0.8), radius=0.12, height=0.008,
                                 spokes=6, direction=0, segments=36), (-0.07, 0, 0)),
    ],
    "swing_arm": [
        part("arm_l", loft([(0.03, 0.015, 0.022, 0.045), (-0.2, -0.114, 0.022, 0.04), (-0.41, -0.235, 0.018, 0.028)],
                           (0.72, 0.74, 0.77), dict(roughness=0.3, metallic=1.0), exponent=3.5, segments=16),
             (-0.1, 0, 0)),
        part("arm_r", loft([(0.03, 0.015, 0.022, 0.045), (-0.2, -0.114, 0.022, 0.04), (-0.41, -0.235, 0.018, 0.028)],
                           (0.72, 0.74, 0.77), dict(roughness=0.3, metallic=1.0), exponent=3.5, segments=16),
             (0.1, 0, 0)),
        part("chain", tube(chain_loop(-0.07, (0.0, 0.05), 0.04, (-0.22, -0.3575), 0.12), 0.007, (0.2, 0.2, 0.21),
                           dict(roughness=0.45, metallic=1.0), 6)),
        part("front_sprocket", mr("rim", (0.3, 0.3, 0.32), METAL, radius=0.04, height=0.01, spokes=0, direction=0,
                                  segments=16), (-0.07, 0.0, 0.05)),
    ],
    "handlebar": [
        part("number_plate", loft(MX_PLATE, MXWHITE, PLASTIC, exponent=3.2, segments=28, taper=0.22),
             (0, 0.555, -0.322), (-26, 0, 0)),
        *seven("front_number", (0.0, 0.555 + 0.006 * SIN26, -0.322 + 0.006 * COS26), (-1, 0, 0), (0, COS26, -SIN26),
               (0, SIN26, COS26), 0.18),
        part("front_fender", loft(MX_FENDER, ORANGE, PLASTIC, exponent=3, segments=20)),
        *[part("fork_upper_" + s, lathe(MX_FORK_UPPER, (0.85, 0.42, 0.08), dict(roughness=0.3, metallic=0.9),
                                        direction=2, segments=16), (x, 0.4331, -0.3332), (-64.0, 180.0, 0))
          for s, x in (("l", -0.1), ("r", 0.1))],
    ],
    "fork_down": [
        *[part("fork_leg_" + s, lathe(MX_FORK_LOWER, (0.8, 0.8, 0.82), dict(roughness=0.15, metallic=1.0),
                                      direction=2, segments=14), (x, 0.4151, -0.1293), (-64.0, 180.0, 0),
               [part("fork_guard_" + s, loft([(-0.27, 0.016, 0.036, 0.03), (-0.1, 0.02, 0.037, 0.032),
                                             (0.08, 0.016, 0.035, 0.028)], MXBLACK, PLASTIC, exponent=3,
                                            segments=16))])
          for s, x in (("l", -0.1), ("r", 0.1))],
    ],
    "handlebar_drop": ["fender_lip", "number_bar", "front_number_top", "front_number_stroke"],
}

# ---------------------------------------------------------------------------------- chopper
GLOSS_BLACK, FLAME, LEATHER, CHROMECOL = (0.03, 0.03, 0.035), (0.8, 0.14, 0.03), (0.16, 0.09, 0.05), (0.92, 0.92, 0.94)
CH_TANK = [(0.22, 0.68, 0.05, 0.05), (0.14, 0.72, 0.12, 0.1), (-0.02, 0.73, 0.14, 0.11), (-0.2, 0.7, 0.11, 0.08),
           (-0.28, 0.66, 0.05, 0.04)]


def finned(length, radius, fin, pitch=0.024):
    """A cooling-finned barrel along the lathe's y: fins `fin` proud of the core every `pitch` metres."""
    prof = [(0.0, -length / 2), (radius, -length / 2)]
    y, out = -length / 2 + pitch / 2, True
    while y < length / 2 - pitch / 4:
        prof.append((radius + fin if out else radius, y))
        prof.append((radius + fin if out else radius, y + pitch / 2))
        y += pitch / 2
        out = not out
    prof += [(radius, length / 2), (0.0, length / 2)]
    return prof


# Shotgun pipes: one swept tube each from its head round and back past the rear axle.
CH_PIPE_LOW = [(0.09, 0.42, 0.09), (0.13, 0.3, 0.03), (0.18, 0.17, -0.05), (0.205, 0.1, -0.14), (0.21, 0.082, -0.26),
               (0.21, 0.08, -1.16)]
CH_PIPE_HIGH = [(0.09, 0.43, -0.4), (0.15, 0.33, -0.47), (0.195, 0.25, -0.56), (0.213, 0.215, -0.68),
                (0.215, 0.205, -1.2)]
CH_TIP = [(0.0, 0.0), (0.043, 0.0), (0.05, 0.05), (0.036, 0.052), (0.0, 0.052)]
CHOPPER = {
    "hull": [
        part("tank", loft(CH_TANK, GLOSS_BLACK, dict(roughness=0.12, metallic=0.0), exponent=2.3)),
        part("tank_flame", loft(band(CH_TANK, -0.02, 0.1, 1.01), FLAME, dict(roughness=0.12, metallic=0.0),
                                exponent=2.3)),
        part("tank_cap", lathe([(0.0, 0.0), (0.032, 0.0), (0.034, 0.012), (0.02, 0.02), (0.0, 0.021)], CHROMECOL, CHROME,
                               segments=16), (0, 0.83, 0.05)),
        part("crankcase", loft([(0.02, 0.12, 0.11, 0.1), (-0.18, 0.11, 0.12, 0.12), (-0.38, 0.12, 0.1, 0.09)],
                               (0.6, 0.6, 0.62), dict(roughness=0.2, metallic=1.0), exponent=3.5)),
        part("primary_cover", loft([(-0.06, 0.08, 0.02, 0.07), (-0.3, 0.06, 0.025, 0.1), (-0.54, 0.08, 0.02, 0.09)],
                                   CHROMECOL, CHROME, exponent=2.4), (-0.16, 0, 0)),
        part("air_cleaner", lathe([(0.0, -0.03), (0.1, -0.03), (0.11, -0.01), (0.1, 0.02), (0.0, 0.035)], CHROMECOL,
                                  CHROME, direction=0, segments=28), (0.17, 0.36, -0.17)),
        part("seat", loft([(-0.4, 0.5, 0.09, 0.03), (-0.55, 0.49, 0.16, 0.05), (-0.74, 0.52, 0.15, 0.06),
                           (-0.84, 0.57, 0.1, 0.045)], LEATHER, dict(roughness=0.6, metallic=0.0), exponent=2.8)),
        part("seat_back", loft([(-0.8, 0.6, 0.12, 0.06), (-0.86, 0.62, 0.12, 0.06)], LEATHER,
                               dict(roughness=0.6, metallic=0.0), exponent=3), (0, 0, 0)),
        part("rear_fender_0", loft(arc(0.0, 0.42, -0.45, 0.4, 0.16, 0.009, 11), GLOSS_BLACK,
                                   dict(roughness=0.12, metallic=0.0), exponent=3, segments=20), (0, 0, -1.0)),
        # The tail lamp sits on the fender's back, where it curves down behind the tyre.
        part("tail_light", loft([(-1.26, 0.335, 0.04, 0.018), (-1.3, 0.31, 0.036, 0.016)], (1.0, 0.05, 0.03),
                                dict(roughness=0.2, metallic=0.0, emission=1.6), exponent=3, segments=12)),
        part("cylinder_front", lathe(finned(0.34, 0.07, 0.022, 0.034), (0.2, 0.2, 0.21),
                                     dict(roughness=0.4, metallic=0.7),
                                     direction=2, segments=12), (0.0, 0.35, 0.02), (-61.928, 0.0, 0)),
        part("cylinder_rear", lathe(finned(0.331, 0.07, 0.022, 0.034), (0.2, 0.2, 0.21),
                                    dict(roughness=0.4, metallic=0.7),
                                    direction=2, segments=12), (0.0, 0.35, -0.35), (-64.983, 180.0, 0)),
        part("head_front", loft([(-0.08, 0.0, 0.09, 0.03), (-0.06, 0.0, 0.1, 0.035), (0.06, 0.0, 0.1, 0.035),
                                 (0.08, 0.0, 0.09, 0.03)], CHROMECOL, CHROME, exponent=3.5, segments=20),
             (0, 0.53, 0.11), (-30, 0, 0)),
        part("head_rear", loft([(-0.08, 0.0, 0.09, 0.03), (-0.06, 0.0, 0.1, 0.035), (0.06, 0.0, 0.1, 0.035),
                                (0.08, 0.0, 0.09, 0.03)], CHROMECOL, CHROME, exponent=3.5, segments=20),
             (0, 0.53, -0.43), (25, 0, 0)),
        part("exhaust_low", tube(CH_PIPE_LOW, 0.042, CHROMECOL, CHROME, 14)),
        part("exhaust_high", tube(CH_PIPE_HIGH, 0.042, CHROMECOL, CHROME, 14)),
        part("exhaust_low_tip", lathe(CH_TIP, CHROMECOL, CHROME, direction=2, segments=16), (0.21, 0.08, -1.2)),
        part("exhaust_high_tip", lathe(CH_TIP, CHROMECOL, CHROME, direction=2, segments=16), (0.215, 0.205, -1.24)),
    ],
    "drop": ["rear_fender_1", "rear_fender_2", "rear_fender_3", "rear_fender_4", "rear_fender_5", "exhaust_low_a",
             "exhaust_low_b", "exhaust_high_a", "exhaust_high_b"],
    "front_wheel": mr("tyre", (0.05, 0.05, 0.055), RUBBER, radius=0.34, height=0.085, knobs=0, direction=0,
                      segments=64),
    "front_wheel_children": [],
    "rear_wheel": mr("tyre", (0.05, 0.05, 0.055), RUBBER, radius=0.34, height=0.2, knobs=0, direction=0,
                     segments=64),
    "rear_wheel_children": [],
    "swing_arm": [
        part("belt", tube(chain_loop(-0.1, (0.02, 0.0), 0.06, (0.0, -0.55), 0.15), 0.012, GLOSS_BLACK,
                          dict(roughness=0.8, metallic=0.0), 6)),
    ],
    "fork_down": [
        part("front_fender_0", loft(arc(0.15, 0.375, -0.2, 0.25, 0.055, 0.008, 9), GLOSS_BLACK,
                                    dict(roughness=0.12, metallic=0.0), exponent=3, segments=16)),
    ],
    "fork_down_drop": ["front_fender_1", "front_fender_2", "front_fender_3"],
    "handlebar": [
        part("headlight_bucket", lathe([(0.0, -0.08), (0.06, -0.07), (0.095, -0.02), (0.1, 0.04), (0.092, 0.06)],
                                       CHROMECOL, CHROME, direction=2, segments=24), (0, 0.4995, -0.4672)),
        part("headlight", lathe([(0.0, 0.07), (0.088, 0.055), (0.0, 0.056)], (1.0, 0.96, 0.8),
                                dict(roughness=0.2, metallic=0.0, emission=2.4), direction=2, segments=24),
             (0, 0.4995, -0.4672)),
    ],
}

# --------------------------------------------------------------------------- the writer


def find(obj, name):
    if obj["name"] == name:
        return obj
    for c in obj.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None


def only_visual(o):
    return all(c["type"] == "MeshRenderer" for c in o.get("components", [])) and not o.get("children")


def place_parts(parent, parts, drop=()):
    """Adds or replaces `parts` under `parent` (by name) and removes visual-only children in `drop`."""
    kids = parent.setdefault("children", [])
    kids[:] = [k for k in kids if not (k["name"] in drop and only_visual(k))]
    for p in parts:
        for i, k in enumerate(kids):
            if k["name"] == p["name"]:
                keep = k.get("children")
                kids[i] = p
                if keep and "children" not in p:
                    p["children"] = keep
                break
        else:
            kids.append(p)


def apply(data, spec):
    root = data["root"]
    place_parts(find(root, "hull"), spec["hull"], spec.get("drop", ()))
    for wheel in ("front_wheel", "rear_wheel"):
        w = find(root, wheel)
        w["components"] = [c for c in w["components"] if c["type"] != "MeshRenderer"] + [spec[wheel]]
        place_parts(w, spec[wheel + "_children"], spec.get(wheel + "_drop", ()))
    for holder in ("swing_arm", "fork_down", "handlebar"):
        if holder in spec:
            place_parts(find(root, holder), spec[holder], spec.get(holder + "_drop", ()))


SPECS = {"bike_sport": SPORT, "bike_motocross": MOTOCROSS, "bike_chopper": CHOPPER}


def main(templates):
    """Dresses the bike templates (name -> template data, read from their parts) in place."""
    for name, spec in SPECS.items():
        apply(templates[name], spec)


if __name__ == "__main__":
    sys.exit("run scripts/content/regenerate.py: the bodywork, the rider and the scenes are written together")
