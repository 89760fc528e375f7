"""Writes the game's scenes into content/scenes/ from their inputs alone: the level list
(content/levels.json), the hand-kept parts (content/parts/*.json) and the functions here,
one per level (each marked @level with its scene's name). Also writes content/build.json,
the scene list in the level list's order. Every file written says so in its "generated"
field: edit the inputs, never the output.

The circuit's own ground, track and scenery are a part; this script gives them their roads'
dressing (roads.py: edges, kerbs, the lane round the banked curve and over the hills) and the
scenery's looks. The proving ground is a part dressed the same way. Run through
scripts/content/regenerate.py, after the bike visuals and the rider."""

import copy
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))

from common import (obj, mesh, solid_box, box_collider, profile_collider, banked_turn, flat_ground, road, tree,
                    building, lamp_post, barrier_line, sun_and_sky, perimeter, turn_wall, r)
import common
import challenge_objects
import flow_objects
import levels
import menu
import roads
import schema
import scenery
import surfaces

ASPHALT = {"texture": "asphalt", "textureScale": 0.25, "roughness": 0.8, "color": [0.44, 0.44, 0.45]}
DIRT = {"texture": "dirt", "textureScale": 0.3, "roughness": 0.95, "color": [0.55, 0.4, 0.26]}

GENERATED = ("written by scripts/content/regenerate.py from content/levels.json, content/parts/ and "
             "scripts/content/scenes/; edit those and regenerate, never this file")

# Scene name -> the function that builds it; filled by @level.
GENERATORS = {}


def level(scene_name):
    """Marks the function that builds the named scene of the level list."""
    def mark(build):
        if scene_name in GENERATORS:
            raise SystemExit(f"two generators for the scene {scene_name!r}")
        GENERATORS[scene_name] = build
        return build
    return mark


class Build:
    """What a level's generator reads: the content folder, the level list, the level's own
    entry and the hand-kept parts."""

    def __init__(self, content, level_list, entry):
        self.content = content
        self.levels = level_list
        self.entry = entry

    def part(self, name):
        """The objects of content/parts/NAME.json, a fresh copy each time, each remembered as
        made there."""
        objects = copy.deepcopy(part_file(self.content, name)["objects"])
        for i, o in enumerate(objects):
            remember_part(o, f"content/parts/{name}.json at /objects/{i}")
        return objects

    def part_doc(self, name):
        return part_file(self.content, name).get("doc", "")

    def zones(self, **placing):
        """The game-flow zones of this level, its level-change panel offering the others, and
        its time trial."""
        objects = flow_objects.zones(**placing, levels=[(lv.index, lv.label) for lv in self.levels
                                                         if lv.pads and lv.scene != self.entry.scene])
        return flow_objects.hear_screens(objects + challenge_objects.level_objects(
            self.entry.scene, riding_levels(self.levels), flow_objects.BIKES))


def riding_levels(level_list):
    """[(scene, label)] of the levels a player rides (the ones the level pads offer)."""
    return [(lv.scene, lv.label) for lv in level_list if lv.pads]


_PARTS = {}


def remember_part(node, where):
    schema.remember(node, where)
    for i, child in enumerate(node.get("children", [])):
        remember_part(child, f"{where}/children/{i}")


def part_file(content, name):
    path = os.path.join(content, "parts", name + ".json")
    if path not in _PARTS:
        try:
            with open(path) as f:
                _PARTS[path] = json.load(f)
        except (OSError, ValueError) as e:
            raise SystemExit(f"{os.path.relpath(path)}: {e}")
    return _PARTS[path]


def scene_text(scene):
    text, packed = json.dumps(roads.packed_point_lists(scene), indent=1), roads.PACKED
    for key, values in packed.items():
        text = text.replace(json.dumps(key), json.dumps(values, separators=(",", ":")))
    packed.clear()
    return text + "\n"


def write(content, name, scene):
    """The scene file, its "generated" mark first, once every object in it is one the game
    reads."""
    path = os.path.join(content, "scenes", name + ".json")
    schema.check_scene(scene, f"scene {name}")
    schema.forget()
    marked = {"generated": GENERATED}
    marked.update(scene)
    with open(path, "w") as f:
        f.write(scene_text(marked))


