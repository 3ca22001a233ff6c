"""The rate pop-up's dialog, under the rate service's object: five stars over the panel, a word asking for a rating,
and three answers (rate now, later, never). The pop-up itself finds its buttons here by name and keeps its own
rules for when it may show."""

from menus import gdpr, ui
from menus.win import glowing_star
from sprites.sdf import render, vertical

PATH = ["ZOManager", "RateManager"]

GOLD_LIGHT = (1.0, 0.92, 0.55, 1.0)
GOLD = (1.0, 0.8, 0.2, 1.0)
GOLD_DARK = (0.8, 0.52, 0.08, 1.0)


def screen():
    panel = gdpr.panel("Panel", 1220, "RatePanel", [
        ui.obj("Stars", [ui.rect((0.5, 1), (900, 230), (0, 40)), ui.image(gdpr.sprite("RateStars"),
                                                                          raycastTarget=False)]),
        ui.obj("Title", gdpr.top(-150, (1000, 200), "ENJOYING [GAME]?", 80, gdpr.TITLE)),
        ui.obj("Message", gdpr.top(-360, (920, 240),
                                   "If you like the game, please give it a few stars. It only takes a moment!",
                                   52, gdpr.BODY, alignment="UpperCenter")),
        gdpr.button("bRate", None, "RateButton", 390, (860, 190), "RATE", 76),
        gdpr.button("bLater", None, "RateLater", 220, (860, 150), "LATER", 58),
        ui.obj("bNever", [ui.rect((0.5, 0), (860, 120), (0, 70), (0.5, 0)),
                          ui.text("DON'T ASK AGAIN", 46, gdpr.QUIET), ui.component("I18nElement"),
                          ui.component("Button")]),
    ])
    # Over everything else, the consent screen (20) included.
    dialog = ui.obj("RatePopup", [ui.component("Canvas", None, {"sortOrder": 30}), ui.stretch()], [
        ui.obj("Dim", [ui.stretch(), ui.image(color=gdpr.DIM)]),
        panel,
    ], active=False)
    return ui.obj("RateManager", [ui.component("RateManager")], [dialog])


def draw_stars():
    w, h = 450, 115
    layers = []
    for k in range(5):
        cx = 45 + k * 90
        big = k == 2
        r = 42 if big else (36 if k in (1, 3) else 31)
        cy = 58 + (0 if big else (6 if k in (1, 3) else 14))
        turn = (k - 2) * 0.12
        layers += glowing_star(cx, cy, r, 0.48, 4, vertical(GOLD_LIGHT, GOLD, cy - r, cy + r), GOLD_DARK, turn)
    return render(w, h, layers)


def sprites():
    return {
        "RatePanel": lambda: gdpr.draw_panel(260, 305),
        "RateStars": draw_stars,
        "RateButton": lambda: gdpr.draw_pill(430, 95, gdpr.ORANGE_LIGHT, gdpr.ORANGE_DEEP),
        "RateLater": lambda: gdpr.draw_pill(430, 75, gdpr.BLUE_LIGHT, gdpr.BLUE_DEEP),
    }
