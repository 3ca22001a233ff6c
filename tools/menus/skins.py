"""The skins shop: the characters in a two-column grid, and a random unlock for a rewarded ad."""
from menus import ui

NAME = "MenuSkins"


def screen():
    return ui.screen(NAME, ui.component("MenuSkins", "skins"), [])


def sprites():
    return {}
