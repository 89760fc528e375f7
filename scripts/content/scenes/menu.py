"""The main menu scene: the intro page, then the menu over the 3D start screen, a showroom
with the three bikes and a phone on podiums under a slowly swinging camera. Tapping a model
loads its level; the menu's buttons play, rate, show more games or quit."""

import copy
import json
import os

from common import obj, mesh, box_collider, r
import challenge_objects
import flow_objects
import settings_ui
import ui


def display_model(content, template, name, position, yaw):
    """The drawn part of a bike template, standing still: every mesh of the template's tree,
    none of its physics or logic, with one box around it for the start screen's tap ray."""
    with open(os.path.join(content, "templates", template + ".json")) as f:
        root = json.load(f)["root"]

    def visual(node):
        out = {"name": node["name"]}
        for key in ("position", "rotation", "scale", "active"):
            if key in node:
                out[key] = node[key]
        comps = [c for c in node.get("components", []) if c["type"] == "MeshRenderer"]
        if comps:
            out["components"] = copy.deepcopy(comps)
        kids = [visual(k) for k in node.get("children", [])]
        kids = [k for k in kids if k.get("components") or k.get("children")]
        if kids:
            out["children"] = kids
        return out

    # Wheels stand where the wheel colliders hold them at rest: the lowest tyre decides the height.
    lowest = 0.0
    hull = None
    for child in root.get("children", []):
        for c in child.get("components", []):
            if c["type"] == "WheelCollider":
                mesh_y = child["children"][0].get("position", [0, 0, 0])[1] if child.get("children") else 0
                lowest = min(lowest, child["position"][1] + mesh_y - c.get("radius", 0.35))
            if c["type"] == "BoxCollider" and child["name"] == "hull":
                hull = c
    model = visual(root)
    model["name"] = name
    model["position"] = [r(position[0]), r(position[1] - lowest), r(position[2])]
    model["rotation"] = [0, yaw, 0]
    model["components"] = [box_collider([0.9, 1.5, 2.4], [0, r(lowest + 0.75), 0])]
    model["doc"] = f"The look of {template} without its physics; the box is what a tap hits."
    return model


def phone(name, position):
    return obj(name, position, [0, 350, 0], [box_collider([0.9, 1.7, 0.2])], [
        obj("body", None, None, [mesh("box", (0.08, 0.08, 0.1), size=[0.85, 1.65, 0.12], roughness=0.3, metallic=0.5)]),
        obj("screen", [0, 0.02, -0.065], None, [mesh("box", (0.2, 0.55, 0.95), size=[0.76, 1.45, 0.01], emission=0.7,
                                                     roughness=0.1, castShadows=False)]),
        obj("stick_l", [-0.22, -0.45, -0.075], None, [mesh("cylinder", (0.9, 0.9, 0.95), radius=0.09, height=0.01,
                                                           direction=2, emission=0.6, castShadows=False)]),
        obj("stick_r", [0.22, -0.45, -0.075], None, [mesh("cylinder", (0.9, 0.9, 0.95), radius=0.09, height=0.01,
                                                          direction=2, emission=0.6, castShadows=False)]),
        obj("bike_icon", [0, 0.25, -0.075], None, [mesh("box", (1.0, 0.55, 0.1), size=[0.4, 0.2, 0.01], emission=0.8,
                                                        castShadows=False)]),
    ], doc="Tap it to ride with on-screen controls.")


def podium(name, x, z, color):
    return obj(name, [x, 0.1, z], None, [mesh("cylinder", color, radius=1.5, height=0.2, segments=40, roughness=0.3,
                                               metallic=0.4), box_collider([2.6, 0.2, 2.6])], [
        obj("ring", [0, 0.105, 0], None, [mesh("torus", (1.0, 0.55, 0.1), radius=1.45, tubeRadius=0.04,
                                               segments=40, emission=0.8, castShadows=False)])])


def start_targets(levels, objects):
    """What a tap on the start screen loads: one target for each level the list offers there,
    its object one of the menu's (and one that a tap can hit)."""
    tappable = {o["name"] for o in objects
                if any(c["type"].endswith("Collider") for c in o.get("components", []))}
    targets = []
    for lv in levels:
        if lv.menu is None:
            continue
        if lv.menu not in tappable:
            raise SystemExit(f"content/levels.json: at /levels/{lv.index}/menu: the main menu has no object "
                             f"{lv.menu!r} with a collider to tap (it has {', '.join(sorted(tappable))})")
        targets.append({"object": lv.menu, "scene": lv.scene, "bike": lv.bike})
    return targets


def layout_preview(touch):
    """The touch controls as the levels have them, for the settings page's layout editor: hidden
    until the editor opens, placed by their TouchLayout, taking no touches of their own."""
    canvas = copy.deepcopy(next(o for o in touch if o["name"] == "MobileControls"))
    canvas["name"] = "TouchPreview"
    canvas["active"] = False
    canvas["doc"] = "The touch controls of the levels, shown only while the layout editor is open."
    canvas["components"] = [c for c in canvas["components"] if c["type"] in ("Canvas", "TouchLayout")]
    for c in canvas["components"]:
        if c["type"] == "Canvas":
            c.pop("replaces", None)
            c["touchControls"] = False
    return canvas