# ----------------------------------------------------------------------------------------
# The circuit (sport bike): kept track and scenery, given colliders.

def with_colliders(node):
    """Buildings, barriers, fences, trees and rocks of the circuit collide where they are drawn."""
    if node["name"] == scenery.LOOK:
        return  # the dressing over a collider, drawn only
    comps = node.get("components", [])
    types = {c["type"] for c in comps}
    has_collider = any(t.endswith("Collider") for t in types)
    name = node["name"]
    renderer = next((c for c in comps if c["type"] == "MeshRenderer"), None)
    if renderer and not has_collider:
        shape = renderer.get("mesh")
        if name.startswith("rail_top"):
            # A fence stops a bike along its top rail's whole length, posts and all.
            comps.append(box_collider([0.2, 1.1, renderer["size"][2]], [0, -0.45, 0]))
        elif shape == "box" and not name.startswith(("post_", "windows", "door", "roof")):
            comps.append(box_collider(renderer.get("size", [1, 1, 1])))
        elif shape == "cylinder" and name.startswith("tree_"):
            comps.append({"type": "CapsuleCollider", "radius": renderer.get("radius", 0.2),
                          "height": renderer.get("height", 3), "direction": 1})
        elif shape == "sphere" and name.startswith("rock_"):
            comps.append({"type": "SphereCollider", "radius": renderer.get("radius", 1)})
    for child in node.get("children", []):
        with_colliders(child)


def furniture(build, touch_shown=False):
    """The level furniture every riding level shares, kept as parts: the touch controls (shown
    on a desktop too in the touch circuit), the dashboard and the adverts."""
    touch = build.part("touch_controls")
    for o in touch:
        for c in o.get("components", []):
            if c["type"] == "Canvas" and "showOnDesktop" in c:
                c["showOnDesktop"] = touch_shown
    return touch + build.part("dashboard") + build.part("adverts")


def around_manager(rig, furniture):
    """The furniture goes before the bike manager, as the level files had it."""
    return rig[:-1] + furniture + rig[-1:]


# The circuit's straights: which ends stop in the grass (the return straight's two stretches
# meet the road over the hills). The three along x 0 from the start
# over the jumps to the curve share one verge, so it runs on past the bump and the table-top.
CIRCUIT_ROAD_ENDS = {"road_home": ("start",)}
MAIN_STRAIGHT = ("road_start", "road_between_jumps", "road_to_curve")


def dress_circuit_roads(group, hills=None):
    """The circuit's kept straights get worn edges and fading verges; the one leaving the
    banked curve starts its dashes where its paint's offset (in the part) puts them, so they
    meet the curve's."""
    span = []
    for piece in group["children"]:
        paint = next(c for c in piece["components"] if c["type"] == "MeshRenderer")
        width, length = paint["size"][0], paint["size"][2]
        piece["children"] = piece.get("children", [])
        if piece["name"] in MAIN_STRAIGHT:
            span += [piece["position"][2] - length / 2, piece["position"][2] + length / 2]
        else:
            piece["children"].append(roads.edges(piece["name"], width, length,
                                                 caps=CIRCUIT_ROAD_ENDS.get(piece["name"], ())))
    if hills is not None:
        # The return straight carries on over the hills between its two paved stretches:
        # the dashes run on from the one before and meet the one after.
        home = next(c for c in group["children"] if c["name"] == "road_home")
        back = next(c for c in group["children"] if c["name"] == "road_return_end")
        ground = roads.TerrainGround(hills["components"][0], (hills["position"][0], hills["position"][2]))
        z0 = home["position"][2] + home["components"][0]["size"][2] / 2
        z1 = back["position"][2] - back["components"][0]["size"][2] / 2
        home_end = z0
        back_top = back["position"][2] + back["components"][0]["size"][2] / 2
        lane = 7.0
        # Paint phase (tiles) the return end has at z1, and the stretch that lands on it.
        want = ((back_top - z1) / lane + back["components"][0]["textureOffset"][1]) % 1.0
        start = roads.PAINT_OFFSET_V
        periods = (z1 - z0) / lane
        whole = round(periods - ((start - want) % 1.0)) + ((start - want) % 1.0)
        k = whole * lane / (z1 - z0)
        group["children"].append({"name": "road_over_hills",
                                  "children": roads.lane_over("road_over_hills", ground, home["position"][0], z0, z1,
                                                              lane, lambda z: (home_end - z) * k)})
    if span:
        z0, z1 = min(span), max(span)
        group["children"].append(dict(roads.edges("main_straight", 7, z1 - z0, caps=("start",)),
                                      name="main_straight_edges", position=[0, 0.015, r((z0 + z1) / 2)]))


