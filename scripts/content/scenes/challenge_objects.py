"""The time trial of each riding level: the TimeTrial object with its medal times, the
start gate, the checkpoints and the finish across the course, the HUD line, the results
panel and the records page (also in the main menu).

Medal times come from the team's own scripted rides (content/input/time_trial_<level>.txt,
ridden on each bike headless): gold is 5 % over the best scripted time, silver 15 %,
bronze 30 %. Ride the demo script again after changing a course and put the time here."""

from common import obj, trigger_box, mesh
import ui

# Seconds from the start to the finish, per level and bike, of the demo script with the
# throttle held on to the finish (the slower bikes would brake short of it otherwise): the
# finish log line of `velocore --headless --scene LEVEL --bike BIKE --input SCRIPT --seconds 35`.
SCRIPTED_TIMES = {
    "kestra_JS": {"SportBike": 17.22, "Motocross": 21.70, "ChopBike": 21.08},
    "kestra_JS_chop": {"SportBike": 9.44, "Motocross": 10.32, "ChopBike": 11.32},
    "kestra_JS_motard": {"SportBike": 11.60, "Motocross": 12.82, "ChopBike": 13.84},
}
MEDAL_FACTORS = {"gold": 1.05, "silver": 1.15, "bronze": 1.30}

# The courses: along +z from the spawn point; the start gate where the bike stands, then
# the checkpoints in riding order, then the finish (z in metres, x of the course's middle).
COURSES = {
    "kestra_JS": {"x": 0, "start": -9, "checkpoints": [150, 300, 450], "finish": 560, "width": 18},
    "kestra_JS_chop": {"x": 0, "start": -9, "checkpoints": [60, 120], "finish": 180, "width": 22},
    "kestra_JS_motard": {"x": 0, "start": 20, "checkpoints": [90, 180], "finish": 260, "width": 14},
}

# The touch circuit is the circuit with its touch controls shown: the circuit's course and
# medals.
SAME_COURSE = {"kestra_JS_mobile": "kestra_JS"}

GATE_HEIGHT = 10  # metres: high enough that a bike flying over a jump still passes through
START_COLOR = (0.15, 0.7, 0.3)
CHECKPOINT_COLOR = (1.0, 0.55, 0.1)
FINISH_COLOR = (0.95, 0.95, 0.95)

NAMES = {"TimeTrial", "TrialGates", "TrialHud", "TrialResults", "RecordsCanvas"}


def arch(name, x, z, width, color, checker=False, trigger=None, doc=None):
    """Two posts and a banner across the course; with `trigger`, a trigger volume between them."""
    look = dict(texture="checker", textureScale=1.0) if checker else {}
    parts = [
        obj("post_left", [-width / 2, 2.5, 0], None, [mesh("box", (0.2, 0.2, 0.22), size=[0.4, 5, 0.4])]),
        obj("post_right", [width / 2, 2.5, 0], None, [mesh("box", (0.2, 0.2, 0.22), size=[0.4, 5, 0.4])]),
        obj("banner", [0, 5.2, 0], None, [mesh("box", color, size=[width + 0.4, 0.9, 0.25], emission=0.15, **look)]),
    ]
    if trigger is None:
        return obj(name, [x, 0, z], None, None, parts, doc=doc) if doc else obj(name, [x, 0, z], None, None, parts)
    gate = trigger_box(name, [x, GATE_HEIGHT / 2, z], [width, GATE_HEIGHT, 1.5], [trigger], children=None)
    for p in parts:
        p["position"][1] -= GATE_HEIGHT / 2
    gate["children"] = parts
    if doc:
        gate["doc"] = doc
    return gate


def gates(level):
    c = COURSES[SAME_COURSE.get(level, level)]
    x, w = c["x"], c["width"]
    kids = [arch("StartGate", x, c["start"], w, START_COLOR, doc="Where the run starts: the bike stands at it.")]
    for i, z in enumerate(c["checkpoints"], start=1):
        kids.append(arch(f"Checkpoint{i}", x, z, w, CHECKPOINT_COLOR,
                         trigger={"type": "TrialGate", "trial": {"ref": "TimeTrial"}, "kind": "checkpoint",
                                  "index": i}))
    kids.append(arch("Finish", x, c["finish"], w, FINISH_COLOR, checker=True,
                     trigger={"type": "TrialGate", "trial": {"ref": "TimeTrial"}, "kind": "finish", "index": 0}))
    return obj("TrialGates", children=kids,
               doc="The course: checkpoints count in the order of their index; a missed one voids the time.")


def medal_times(level):
    kids = []
    for bike, seconds in sorted(SCRIPTED_TIMES.get(SAME_COURSE.get(level, level), {}).items()):
        times = {k: round(seconds * f, 2) for k, f in MEDAL_FACTORS.items()}
        kids.append(obj("Medals_" + bike, components=[dict({"type": "MedalTimes", "bike": bike}, **times)]))
    return kids


GOLD = [1.0, 0.8, 0.2, 1]


