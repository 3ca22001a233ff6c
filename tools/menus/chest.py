"""The chest room: three keys, chests of coins and one of a locked character."""
from menus import ui

NAME = "MenuChest"


def screen():
    return ui.screen(NAME, ui.component("MenuChest", "chest"), [])


def sprites():
    return {}
