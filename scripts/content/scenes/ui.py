"""The screens of the game, in the retained UI's scene format: the riding level's pause
button and panel, the zone canvases with their interact button, the HUD line and the page
of keys; the main menu's buttons and the intro page. Layouts are in canvas units of a
1280 x 720 reference screen, scaled with the screen."""

from common import obj

PANEL = [0.06, 0.08, 0.12, 0.88]
ACCENT = [1.0, 0.55, 0.1, 1.0]
BLUE = [0.15, 0.45, 0.95, 1.0]
WHITE = [1, 1, 1, 1]
DIM = [0, 0, 0, 0.45]
BUTTON = [0.12, 0.16, 0.24, 0.95]
QUALITY = ("low", "medium", "high")  # the quality levels in index order

# What RideStatus writes: the HUD line for the keys and for the touch controls ({esp} and
# {reverse} read ON or OFF) and the crash prompt for each.
RIDE_STATUS = {
    "keysLine": "ESP {esp} (Z)     REVERSE {reverse} (C)     Hold L: keys     ESC: main menu",
    "touchLine": "ESP {esp}     REVERSE {reverse}",
    "crashKeys": "Crashed - press R to get back on, Right Shift + R to go back to the start",
    "crashTouch": "Crashed - tap RESTART (top right) to get back on",
}


def canvas(name, order, children, active=True, doc=None, layer="hud"):
    """layer: "hud" (drawn before the gauges of the immediate GUI) or "panel" (drawn over the whole HUD)."""
    c = {"type": "Canvas", "scaleMode": "scaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "sortingOrder": order}
    if layer != "hud":
        c["layer"] = layer
    o = obj(name, components=[c], children=children)
    if not active:
        o["active"] = False
    if doc:
        o["doc"] = doc
    return o


def rect(anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(color, shape="rounded", radius=14, raycast=True, icon=None, icon_color=WHITE):
    c = {"type": "Image", "shape": shape, "color": color, "raycastTarget": raycast}
    if shape == "rounded":
        c["cornerRadius"] = radius
    if icon:
        c["icon"] = icon
        c["iconColor"] = icon_color
    return c


def text(value, size, color=WHITE, align="middleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def label(name, value, size, rect_args, color=WHITE, align="middleCenter"):
    return obj(name, components=[rect(**rect_args), text(value, size, color, align)])


def button(name, caption, calls, rect_args, color=None, size=24, icon=None, shape="rounded"):
    comps = [rect(**rect_args), image(color or PANEL, shape=shape, icon=icon),
             {"type": "Button", "onClick": calls}]
    kids = [label("Label", caption, size, dict(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)))] if caption else []
    return obj(name, components=comps, children=kids)


def call(target, operation, arg=None):
    c = {"object": target, "call": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def choice_panel(title, buttons):
    """A centred panel with a title and a column of big buttons."""
    height = 120 + 84 * len(buttons)
    kids = [label("Title", title, 32, dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(520, 50)))]
    for i, (name, caption, calls) in enumerate(buttons):
        kids.append(button(name, caption, calls, dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -90 - 84 * i),
                                                      size=(420, 68)), color=[0.12, 0.16, 0.24, 0.95]))
    return obj("Panel", components=[rect(size=(560, height)), image(PANEL, radius=22)], children=kids)


