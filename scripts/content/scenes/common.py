"""Building blocks of the game's scene files: objects, meshes, colliders, the riding level's
game-flow objects and its screens. Used by make_scenes.py; everything here is plain data in
the scene file format (content/scenes/*.json)."""

import math
import random

import roads
import schema

TRIGGER_LAYER = 2  # default ray casts (wheels, the start screen's taps) skip this layer


def r(v, digits=4):
    return round(v, digits)


def obj(name, position=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = [r(x) for x in position]
    if rotation is not None:
        o["rotation"] = [r(x) for x in rotation]
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return schema.made_here(o)


def mesh(shape, color, **fields):
    m = {"type": "MeshRenderer", "mesh": shape}
    m.update(fields)
    m["color"] = [r(c, 3) for c in color]
    return schema.made_here(m)


def box_collider(size, center=None):
    c = {"type": "BoxCollider", "size": [r(x) for x in size]}
    if center is not None:
        c["center"] = [r(x) for x in center]
    return c


def solid_box(name, position, size, color, rotation=None, **look):
    """A box that is drawn and collides where it is drawn."""
    return obj(name, position, rotation, [mesh("box", color, size=size, **look), box_collider(size)])


def trigger_box(name, position, size, extra_components, **fields):
    return obj(name, position, None, [dict(box_collider(size), isTrigger=True)] + extra_components,
               layer=TRIGGER_LAYER, **fields)


def profile_collider(profile, half_width, look):
    """A track piece along +z from a height profile [(z, height), ...]: the riding surface,
    and side walls down to the ground, drawn exactly as it collides."""
    vertices, triangles = [], []
    for z, h in profile:
        vertices += [[-half_width, r(h), r(z)], [half_width, r(h), r(z)], [-half_width, 0, r(z)],
                     [half_width, 0, r(z)]]
    for i in range(len(profile) - 1):
        a, b = 4 * i, 4 * (i + 1)
        triangles += [a, b, a + 1, a + 1, b, b + 1]              # top
        triangles += [a + 2, b + 2, a, a, b + 2, b]              # left side
        triangles += [a + 1, b + 1, a + 3, a + 3, b + 1, b + 3]  # right side
    return [{"type": "MeshCollider", "vertices": vertices, "triangles": triangles},
            dict({"type": "MeshRenderer", "mesh": "collider"}, **look)]


def banked_turn(inner, outer, bank_height, degrees, segments, right_hand, look, skirt=0.0):
    """A turn of `degrees` about the origin from the +z heading, riding surface from radius
    `inner` (on the ground) to `outer` (raised by bank_height), eased in and out over the
    first and last sixth so the bike rolls into the bank rather than hitting a step. With a
    skirt the bank slopes back to the ground over that many metres outside, so a bike that
    runs wide rolls off instead of dropping off an edge."""
    vertices, triangles = [], []
    # The bike enters heading +z on the -x side of the centre for a right-hander (x is to the
    # rider's right), on the +x side for a left-hander.
    side = 1.0 if right_hand else -1.0
    profile = [(inner, 0.0), ((inner + outer) / 2, 0.5), (outer, 1.0)]
    if skirt > 0:
        profile.append((outer + skirt, 0.0))
    rings = len(profile)
    for i in range(segments + 1):
        a = math.radians(degrees) * i / segments
        t = i / segments
        ease = min(1.0, t * 6, (1 - t) * 6)
        ease = ease * ease * (3 - 2 * ease)
        for rad, f in profile:
            h = 0.005 + bank_height * ease * f
            x = side * -rad * math.cos(a)
            z = rad * math.sin(a)
            vertices.append([r(x), r(h), r(z)])
    for i in range(segments):
        for k in range(rings - 1):
            a, b = i * rings + k, (i + 1) * rings + k
            if right_hand:
                triangles += [a, a + 1, b, b, a + 1, b + 1]
            else:
                triangles += [a, b, a + 1, a + 1, b, b + 1]
    return [{"type": "MeshCollider", "vertices": vertices, "triangles": triangles},
            dict({"type": "MeshRenderer", "mesh": "collider"}, **look)]


def flat_ground(x0, x1, z0, z1, tile=100):
    tiles = []
    for x in range(x0, x1, tile):
        for z in range(z0, z1, tile):
            tiles.append(obj(f"flat_{x}_{z}", [x, 0, z], None, [{
                "type": "TerrainCollider", "size": [tile, 1, tile], "resolution": 5, "heights": [0] * 25}]))
    return obj("Ground", children=tiles, doc=f"Flat ground in {tile} m height-field tiles, x {x0}..{x1}, z {z0}..{z1}.")


def road(name, start, end, width, texture="road", color=(1, 1, 1), y=0.015, cuts=(), town=False, caps=()):
    """A flat strip of road from one (x, z) point to another, drawn on the ground. A painted
    road gets worn edges and a verge that fades into the grass (in town kerb stones), left out
    at `cuts` where another road joins and across the `caps` ends that stop in the grass (see
    roads.edges)."""
    dx, dz = end[0] - start[0], end[1] - start[1]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    verge = None
    if texture == "road":
        verge = [roads.edges(name, width, length + 0.05, cuts=cuts, town=town, caps=caps)]
    elif texture == "dirt":  # a dirt lane thins out into the grass
        verge = [roads.edges(name, width, length + 0.05, cuts=cuts, caps=caps,
                             across=roads.dirt_edge(tuple(c * 0.92 for c in color)))]
    return obj(name, [(start[0] + end[0]) / 2, y, (start[1] + end[1]) / 2], [0, yaw, 0], [
        mesh("plane", color, size=[width, 0, r(length + 0.05)], texture=texture, textureScale=r(1.0 / width, 5),
             roughness=0.8, castShadows=False)], verge)


def tree(name, x, z, rng, kind="round"):
    trunk_h = rng.uniform(2.2, 3.6)
    trunk_r = rng.uniform(0.16, 0.24)
    if kind == "palm":
        trunk_h = rng.uniform(5.0, 7.0)
        crown = obj("crown", [0, trunk_h / 2 + 0.4, 0], None, [
            mesh("sphere", (0.2, 0.45, 0.15), radius=1.6, segments=7, roughness=0.85, texture="grass",
                 textureScale=0.5)], scale=[1.6, 0.35, 1.6])
    elif kind == "pine":
        crown = obj("crown", [0, trunk_h / 2 + 1.6, 0], None, [
            mesh("cone", (0.12, 0.3, 0.12), radius=rng.uniform(1.3, 1.8), height=rng.uniform(3.5, 5.0), segments=9,
                 roughness=0.9, texture="grass", textureScale=0.5)])
    else:
        crown = obj("crown", [0, trunk_h / 2 + 1.1, 0], None, [
            mesh("sphere", (0.19 + rng.uniform(-0.03, 0.03), 0.38 + rng.uniform(-0.05, 0.05), 0.1),
                 radius=rng.uniform(1.4, 2.1), segments=12, roughness=0.85, texture="grass", textureScale=0.5)])
    return obj(name, [x, trunk_h / 2, z], [0, rng.uniform(0, 360), 0], [
        mesh("cylinder", (0.36, 0.25, 0.15), radius=r(trunk_r, 3), height=r(trunk_h, 3), segments=8, roughness=0.9),
        {"type": "CapsuleCollider", "radius": r(trunk_r, 3), "height": r(trunk_h, 3), "direction": 1}],
        [crown])


def building(name, x, z, w, h, d, color, yaw=0, rng=None, windows=True):
    """A block with a flat roof edge and rows of windows; collides as its box."""
    kids = [obj("roof_edge", [0, h / 2 + 0.15, 0], None, [mesh("box", (0.35, 0.35, 0.37), size=[w + 0.4, 0.3, d + 0.4],
                                                                roughness=0.8)])]
    if windows:
        floors = max(1, int(h // 3.2))
        cols = max(1, int(w // 3.0))
        for f in range(floors):
            y = -h / 2 + 1.8 + f * 3.2
            if y > h / 2 - 0.8:
                break
            kids.append(obj(f"windows_{f}", [0, y, d / 2 + 0.02], None, [
                mesh("box", (0.55, 0.7, 0.85), size=[w * 0.86, 1.3, 0.04], roughness=0.15, metallic=0.6,
                     emission=0.08)]))
            kids.append(obj(f"windows_back_{f}", [0, y, -d / 2 - 0.02], None, [
                mesh("box", (0.55, 0.7, 0.85), size=[w * 0.86, 1.3, 0.04], roughness=0.15, metallic=0.6)]))
    return obj(name, [x, h / 2, z], [0, yaw, 0], [
        mesh("box", color, size=[w, h, d], roughness=0.85, texture="noise", textureScale=0.3),
        box_collider([w, h, d])], kids)


def lamp_post(name, x, z, facing_right):
    arm = 1.0 if facing_right else -1.0
    return obj(name, [x, 3.5, z], None, [
        mesh("cylinder", (0.3, 0.3, 0.32), radius=0.09, height=7.0, segments=8, roughness=0.4, metallic=0.8),
        {"type": "CapsuleCollider", "radius": 0.09, "height": 7.0, "direction": 1}], [
        obj("arm", [arm * 0.7, 3.4, 0], None, [mesh("box", (0.3, 0.3, 0.32), size=[1.4, 0.08, 0.08], metallic=0.8)]),
        obj("lamp", [arm * 1.35, 3.3, 0], None, [mesh("box", (1.0, 0.95, 0.8), size=[0.5, 0.12, 0.25], emission=1.0,
                                                     castShadows=False)])])


def barrier_line(prefix, x, z0, z1, color_a=(0.85, 0.1, 0.08), color_b=(0.92, 0.92, 0.92), piece=12.0):
    """Low barriers end to end along z; red and white pieces, each a solid box."""
    out, z, i = [], z0, 0
    while z < z1 - 0.1:
        length = min(piece, z1 - z)
        out.append(solid_box(f"{prefix}_{i}", [x, 0.4, z + length / 2], [0.5, 0.8, r(length - 0.3)],
                             color_a if i % 2 == 0 else color_b, roughness=0.7, texture="noise", textureScale=0.5))
        z += length
        i += 1
    return out


def sign(name, position, color, post_height, text_color=(1, 1, 1), icon_color=(1, 0.8, 0.1)):
    """A zone's marker: a panel that always faces the camera (TM_Rotate) on a post standing on
    the ground, solid, at `position` (the panel's centre, `post_height` metres up)."""
    x, y, z = position
    return obj(name, [x, y - post_height, z], None, None, [
        obj("face", [0, post_height, 0], None, [{"type": "TM_Rotate"}], [
            obj("panel", [0, 0, 0.05], None, [mesh("box", color, size=[2.4, 1.2, 0.08], roughness=0.4, emission=0.25,
                                                     castShadows=False)]),
            obj("arrow", [0, -1.0, 0], [180, 0, 0], [mesh("cone", icon_color, radius=0.35, height=0.6, segments=4,
                                                            emission=0.5, castShadows=False)]),
        ]),
        obj("post", [0, (post_height - 0.6) / 2, 0], None, [
            mesh("cylinder", (0.3, 0.3, 0.3), radius=0.06, height=post_height - 0.6, segments=6),
            {"type": "CapsuleCollider", "radius": 0.08, "height": post_height - 0.6, "direction": 1}]),
    ], doc="Stands beside the zone's pad, off the riding line; the post is solid.")


def sun_and_sky(sky_top, sky_horizon, sun_yaw=35, sun_pitch=50, sun_color=(1.0, 0.96, 0.88), intensity=1.15,
                fog=(250, 900), ambient=1.3):
    # ambient: the sky's fill on both ambient colours; enough that hedges, trees and the bike's
    # shaded side keep their colour against a bright sky instead of turning black.
    return [
        obj("Sun", None, [sun_pitch, sun_yaw, 0], [{"type": "Light", "color": list(sun_color), "intensity": intensity,
                                                    "shadows": True}]),
        obj("Sky", None, None, [{"type": "RenderEnvironment", "skyTopColor": list(sky_top),
                                 "skyHorizonColor": list(sky_horizon), "fogStart": fog[0], "fogEnd": fog[1],
                                 "ambientIntensity": ambient, "doc": {"ambientIntensity": "multiplier on both ambient colours"}}]),
    ]


def perimeter(x0, x1, z0, z1, inset=2.0, height=1.4, color=(0.62, 0.6, 0.56)):
    """A concrete wall round the edge of the ground, so no bike rides off the world."""
    w = 0.6
    xa, xb, za, zb = x0 + inset, x1 - inset, z0 + inset, z1 - inset
    look = dict(roughness=0.9, texture="noise", textureScale=0.3)
    return obj("Perimeter", children=[
        solid_box("wall_south", [(xa + xb) / 2, height / 2, za], [xb - xa, height, w], color, **look),
        solid_box("wall_north", [(xa + xb) / 2, height / 2, zb], [xb - xa, height, w], color, **look),
        solid_box("wall_west", [xa, height / 2, (za + zb) / 2], [w, height, zb - za], color, **look),
        solid_box("wall_east", [xb, height / 2, (za + zb) / 2], [w, height, zb - za], color, **look),
    ], doc="Round the ground's edge: hitting it stops or crashes the bike.")


def turn_wall(name, centre, radius, bank_height, inner, outer, degrees, segments, right_hand, yaw=0.0,
              height=1.2, color=(0.9, 0.9, 0.9)):
    """Tyre-wall blocks along the outer edge of a banked turn, standing on the bank."""
    side = 1.0 if right_hand else -1.0
    blocks = []
    step = math.radians(degrees) / segments
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    for i in range(segments):
        a = (i + 0.5) * step
        t = (i + 0.5) / segments
        ease = min(1.0, t * 6, (1 - t) * 6)
        ease = ease * ease * (3 - 2 * ease)
        h = bank_height * ease * (radius - inner) / (outer - inner)
        lx, lz = side * -radius * math.cos(a), radius * math.sin(a)
        x, z = centre[0] + lx * cy + lz * sy, centre[2] - lx * sy + lz * cy
        heading = math.degrees(math.atan2(side * math.sin(a), math.cos(a))) + yaw
        length = radius * step + 0.05
        blocks.append(solid_box(f"{name}_{i}", [x, h + height / 2 - 0.2, z], [0.8, height + 0.4, length],
                                (0.85, 0.1, 0.08) if i % 2 else color, rotation=[0, heading, 0], roughness=0.8))
    return obj(name, children=blocks, doc="The outside of the turn: a wall, not a launch ramp.")