CIRCUIT_BUILDINGS = {"garage": "garage", "workshop": "garage", "clubhouse": "pit", "barn": "barn"}


def dress_circuit(scenery_node):
    """The kept trees and buildings drawn in the new style, each keeping its collider; the far
    ground and the grandstand added."""
    groups = {g["name"]: g for g in scenery_node["children"]}
    ground = scenery.far_ground([50, -0.06, 350], (4000, 4000), (-100, 200, -100, 800), dict(
        color=scenery.FAR_GRASS, texture="grass", textureScale=0.5, roughness=0.9, castShadows=False))
    scenery_node["children"] = [ground] + scenery_node["children"]
    for t in groups["Trees"]["children"]:
        scenery.dress_tree(t)
    for b in groups["Buildings"]["children"]:
        scenery.dress_building(b, CIRCUIT_BUILDINGS.get(b["name"], "house"))
    groups["Buildings"]["children"].append(scenery.grandstand("grandstand", [24, 0, 70], -90))


CIRCUIT_DOC = ("The first riding level: a 260 m flat straight from the start, a bump at 260 m and a table-top "
               "jump at 330 m, a banked right-hand half circle at z 600 (ridden at about 50 km/h) and a return "
               "straight over hills.")


def circuit_objects(build, touch_shown):
    kept = {o["name"]: o for o in build.part("circuit")}
    # The banked half circle at z 600: a 1.8 m bank that slopes back down outside. The sport
    # bike arrives at full throttle near 190 km/h; the old 7 m bank, ending in an edge, threw it
    # 12 m up when it ran wide, and a wall there throws it as high.
    track = kept["Track"]
    # Drawn by its dressing (the painted lane round it, kerbs, run-off), not as its collider.
    bank_collider = banked_turn(20, 60, 1.8, 180, 48, True, ASPHALT, skirt=12)[0]
    track["children"].append(obj("banked_curve", [40, 0, 600], None, [bank_collider],
                                 roads.banked_curve_dressing(bank_collider, 20, 60, 12, 180, 48, 40, 7),
                                 doc="A right-hand half circle, the outer edge 1.8 m up and eased in and out, "
                                     "sloping back to the ground over 12 m outside."))
    for o in kept.values():
        if o["name"] == "Scenery":
            for group in o["children"]:
                if group["name"] == "Roads":
                    dress_circuit_roads(group, next(c for c in track["children"] if c["name"] == "hills"))
                if group["name"] in ("Buildings", "Barriers", "Fences", "Trees", "Rocks"):
                    for child in group.get("children", []):
                        with_colliders(child)
            dress_circuit(o)
    objects = around_manager(flow_objects.rig([0, 1, -11]), furniture(build, touch_shown))
    objects += [kept["Ground"], kept["Track"], kept["Scenery"],
                scenery.dress_perimeter(perimeter(-100, 200, -100, 800)), scenery.country(-100, 200, -100, 800, 5)]
    objects += sun_and_sky((0.24, 0.45, 0.78), (0.72, 0.82, 0.92))
    # Lay-bys: between the main straight's right edge (x 3.5) and its barrier (inner face 7.75),
    # and beside the return straight (x 76.5..83.5), its post at the far side.
    objects += build.zones(bike_zone={"at": [5.9, 0, 47], "size": [3.2, 12], "post": [7.3, 54]},
                           level_zone={"at": [88, 0, 40], "size": [6, 10], "post": [91.5, 44]},
                           fall_out_centre=[50, -25, 350], fall_out_size=[1200, 10, 1600])
    return objects


