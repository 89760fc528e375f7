"""The settings page (sound, controls, graphics), its page of bindings and the touch layout
editor, for the main menu and every riding level. The "Settings" object carries the page's
operations; its buttons write the settings store directly (SettingsPage), and each "Value_KEY"
or "Binding_ACTION" text shows what is stored. Canvas units of the 1280 x 720 reference."""

from common import obj
from ui import ACCENT, DIM, PANEL, WHITE, button, call, canvas, image, label, rect

ROW = [0.12, 0.16, 0.24, 0.95]
SUB = [1, 1, 1, 0.7]
PANEL_W, PANEL_H = 1060, 600
COLUMN_W = 310

# Every action a binding can move, with its caption, in the order the page lists them.
ACTIONS = [("Throttle", "Throttle"), ("Brake", "Brake"), ("SteerLeft", "Steer left"), ("SteerRight", "Steer right"),
           ("FullThrottle", "Full throttle"), ("RearBrake", "Rear brake"), ("WeightForward", "Weight forward"),
           ("WeightBack", "Weight back"), ("LeanLeft", "Lean left"), ("LeanRight", "Lean right"),
           ("Stability", "Stability mode"), ("Reverse", "Reverse"), ("Restart", "Restart"),
           ("FullRestart", "Restart at start")]


def top(x, y, w, h):
    """A rectangle by its top-left corner, x from the panel's centre, y down from its top."""
    return dict(anchor=(0.5, 1), pivot=(0, 1), pos=(x, -y), size=(w, h))


def heading(name, caption, x, y):
    return label(name, caption, 24, top(x, y, COLUMN_W, 34), color=ACCENT, align="middleLeft")


def stepper(key, caption, x, y):
    """caption, then - VALUE +; each press one step of the setting."""
    return [
        label("Label_" + key, caption, 19, top(x, y, 120, 44), color=SUB, align="middleLeft"),
        button("Less_" + key, "-", [call("Settings", "SettingsPage.Step", key + "-")],
               top(x + COLUMN_W - 192, y, 48, 44), color=ROW, size=26),
        label("Value_" + key, "", 20, top(x + COLUMN_W - 144, y, 96, 44)),
        button("More_" + key, "+", [call("Settings", "SettingsPage.Step", key + "+")],
               top(x + COLUMN_W - 48, y, 48, 44), color=ROW, size=26),
    ]


def toggle(key, caption, x, y):
    return [
        label("Label_" + key, caption, 19, top(x, y, 170, 44), color=SUB, align="middleLeft"),
        obj("Toggle_" + key, components=[rect(**top(x + COLUMN_W - 130, y, 130, 44)), image(ROW),
                                         {"type": "Button", "onClick": [call("Settings", "SettingsPage.Toggle", key)]}],
            children=[label("Value_" + key, "", 20, dict(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)))]),
    ]


def choices(key, caption, options, x, y):
    """caption and the value in use on one line, a button per option below it."""
    items = [label("Label_" + key, caption, 19, top(x, y, 160, 36), color=SUB, align="middleLeft"),
             label("Value_" + key, "", 20, top(x + 160, y, COLUMN_W - 160, 36), align="middleRight")]
    w = (COLUMN_W - 8 * (len(options) - 1)) // len(options)
    for i, (value, text) in enumerate(options):
        items.append(button(f"Choose_{key}_{value}", text, [call("Settings", "SettingsPage.Choose", f"{key}={value}")],
                            top(x + i * (w + 8), y + 40, w, 44), color=ROW, size=18))
    return items


def settings_page():
    left, middle, right = -PANEL_W // 2 + 40, -COLUMN_W // 2, PANEL_W // 2 - 40 - COLUMN_W
    kids = [label("Title", "SETTINGS", 34, top(-300, 18, 600, 48))]
    kids += [heading("Sound", "SOUND", left, 84)]
    kids += stepper("MasterVolume", "Master", left, 128)
    kids += stepper("EngineVolume", "Engine", left, 180)
    kids += stepper("EffectsVolume", "Effects", left, 232)
    kids += [heading("Graphics", "GRAPHICS", left, 304)]
    kids += choices("QualityLevel", "Quality", [("0", "LOW"), ("1", "MEDIUM"), ("2", "HIGH")], left, 348)
    kids += choices("FrameRate", "Frame cap", [("30", "30"), ("60", "60"), ("display", "DISPLAY")], left, 440)

    kids += [heading("Touch", "TOUCH CONTROLS", middle, 84)]
    kids += choices("TouchLayout", "Layout", [("default", "STICKS"), ("split", "SPLIT")], middle, 128)
    kids.append(button("EditLayout", "MOVE AND RESIZE", [call("Settings", "SettingsPage.OpenEditor")],
                       top(middle, 224, COLUMN_W, 48), color=ROW, size=20))
    kids += [heading("Tilt", "TILT STEERING", middle, 296)]
    kids += toggle("TiltSteering", "Steer by tilting", middle, 340)
    kids += stepper("TiltSensitivity", "Sensitivity", middle, 392)
    kids += stepper("TiltDeadZone", "Dead zone", middle, 444)
    kids.append(button("Calibrate", "SET LEVEL NOW", [call("Settings", "SettingsPage.Calibrate")],
                       top(middle, 496, COLUMN_W, 44), color=ROW, size=18))

    kids += [heading("Feel", "VIBRATION", right, 84)]
    kids += toggle("Vibration", "Vibrate", right, 128)
    kids += stepper("VibrationStrength", "Strength", right, 180)
    kids += [heading("Controller", "CONTROLLER AND KEYS", right, 252)]
    kids += stepper("ControllerDeadZone", "Dead zone", right, 296)
    kids += stepper("ControllerSensitivity", "Sensitivity", right, 348)
    kids.append(button("Bindings", "BUTTONS AND KEYS", [call("Settings", "SettingsPage.OpenBindings")],
                       top(right, 404, COLUMN_W, 48), color=ROW, size=20))
    kids.append(button("Back", "BACK", [call("Settings", "SettingsPage.Close")], top(right, PANEL_H - 74, COLUMN_W, 56),
                       color=ACCENT, size=26))
    return canvas("SettingsPage", 45, [
        obj("Dim", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)), image(DIM, "rectangle")]),
        obj("Panel", components=[rect(size=(PANEL_W, PANEL_H)), image(PANEL, radius=24)], children=kids),
    ], active=False, layer="panel",
        doc="Sound, controls and graphics; every button writes its setting at once (keys in the README).")


