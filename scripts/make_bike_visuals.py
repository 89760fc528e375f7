#!/usr/bin/env python3
"""Bodywork of the three bikes: writes the visible parts (mesh renderers only) into
content/templates/bike_*.json. Physics objects, wheel colliders, the rider, its IK
targets, grips, pegs and the seat height stay where they are, so riding is unchanged and
the rider's solved pose still fits; rerun scripts/make_rider.py only if a grip, peg or
seat moves. Run from the repository root: python3 scripts/make_bike_visuals.py

Shapes are our generated ones (see platform/render/mesh_renderer.h): "loft" bodies along z
through (z, centre y, half width, half height) sections, "lathe" profiles, "tube" paths,
"tyre" and "alloy" wheels. Coordinates are metres in the parent object's space (the hull's
is the bike's own: x right, y up, z forward).
"""
import json
import math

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
SMOKE, GOLD, STEEL = (0.08, 0.09, 0.1), (0.85, 0.62, 0.18), (0.75, 0.76, 0.78)
LAMP = dict(roughness=0.15, metallic=0.0, emission=2.2)

UPPER = [(0.98, 0.45, 0.02, 0.025), (0.93, 0.455, 0.08, 0.07), (0.84, 0.46, 0.14, 0.12), (0.72, 0.45, 0.18, 0.16),
         (0.58, 0.42, 0.2, 0.19), (0.46, 0.39, 0.205, 0.21), (0.34, 0.37, 0.19, 0.19), (0.26, 0.39, 0.13, 0.13)]
LOWER = [(0.43, 0.1, 0.1, 0.18), (0.36, 0.06, 0.16, 0.25), (0.2, 0.03, 0.175, 0.26), (0.04, 0.02, 0.17, 0.23),
         (-0.08, 0.05, 0.13, 0.16), (-0.14, 0.08, 0.05, 0.06)]
TAIL = [(-0.2, 0.46, 0.15, 0.08), (-0.4, 0.52, 0.13, 0.085), (-0.6, 0.58, 0.09, 0.07), (-0.76, 0.63, 0.05, 0.045),
        (-0.83, 0.645, 0.015, 0.02)]


def scaled(sections, grow, z0, z1):
    return [(z, y, w * grow, h * grow) for (z, y, w, h) in sections if z0 <= z <= z1]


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