@level("kestra_JS")
def circuit(build):
    return {"doc": CIRCUIT_DOC, "objects": circuit_objects(build, touch_shown=False)}


@level("kestra_JS_mobile")
def touch_circuit(build):
    """The circuit set up for touch: its on-screen controls show from the start; the keyboard
    works beside them (the controls follow whichever the player moved last)."""
    return {"doc": "Like kestra_JS, with the on-screen joysticks and buttons shown from the start (on a desktop as "
                   "well). " + CIRCUIT_DOC, "objects": circuit_objects(build, touch_shown=True)}


# ----------------------------------------------------------------------------------------
# The boulevard (chopper): a wide avenue between town blocks to the seafront, a coastal
# highway along the quay, and a pier that ends over the water.

@level("kestra_JS_chop")
def boulevard(build):
    rng = random.Random(7)
    objects = around_manager(flow_objects.rig([0, 1, -11]), furniture(build))
    ground = flat_ground(-300, 1000, -100, 300)
    ground["doc"] = "The town and the quay: flat ground up to the seafront at z 300; the sea lies beyond."
    objects.append(ground)

    # The boulevard's kerbs stop with its pavements; the highway's edges open where the
    # boulevard comes in on its right and the pier goes off on its left.
    streets = [road("boulevard", (0, -40), (0, 262), 16, texture="road", town=True, caps=("start",),
                    cuts=[(-1, 298.0, 303.0), (1, 298.0, 303.0)]),
               road("coast_highway", (-260, 270), (960, 270), 20, texture="road", caps=("start", "end"),
                    cuts=[(1, 260.0 - 8.0, 260.0 + 8.0), (-1, 260.0 - 6.0, 260.0 + 6.0)]),
               road("pier_deck", (0, 280.03), (0, 368), 12, texture="asphalt", color=(0.55, 0.52, 0.48))]
    sidewalks = [road(f"sidewalk_{s}", (s * 10.5, -40), (s * 10.5, 258), 5, texture="noise", color=(0.72, 0.7, 0.66),
                      y=0.012) for s in (-1, 1)]
    objects.append(obj("Roads", children=streets + sidewalks))

    pier = obj("Pier", children=[
        solid_box("deck", [0, -0.5, 334], [12, 1, 68], (0.5, 0.45, 0.38), roughness=0.9, texture="noise",
                  textureScale=0.4),
        *[solid_box(f"bollard_{s}_{i}", [s * 5.6, 0.35, 304 + i * 8], [0.4, 0.7, 0.4], (0.2, 0.2, 0.22))
          for s in (-1, 1) for i in range(8)],
        *[obj(f"pile_{s}_{i}", [s * 5.5, -3.5, 302 + i * 10], None, [
            mesh("cylinder", (0.35, 0.28, 0.2), radius=0.35, height=6, segments=8, roughness=0.95)])
          for s in (-1, 1) for i in range(7)],
    ], doc="The boulevard runs on to the end of the pier; riding off its end drops the bike into the sea.")
    objects.append(pier)

    sea = obj("Sea", [300, -2.5, 900], None, [mesh("plane", (0.1, 0.32, 0.5), size=[3000, 0, 1200], roughness=0.15,
                                                   metallic=0.3, texture="noise", textureScale=0.05,
                                                   castShadows=False)],
              doc="Water: drawn only, nothing to land on.")
    quay = solid_box("quay_wall", [340, -1.5, 300.5], [1300, 3, 1], (0.55, 0.52, 0.47), roughness=0.9,
                     texture="noise", textureScale=0.3)
    objects += [sea, quay]

    town = []
    palette = [(0.82, 0.78, 0.7), (0.7, 0.62, 0.55), (0.86, 0.84, 0.8), (0.6, 0.64, 0.7), (0.78, 0.68, 0.5)]
    for s in (-1, 1):
        z = 0
        i = 0
        while z < 235:
            w = rng.uniform(14, 22)
            h = rng.choice([9, 12, 15, 18, 24, 30])
            d = rng.uniform(12, 18)
            block = building(f"block_{'l' if s < 0 else 'r'}_{i}", s * (13 + d / 2 + 1), z + w / 2, d, h, w,
                             rng.choice(palette), rng=rng)
            scenery.dress_building(block, "block", wall=tuple(block["components"][0]["color"]))
            town.append(block)
            z += w + rng.uniform(4, 9)
            i += 1
    objects.append(obj("Town", children=town))

    lamps = [lamp_post(f"lamp_{'l' if s < 0 else 'r'}_{i}", s * 8.6, 10 + i * 30, s < 0) for s in (-1, 1) for i in range(9)]
    palms = [tree(f"palm_{i}", x, 290 if i % 2 == 0 else 251, rng, kind="palm")
             for i, x in enumerate(range(-240, 940, 36)) if abs(x) > 24]
    for p in palms:
        scenery.dress_tree(p, "palm")
    objects.append(obj("StreetFurniture", children=lamps + palms))

    rails = []
    for zr, name in ((259.5, "rail_inland"), (281.0, "rail_sea")):
        for x0, x1 in ((-260, -9), (9, 960)):
            rails.append(solid_box(f"{name}_{x0}", [(x0 + x1) / 2, 0.45, zr], [x1 - x0, 0.9, 0.3], (0.75, 0.76, 0.78),
                                   roughness=0.35, metallic=0.7))
    objects.append(obj("GuardRails", children=rails,
                       doc="Along both sides of the coast highway, open where the boulevard crosses to the pier."))
    objects.append(scenery.far_ground([350, -0.06, 100], (3000, 400), (-300, 1000, -100, 300), dict(
        color=scenery.FAR_GRASS, texture="grass", textureScale=0.5, roughness=0.95, castShadows=False)))

    objects += sun_and_sky((0.2, 0.42, 0.8), (0.85, 0.8, 0.72), sun_yaw=200, sun_pitch=35,
                           sun_color=(1.0, 0.88, 0.72), fog=(300, 1100))
    # Lay-bys: on the right sidewalk between two lamps (the avenue's edge at x 8), and south of
    # the coast highway (its edge at z 260).
    objects += build.zones(bike_zone={"at": [10.8, 0, 57], "size": [4, 8], "post": [13.3, 61.5]},
                           level_zone={"at": [120, 0, 253], "size": [8, 6], "post": [125, 249.5]},
                           fall_out_centre=[350, -25, 400], fall_out_size=[3000, 10, 1600])
    return {"doc": "The boulevard for the chopper: a 16 m avenue between town blocks from the start to the seafront, "
                   "a 20 m coast highway along the quay, and the pier straight ahead that ends over the sea.",
            "objects": objects}