def level_screens(bikes, levels):
    """bikes: [(stored name, caption)]; levels: [(build index, caption)]."""
    keys = ("UP / W  throttle      DOWN / S  brake      LEFT RIGHT / A D  steer\n"
            "Q E  lean      F V  weight forward / back      2  full throttle\n"
            "X  rear brake      Z  stability mode      C  reverse\n"
            "R  restart the bike      RIGHT SHIFT  restart at the start\n"
            "U  use a zone      ESC  main menu      hold L  this page")
    return [
        canvas("FallCover", 0, [
            obj("Cover", active=False, components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                                   image([0, 0, 0, 0], "rectangle", raycast=False)]),
        ], doc="Fades in over the view once the bike has left the level, until the restart."),
        canvas("Hud", 5, [
            # Below the banner strip (at most 62 units high, at 4:3), clear of the pause button.
            label("Hint", RIDE_STATUS["keysLine"].format(esp="OFF", reverse="OFF"), 20,
                  dict(anchor=(0, 1), pivot=(0, 1), pos=(16, -70), size=(640, 26)), color=[1, 1, 1, 0.8],
                  align="middleLeft"),
        ], doc="The HUD line: stability mode and reverse on or off, and the keys; hidden while L is held."),
        canvas("StatusCanvas", 6, [
            obj("CrashPrompt", active=False, components=[
                rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -232), size=(760, 52)),
                image([0.45, 0.08, 0.06, 0.85], radius=16, raycast=False)], children=[
                label("Label", RIDE_STATUS["crashKeys"], 24, dict(anchor=(0, 0), anchor_max=(1, 1), size=(-24, -8)))]),
        ], doc="The crash prompt: how to get back on the wheels, shown while the bike lies crashed."),
        canvas("ControlsPage", 40, [
            # The dim takes no taps: the controls under it stay in reach while L is held.
            obj("Dim", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                   image(DIM, "rectangle", raycast=False)]),
            obj("Panel", components=[rect(size=(900, 300)), image(PANEL, radius=22)], children=[
                label("Title", "KEYS", 32, dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(600, 44))),
                label("Keys", keys, 20, dict(anchor=(0.5, 0.5), pos=(0, -24), size=(860, 200))),
            ]),
        ], active=False, doc="The keys, shown while L is held.", layer="panel"),
        canvas("InteractCanvas", 20, [
            obj("InteractButton", components=[
                rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -110), size=(300, 70)), image(ACCENT, radius=35),
                {"type": "TouchKey", "key": "U"}], children=[
                label("Label", "TAP HERE OR PRESS U", 24, dict(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)))]),
        ], active=False, doc="Shown while the bike stands in a zone; the button is the key U."),
        canvas("BikeCanvas", 25, [choice_panel("CHOOSE YOUR BIKE", [
            ("Bike_" + stored, caption, [call("BikeZone", "ChangeBikeLogic.ChangeTheBike", stored)])
            for stored, caption in bikes])], active=False, layer="panel"),
        canvas("LevelCanvas", 25, [choice_panel("RIDE ANOTHER LEVEL", [
            # A level change is where a player expects the interstitial advert: between levels.
            (f"Level_{index}", caption, [call("LevelZone", "ChangeBikeLogic.ChangeScene", index),
                                         call("AdManager", "InGameAdManager.ShowInterstitialAd")])
            for index, caption in levels])], active=False, layer="panel"),
        canvas("PauseCanvas", 30, [
            button("PauseButton", None, [call("Menus", "PauseM.Pause"), call("Menus", "PanelSwitch.Open")],
                   dict(anchor=(1, 1), pivot=(1, 1), pos=(-222, -30), size=(72, 72)), color=[0.06, 0.08, 0.12, 0.6],
                   icon="pause", shape="circle"),
            obj("PausePanel", active=False, children=[
                obj("Dim", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)), image(DIM, "rectangle")]),
                # Grown downward for the records and ghost row, so the buttons above stay put.
                obj("Panel", components=[rect(pos=(0, -37), size=(600, 544)), image(PANEL, radius=24), {
                    "type": "QualityMarks", "activeColor": ACCENT, "idleColor": BUTTON,
                    "buttons": [{"ref": f"PauseCanvas/PausePanel/Panel/ChangeGraph_{name}"} for name in QUALITY]}],
                    children=[
                    label("Title", "PAUSED", 40, dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -22), size=(400, 54))),
                    button("UnPause", "RESUME", [call("Menus", "PauseM.UnPause"), call("Menus", "PanelSwitch.Close")],
                           dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -100), size=(460, 70)), color=ACCENT, size=32),
                    button("RestartScene", "RESTART LEVEL", [call("Menus", "PauseM.RestartScene")],
                           dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -184), size=(460, 62)),
                           color=[0.12, 0.16, 0.24, 0.95]),
                    label("Quality", "GRAPHICS", 20, dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -262), size=(400, 28)),
                          color=[1, 1, 1, 0.7]),
                    *[button(f"ChangeGraph_{name}", name.upper(), [call("Menus", "PauseM.ChangeGraph", i)],
                             dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-150 + 150 * i, -296), size=(140, 56)),
                             color=BUTTON, size=20)
                      for i, name in enumerate(QUALITY)],
                    button("OpenSettings", "SETTINGS", [call("Settings", "SettingsPage.Open")],
                           dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-118, -374), size=(224, 62)),
                           color=BUTTON),
                    button("QuitGame", "QUIT GAME", [call("Menus", "PauseM.QuitGame")],
                           dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(118, -374), size=(224, 62)),
                           color=[0.45, 0.1, 0.1, 0.95]),
                    button("Records", "RECORDS", [call("RecordsCanvas", "RecordsPage.Open")],
                           dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-118, -456), size=(224, 58)),
                           color=[0.12, 0.16, 0.24, 0.95], size=22),
                    button("Ghost", "GHOST: ON", [call("TimeTrial", "TimeTrial.ToggleGhost")],
                           dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(118, -456), size=(224, 58)),
                           color=[0.12, 0.16, 0.24, 0.95], size=22),
                ]),
            ]),
        ], layer="panel"),
    ]