SPORT = {
    "hull": [
        part("engine", loft([(0.3, 0.03, 0.14, 0.18), (0.1, 0.02, 0.15, 0.2), (-0.12, 0.04, 0.13, 0.16)], GREY,
                            dict(roughness=0.45, metallic=0.8), exponent=4)),
        part("engine_cover_l", lathe([(0.0, -0.03), (0.09, -0.03), (0.1, 0.0), (0.085, 0.025), (0.0, 0.03)],
                                     STEEL, METAL, direction=0), (-0.16, -0.02, 0.02)),
        part("frame_l", loft([(0.42, 0.36, 0.03, 0.06), (0.1, 0.26, 0.035, 0.07), (-0.18, 0.18, 0.03, 0.09)],
                             STEEL, dict(roughness=0.25, metallic=1.0), exponent=4, segments=16), (-0.19, 0, 0)),
        part("frame_r", loft([(0.42, 0.36, 0.03, 0.06), (0.1, 0.26, 0.035, 0.07), (-0.18, 0.18, 0.03, 0.09)],
                             STEEL, dict(roughness=0.25, metallic=1.0), exponent=4, segments=16), (0.19, 0, 0)),
        part("tank", loft([(0.47, 0.5, 0.09, 0.07), (0.4, 0.53, 0.17, 0.11), (0.22, 0.56, 0.195, 0.11),
                           (0.04, 0.53, 0.16, 0.09), (-0.06, 0.49, 0.11, 0.05)], RED, PAINT, exponent=2.6)),
        part("tank_stripe", loft(band([(0.47, 0.5, 0.09, 0.07), (0.4, 0.53, 0.17, 0.11), (0.22, 0.56, 0.195, 0.11),
                                       (0.04, 0.53, 0.16, 0.09), (-0.06, 0.49, 0.11, 0.05)], 0.18, 0.26),
                                  WHITE, PAINT, exponent=2.6)),
        part("seat", loft([(-0.04, 0.5, 0.12, 0.035), (-0.2, 0.5, 0.14, 0.045), (-0.36, 0.53, 0.11, 0.04)],
                          BLACK, dict(roughness=0.8, metallic=0.0), exponent=3)),
        part("tail", loft(TAIL, RED, PAINT, exponent=2.8)),
        part("tail_white", loft(band(TAIL, -0.56, -0.53, 1.01), WHITE, PAINT, exponent=2.8)),
        part("tail_light", loft([(-0.78, 0.6, 0.045, 0.02), (-0.815, 0.615, 0.03, 0.012)], (1.0, 0.06, 0.03),
                                dict(roughness=0.2, metallic=0.0, emission=1.8), exponent=3, segments=16)),
        part("plate", loft([(-0.86, 0.36, 0.09, 0.06), (-0.87, 0.36, 0.09, 0.06)], WHITE,
                           dict(roughness=0.5, metallic=0.0), exponent=6, segments=16)),
        part("hugger_plate", tube([(0, 0.56, -0.7), (0, 0.45, -0.8), (0, 0.38, -0.86)], 0.012, BLACK, SATIN, 6)),
        part("upper_fairing", loft(UPPER, RED, PAINT, exponent=3.0, segments=32)),
        part("fairing_band", loft(band(UPPER, 0.6, 0.63, 1.008), WHITE, PAINT, exponent=3.0, segments=32)),
        part("lower_fairing", loft(LOWER, RED, PAINT, exponent=3.6, segments=28)),
        part("lower_band", loft(band(LOWER, 0.16, 0.19, 1.01), WHITE, PAINT, exponent=3.6, segments=28)),
        part("belly_pan", loft([(0.3, -0.2, 0.12, 0.06), (0.05, -0.24, 0.15, 0.06), (-0.14, -0.2, 0.08, 0.04)],
                               BLACK, SATIN, exponent=3)),
        part("windscreen", loft([(0.86, 0.58, 0.1, 0.012), (0.78, 0.64, 0.15, 0.014), (0.68, 0.69, 0.16, 0.014),
                                 (0.6, 0.71, 0.13, 0.012)], SMOKE, dict(roughness=0.04, metallic=0.0),
                                exponent=2.2, segments=24)),
        part("headlight_l", loft([(0.945, 0.47, 0.045, 0.02), (0.925, 0.47, 0.055, 0.028)], (1.0, 0.97, 0.88), LAMP,
                                 exponent=3, segments=16), (-0.055, 0, -0.01)),
        part("headlight_r", loft([(0.945, 0.47, 0.045, 0.02), (0.925, 0.47, 0.055, 0.028)], (1.0, 0.97, 0.88), LAMP,
                                 exponent=3, segments=16), (0.055, 0, -0.01)),
        part("mirror_l", loft([(0.64, 0.64, 0.05, 0.03), (0.6, 0.64, 0.055, 0.032)], BLACK, PAINT, exponent=2.5,
                              segments=16), (-0.27, 0, 0)),
        part("mirror_r", loft([(0.64, 0.64, 0.05, 0.03), (0.6, 0.64, 0.055, 0.032)], BLACK, PAINT, exponent=2.5,
                              segments=16), (0.27, 0, 0)),
        # Underslung exhaust: headers down the front of the engine into a can under it.
        part("exhaust_pipe", tube([(0.05, 0.08, 0.33), (0.05, -0.12, 0.36), (0.04, -0.24, 0.26), (0.0, -0.26, 0.12)],
                                  0.026, (0.55, 0.5, 0.45), dict(roughness=0.3, metallic=1.0), 10)),
        part("exhaust_pipe2", tube([(-0.05, 0.08, 0.33), (-0.05, -0.12, 0.36), (-0.04, -0.24, 0.26), (0.0, -0.26, 0.12)],
                                   0.026, (0.55, 0.5, 0.45), dict(roughness=0.3, metallic=1.0), 10)),
        part("exhaust_can", loft([(0.14, -0.27, 0.05, 0.04), (0.08, -0.28, 0.11, 0.065), (-0.16, -0.27, 0.12, 0.07),
                                  (-0.24, -0.25, 0.1, 0.055)], (0.16, 0.16, 0.17), dict(roughness=0.35, metallic=1.0),
                                 exponent=2.6)),
        part("exhaust_tip", lathe([(0.0, 0.0), (0.03, 0.0), (0.035, 0.02), (0.02, 0.025)], BLACK, METAL, direction=2,
                                  segments=16), (0.07, -0.255, -0.26)),
        part("exhaust_tip2", lathe([(0.0, 0.0), (0.03, 0.0), (0.035, 0.02), (0.02, 0.025)], BLACK, METAL, direction=2,
                                   segments=16), (-0.07, -0.255, -0.26)),
        part("footpeg_l", lathe([(0.0, -0.06), (0.016, -0.055), (0.016, 0.05), (0.0, 0.06)], STEEL, METAL, direction=0,
                                segments=12), (-0.2, 0.1, -0.15)),
        part("footpeg_r", lathe([(0.0, -0.06), (0.016, -0.055), (0.016, 0.05), (0.0, 0.06)], STEEL, METAL, direction=0,
                                segments=12), (0.2, 0.1, -0.15)),
        part("rearset_l", loft([(-0.08, 0.18, 0.01, 0.06), (-0.2, 0.06, 0.012, 0.03)], GREY, METAL, exponent=4,
                               segments=12), (-0.19, 0, 0)),
        part("rearset_r", loft([(-0.08, 0.18, 0.01, 0.06), (-0.2, 0.06, 0.012, 0.03)], GREY, METAL, exponent=4,
                               segments=12), (0.19, 0, 0)),
    ],
    "drop": ["engine_cover_l", "oil_sump", "fairing_nose", "fairing_cheek_l", "fairing_cheek_r", "fairing_stripe_l",
             "fairing_stripe_r", "side_panel", "subframe"],
    "front_wheel": mr("tyre", (0.05, 0.05, 0.055), RUBBER, radius=0.32, height=0.12, knobs=0, direction=0,
                      segments=72),
    "front_wheel_children": [
        part("front_rim", mr("alloy", (0.1, 0.1, 0.11), dict(roughness=0.3, metallic=0.9), radius=0.215,
                             height=0.085, spokes=5, direction=0, segments=48)),
        part("front_disc", lathe([(0.09, -0.003), (0.16, -0.003), (0.16, 0.003), (0.09, 0.003), (0.09, -0.003)],
                                 STEEL, dict(roughness=0.25, metallic=1.0), direction=0, segments=40), (0.06, 0, 0)),
        part("front_disc2", lathe([(0.09, -0.003), (0.16, -0.003), (0.16, 0.003), (0.09, 0.003), (0.09, -0.003)],
                                  STEEL, dict(roughness=0.25, metallic=1.0), direction=0, segments=40), (-0.06, 0, 0)),
    ],
    "rear_wheel": mr("tyre", (0.05, 0.05, 0.055), RUBBER, radius=0.32, height=0.17, knobs=0, direction=0,
                     segments=72),
    "rear_wheel_children": [
        part("rear_rim", mr("alloy", (0.1, 0.1, 0.11), dict(roughness=0.3, metallic=0.9), radius=0.215,
                            height=0.13, spokes=5, direction=0, segments=48)),
        part("rear_sprocket", mr("rim", (0.3, 0.3, 0.32), dict(roughness=0.35, metallic=1.0), radius=0.11,
                                 height=0.008, spokes=6, direction=0, segments=36), (-0.08, 0, 0)),
        part("rear_disc", lathe([(0.06, -0.003), (0.11, -0.003), (0.11, 0.003), (0.06, 0.003), (0.06, -0.003)],
                                STEEL, dict(roughness=0.25, metallic=1.0), direction=0, segments=32), (0.075, 0, 0)),
    ],
    "swing_arm": [
        part("arm_l", loft([(0.04, 0.02, 0.03, 0.055), (-0.2, -0.115, 0.03, 0.05), (-0.41, -0.235, 0.022, 0.03)],
                           STEEL, dict(roughness=0.22, metallic=1.0), exponent=3.5, segments=16), (-0.12, 0, 0)),
        part("arm_r", loft([(0.04, 0.02, 0.03, 0.055), (-0.2, -0.115, 0.03, 0.05), (-0.41, -0.235, 0.022, 0.03)],
                           STEEL, dict(roughness=0.22, metallic=1.0), exponent=3.5, segments=16), (0.12, 0, 0)),
        part("chain", tube(chain_loop(-0.08, (0.0, 0.06), 0.045, (-0.22, -0.363), 0.11), 0.007, (0.18, 0.18, 0.19),
                           dict(roughness=0.45, metallic=1.0), 6)),
        part("front_sprocket", mr("rim", (0.3, 0.3, 0.32), METAL, radius=0.045, height=0.01, spokes=0, direction=0,
                                  segments=16), (-0.08, 0.0, 0.06)),
        part("hugger_0", loft(arc(-0.22, 0.37, -0.05, 0.17, 0.08, 0.008, 7), BLACK, SATIN, exponent=3, segments=16),
             (0, 0, -0.363)),
    ],
    "swing_arm_drop": ["hugger_1", "hugger_2"],
    "fork_down": [
        part("caliper_l", loft([(-0.06, 0.29, 0.022, 0.05), (-0.16, 0.25, 0.022, 0.05)], GOLD,
                               dict(roughness=0.35, metallic=0.9), exponent=3, segments=16), (-0.062, 0, 0)),
        part("caliper_r", loft([(-0.06, 0.29, 0.022, 0.05), (-0.16, 0.25, 0.022, 0.05)], GOLD,
                               dict(roughness=0.35, metallic=0.9), exponent=3, segments=16), (0.062, 0, 0)),
        part("front_fender_0", loft(arc(0.15, 0.355, -0.2, 0.26, 0.075, 0.009, 9), RED, PAINT, exponent=3,
                                    segments=16)),
    ],
    "fork_down_drop": ["front_fender_1", "front_fender_2", "front_fender_3"],
    "handlebar": [
        part("triple_clamp", loft([(-0.27, 0.47, 0.14, 0.02), (-0.36, 0.455, 0.14, 0.02)], GREY, METAL, exponent=4,
                                  segments=16)),
        part("clocks", loft([(-0.25, 0.53, 0.09, 0.05), (-0.31, 0.51, 0.09, 0.05)], BLACK, SATIN, exponent=3,
                            segments=16)),
        part("clocks_face", loft([(-0.246, 0.535, 0.07, 0.035), (-0.25, 0.534, 0.07, 0.035)], (0.4, 0.8, 1.0),
                                 dict(roughness=0.1, metallic=0.0, emission=0.6), exponent=4, segments=16)),
    ],
}

