"""The levels' scenery in the game's own style: trees and bushes, buildings with walls,
windows, doors and overhanging roofs, and the country round each level (a hedge on the
boundary wall, a tree line and low hills fading into the fog).

Everything here is drawn only. Where an object already collides (a tree's trunk, a
building's walls, the boundary wall), its collider stays exactly as it was and only its
look is rebuilt, under a child named "look"; rebuilding is repeatable, so a part dressed again
(or dressed a second time) comes out the same."""

import math
import random
import zlib

from common import obj, mesh, r

LOOK = "look"


def seeded(name):
    """A random stream of its own for each object, so one object's look never shifts another's."""
    return random.Random(zlib.crc32(name.encode()))


def jitter(color, rng, amount=0.03):
    return tuple(max(0.0, c + rng.uniform(-amount, amount)) for c in color)


def part(name, position, components, rotation=None, scale=None, children=None):
    extra = {"scale": [r(s) for s in scale]} if scale is not None else {}
    return obj(name, position, rotation, components, children, **extra)


def box(name, position, size, color, rotation=None, **look):
    return part(name, position, [mesh("box", color, size=[r(s) for s in size], **look)], rotation)


# ----------------------------------------------------------------------------------------
# Trees and bushes. A tree's look stands on the ground at y = -trunk_height / 2 (its
# object sits at the trunk's middle, as its capsule collider does).

BROADLEAF = [(0.22, 0.33, 0.11), (0.27, 0.37, 0.13), (0.2, 0.3, 0.12)]
CONIFER = [(0.12, 0.22, 0.12), (0.14, 0.24, 0.13)]
BIRCH = [(0.34, 0.42, 0.16), (0.38, 0.44, 0.18)]
BARK = (0.24, 0.18, 0.13)
FOLIAGE = dict(roughness=0.9, texture="grass", textureScale=0.7)


def trunk(height, radius, top_radius, color=BARK, segments=6, **look):
    """A trunk that flares at the root and thins toward the crown."""
    h = height / 2
    profile = [[radius * 1.6, -h], [radius * 1.15, -h + 0.35], [radius, -h + height * 0.3], [top_radius, h]]
    return part("trunk", [0, 0, 0], [mesh("lathe", color, profile=[[r(a), r(b)] for a, b in profile],
                                          segments=segments, roughness=0.9, **look)])


def lobe(name, position, radius, color, rng, squash=1.0, segments=7, **look):
    s = rng.uniform(0.85, 1.0)
    return part(name, position, [mesh("sphere", color, radius=r(radius, 3), segments=segments,
                                      **dict(FOLIAGE, **look))],
                rotation=[0, rng.uniform(0, 360), 0], scale=[1, r(squash * s, 3), 1])


def broadleaf(height, radius, rng, size=1.0, **look):
    """A round-crowned tree: a few lobes round a middle one, darker underneath."""
    crown_r = size * rng.uniform(1.3, 1.8)
    top = height / 2
    base = rng.choice(BROADLEAF)
    kids = [trunk(height + crown_r * 0.6, radius, radius * 0.45, **look)]
    kids[0]["position"] = [0, r(crown_r * 0.3), 0]
    centre = top + crown_r * 0.75
    kids.append(lobe("lobe_mid", [0, centre, 0], crown_r * 0.9, jitter(base, rng, 0.02), rng, 0.9, **look))
    n = 3
    for i in range(n):
        a = 2 * math.pi * (i + rng.uniform(-0.2, 0.2)) / n
        d = crown_r * rng.uniform(0.5, 0.65)
        y = centre + crown_r * rng.uniform(-0.35, 0.25)
        shade = 0.85 if y < centre else 1.05
        kids.append(lobe(f"lobe_{i}", [d * math.cos(a), y, d * math.sin(a)], crown_r * rng.uniform(0.5, 0.65),
                         jitter(tuple(c * shade for c in base), rng, 0.02), rng, 0.85, **look))
    kids.append(lobe("lobe_top", [rng.uniform(-0.3, 0.3), centre + crown_r * 0.55, rng.uniform(-0.3, 0.3)],
                     crown_r * 0.5, jitter(tuple(c * 1.1 for c in base), rng, 0.02), rng, 0.9, **look))
    return kids


def conifer(height, radius, rng, size=1.0, **look):
    """A spruce: tiers of drooping cones on a thin straight trunk."""
    crown_r = size * rng.uniform(1.3, 1.8)
    crown_h = size * rng.uniform(4.2, 5.8)
    base = rng.choice(CONIFER)
    bottom = -height / 2 + height * 0.55
    kids = [trunk(height + crown_h * 0.5, radius, radius * 0.35, **look)]
    kids[0]["position"] = [0, r(crown_h * 0.25), 0]
    tiers = 3
    for i in range(tiers):
        f = i / tiers
        tier_r = crown_r * (1.0 - 0.68 * f)
        tier_h = crown_h * 0.5 * (1.0 - 0.3 * f)
        y = bottom + crown_h * 0.26 * i + tier_h / 2
        kids.append(part(f"tier_{i}", [0, y, 0], [mesh("cone", jitter(tuple(c * (0.85 + 0.1 * i) for c in base), rng, 0.015),
                                                       radius=r(tier_r, 3), height=r(tier_h, 3), segments=8,
                                                       **dict(FOLIAGE, **look))],
                         rotation=[0, rng.uniform(0, 360), 0]))
    return kids