def bindings_page():
    kids = [label("Title", "BUTTONS AND KEYS", 32, top(-300, 16, 600, 46)),
            label("Hint", "Tap an action, then press its new key or controller button (tap it again to keep the old one)", 18,
                  top(-480, 62, 960, 28), color=SUB)]
    half = (len(ACTIONS) + 1) // 2
    for i, (action, caption) in enumerate(ACTIONS):
        x = -PANEL_W // 2 + 30 + (i // half) * (PANEL_W // 2)
        y = 100 + (i % half) * 58
        kids.append(label("Label_" + action, caption, 19, top(x, y, 170, 50), color=SUB, align="middleLeft"))
        kids.append(obj("Bind_" + action, components=[
            rect(**top(x + 174, y, PANEL_W // 2 - 234, 50)), image(ROW),
            {"type": "Button", "onClick": [call("Settings", "SettingsPage.Bind", action)]}],
            children=[label("Binding_" + action, "", 17, dict(anchor=(0, 0), anchor_max=(1, 1), size=(-12, 0)))]))
    kids.append(button("ResetBindings", "DEFAULTS", [call("Settings", "SettingsPage.ResetBindings")],
                       top(-PANEL_W // 2 + 30, PANEL_H - 74, 300, 56), color=ROW, size=22))
    kids.append(button("Back", "BACK", [call("Settings", "SettingsPage.CloseBindings")],
                       top(PANEL_W // 2 - 330, PANEL_H - 74, 300, 56), color=ACCENT, size=26))
    return canvas("BindingsPage", 46, [
        obj("Dim", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)), image(DIM, "rectangle")]),
        obj("Panel", components=[rect(size=(PANEL_W, PANEL_H)), image(PANEL, radius=24)], children=kids),
    ], active=False, layer="panel", doc="The keys and controller buttons of each action (Binding.<action> settings).")


def layout_editor():
    return canvas("TouchLayoutEditor", 44, [
        obj("Surface", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                   image([0, 0, 0, 0.25], "rectangle"),
                                   {"type": "TouchLayoutEditor", "handleMillimetres": 7}],
            doc="Takes every touch while the editor shows: drag a control to move it, its upper-right "
                "corner to resize it (handleMillimetres: side of that corner, mm)."),
        label("Hint", "Drag a control to move it, its corner to resize it", 22,
              dict(anchor=(0.5, 0.5), pos=(0, 120), size=(700, 34)), color=WHITE),
        button("Reset", "RESET", [call("Settings", "SettingsPage.ResetLayout")],
               dict(anchor=(0.5, 0.5), pos=(-110, 50), size=(200, 56)), color=ROW, size=22),
        button("Done", "DONE", [call("Settings", "SettingsPage.CloseEditor")],
               dict(anchor=(0.5, 0.5), pos=(110, 50), size=(200, 56)), color=ACCENT, size=24),
    ], active=False, layer="panel", doc="The touch layout editor: the controls of the layout in use, outlined.")


def settings_screens(return_to):
    """The Settings object and its three screens; `return_to`: the path of what the page
    covers and shows again when it closes (the pause panel, the menu's buttons)."""
    return [
        obj("Settings", components=[{"type": "SettingsPage", "panel": {"ref": "SettingsPage"},
                                     "bindingsPanel": {"ref": "BindingsPage"},
                                     "editor": {"ref": "TouchLayoutEditor"},
                                     "returnTo": {"ref": return_to}}],
            doc="The settings page's operations; the player's choices go to the settings store."),
        settings_page(),
        bindings_page(),
        layout_editor(),
    ]
