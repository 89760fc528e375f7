"""The screens of the game: the riding level's pause panel, zone canvases, interact button,
HUD and page of keys; the main menu's intro and buttons."""


def level_screens(bikes, levels):
    from common import obj
    return [
        obj("Hud", doc="Hidden while L is held."),
        obj("ControlsPage", active=False, doc="The keys, shown while L is held."),
        obj("InteractCanvas", active=False),
        obj("BikeCanvas", active=False),
        obj("LevelCanvas", active=False),
        obj("PauseCanvas", children=[obj("PauseButton"), obj("PausePanel", active=False)]),
    ]


def menu_screens():
    from common import obj
    return [
        obj("MenuCanvas"),
        obj("IntroCanvas", children=[obj("FakePage"), obj("BlackFade", active=False)]),
    ]