# ------------------------------------------------------------------------- motocross bike
ORANGE, MXWHITE, MXBLACK = (0.95, 0.36, 0.02), (0.93, 0.93, 0.9), (0.04, 0.04, 0.045)
PLASTIC = dict(roughness=0.42, metallic=0.0)
DIGIT = dict(roughness=0.5, metallic=0.0)


def seven(name, x, y, z, size, rotation):
    """A race number 7 in two strokes, drawn on a plate."""
    return [part(name + "_top", mr("box", MXBLACK, DIGIT, size=[size * 0.62, size * 0.16, 0.004]),
                 (x, y + size * 0.42, z), rotation),
            part(name + "_stroke", mr("box", MXBLACK, DIGIT, size=[size * 0.16, size * 0.86, 0.004]),
                 (x + size * 0.08, y - size * 0.05, z), (rotation[0], rotation[1], rotation[2] - 18))]


MX_TANK = [(0.36, 0.56, 0.07, 0.06), (0.28, 0.6, 0.12, 0.09), (0.12, 0.61, 0.13, 0.09), (-0.02, 0.59, 0.1, 0.05)]
MX_SHROUD = [(0.47, 0.5, 0.014, 0.06), (0.4, 0.46, 0.014, 0.15), (0.24, 0.44, 0.014, 0.15), (0.1, 0.5, 0.014, 0.07)]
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
        part("shroud_graphic_l", loft(band(MX_SHROUD, 0.2, 0.42, 1.1), MXBLACK, PLASTIC, exponent=3, segments=20),
             (-0.152, -0.04, 0), (0, -8, 0)),
        part("shroud_graphic_r", loft(band(MX_SHROUD, 0.2, 0.42, 1.1), MXBLACK, PLASTIC, exponent=3, segments=20),
             (0.152, -0.04, 0), (0, 8, 0)),
        part("radiator_l", loft([(0.4, 0.3, 0.02, 0.11), (0.26, 0.3, 0.02, 0.11)], (0.2, 0.2, 0.22),
                                dict(roughness=0.5, metallic=0.8), exponent=6, segments=12), (-0.12, 0, 0)),
        part("radiator_r", loft([(0.4, 0.3, 0.02, 0.11), (0.26, 0.3, 0.02, 0.11)], (0.2, 0.2, 0.22),
                                dict(roughness=0.5, metallic=0.8), exponent=6, segments=12), (0.12, 0, 0)),
        part("seat", loft([(0.12, 0.63, 0.08, 0.03), (0.0, 0.655, 0.115, 0.04), (-0.3, 0.665, 0.12, 0.04),
                           (-0.56, 0.68, 0.1, 0.035), (-0.63, 0.68, 0.05, 0.02)], MXBLACK,
                          dict(roughness=0.75, metallic=0.0), exponent=3.5)),
        # Side number plates under the seat, each with its number.
        part("side_panel_l", loft(MX_SIDE, MXWHITE, PLASTIC, exponent=4, segments=16), (-0.13, 0, 0)),
        part("side_panel_r", loft(MX_SIDE, MXWHITE, PLASTIC, exponent=4, segments=16), (0.13, 0, 0)),
        *seven("side_number_l", -0.144, 0.555, -0.46, 0.13, (0, -90, 0)),
        *seven("side_number_r", 0.144, 0.555, -0.46, 0.13, (0, 90, 0)),
        part("rear_fender", loft([(-0.5, 0.63, 0.1, 0.014), (-0.75, 0.675, 0.105, 0.014), (-1.0, 0.715, 0.085, 0.012),
                                  (-1.15, 0.735, 0.05, 0.01)], ORANGE, PLASTIC, exponent=3, segments=20)),
        part("tail_light", loft([(-1.12, 0.745, 0.035, 0.012), (-1.14, 0.745, 0.03, 0.01)], (1.0, 0.05, 0.03),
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
    "drop": ["rear_fender_side", "seat_base"],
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
        part("number_plate", loft([(-0.33, 0.55, 0.13, 0.14), (-0.345, 0.55, 0.13, 0.14)], MXWHITE, PLASTIC,
                                  exponent=3, segments=24), (0, 0, 0)),
        *seven("front_number", 0.0, 0.545, -0.325, 0.16, (-26, 0, 0)),
        part("front_fender", loft([(0.34, 0.1, 0.07, 0.012), (0.15, 0.165, 0.085, 0.014), (-0.05, 0.177, 0.085, 0.014),
                                   (-0.27, 0.15, 0.07, 0.012)], ORANGE, PLASTIC, exponent=3, segments=20)),
    ],
    "handlebar_drop": ["fender_lip", "number_bar"],
}