def hud():
    # Top left under the HUD line (which sits under the advert banner's strip): the top middle
    # is the banner's, the top right the pause button's. The labels lie on their backdrop, as
    # its children.
    top = dict(anchor=(0, 1), pivot=(0, 1))
    return ui.canvas("TrialHud", 6, [
        obj("Back", components=[ui.rect(**top, pos=(12, -104), size=(330, 112)),
                                ui.image([0.04, 0.05, 0.08, 0.45], radius=16, raycast=False)], children=[
            ui.label("Time", "0:00.00", 44, dict(top, pos=(16, -4), size=(300, 52)), align="middleLeft"),
            ui.label("Split", "", 22, dict(top, pos=(16, -56), size=(306, 28)), color=[1, 0.85, 0.4, 1],
                     align="middleLeft"),
            ui.label("Best", "", 20, dict(top, pos=(16, -84), size=(300, 24)), color=[1, 1, 1, 0.75],
                     align="middleLeft"),
        ]),
    ], doc="The run clock, the last checkpoint's split against the best, the best time.")


def results():
    column = dict(anchor=(0.5, 1), pivot=(0.5, 1))
    panel = obj("Panel", components=[ui.rect(size=(660, 430)), ui.image(ui.PANEL, radius=24)], children=[
        ui.label("Title", "FINISH", 34, dict(column, pos=(0, -18), size=(500, 44)), color=[1, 1, 1, 0.8]),
        ui.label("Time", "", 64, dict(column, pos=(0, -64), size=(560, 76))),
        ui.label("Medal", "", 36, dict(column, pos=(0, -146), size=(560, 44)), color=GOLD),
        ui.label("NewBest", "", 26, dict(column, pos=(0, -194), size=(560, 34)), color=ui.ACCENT),
        ui.label("Stunts", "", 20, dict(column, pos=(0, -240), size=(620, 28)), color=[1, 1, 1, 0.8]),
        ui.button("Retry", "RETRY  (T)", [ui.call("TimeTrial", "TimeTrial.Retry")],
                  dict(anchor=(0.5, 0), pivot=(1, 0), pos=(-10, 28), size=(280, 70)), color=ui.ACCENT, size=28),
        ui.button("Continue", "CONTINUE", [ui.call("TimeTrial", "TimeTrial.Continue")],
                  dict(anchor=(0.5, 0), pivot=(0, 0), pos=(10, 28), size=(280, 70)),
                  color=[0.12, 0.16, 0.24, 0.95], size=28),
    ])
    return ui.canvas("TrialResults", 28, [panel], active=False, layer="panel",
                     doc="Shown at the finish: time, medal, new-best marker, stunts; retry or ride on.")


def records_canvas(levels, bikes):
    """The records page; `levels`: [(scene name, caption)], `bikes`: [(stored name, caption)]."""
    page = obj("Page", active=False, children=[
        obj("Dim", components=[ui.rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)), ui.image(ui.DIM, "rectangle")]),
        obj("Panel", components=[ui.rect(size=(1000, 560)), ui.image(ui.PANEL, radius=24)], children=[
            ui.label("Title", "RECORDS", 36, dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -18), size=(600, 48))),
            ui.label("Table", "", 20, dict(anchor=(0.5, 0.5), pos=(0, 6), size=(940, 380)), align="upperLeft"),
            ui.button("Close", "CLOSE", [ui.call("RecordsCanvas", "RecordsPage.Close")],
                      dict(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(300, 64)), color=ui.ACCENT),
        ]),
    ])
    c = ui.canvas("RecordsCanvas", 45, [page], layer="panel", doc="The player's bests per level and bike, read when opened.")
    c["components"].append({"type": "RecordsPage", "page": {"ref": "RecordsCanvas/Page"},
                            "table": {"ref": "RecordsCanvas/Page/Panel/Table"},
                            "levels": [n for n, _ in levels], "levelCaptions": [c for _, c in levels],
                            "bikes": [n for n, _ in bikes], "bikeCaptions": [c for _, c in bikes]})
    return c


def trial_object(level):
    """The TimeTrial object of one level, with its medal times."""
    return obj("TimeTrial", components=[{
        "type": "TimeTrial", "hudTime": {"ref": "TrialHud/Back/Time"}, "hudSplit": {"ref": "TrialHud/Back/Split"},
        "hudBest": {"ref": "TrialHud/Back/Best"}, "results": {"ref": "TrialResults"},
        "resultTime": {"ref": "TrialResults/Panel/Time"}, "resultMedal": {"ref": "TrialResults/Panel/Medal"},
        "resultBest": {"ref": "TrialResults/Panel/NewBest"}, "resultStunts": {"ref": "TrialResults/Panel/Stunts"},
        "ghostLabel": {"ref": "PauseCanvas/PausePanel/Panel/Ghost/Label"}, "splitSeconds": 3.0,
        "ghostOpacity": 0.35, "ghostMaxSeconds": 180,
        "doc": {"splitSeconds": "seconds a split stays on the HUD", "ghostOpacity": "0 invisible .. 1 solid",
                "ghostMaxSeconds": "seconds of a run's poses kept for its ghost at most"}}],
        children=medal_times(level),
        doc="The level's time trial: run clock, checkpoints, records, ghost. Medal times per bike below, seconds.")


def level_objects(level, levels, bikes):
    """Everything the time trial adds to one riding level; a level without a course has only
    the records page."""
    if SAME_COURSE.get(level, level) not in COURSES:
        return [records_canvas(levels, bikes)]
    return [trial_object(level), gates(level), hud(), results(), records_canvas(levels, bikes)]