def birch(height, radius, rng, size=1.0, **look):
    """A slender pale tree with a tall, loose crown."""
    crown_r = size * rng.uniform(1.1, 1.5)
    base = rng.choice(BIRCH)
    top = height / 2
    kids = [trunk(height + crown_r * 2.0, radius * 0.8, radius * 0.35, color=(0.7, 0.68, 0.62), **look)]
    kids[0]["position"] = [0, r(crown_r), 0]
    for i in range(3):
        a = 2 * math.pi * i / 3 + rng.uniform(-0.4, 0.4)
        d = crown_r * (0.35 if i else 0.0)
        y = top + crown_r * (0.9 + 0.6 * i)
        kids.append(lobe(f"lobe_{i}", [d * math.cos(a), y, d * math.sin(a)], crown_r * (0.85 - 0.1 * i),
                         jitter(base, rng, 0.025), rng, 1.5, **look))
    return kids


def palm(height, radius, rng, size=1.0, **look):
    """A palm: a ringed trunk that leans a little, a tuft of drooping fronds at the top."""
    h = height / 2
    lean = rng.uniform(0.2, 0.5)
    kids = [part("trunk", [0, 0, 0], [mesh("tube", (0.45, 0.37, 0.28), radius=r(radius * 0.9, 3), segments=6,
                                           roughness=0.95, path=[[0, r(-h), 0], [r(lean * 0.3), 0, 0],
                                                                 [r(lean), r(h + 0.3), 0]], **look)])]
    kids.append(part("heart", [lean, h + 0.35, 0], [mesh("sphere", (0.3, 0.26, 0.16), radius=r(radius * 1.6, 3),
                                                         segments=6, roughness=0.95, **look)]))
    base = (0.22, 0.36, 0.12)
    n = 7
    for i in range(n):
        yaw = 360 * i / n + rng.uniform(-12, 12)
        droop = rng.uniform(18, 34)
        length = size * rng.uniform(2.4, 3.0)
        # A frond is a flat leaf hanging out and down from the crown, root at the crown.
        kids.append(obj(f"frond_{i}", [lean, h + 0.4, 0], [0, yaw, 0], None, [
            part("leaf", [0, -length / 2 * math.sin(math.radians(droop)), length / 2 * math.cos(math.radians(droop))],
                 [mesh("box", jitter(base, rng, 0.03), size=[0.7, 0.05, r(length, 3)], **dict(FOLIAGE, **look))],
                 rotation=[droop, 0, 0])]))
    return kids


TREE_KINDS = {"broadleaf": broadleaf, "conifer": conifer, "birch": birch, "palm": palm}


def tree_look(name, kind, height, radius, size=1.0, **look):
    return obj(LOOK, children=TREE_KINDS[kind](height, radius, seeded(name), size, **look))


def tree(name, x, z, kind, rng, collider=True, size=1.0, **look):
    """A new tree, standing at (x, z); with a collider its trunk stops a bike as the old trees did."""
    height = rng.uniform(2.2, 3.6)
    radius = rng.uniform(0.16, 0.24)
    comps = [{"type": "CapsuleCollider", "radius": r(radius, 3), "height": r(height, 3), "direction": 1}] if collider \
        else None
    return obj(name, [x, height / 2, z], [0, rng.uniform(0, 360), 0], comps,
               [tree_look(name, kind, height, radius, size, **look)])


def bush(name, x, z, rng, size=1.0, **look):
    base = rng.choice(BROADLEAF)
    kids = []
    for i in range(rng.randint(2, 4)):
        rad = size * rng.uniform(0.55, 1.0)
        kids.append(lobe(f"lobe_{i}", [rng.uniform(-0.7, 0.7) * size, rad * 0.45, rng.uniform(-0.7, 0.7) * size], rad,
                         jitter(base, rng, 0.03), rng, 0.7, segments=7, **look))
    return obj(name, [x, 0, z], None, None, kids)


# ----------------------------------------------------------------------------------------
# Buildings. A building's look is centred on its object as its box collider is: walls w
# wide (x), h high, d deep (z), the front at +z, the ground at y = -h/2.

GLASS = dict(roughness=0.08, metallic=0.2)
METAL = dict(roughness=0.4, metallic=0.7)
# Parts that lie flush on a wall cast no shadow: it would fall on the wall they sit on and
# be lost there, and every caster is drawn again into both shadow maps.
FLUSH = dict(roughness=0.7, castShadows=False)
# Walls, roofs and plinths: the one look that casts a building's shadow.
WALL = dict(roughness=0.9, texture="noise", textureScale=0.3)
TRIM = (0.86, 0.85, 0.8)