# ---------------------------------------------------------------------------------- chopper
GLOSS_BLACK, FLAME, LEATHER, CHROMECOL = (0.03, 0.03, 0.035), (0.8, 0.14, 0.03), (0.16, 0.09, 0.05), (0.92, 0.92, 0.94)
CH_TANK = [(0.22, 0.68, 0.05, 0.05), (0.14, 0.72, 0.12, 0.1), (-0.02, 0.73, 0.14, 0.11), (-0.2, 0.7, 0.11, 0.08),
           (-0.28, 0.66, 0.05, 0.04)]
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
        part("tail_light", loft([(-1.39, 0.44, 0.045, 0.02), (-1.42, 0.43, 0.04, 0.016)], (1.0, 0.05, 0.03),
                                dict(roughness=0.2, metallic=0.0, emission=1.6), exponent=3, segments=12)),
    ],
    "drop": ["rear_fender_1", "rear_fender_2", "rear_fender_3", "rear_fender_4", "rear_fender_5"],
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


def apply(path, spec):
    data = json.load(open(path))
    root = data["root"]
    place_parts(find(root, "hull"), spec["hull"], spec.get("drop", ()))
    for wheel in ("front_wheel", "rear_wheel"):
        w = find(root, wheel)
        w["components"] = [c for c in w["components"] if c["type"] != "MeshRenderer"] + [spec[wheel]]
        place_parts(w, spec[wheel + "_children"], spec.get(wheel + "_drop", ()))
    for holder in ("swing_arm", "fork_down", "handlebar"):
        if holder in spec:
            place_parts(find(root, holder), spec[holder], spec.get(holder + "_drop", ()))
    with open(path, "w") as f:
        f.write(json.dumps(data, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    apply("content/templates/bike_sport.json", SPORT)
    apply("content/templates/bike_motocross.json", MOTOCROSS)
    apply("content/templates/bike_chopper.json", CHOPPER)