# ----------------------------------------------------------------------------------------
# The motocross park: a dirt loop with a table top, whoops and a double on the way out,
# a bermed U-turn at each end and a step-up on the way back.

@level("kestra_JS_motard")
def motocross_park(build):
    objects = around_manager(flow_objects.rig([0, 1, 18]), furniture(build))
    ground = flat_ground(-100, 200, -100, 400)
    ground["doc"] = "A flat dirt field, x -100..200, z -100..400."
    objects.append(ground)

    radius_in, radius_out = 10.0, 22.0
    centre = (radius_in + radius_out) / 2  # the loop's straights are one berm width apart
    back_x = 2 * centre
    track = [
        obj("table_top", [0, 0, 50], None, profile_collider([(0, 0), (5, 0.9), (13, 0.9), (19, 0)], 3.5, DIRT),
            doc="A 0.9 m table: 5 m kicker, 8 m top, 6 m landing."),
        obj("whoops", [0, 0, 95], None, profile_collider(
            [(i * 0.5, r(0.3 * (1 - math.cos(2 * math.pi * i * 0.5 / 4.0)) / 2, 4)) for i in range(81)], 3.5, DIRT),
            doc="Ten whoops, 0.3 m high, 4 m apart."),
        obj("double", [0, 0, 160], None, profile_collider(
            [(0, 0), (5, 1.1), (5.6, 1.1), (5.7, 0), (15, 0), (15.1, 1.1), (15.6, 1.1), (23, 0)], 3.5, DIRT),
            doc="A double: 1.1 m kickers, a 9.4 m gap, a 7.4 m landing ramp."),
        obj("berm_far", [centre, 0, 230], None, banked_turn(radius_in, radius_out, 1.6, 180, 36, True, DIRT),
            doc="A right-hand berm, the outer edge 1.6 m up."),
        obj("step_up", [back_x, 0, 140], [0, 180, 0], profile_collider([(0, 0), (6, 1.0), (18, 1.0), (24, 0)], 3.5,
                                                                      DIRT),
            doc="A 1.0 m step-up on the way back."),
        obj("berm_near", [centre, 0, 10], [0, 180, 0], banked_turn(radius_in, radius_out, 1.6, 180, 36, True, DIRT),
            doc="The U-turn back onto the start straight."),
    ]
    objects.append(obj("Track", children=track))
    lanes = [road("lane_out", (0, 10), (0, 230), 8, texture="dirt", color=(0.62, 0.46, 0.3)),
             road("lane_back", (back_x, 10), (back_x, 230), 8, texture="dirt", color=(0.62, 0.46, 0.3))]
    objects.append(obj("Lanes", children=lanes))

    rng = random.Random(11)
    edges = []
    for i, z in enumerate(range(14, 232, 6)):
        for s, x in (("l", -5.5), ("r", 5.5), ("bl", back_x - 5.5), ("br", back_x + 5.5)):
            if (i + len(s)) % 3 == 0:
                edges.append(obj(f"tyres_{s}_{z}", [x, 0.45, z], None, [
                    mesh("cylinder", (0.08, 0.08, 0.09), radius=0.45, height=0.9, segments=14, roughness=0.95),
                    {"type": "CapsuleCollider", "radius": 0.45, "height": 0.9, "direction": 1}], [
                    obj("band", [0, 0.2, 0], None, [mesh("cylinder", (0.95, 0.85, 0.1) if i % 2 else (0.9, 0.2, 0.1),
                                                         radius=0.46, height=0.12, segments=14)])]))
            else:
                edges.append(solid_box(f"bale_{s}_{z}", [x, 0.4, z], [0.9, 0.8, 1.6], (0.86, 0.74, 0.42),
                                       roughness=1.0, texture="noise", textureScale=1.0))
    objects.append(obj("TrackEdges", children=edges, doc="Hay bales and tyre stacks along both lanes."))

    scenery_objects = []
    for i in range(70):
        x, z = rng.uniform(-95, 195), rng.uniform(-95, 395)
        if -15 < x < back_x + 15 and -40 < z < 260:
            continue
        trunk = tree(f"tree_{i}", x, z, rng, kind="pine" if i % 3 else "round")
        scenery.dress_tree(trunk, "conifer" if i % 3 else ("broadleaf", "birch")[i % 2])
        scenery_objects.append(trunk)
    tower = building("start_tower", -16, -2, 5, 9, 5, (0.8, 0.78, 0.72), rng=rng)
    shed = building("pit_shed", -22, 30, 10, 4, 24, (0.5, 0.55, 0.6), rng=rng, windows=False)
    scenery.dress_building(tower, "house")
    scenery.dress_building(shed, "pit")
    scenery_objects += [tower, shed]
    scenery_objects.append(scenery.far_ground([50, -0.06, 150], (3000, 3000), (-100, 200, -100, 400), dict(
        color=(0.34, 0.38, 0.21), texture="grass", textureScale=0.5, roughness=0.95, castShadows=False)))
    scenery_objects.append(obj("start_gate", [0, 2.5, 24], None, [mesh("box", (0.9, 0.15, 0.1), size=[9, 0.6, 0.3],
                                                                emission=0.2)], [
        solid_box("post_l", [-4.6, -1.0, 0], [0.3, 3, 0.3], (0.2, 0.2, 0.22)),
        solid_box("post_r", [4.6, -1.0, 0], [0.3, 3, 0.3], (0.2, 0.2, 0.22))]))
    objects.append(obj("Scenery", children=scenery_objects))
    objects.append(scenery.dress_perimeter(perimeter(-100, 200, -100, 400)))
    objects.append(scenery.country(-100, 200, -100, 400, 9, hill_color=(0.3, 0.32, 0.18)))

    objects += sun_and_sky((0.3, 0.5, 0.82), (0.86, 0.8, 0.68), sun_yaw=120, sun_pitch=40,
                           sun_color=(1.0, 0.92, 0.8), fog=(200, 800))
    # The pit area left of the start straight, through the gap in the bales at z 32.8..37.2,
    # and a lay-by right of the back straight through the gap at z 50.8..55.2.
    objects += build.zones(bike_zone={"at": [-11, 0, 35], "size": [5, 8], "post": [-14, 39.5]},
                           level_zone={"at": [back_x + 11, 0, 53], "size": [6, 6], "post": [back_x + 14.5, 56.5]},
                           fall_out_centre=[50, -25, 150], fall_out_size=[900, 10, 1200])
    return {"doc": "The motocross park: a dirt loop. Out along x 0: a 0.9 m table top, ten 0.3 m whoops, a 1.1 m "
                   "double; a right-hand berm; back along x 32 over a 1.0 m step-up; a berm back to the start.",
            "objects": objects}


