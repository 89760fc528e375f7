"""The game-flow part every riding level shares: the hub, the chase camera, the spawn point,
the bike manager, the fall-out volume, the bike-change and level-change zones with their
markers and canvases, the pause panel and the way back to the menu."""

from common import obj, trigger_box, sign
import settings_ui
import ui

BIKES = [("Motocross", "Motocross"), ("SportBike", "Sport bike"), ("ChopBike", "Chopper")]


def rig(spawn, spawn_yaw=0.0, keyboard=True, camera_far=1500):
    """Hub, camera rig, spawn point, input and bike manager: the head of every level file."""
    sx, sy, sz = spawn
    objects = [
        obj("gameScenario", components=[{"type": "controlHub"}]),
        obj("CameraRig", components=[{"type": "camSwitcher", "heightModifier": 3.0, "dist": 3.0, "height": 1.0,
                                      "backCamera": {"ref": "CameraRig/BackCamera"},
                                      "aroundCamera": {"ref": "CameraRig/AroundCamera"}}],
            children=[obj("BackCamera", [sx, sy + 1, sz - 3], None,
                          [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": camera_far,
                            "depth": 1}, {"type": "AudioListener"}]),
                      obj("AroundCamera", [sx + 6, sy + 2, sz], None, [{"type": "Camera", "fieldOfView": 60,
                                                                         "depth": 0}, {"type": "AudioListener"}])],
            doc="Chase camera: dist and height in metres, heightModifier per second (fraction of the height gap closed = heightModifier * dt)."),
        obj("SpawnPoint", [sx, sy, sz], [0, spawn_yaw, 0], doc="Where GameManager creates the bike."),
    ]
    if keyboard:
        objects.append(obj("KeyboardInput", components=[{"type": "keyboardControls", "cfObj": {"ref": "Hud"},
                                                         "ccpage": {"ref": "ControlsPage"}}],
                           doc="Holding L hides the HUD and shows the page of keys."))
    objects.append(obj("RiderAids", components=[
        {"type": "InputSettings"},
        {"type": "TiltSteering", "fullLockDegrees": 30, "calibrationSeconds": 0.5, "gyroTimeConstant": 0.25},
        {"type": "RideVibration", "landingDropMetres": 1.0, "landingStrength": 0.5, "landingStrengthPerMetre": 0.25,
         "landingSeconds": 0.18, "crashStrength": 1.0, "crashSeconds": 0.45, "gearStrength": 0.15,
         "gearSeconds": 0.04}],
        doc={"InputSettings": "the stored bindings into the input kit when the level starts",
             "TiltSteering": "steering by turning the device, when chosen: fullLockDegrees of roll past the dead "
                             "zone give full steering; calibrationSeconds of readings make the rest position; "
                             "gyroTimeConstant (s) how fast the accelerometer corrects the gyro",
             "RideVibration": "rumble on a landing from more than landingDropMetres (m), a crash and a gear change; "
                              "strengths 0..1, durations in seconds"}))
    objects.append(obj("GameManager", components=[{
        "type": "GameManager", "motocross": {"template": "bike_motocross"}, "sportBike": {"template": "bike_sport"},
        "chopBike": {"template": "bike_chopper"}, "insPoint": {"ref": "SpawnPoint"}, "camRef": {"ref": "CameraRig"}}]))
    return objects


def interface_sound(panels=(), results=(), prompts=()):
    """The screens' sounds: a press for every button, panels opening and closing, the
    results panel and a zone's prompt appearing (interfaceSound polls them)."""
    return obj("InterfaceSound", components=[{
        "type": "interfaceSound",
        "pressSound": {"asset": "clip/ui_press"}, "panelOpenSound": {"asset": "clip/ui_panel_open"},
        "panelCloseSound": {"asset": "clip/ui_panel_close"}, "resultsSound": {"asset": "clip/ui_results"},
        "promptSound": {"asset": "clip/ui_zone_prompt"},
        "panels": [{"ref": p} for p in panels], "results": [{"ref": r} for r in results],
        "prompts": [{"ref": p} for p in prompts], "volume": 0.8}])


def hear_screens(objects):
    """Points the level's or menu's InterfaceSound at the time trial's screens it has: the
    results panel, and the records page opening and closing."""
    names = {o["name"] for o in objects}
    sound = next(o for o in objects if o["name"] == "InterfaceSound")["components"][0]
    if "TrialResults" in names:
        sound["results"].append({"ref": "TrialResults"})
    if "RecordsCanvas" in names:
        sound["panels"].append({"ref": "RecordsCanvas/Page"})
    for page in ("SettingsPage", "BindingsPage"):
        if page in names:
            sound["panels"].append({"ref": page + "/Panel"})
    return objects


