#!/usr/bin/env python3
"""The content generators: the freshness check names the file and the first JSON path that a
hand edit changed; the level list alone decides what the level-change panels and the start
screen offer, and a list that disagrees with the generators is refused before anything is
written."""

import json
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts", "content"))
sys.path.insert(0, os.path.join(ROOT, "scripts", "content", "scenes"))

import check_fresh  # noqa: E402
import common  # noqa: E402
import levels  # noqa: E402
import make_scenes  # noqa: E402
import menu  # noqa: E402
import regenerate  # noqa: E402
import schema  # noqa: E402


def read(path):
    with open(path) as f:
        return json.load(f)


def write(path, data, indent=1):
    with open(path, "w") as f:
        f.write(json.dumps(data, indent=indent) + "\n")


class FreshnessCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="generators_test_")
        cls.fresh = os.path.join(cls.tmp, "fresh")
        shutil.copytree(regenerate.CONTENT, cls.fresh)
        regenerate.regenerate(cls.fresh, quiet=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def checked_in(self):
        """A checked-in folder equal to the fresh output, to edit by hand."""
        path = os.path.join(self.tmp, "checked")
        shutil.rmtree(path, ignore_errors=True)
        shutil.copytree(self.fresh, path)
        return path

    def test_fresh_output_passes(self):
        self.assertEqual(check_fresh.compare(self.checked_in(), self.fresh), [])

    def test_each_hand_edit_is_named_by_file_and_first_path(self):
        def lift_block(d):  # a value deep in the boulevard's town
            town = next(o for o in d["objects"] if o["name"] == "Town")
            town["children"][3]["position"][1] += 0.5

        def drop_doc(d):
            del d["objects"][0]["components"][0]["type"]

        def add_object(d):
            d["objects"].append({"name": "handmade"})

        def index_of(rel, name):  # where an object is
            objects = read(os.path.join(self.checked_in(), rel))["objects"]
            return next(i for i, o in enumerate(objects) if o["name"] == name)

        town = index_of("scenes/kestra_JS_chop.json", "Town")
        cases = [
            ("scenes/kestra_JS_chop.json", lift_block, f"/objects/{town}/children/3/position/1"),
            ("scenes/kestra_JS_motard.json", drop_doc, "/objects/0/components/0/type"),
            ("scenes/kestra_MainMenu.json", add_object, None),  # the new last object
            ("clips/rider_sport_base.json", lambda d: d.update(length=9), "/length"),
            ("templates/bike_sport.json", lambda d: d["root"]["components"][0].update(mass=210),
             "/root/components/0/mass"),
            ("build.json", lambda d: d["scenes"].reverse(), "/scenes/0"),
        ]
        for rel, edit, path in cases:
            with self.subTest(rel=rel):
                folder = self.checked_in()
                data = read(os.path.join(folder, rel))
                edit(data)
                if path is None:
                    path = f"/objects/{len(data['objects']) - 1}"
                write(os.path.join(folder, rel), data)
                problems = check_fresh.compare(folder, self.fresh)
                self.assertEqual(problems, [f"{rel}: differs from the generators' output at {path}"])

    def test_same_values_written_differently_still_fail(self):
        folder = self.checked_in()
        rel = "scenes/render_test.json"
        write(os.path.join(folder, rel), read(os.path.join(folder, rel)), indent=2)
        self.assertEqual(check_fresh.compare(folder, self.fresh),
                         [f"{rel}: differs from the generators' output at / (same values, written differently)"])

    def test_a_scene_no_generator_writes_and_a_missing_one_are_named(self):
        folder = self.checked_in()
        shutil.copy(os.path.join(folder, "scenes", "render_test.json"), os.path.join(folder, "scenes", "extra.json"))
        os.remove(os.path.join(folder, "scenes", "proving_ground.json"))
        problems = check_fresh.compare(folder, self.fresh)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(problems[0].startswith("scenes/extra.json: no generator writes it"), problems)
        self.assertEqual(problems[1], "scenes/proving_ground.json: written by the generators but not checked in")


def level_list(extra=()):
    """The shipped list, with scratch entries after it."""
    return levels.load(regenerate.CONTENT) + [levels.Level(6 + i, *e) for i, e in enumerate(extra)]


def panel_labels(objects):
    """(button name, caption) of the level-change panel, in order."""
    canvas = next(o for o in objects if o["name"] == "LevelCanvas")
    buttons = canvas["children"][0]["children"][1:]
    return [(b["name"], b["children"][0]["components"][1]["text"]) for b in buttons]


class LevelList(unittest.TestCase):
    def zones_of(self, scene, listed):
        entry = next(lv for lv in listed if lv.scene == scene)
        build = make_scenes.Build(regenerate.CONTENT, listed, entry)
        return build.zones(bike_zone={"at": [0, 0, 0], "size": [4, 4], "post": [3, 3]},
                           level_zone={"at": [10, 0, 0], "size": [4, 4], "post": [13, 3]},
                           fall_out_centre=[0, -25, 0], fall_out_size=[10, 10, 10])

    def test_every_level_pad_offers_the_other_pad_levels_by_index_and_label(self):
        listed = level_list([("scratch_quarry", "Quarry", None, None, True),
                             ("scratch_hidden", "Hidden", None, None, False)])
        pads = [lv for lv in listed if lv.pads]
        for lv in pads:
            with self.subTest(level=lv.scene):
                offered = panel_labels(self.zones_of(lv.scene, listed))
                self.assertEqual(offered, [(f"Level_{o.index}", o.label) for o in pads if o is not lv])
                self.assertEqual(("Level_6", "Quarry") in offered, lv.scene != "scratch_quarry")
                self.assertNotIn("Hidden", [label for _, label in offered])

    def test_the_start_screen_targets_follow_the_list(self):
        listed = level_list([("scratch_quarry", "Quarry", "ChopBike", "bikeSport", True)])
        objects = [{"name": n, "components": [{"type": "BoxCollider"}]} for n in ("bikeSport", "bikeChop", "mobDevice")]
        objects.append({"name": "bikeMotard", "components": [{"type": "BoxCollider"}]})
        targets = menu.start_targets(listed, objects)
        self.assertEqual(targets[0], {"object": "bikeSport", "scene": "kestra_JS", "bike": "SportBike"})
        self.assertEqual(targets[3], {"object": "mobDevice", "scene": "kestra_JS_mobile", "bike": None})
        self.assertEqual(targets[-1], {"object": "bikeSport", "scene": "scratch_quarry", "bike": "ChopBike"})
        # A target the menu cannot be tapped on is the list's mistake, named at its entry.
        with self.assertRaises(SystemExit) as refused:
            menu.start_targets(listed, [o for o in objects if o["name"] != "mobDevice"])
        self.assertIn("/levels/4/menu", str(refused.exception))

    def test_a_list_and_generators_that_disagree_are_refused_before_writing(self):
        tmp = tempfile.mkdtemp(prefix="generators_test_")
        try:
            base = read(os.path.join(regenerate.CONTENT, "levels.json"))
            cases = [
                (base["levels"] + [{"scene": "scratch_quarry", "label": "Quarry", "bike": None, "menu": None,
                                    "pads": True}], "no generator for scratch_quarry"),
                ([e for e in base["levels"] if e["scene"] != "kestra_JS_chop"], "not in the level list: kestra_JS_chop"),
                (base["levels"] + [dict(base["levels"][1])], "/levels/6/scene: kestra_JS is listed twice"),
                (base["levels"][:1] + [dict(base["levels"][1], bike="Scooter")] + base["levels"][2:], "/levels/1/bike"),
                ([dict(base["levels"][0], pads=True)] + base["levels"][1:], "/levels/0: the first scene"),
            ]
            for entries, message in cases:
                with self.subTest(message=message):
                    write(os.path.join(tmp, "levels.json"), {"levels": entries})
                    with self.assertRaises(SystemExit) as refused:
                        make_scenes.main(tmp)
                    self.assertIn(message, str(refused.exception))
                    self.assertFalse(os.path.exists(os.path.join(tmp, "scenes")))
        finally:
            shutil.rmtree(tmp)


class SchemaCheck(unittest.TestCase):
    def test_the_game_schema_carries_the_games_own_types_with_units(self):
        bike = schema.schema()["components"]["pro_bike5"]["fields"]
        self.assertEqual(bike["normalCoM"]["unit"], "m")
        self.assertEqual(bike["airRes"]["range"], {"min": 0.0, "max": 100.0})

    def test_a_bad_value_fails_naming_its_python_path_objects_and_the_line_that_made_it(self):
        def sign(**fields):
            return common.obj("Sign", [0, 1, 0], None, [common.mesh("box", (1, 1, 1), **fields)])

        cases = [
            (lambda: sign(roughnes=0.5), "scene['objects'][1]['children'][0]['components'][0]['roughnes']",
             "MeshRenderer: unknown field of MeshRenderer"),
            (lambda: sign(size=[1, 2]), "scene['objects'][1]['children'][0]['components'][0]['size']",
             "expected an array of 3 numbers"),
            (lambda: common.obj("Sign", components=[{"type": "Rigidbody", "mass": 0}]),
             "scene['objects'][1]['children'][0]['components'][0]['mass']", "expected a value in (0, 1e+06]"),
            (lambda: common.obj("Sign", components=[{"type": "Sparkle"}]),
             "scene['objects'][1]['children'][0]['components'][0]['type']", "unknown component type 'Sparkle'"),
            (lambda: common.obj("Sign", components=[{"type": "Image", "shape": "oval"}]),
             "scene['objects'][1]['children'][0]['components'][0]['shape']", "expected one of rectangle"),
            (lambda: common.obj("Sign", components=[{"type": "startScript", "targets": [
                {"object": "a", "scene": "b"}, {"object": "a", "scene": "b", "level": 2}]}]),
             "scene['objects'][1]['children'][0]['components'][0]['targets'][1]['level']", "unknown key"),
            (lambda: common.obj("Sign", components=[{"type": "Button", "onClick": [
                {"object": "Menus", "call": "PauseM.Explode"}]}]),
             "scene['objects'][1]['children'][0]['components'][0]['onClick'][0]['call']", "no operation PauseM.Explode"),
            (lambda: common.obj("Sign", position=[0, 0]), "scene['objects'][1]['children'][0]['position']",
             "expected an array of 3 numbers"),
            (lambda: dict(common.obj("Sign"), colour=1), "scene['objects'][1]['children'][0]['colour']",
             "unknown object key"),
        ]
        for make, path, what in cases:
            with self.subTest(path=path, what=what):
                scene = {"objects": [common.obj("Fine"), common.obj("Board", children=[make()])]}
                with self.assertRaises(schema.SchemaError) as refused:
                    make_scenes.write(tempfile.gettempdir(), "never_written", scene)
                message = str(refused.exception)
                self.assertIn(f"{path} (Board/Sign)", message)
                self.assertIn(what, message)
                self.assertIn("generators_test.py:", message)
                self.assertFalse(os.path.exists(os.path.join(tempfile.gettempdir(), "scenes", "never_written.json")))


if __name__ == "__main__":
    unittest.main()