def dress_proving_ground(scene):
    """The proving ground's long straight gets its edges."""

    def visit(node):
        if node["name"] == "test_straight":
            paint = next(c for c in node["components"] if c["type"] == "MeshRenderer")
            node["children"] = [dict(roads.edges("test_straight", paint["size"][0], paint["size"][2], step=6.0,
                                                 caps=("start", "end")))]
        for child in node.get("children", []):
            visit(child)

    for o in scene["objects"]:
        visit(o)


@level("proving_ground")
def proving_ground(build):
    """A level kept whole as a part, its straight's edges, trees and country added here."""
    scene = {"doc": build.part_doc("proving_ground"), "objects": build.part("proving_ground")}
    # Its ground ends at x -150 .. 150 and z -100 .. 2100; a bike off an edge would fall for
    # ever without a fall-out volume below, as every riding level has.
    scene["objects"].append(common.trigger_box(
        "FallOut", [0, -25, 1000], [1200, 10, 3200], [{"type": "DeathPlat"}],
        doc="Under the whole level: a bike that falls off the world restarts the level."))
    dress_proving_ground(scene)
    return scenery.dress_kept_level(scene, (-150, 150, -100, 2100), 13)


@level("kestra_MainMenu")
def main_menu(build):
    return menu.main_menu(build.content, build.levels, build.part("touch_controls"))