def zones(bike_zone, level_zone, fall_out_centre, fall_out_size, levels, floor_y=-3.0):
    """Fall-out volume, the two zones with their markers, the menus object; `levels`: the
    [(build index, label)] the level-change panel offers; `floor_y`: metres, below every
    surface a bike can ride on (the fall-out fade starts there).

    Each zone is a lay-by beside the riding line: {"at": [x, y, z] (the pad's centre on the
    ground), "size": [x, z] (metres), "post": [x, z] (the marker's post, at the pad's far side)}.
    A bike riding its lane never enters one; the rider turns into it."""

    def zone(name, where, colour, doc, flags):
        x, y, z = where["at"]
        w, l = where["size"]
        px, pz = where["post"]
        return [
            trigger_box(name, [x, y + 1.5, z], [w, 3, l], [dict({
                "type": "ChangeBikeLogic", "theCanvas": {"ref": "BikeCanvas"}, "lvlCanvas": {"ref": "LevelCanvas"},
                "cfObj": {"ref": name + "Marker"}, "interactBtn": {"ref": "InteractCanvas"}}, **flags)], doc=doc),
            sign(name + "Marker", [px, y + 4.2, pz], colour, 4.2),
            obj(name + "Pad", [x, y + 0.02, z], None, [{"type": "MeshRenderer", "mesh": "plane", "size": [w, 0, l],
                                                       "color": [c * 0.85 for c in colour], "emission": 0.06,
                                                       "castShadows": False}]),
        ]

    objects = [
        trigger_box("FallOut", fall_out_centre, fall_out_size, [{"type": "DeathPlat"}],
                    doc="Under the whole level: a bike that falls off the world restarts the level."),
        *zone("BikeZone", bike_zone, (0.1, 0.35, 0.85),
              "Ride onto this lay-by and press U (or the on-screen button) to choose another bike.",
              {"changeBike": True}),
        *zone("LevelZone", level_zone, (0.85, 0.45, 0.05),
              "Ride onto this lay-by and press U (or the on-screen button) to ride another level.",
              {"changeLVL": True}),
        obj("Menus", components=[{"type": "PauseM"}, {"type": "toMainMenu"},
                                 {"type": "PanelSwitch", "panel": {"ref": "PauseCanvas/PausePanel"},
                                  "opener": {"ref": "PauseCanvas/PauseButton"}},
                                 {"type": "FocusPause", "pauseMenu": {"ref": "Menus"},
                                  "pausePanel": {"ref": "PauseCanvas/PausePanel"},
                                  "pauseButton": {"ref": "PauseCanvas/PauseButton"}}],
            doc="Pause panel operations, Escape back to the main menu, pause when the game loses focus."),
        obj("RideStatus", components=[dict({
            "type": "RideStatus", "hudLine": {"ref": "Hud/Hint"}, "crashPrompt": {"ref": "StatusCanvas/CrashPrompt"},
            "crashText": {"ref": "StatusCanvas/CrashPrompt/Label"}, "touchCanvas": {"ref": "MobileControls"},
            "espButton": {"ref": "MobileControls/Button_E"}, "reverseButton": {"ref": "MobileControls/Button_rev"},
            "buttonOn": [1.0, 0.55, 0.1, 0.9], "buttonOff": [0.08, 0.1, 0.14, 0.55]}, **ui.RIDE_STATUS)],
            doc="What the player sees of the ride: ESP and reverse on or off, the crash prompt."),
        obj("FallOutFade", components=[{
            "type": "FallOutFade", "floorY": floor_y, "fadeSeconds": 0.6, "chaseCamera": {"ref": "CameraRig"},
            "cover": {"ref": "FallCover/Cover"},
            "doc": {"floorY": "metres: the bike's root below this has left the level",
                    "fadeSeconds": "seconds from clear to black"}}],
            doc="Off the level: the camera stops following and the view fades to black until the fall-out restart."),
        interface_sound(panels=["PauseCanvas/PausePanel", "BikeCanvas", "LevelCanvas", "ControlsPage"],
                        prompts=["InteractCanvas"]),
    ]
    objects += ui.level_screens(BIKES, levels)
    objects += settings_ui.settings_screens("PauseCanvas/PausePanel")
    return objects
