"""The win screen: the unlock gauge of the next character and its rewarded boost."""
from menus import ui

NAME = "MenuWin"


def screen():
    return ui.screen(NAME, ui.component("MenuWin", "win"), [ui.obj("Title", [ui.rect((0.5, 0.7), (1100, 200)), ui.text("Level complete!", 120)])])


def sprites():
    return {}