def main_menu(content, levels, touch):
    objects = [
        obj("MenuCamera", [-0.6, 1.9, -6.2], [9, 0, 0], [{"type": "Camera", "fieldOfView": 55, "minHorizontalFieldOfView": 88,
                                                          "nearClipPlane": 0.1, "farClipPlane": 200, "depth": 1}],
            doc={"what": "Swung by startScript: two degrees either side of straight ahead.",
                 "position": "metres; half a metre left of the middle, so the bikes stand clear of the menu's buttons",
                 "minHorizontalFieldOfView": "degrees: the bikes and the phone stay in view on a 4:3 screen"}),
        obj("Showroom", children=[
            obj("floor", [0, -0.05, 4], None, [mesh("box", (0.16, 0.17, 0.2), size=[40, 0.1, 30], roughness=0.25,
                                                    metallic=0.3, texture="noise", textureScale=0.2),
                                               box_collider([40, 0.1, 30])]),
            obj("back_wall", [0, 5, 9], None, [mesh("box", (0.1, 0.12, 0.16), size=[40, 10, 0.3], roughness=0.9)]),
            obj("light_strip_top", [0, 6.5, 8.8], None, [mesh("box", (1.0, 0.55, 0.1), size=[24, 0.12, 0.1],
                                                              emission=1.0, castShadows=False)]),
            obj("light_strip_low", [0, 0.4, 8.8], None, [mesh("box", (0.2, 0.6, 1.0), size=[24, 0.06, 0.1],
                                                              emission=1.0, castShadows=False)]),
            obj("side_wall_l", [-12, 5, 2], [0, 20, 0], [mesh("box", (0.12, 0.13, 0.17), size=[0.3, 10, 20])]),
            obj("side_wall_r", [12, 5, 2], [0, -20, 0], [mesh("box", (0.12, 0.13, 0.17), size=[0.3, 10, 20])]),
            podium("podium_motard", -3.2, 3.2, (0.22, 0.22, 0.25)),
            podium("podium_sport", 0, 4.2, (0.22, 0.22, 0.25)),
            podium("podium_chop", 3.2, 3.2, (0.22, 0.22, 0.25)),
        ]),
        display_model(content, "bike_motocross", "bikeMotard", (-3.2, 0.2, 3.2), 215),
        display_model(content, "bike_sport", "bikeSport", (0, 0.2, 4.2), 140),
        display_model(content, "bike_chopper", "bikeChop", (3.2, 0.2, 3.2), 145),
        phone("mobDevice", [5.6, 1.3, 1.6]),
        obj("Sun", None, [50, 30, 0], [{"type": "Light", "color": [1.0, 0.95, 0.9], "intensity": 1.1,
                                        "shadows": True}]),
        obj("Sky", None, None, [{"type": "RenderEnvironment", "skyTopColor": [0.05, 0.06, 0.1],
                                 "skyHorizonColor": [0.12, 0.13, 0.2], "groundAmbientColor": [0.2, 0.18, 0.2],
                                 "skyAmbientColor": [0.45, 0.47, 0.6], "ambientIntensity": 1.0, "fogStart": 60,
                                 "fogEnd": 200}]),
        obj("StartScreen", active=False, doc="Shown by the intro's black fade: no swing, taps or texts under the intro page.",
            components=[{"type": "startScript", "menuCam": {"ref": "MenuCamera"},
                                        "mobileDevice": {"ref": "mobDevice"}}]),
        obj("MainMenu", components=[{"type": "MainMenu"}, {"type": "TimeScaleOnLoad", "timeScale": 1},
                                    {"type": "IntroductionTime", "clip": "intro_logo",
                                     "blackFade": {"ref": "IntroCanvas/BlackFade"},
                                     "fakePage": {"ref": "IntroCanvas/FakePage"}}],
            doc="Reached from a paused level, the menu would stand frozen: TimeScaleOnLoad starts time again. "
                "The intro page shows for the length of the clip intro_logo."),
        obj("MenuAmbience", components=[{"type": "AudioSource", "clip": {"asset": "clip/menu_ambience"},
                                         "loop": True, "playOnAwake": True, "volume": 0.6}],
            doc="The menu's quiet loop, from the intro on."),
        flow_objects.interface_sound(panels=["IntroCanvas/FakePage"]),
    ]
    start = next(o for o in objects if o["name"] == "StartScreen")
    start["components"][0]["targets"] = start_targets(levels, objects)
    objects += ui.menu_screens()
    objects.append(challenge_objects.records_canvas([(lv.scene, lv.label) for lv in levels if lv.pads],
                                                    flow_objects.BIKES))
    objects.append(layout_preview(touch))
    objects += settings_ui.settings_screens("MenuCanvas")
    settings = next(o for o in objects if o["name"] == "Settings")
    settings["components"][0]["layoutPreview"] = {"ref": "TouchPreview"}
    flow_objects.hear_screens(objects)
    return {"doc": "The main menu: the intro page, then the menu buttons over the 3D start screen.",
            "objects": objects}