# What each riding level's ground is made of, by top-level group, for the tyres' sound;
# painted roads and lanes on it are found by surfaces.tag.
GROUND_SURFACES = {
    "kestra_JS": {"Ground": "grass", "Track": "asphalt"},
    "kestra_JS_mobile": {"Ground": "grass", "Track": "asphalt"},
    "kestra_JS_chop": {"Ground": "asphalt"},
    "kestra_JS_motard": {"Ground": "grass", "Track": "dirt"},
    "proving_ground": {"Ground": "grass", "Features": "grass"},
}


# Scenes outside the level list, for tests only.
TEST_SCENES = {
    # The renderer's test bed, kept whole as a part.
    "render_test": lambda content: {"doc": part_file(content, "render_test").get("doc", ""),
                                    "objects": copy.deepcopy(part_file(content, "render_test")["objects"])},
}


def main(content):
    level_list = levels.load(content)
    missing = [lv.scene for lv in level_list if lv.scene not in GENERATORS]
    unlisted = sorted(set(GENERATORS) - {lv.scene for lv in level_list})
    if missing or unlisted:
        raise SystemExit("content/levels.json and the scene generators disagree: "
                         + "; ".join(([f"no generator for {', '.join(missing)}"] if missing else []) +
                                     ([f"not in the level list: {', '.join(unlisted)}"] if unlisted else [])))
    _PARTS.clear()
    os.makedirs(os.path.join(content, "scenes"), exist_ok=True)
    for lv in level_list:
        scene = GENERATORS[lv.scene](Build(content, level_list, lv))
        if lv.scene in GROUND_SURFACES:
            surfaces.tag(scene, GROUND_SURFACES[lv.scene])
        write(content, lv.scene, scene)
    for name, build in TEST_SCENES.items():
        write(content, name, build(content))
    levels.write_build_list(content, level_list, GENERATED)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..", "content"))
