"""The lose screen: retry, or skip the level for a rewarded ad."""
from menus import ui

NAME = "MenuLose"


def screen():
    return ui.screen(NAME, ui.component("MenuLose", "lose"), [ui.obj("Title", [ui.rect((0.5, 0.7), (1000, 200)), ui.text("Try again", 120)])])


def sprites():
    return {}
