"""The home screen over the course: Play, the settings gear, and the bonus offer."""
from menus import ui

NAME = "MenuHome"


def play_button():
    return ui.obj("bPlay", [ui.rect((0.5, 0.22), (620, 220)), ui.image(color=(0.95, 0.55, 0.15, 1)),
                            ui.component("Button", "bPlay")],
                  [ui.label("PLAY", 90)])


def settings_button():
    return ui.obj("bSetting", [ui.rect((1, 1), (180, 180), (-50, -70), (1, 1)),
                               ui.image("Sprites/Settings/Gear"),
                               ui.component("Button", "bSetting",
                                            {"onClick": [{"target": ui.ref("settings"), "method": "Show"}]})])


def screen():
    return ui.screen(NAME, ui.component("MenuHome", "home", {"bPlay": ui.ref("bPlay")}), [
        ui.obj("Title", [ui.rect((0.5, 0.82), (1100, 220)), ui.text("Hourglass Dash", 130)]),
        play_button(),
        settings_button(),
    ])


def sprites():
    return {}