def window(name, x, y, z, width, height, yaw=0, frame=TRIM, shutters=None):
    """Glass in a frame with a sill, on a wall facing +z (turned by yaw)."""
    kids = [box("frame", [0, 0, 0.03], [width + 0.16, height + 0.16, 0.06], frame, **FLUSH),
            box("glass", [0, 0, 0.05], [width, height, 0.04], (0.08, 0.11, 0.14), **dict(GLASS, castShadows=False)),
            box("sill", [0, -height / 2 - 0.1, 0.1], [width + 0.3, 0.07, 0.2], (0.6, 0.58, 0.55), **FLUSH)]
    if shutters:
        for s in (-1, 1):
            kids.append(box(f"shutter_{'l' if s < 0 else 'r'}", [s * (width / 2 + 0.3), 0, 0.04],
                            [0.42, height + 0.1, 0.05], shutters, **FLUSH))
    return obj(name, [r(x), r(y), r(z)], [0, yaw, 0] if yaw else None, None, kids)


def door(name, x, y0, z, width, height, color, yaw=0, canopy=True):
    kids = [box("frame", [0, height / 2, 0.03], [width + 0.2, height + 0.1, 0.06], TRIM, **FLUSH),
            box("leaf", [0, height / 2, 0.06], [width, height - 0.05, 0.06], color, **FLUSH),
            box("handle", [width * 0.35, height * 0.47, 0.11], [0.05, 0.2, 0.05], (0.7, 0.68, 0.6),
                **dict(METAL, castShadows=False)),
            box("step", [0, 0.08, 0.35], [width + 0.6, 0.16, 0.6], (0.55, 0.54, 0.52), **FLUSH)]
    if canopy:
        kids.append(box("canopy", [0, height + 0.25, 0.45], [width + 0.8, 0.1, 0.9], (0.3, 0.3, 0.32), **FLUSH))
    return obj(name, [r(x), r(y0), r(z)], [0, yaw, 0] if yaw else None, None, kids)


def gable_roof(w, h, d, pitch_deg, overhang, color, wall_color, ridge_color=None):
    """A pitched roof with its ridge along x: the gable ends filled in the wall colour, two
    slabs that overhang walls and gables, and a ridge cap."""
    pitch = math.radians(pitch_deg)
    rise = d / 2 * math.tan(pitch)
    top = h / 2
    kids = [part("gable_front", [0, top, d / 4], [mesh("ramp", wall_color, size=[r(w), r(rise), r(d / 2)],
                                                       **WALL)],
                 rotation=[0, 180, 0]),
            part("gable_back", [0, top, -d / 4], [mesh("ramp", wall_color, size=[r(w), r(rise), r(d / 2)],
                                                       **WALL)])]
    slope = math.hypot(d / 2, rise)
    extend = overhang / math.cos(pitch)
    thick = 0.14
    length = slope + extend + 0.04
    for s, label in ((1, "front"), (-1, "back")):
        # Along the slope from the eave (beyond the wall by the overhang) to just past the ridge.
        mid = (slope - extend + 0.04) / 2  # from the eave point up the slope
        cz = s * (d / 2 - mid * math.cos(pitch)) + s * thick / 2 * math.sin(pitch)
        cy = top + mid * math.sin(pitch) + thick / 2 * math.cos(pitch)
        kids.append(box(f"roof_{label}", [0, cy, cz], [w + 2 * overhang, thick, length], color,
                        rotation=[s * pitch_deg, 0, 0], **WALL))
        kids.append(box(f"fascia_{label}", [0, top - overhang * math.tan(pitch) + 0.02,
                                           s * (d / 2 + overhang - 0.02)], [w + 2 * overhang, 0.22, 0.05],
                        TRIM, **FLUSH))
    kids.append(box("ridge", [0, top + rise + thick * 0.9, 0], [w + 2 * overhang + 0.05, 0.2, 0.2],
                    ridge_color or tuple(c * 0.8 for c in color), rotation=[45, 0, 0], **FLUSH))
    return kids, rise


def plinth_and_walls(w, h, d, wall_color, plinth_color=(0.42, 0.4, 0.38), band=True):
    kids = [box("walls", [0, 0, 0], [w, h, d], wall_color, **WALL),
            box("plinth", [0, -h / 2 + 0.25, 0], [w + 0.14, 0.5, d + 0.14], plinth_color, **WALL)]
    if band:
        kids.append(box("eave_band", [0, h / 2 - 0.1, 0], [w + 0.06, 0.2, d + 0.06], TRIM, **FLUSH))
    return kids