def menu_screens():
    column = dict(anchor=(0, 0.5), pivot=(0, 0.5))
    return [
        canvas("MenuCanvas", 10, [
            button("Play", "PLAY", [call("MainMenu", "MainMenu.Play")], dict(column, pos=(48, 110), size=(260, 86)),
                   color=ACCENT, size=40),
            button("RateUS", "RATE", [call("MainMenu", "MainMenu.RateUS")], dict(column, pos=(48, 14), size=(260, 64)),
                   color=[0.12, 0.16, 0.24, 0.92]),
            button("MoreGames", "MORE GAMES", [call("MainMenu", "MainMenu.MoreGames")],
                   dict(column, pos=(48, -62), size=(260, 64)), color=[0.12, 0.16, 0.24, 0.92]),
            button("Quit", "QUIT", [call("MainMenu", "MainMenu.Quit")], dict(column, pos=(48, -138), size=(126, 64)),
                   color=[0.45, 0.1, 0.1, 0.92]),
            button("OpenSettings", "SETTINGS", [call("Settings", "SettingsPage.Open")],
                   dict(column, pos=(182, -138), size=(126, 64)), color=[0.12, 0.16, 0.24, 0.92], size=20),
            button("Records", "RECORDS", [call("RecordsCanvas", "RecordsPage.Open")],
                   dict(column, pos=(48, -230), size=(260, 64)), color=[0.1, 0.3, 0.55, 0.92]),
            label("TapHint", "Tap a bike to ride it  -  the phone: touch controls", 20,
                  dict(anchor=(1, 0), pivot=(1, 0), pos=(-24, 18), size=(480, 28)), color=[1, 1, 1, 0.7],
                  align="middleRight"),
        ]),
        canvas("IntroCanvas", 50, [
            obj("FakePage", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                        image([0.03, 0.04, 0.07, 1], "rectangle")], children=[
                label("Maker", "KESTRA GAMES", 40, dict(pos=(0, 70), size=(900, 80)), color=ACCENT),
                label("Presents", "presents", 24, dict(pos=(0, 10), size=(600, 40)), color=[1, 1, 1, 0.8]),
                label("Title", "VELOCORE RIDE", 64, dict(pos=(0, -70), size=(1000, 90))),
            ]),
            obj("BlackFade", active=False, components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                                       image([0, 0, 0, 1], "rectangle"),
                                                       {"type": "ImageFade", "duration": 0.8,
                                                        "reveal": {"ref": "StartScreen"}}]),
        ], doc="The intro: the page for the clip's length, then the black fade opens onto the menu.", layer="panel"),
    ]