def facade_windows(prefix, w, h, d, rng, avoid=(), floor=2.8, width=1.1, height=1.25, shutters=None, sides=True,
                   front_door=True):
    """Rows of windows front and back (one per 2.8 m of wall), on the gable sides as well."""
    out = []
    floors = max(1, int((h - 0.6) // floor))
    cols = max(1, int(w // 2.8))
    for f in range(floors):
        y = -h / 2 + 1.5 + f * floor
        for c in range(cols):
            x = -w / 2 + (c + 0.5) * w / cols
            for face, z, yaw in (("f", d / 2, 0), ("b", -d / 2, 180)):
                if face == "f" and f == 0 and front_door and abs(x) < 1.2:
                    continue
                if face == "f" and any(abs(x - ax) < 1.0 and abs(y - ay) < 1.2 for ax, ay in avoid):
                    continue
                out.append(window(f"{prefix}_{face}{f}_{c}", x if yaw == 0 else -x, y, z if yaw == 0 else z, width,
                                  height, yaw, shutters=shutters))
        if sides:
            side_cols = max(1, int(d // 3.5))
            for c in range(side_cols):
                zc = -d / 2 + (c + 0.5) * d / side_cols
                out.append(window(f"{prefix}_r{f}_{c}", w / 2, y, zc, width, height, 90, shutters=shutters))
                out.append(window(f"{prefix}_l{f}_{c}", -w / 2, y, zc, width, height, -90, shutters=shutters))
    return out


HOUSE_WALLS = [(0.86, 0.82, 0.72), (0.8, 0.74, 0.62), (0.9, 0.88, 0.82), (0.74, 0.66, 0.56)]
ROOFS = [(0.42, 0.18, 0.12), (0.3, 0.28, 0.28), (0.5, 0.25, 0.16)]


def house(name, w, h, d, rng, avoid=()):
    wall = rng.choice(HOUSE_WALLS)
    roof = rng.choice(ROOFS)
    kids = plinth_and_walls(w, h, d, wall)
    roof_kids, rise = gable_roof(w, h, d, rng.uniform(32, 40), 0.5, roof, wall)
    kids += roof_kids
    kids.append(door("door", 0, -h / 2 + 0.0, d / 2, 1.0, 2.1, (0.32, 0.2, 0.13)))
    kids += facade_windows("window", w, h, d, rng, avoid, shutters=(0.22, 0.32, 0.24) if rng.random() < 0.5 else None)
    kids.append(box("chimney", [w * 0.3, h / 2 + rise * 0.8, -d * 0.15], [0.6, rise + 1.0, 0.6], (0.5, 0.3, 0.24),
                    **WALL))
    return kids


def garage(name, w, h, d, rng, avoid=()):
    """A workshop or garage: a wide ribbed roller door, small windows, a low-pitched roof."""
    wall = rng.choice([(0.78, 0.74, 0.66), (0.66, 0.68, 0.7), (0.72, 0.7, 0.62)])
    kids = plinth_and_walls(w, h, d, wall)
    roof_kids, _ = gable_roof(w, h, d, rng.uniform(18, 24), 0.45, (0.3, 0.32, 0.34), wall)
    kids += roof_kids
    door_w, door_h = min(w * 0.42, 4.2), min(h * 0.75, 3.0)
    ribs = [box("roller", [0, door_h / 2, 0.04], [door_w, door_h, 0.08], (0.62, 0.64, 0.66), **dict(METAL, castShadows=False))]
    for i in range(6):
        ribs.append(box(f"rib_{i}", [0, door_h * (i + 0.5) / 6, 0.09], [door_w, 0.05, 0.03], (0.5, 0.52, 0.54),
                        **dict(METAL, castShadows=False)))
    ribs.append(box("lintel", [0, door_h + 0.12, 0.05], [door_w + 0.4, 0.24, 0.1], TRIM, **FLUSH))
    kids.append(obj("roller_door", [0, -h / 2, d / 2], None, None, ribs))
    kids += [window(f"window_side_{s}", s * w / 2, 0.3, 0, 1.0, 0.8, 90 * s) for s in (-1, 1)]
    kids.append(door("side_door", w * 0.36 if not avoid else 0, -h / 2, -d / 2, 0.9, 2.0, (0.25, 0.3, 0.36), 180,
                     canopy=False))
    return kids


def barn(name, w, h, d, rng, avoid=()):
    """A red barn: white corner boards, big braced double doors, a steep roof and a hay door."""
    wall = (0.52, 0.16, 0.12)
    kids = plinth_and_walls(w, h, d, wall, band=False)
    roof_kids, rise = gable_roof(w, h, d, 42, 0.55, (0.24, 0.24, 0.25), wall)
    kids += roof_kids
    for sx in (-1, 1):
        for sz in (-1, 1):
            kids.append(box(f"corner_{sx}_{sz}", [sx * w / 2, 0, sz * d / 2], [0.25, h, 0.25], TRIM, **FLUSH))
    dw, dh = min(w * 0.4, 4.0), min(h * 0.72, 4.2)
    leaves = []
    for s in (-1, 1):
        x = s * dw / 4
        leaves.append(box(f"leaf_{s}", [x, dh / 2, 0.05], [dw / 2 - 0.04, dh, 0.08], (0.45, 0.13, 0.1), **FLUSH))
        brace = math.degrees(math.atan2(dh, dw / 2))
        for b, ang in (("a", brace), ("b", -brace)):
            leaves.append(box(f"brace_{s}_{b}", [x, dh / 2, 0.1], [math.hypot(dw / 2, dh) - 0.3, 0.14, 0.04], TRIM,
                              rotation=[0, 0, ang], **FLUSH))
        leaves.append(box(f"top_{s}", [x, dh - 0.07, 0.1], [dw / 2, 0.14, 0.04], TRIM, **FLUSH))
    kids.append(obj("barn_door", [0, -h / 2, d / 2], None, None, leaves))
    kids.append(box("hay_door", [0, h / 2 + rise * 0.35 - 0.1, d / 4 + 0.05 + (d / 4) * 0.35], [1.2, 1.2, 0.06],
                    (0.4, 0.12, 0.09), **FLUSH))
    kids += [window(f"window_side_{s}_{i}", s * w / 2, 0.6, (i - 0.5) * d / 2.2, 0.9, 0.9, 90 * s, frame=TRIM)
             for s in (-1, 1) for i in range(2)]
    return kids


def pit_building(name, w, h, d, rng, avoid=()):
    """A clubhouse or pit building: flat roof with a parapet, a glazed front under a canopy on
    posts, roller doors on the ground floor at the sides."""
    wall = (0.88, 0.88, 0.86)
    kids = plinth_and_walls(w, h, d, wall, band=False)
    kids.append(box("roof_slab", [0, h / 2 + 0.12, 0], [w + 0.5, 0.24, d + 0.5], (0.35, 0.36, 0.38), **FLUSH))
    kids.append(box("parapet", [0, h / 2 + 0.45, d / 2 + 0.2], [w + 0.5, 0.5, 0.12], (0.8, 0.12, 0.1), **FLUSH))
    kids.append(box("glazing", [0, h * 0.18, d / 2 + 0.04], [w * 0.9, h * 0.32, 0.06], (0.08, 0.11, 0.14), **dict(GLASS, castShadows=False)))
    for i in range(int(w // 2) + 1):
        x = -w * 0.45 + i * (w * 0.9) / max(1, int(w // 2))
        kids.append(box(f"mullion_{i}", [x, h * 0.18, d / 2 + 0.08], [0.08, h * 0.32, 0.06], (0.3, 0.3, 0.32),
                        **dict(METAL, castShadows=False)))
    canopy_y = -h / 2 + 2.8
    kids.append(box("canopy", [0, canopy_y, d / 2 + 1.4], [w + 0.4, 0.16, 2.8], (0.3, 0.31, 0.33), **dict(METAL, castShadows=False)))
    for i in range(4):
        x = -w / 2 + 0.3 + i * (w - 0.6) / 3
        kids.append(part(f"post_{i}", [x, (canopy_y - h / 2) / 2, d / 2 + 2.6], [
            mesh("cylinder", (0.7, 0.7, 0.72), radius=0.07, height=r(canopy_y + h / 2), segments=8, **dict(METAL, castShadows=False))]))
    dw = min(2.4, w * 0.22)
    for s in (-1, 1):
        kids.append(box(f"roller_{s}", [s * (w / 2 - dw / 2 - 0.4), -h / 2 + 1.1, d / 2 + 0.04], [dw, 2.2, 0.06],
                        (0.55, 0.57, 0.6), **dict(METAL, castShadows=False)))
    kids.append(door("door", 0, -h / 2, d / 2, 1.6, 2.2, (0.3, 0.32, 0.35), canopy=False))
    kids.append(box("sign", [0, h / 2 + 0.45, d / 2 + 0.3], [w * 0.4, 0.38, 0.05], (0.95, 0.95, 0.92), **FLUSH))
    kids += [window(f"window_back_{i}", (i - 1) * w / 3, h * 0.18, -d / 2, 1.6, 1.1, 180) for i in range(3)]
    for s in (-1, 1):
        for i in range(max(1, int(d // 3.2))):
            z = -d / 2 + (i + 0.5) * d / max(1, int(d // 3.2))
            kids.append(window(f"window_side_{s}_{i}", s * w / 2, h * 0.18, z, 1.4, 1.1, 90 * s))
            if h > 4.2:
                kids.append(window(f"window_low_{s}_{i}", s * w / 2, -h / 2 + 1.4, z, 1.4, 1.0, 90 * s))
    return kids


def town_block(name, w, h, d, rng, avoid=(), wall=None):
    """A town block: shop fronts under awnings at street level on the long sides, plain
    windows in rows above, a cornice and a flat roof with a parapet."""
    wall = wall or rng.choice(HOUSE_WALLS)
    kids = plinth_and_walls(w, h, d, wall, band=False)
    kids.append(box("cornice", [0, h / 2 - 0.2, 0], [w + 0.4, 0.4, d + 0.4], TRIM, **FLUSH))
    kids.append(box("parapet", [0, h / 2 + 0.3, 0], [w + 0.1, 0.6, d + 0.1], tuple(c * 0.85 for c in wall),
                    **WALL))
    kids.append(box("ledge", [0, -h / 2 + 3.6, 0], [w + 0.2, 0.2, d + 0.2], TRIM, **FLUSH))
    awning = rng.choice([(0.6, 0.15, 0.12), (0.15, 0.35, 0.3), (0.2, 0.25, 0.45), (0.75, 0.6, 0.3)])
    for s in (-1, 1):
        # The long sides (x) face the street on one side and the next block's yard on the other.
        face = obj(f"shopfront_{'l' if s < 0 else 'r'}", [s * w / 2, -h / 2, 0], [0, 90 * s, 0], None, [
            box("glass", [0, 1.6, 0.04], [d * 0.8, 2.4, 0.06], (0.08, 0.11, 0.14), **dict(GLASS, castShadows=False)),
            box("fascia", [0, 3.1, 0.08], [d * 0.84, 0.5, 0.1], tuple(c * 0.7 for c in awning), **FLUSH),
            box("awning", [0, 2.95, 0.75], [d * 0.8, 0.08, 1.5], awning, rotation=[12, 0, 0], **FLUSH),
            box("doorway", [d * 0.25, 1.15, 0.07], [1.2, 2.3, 0.06], (0.22, 0.2, 0.18), **FLUSH)])
        kids.append(face)
    floors = int((h - 4.0) // 3.0)
    glass = (0.1, 0.13, 0.17)
    for f in range(floors):
        y = -h / 2 + 5.2 + f * 3.0
        for face, length, place in (("x", d, lambda t, s: ([s * w / 2, y, t], 90 * s)),
                                    ("z", w, lambda t, s: ([t, y, s * d / 2], 0 if s > 0 else 180))):
            cols = max(1, int(length // 3.0))
            for c in range(cols):
                t = -length / 2 + (c + 0.5) * length / cols
                for s in (-1, 1):
                    pos, yaw = place(t, s)
                    kids.append(obj(f"w_{face}{s}_{f}_{c}", pos, [0, yaw, 0], None, [
                        box("frame", [0, 0, 0.03], [1.3, 1.6, 0.06], TRIM, **FLUSH),
                        box("glass", [0, 0.05, 0.05], [1.1, 1.35, 0.04], glass, **dict(GLASS, castShadows=False))]))
    return kids


BUILDING_KINDS = {"house": house, "garage": garage, "barn": barn, "pit": pit_building, "block": town_block}


def grandstand(name, position, yaw, length=24.0, rows=6):
    """Stepped benches under a roof on columns, open to the track; drawn only."""
    kids = []
    step, rise = 0.8, 0.45
    depth = rows * step
    for i in range(rows):
        kids.append(box(f"step_{i}", [0, (i + 0.5) * rise, -i * step], [length, rise * (i + 1), step],
                        (0.6, 0.6, 0.58), **WALL))
        kids[-1]["position"][1] = r((i + 1) * rise / 2)
        kids.append(box(f"bench_{i}", [0, (i + 1) * rise + 0.2, -i * step - 0.1], [length - 0.4, 0.08, 0.35],
                        (0.12, 0.32, 0.62) if i % 2 else (0.85, 0.85, 0.85), **FLUSH))
    back = -depth + step / 2
    kids.append(box("back_wall", [0, (rows * rise + 3.0) / 2, back - 0.1], [length, rows * rise + 3.0, 0.25],
                    (0.75, 0.75, 0.73), **WALL))
    roof_y = rows * rise + 3.0
    kids.append(box("roof", [0, roof_y + 0.1, back + depth / 2 + 0.4], [length + 1.0, 0.2, depth + 1.8],
                    (0.82, 0.12, 0.1), rotation=[-5, 0, 0], **FLUSH))
    for i in range(5):
        x = -length / 2 + 0.4 + i * (length - 0.8) / 4
        kids.append(part(f"column_{i}", [x, roof_y / 2, back + 0.2], [
            mesh("cylinder", (0.7, 0.7, 0.72), radius=0.12, height=r(roof_y), segments=8, **dict(METAL, castShadows=False))]))
    for s in (-1, 1):
        kids.append(box(f"end_{s}", [s * (length / 2 + 0.12), (rows * rise + 3.0) / 2, back + depth / 2],
                        [0.25, rows * rise + 3.0, depth + 0.4], (0.75, 0.75, 0.73), **WALL))
    return obj(name, position, [0, yaw, 0], None, kids,
               doc="Seats for watching the track, set back behind the barriers; no collider.")


def building_look(name, kind, w, h, d, avoid=(), **style):
    rng = seeded(name)
    kids = BUILDING_KINDS[kind](name, w, h, d, rng, avoid, **style)
    if kind in ("house", "garage", "barn"):
        # A few bushes against the back and the gable ends, where they hide the plinth's corners.
        spots = [(-w / 2 - 0.6, rng.uniform(-d / 3, d / 3)), (w / 2 + 0.6, rng.uniform(-d / 3, d / 3)),
                 (rng.uniform(-w / 3, w / 3), -d / 2 - 0.6)]
        for i, (x, z) in enumerate(spots):
            b = bush(f"bush_{i}", x, z, rng, rng.uniform(0.6, 0.9))
            b["position"][1] = r(-h / 2)
            kids.append(b)
    return obj(LOOK, children=kids)


def building(name, x, z, w, h, d, kind, yaw=0):
    """A new building that collides as its walls."""
    return obj(name, [x, h / 2, z], [0, yaw, 0], [{"type": "BoxCollider", "size": [r(w), r(h), r(d)]}],
               [building_look(name, kind, w, h, d)])


# ----------------------------------------------------------------------------------------
# Dressing objects that already collide: the collider stays, the old meshes go, the look is
# rebuilt under "look".

def strip_look(node):
    node["components"] = [c for c in node.get("components", []) if c["type"] != "MeshRenderer"]
    if not node["components"]:
        del node["components"]
    node["children"] = [c for c in node.get("children", []) if c["name"] != LOOK and collides(c)]
    for c in node["children"]:
        strip_look(c)
    if not node["children"]:
        del node["children"]


def collides(node):
    if any(c["type"].endswith("Collider") for c in node.get("components", [])):
        return True
    return any(collides(c) for c in node.get("children", []))


def collider_of(node, kind):
    return next((c for c in node.get("components", []) if c["type"] == kind), None)


def dress_tree(node, kind=None):
    """A tree of the old style (or already dressed): the trunk's capsule sizes the new look."""
    capsule = collider_of(node, "CapsuleCollider")
    if capsule:
        height, radius = capsule["height"], capsule["radius"]
    else:
        # A tree that never collided stands with its middle at half its trunk's height.
        height, radius = 2 * node["position"][1], seeded(node["name"] + "/trunk").uniform(0.16, 0.24)
    if kind is None:
        kind = seeded(node["name"]).choice(["broadleaf", "broadleaf", "conifer", "conifer", "birch"])
    strip_look(node)
    node.setdefault("children", []).append(tree_look(node["name"], kind, height, radius))


def dress_building(node, kind, **style):
    walls = collider_of(node, "BoxCollider")
    w, h, d = walls["size"]
    strip_look(node)
    # Parts that collide on their own (the old window panes) keep their place and are drawn as windows.
    avoid = []
    for child in node.get("children", []):
        pane = collider_of(child, "BoxCollider")
        if pane:
            px, py, _ = child["position"]
            avoid.append((px, py))
            child["children"] = [window(LOOK, 0, 0, -0.07, pane["size"][0], pane["size"][1])]
    node.setdefault("children", []).append(building_look(node["name"], kind, w, h, d, avoid, **style))


# ----------------------------------------------------------------------------------------
# The country round a level: the boundary wall dressed as a hedge with shrubs along it, a
# tree line behind, and low hills that fade into the fog.

HEDGE = (0.2, 0.3, 0.12)
# The hedge and the tree line share the trees' look, shadows and all: a second look would
# split every square of ground's foliage into two draws.
FAR_FOLIAGE = FOLIAGE


def dress_perimeter(perimeter):
    """The wall keeps its collider; it is drawn as a clipped hedge a little wider and higher,
    in lengths that differ in height and shade so its top line does not run ruler-straight."""
    for wall in perimeter["children"]:
        sx, sy, sz = collider_of(wall, "BoxCollider")["size"]
        strip_look(wall)
        rng = seeded(wall["name"])
        long_x = sx > sz
        length = sx if long_x else sz
        kids, t, i = [], -length / 2, 0
        while t < length / 2 - 0.01:
            piece = min(rng.uniform(10, 24), length / 2 - t)
            tall = sy + rng.uniform(0.1, 0.7)
            thick = rng.uniform(0.7, 1.1)
            size = [piece + 0.3, tall, thick] if long_x else [thick, tall, piece + 0.3]
            mid = t + piece / 2
            at = [mid, tall / 2 - sy / 2, 0] if long_x else [0, tall / 2 - sy / 2, mid]
            # Centred by the mesh, not the object: one batch for the wall rather than one a square.
            kids.append(part(f"hedge_{i}", None, [mesh("box", jitter(HEDGE, rng, 0.025), size=[r(v) for v in size],
                                                       center=[r(v) for v in at], **FAR_FOLIAGE)]))
            t += piece
            i += 1
        wall["children"] = [obj(LOOK, children=kids)]
    return perimeter


HILL = dict(roughness=0.95, texture="grass", textureScale=0.03, castShadows=False)


def dome_height(radius, height, at):
    """A hill's height `at` metres from its middle: a bell that meets the ground flat at its foot."""
    f = min(1.0, at / radius)
    return height * (1 - f * f) ** 2


def dome(radius, height, steps=7):
    """The lathe profile of a hill, foot to top."""
    return [[r(radius * (1 - i / steps), 2), r(dome_height(radius, height, radius * (1 - i / steps)), 2)]
            for i in range(steps + 1)]


def round_edge(x0, x1, z0, z1, t):
    """The point t metres round the rectangle's edge (anticlockwise from the x0, z0 corner)
    and the outward normal there."""
    w, d = x1 - x0, z1 - z0
    t %= 2 * (w + d)
    if t < w:
        return x0 + t, z0, 0, -1
    if t < w + d:
        return x1, z0 + (t - w), 1, 0
    if t < 2 * w + d:
        return x1 - (t - w - d), z1, 0, 1
    return x0, z1 - (t - 2 * w - d), -1, 0


def country(x0, x1, z0, z1, seed, trees=True, hill_color=(0.3, 0.34, 0.21), wood_color=(0.18, 0.26, 0.12)):
    """Outside the rectangle x0..x1, z0..z1: a broken tree line just beyond its edge and two
    rings of low hills further out, some wooded. Drawn only."""
    rng = random.Random(seed)
    around = 2 * ((x1 - x0) + (z1 - z0))
    line = []
    if trees:
        # Every few metres round the edge, a little outside it: a clump of crowns or a single tree.
        t, i = 0.0, 0
        while t < around:
            x, z, nx, nz = round_edge(x0, x1, z0, z1, t)
            out = rng.uniform(6, 26)
            px, pz = x + nx * out, z + nz * out
            # One look for the whole line, so each square of ground draws its stretch in one call.
            base = jitter(rng.choice([wood_color, (0.22, 0.3, 0.12), (0.16, 0.25, 0.11)]), rng, 0.02)
            if rng.random() < 0.25:
                tall = rng.uniform(8, 11)
                for k, (f, w) in enumerate(((0.3, 0.32), (0.62, 0.2))):
                    line.append(part(f"spruce_{i}_{k}", [px, tall * f + 1.0, pz], [mesh(
                        "cone", tuple(c * 0.7 for c in base), radius=r(tall * w, 3), height=r(tall * 0.55, 3),
                        segments=7, **FAR_FOLIAGE)]))
            else:
                rad = rng.uniform(3.5, 5.0)
                for k in range(1 if rng.random() < 0.65 else 2):
                    lr = rad * (1.0 if k == 0 else rng.uniform(0.55, 0.75))
                    squash = rng.uniform(0.7, 0.9)
                    dx, dz = (0, 0) if k == 0 else (rng.uniform(-1, 1) * rad, rng.uniform(-1, 1) * rad)
                    line.append(part(f"copse_{i}_{k}", [px + dx, lr * squash * rng.uniform(0.75, 1.0) + 0.8 * k, pz + dz],
                                     [mesh("sphere", jitter(base, rng, 0.02), radius=r(lr, 3), segments=8,
                                           **FAR_FOLIAGE)], scale=[1, r(squash, 3), 1]))
            t += rng.uniform(10, 17)
            i += 1
    hills = []
    # Each hill's middle stands far enough out that its foot never reaches back over the edge.
    i = 0
    for spacing, extra, tall in ((130, (30, 120), (8, 18)), (170, (220, 480), (18, 40))):
        count = max(4, round(around / spacing))
        for k in range(count):
            radius = rng.uniform(120, 240)
            x, z, nx, nz = round_edge(x0, x1, z0, z1, around * (k + rng.uniform(0, 0.6)) / count)
            dist = radius + rng.uniform(*extra)
            hx, hz = x + nx * dist, z + nz * dist
            height = rng.uniform(*tall)
            hills.append(part(f"hill_{i}", None, [
                mesh("lathe", jitter(hill_color, rng, 0.025), profile=dome(radius, height, 6), segments=14,
                     center=[r(hx), 0, r(hz)], **HILL)]))
            if rng.random() < 0.6:
                # A wood on the hill's shoulder.
                wr = radius * rng.uniform(0.2, 0.35)
                off = radius * rng.uniform(0.15, 0.45)
                b = rng.uniform(0, 2 * math.pi)
                ground = dome_height(radius, height, off)
                squash = rng.uniform(0.1, 0.16)
                hills.append(part(f"wood_{i}", None, [
                    mesh("sphere", jitter(wood_color, rng, 0.01), radius=r(wr, 2), segments=10,
                         center=[r(hx + off * math.cos(b)), r((ground - 1.0) / squash), r(hz + off * math.sin(b))],
                         **HILL)], scale=[1, r(squash, 3), 1]))
            i += 1
    return obj("Country", children=[obj("TreeLine", children=line), obj("Hills", children=hills)],
               doc="Beyond the level's edge, drawn only: a tree line and hills fading into the fog.")


# The open ground's grass seen from afar: the mean of the ground's own mottled colours.
FAR_GRASS = (0.31, 0.39, 0.2)


def dress_kept_level(scene, bounds, seed):
    """A level kept whole as a part: its trees (under Scenery/Trees) take the new look and the
    country goes round its ground (x0, x1, z0, z1). Its far ground keeps the part's look."""
    scene["objects"].append(country(*bounds, seed))
    for o in scene["objects"]:
        if o["name"] != "Scenery":
            continue
        for group in o.get("children", []):
            if group["name"] == "Trees":
                for t in group.get("children", []):
                    dress_tree(t)
    return scene


def far_ground(position, size, bounds, look):
    """The ground beyond the level's own ground, as a frame round it (x0, x1, z0, z1) rather
    than one sheet under it: the level's ground is then not drawn over a second time."""
    x0, x1, z0, z1 = bounds
    px, _, pz = position
    ax, bx = px - size[0] / 2, px + size[0] / 2
    az, bz = pz - size[1] / 2, pz + size[1] / 2
    lap = 1.0  # tucked under the level's ground so no gap shows at its edge
    pieces = [((ax, bx), (az, z0 + lap)), ((ax, bx), (z1 - lap, bz)), ((ax, x0 + lap), (z0, z1)),
              ((x1 - lap, bx), (z0, z1))]
    kids = []
    for i, ((a, b), (c, d)) in enumerate(pieces):
        if b <= a or d <= c:
            continue
        kids.append(part(f"part_{i}", None, [mesh("plane", look["color"], size=[r(b - a), 0, r(d - c)],
                                                   center=[r((a + b) / 2 - px), 0, r((c + d) / 2 - pz)],
                                                   **{k: v for k, v in look.items() if k != "color"})]))
    return obj("far_ground", position, None, None, kids)
