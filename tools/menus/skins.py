"""The skins shop: the characters in a two-column grid, and a random unlock for a rewarded ad. The art shared with
the chest room (panels, pills, the ad badge, coins, the padlock) is drawn here."""
import math

from menus import ui
from sprites.sdf import box, circle, polygon, render, stroke, subtract, union, vertical

NAME = "MenuSkins"

WHITE = (1.0, 1.0, 1.0, 1.0)
BACKDROP = (0.06, 0.08, 0.14, 0.84)
RIM = (1.0, 1.0, 1.0, 0.9)
ORANGE = (1.0, 0.58, 0.12, 1.0)
ORANGE_LIGHT = (1.0, 0.76, 0.34, 1.0)
ORANGE_DEEP = (0.93, 0.40, 0.05, 1.0)
GOLD_LIGHT = (1.0, 0.9, 0.45, 1.0)
GOLD = (1.0, 0.76, 0.16, 1.0)
GOLD_DEEP = (0.78, 0.48, 0.04, 1.0)
GOLD_EDGE = (0.45, 0.25, 0.02, 1.0)
SHADOW = (0.0, 0.0, 0.0, 0.35)
DIM = (0.02, 0.03, 0.07, 0.93)

ROWS = 3                  # six characters: the grid the scene is built for; the shop sizes it for the catalogue
ROW = 355                 # one row of the grid, spacing included
CELL = (500, 335)
COLUMN_GAP = 40
ACTIVE = [1.0, 0.62, 0.18, 1.0]


def ellipse(cx, cy, rx, ry):
    """Close to a signed distance near the edge, which is all the coverage needs."""
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


# Drawings shared with the chest room.

def panel(w, h, radius, fill=BACKDROP):
    """A dark see-through panel with a light rim, drawn small for an Image that stretches it."""
    return render(w, h, [(box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), fill),
                         (stroke(box(w / 2, h / 2, w / 2 - 3, h / 2 - 3, radius - 2), 2.2), RIM)])


def pill(w, h):
    """The orange call to action behind a label: a capsule with a light rim and a shadow below."""
    r = h / 2 - 6
    body = box(w / 2, h / 2 - 2, w / 2 - 6, r, r)
    return render(w, h, [(box(w / 2, h / 2 + 3, w / 2 - 6, r, r), SHADOW),
                         (body, vertical(ORANGE_LIGHT, ORANGE_DEEP, 4, h - 8)),
                         (box(w / 2, h / 2 - r * 0.45, w / 2 - 22, r * 0.35, r * 0.35), (1, 1, 1, 0.18)),
                         (stroke(body, 4), WHITE)])


def dark_pill(w, h):
    """A quiet way out: a dark capsule with a light rim."""
    r = h / 2 - 4
    body = box(w / 2, h / 2, w / 2 - 4, r, r)
    return render(w, h, [(body, BACKDROP), (stroke(box(w / 2, h / 2, w / 2 - 8, r - 4, r - 4), 4), RIM)])


def ad_badge():
    """A rewarded ad: a white rounded square with an orange play mark, for an orange button."""
    s = 120
    square = box(60, 60, 50, 42, 14)
    play = polygon([(46, 38), (46, 82), (82, 60)])
    return render(s, s, [(box(60, 64, 50, 42, 14), SHADOW), (square, WHITE), (play, ORANGE)])


def coin_layers(cx, cy, r):
    face = circle(cx, cy, r)
    return [(circle(cx, cy + r * 0.08, r), (0.0, 0.0, 0.0, 0.3)),
            (face, vertical(GOLD_LIGHT, GOLD_DEEP, cy - r, cy + r)),
            (stroke(circle(cx, cy, r - r * 0.06), r * 0.1), GOLD_EDGE),
            (stroke(circle(cx, cy, r * 0.68), r * 0.07), (0.86, 0.56, 0.06, 1.0)),
            (box(cx, cy, r * 0.13, r * 0.38, r * 0.1), (0.86, 0.56, 0.06, 1.0)),
            (subtract(circle(cx - r * 0.2, cy - r * 0.2, r * 0.62), circle(cx - r * 0.05, cy - r * 0.05, r * 0.62)),
             (1, 1, 1, 0.55))]


def coin(size=96):
    return render(size, size, coin_layers(size / 2, size / 2 - size * 0.02, size * 0.44))


def padlock():
    """A gold padlock on a dark disc: a locked character."""
    s = 128
    shackle = subtract(stroke(box(64, 56, 21, 26, 21), 10), box(64, 86, 40, 20))
    body = box(64, 80, 32, 25, 7)
    keyhole = union(circle(64, 75, 7), polygon([(59, 77), (69, 77), (66, 92), (62, 92)]))
    return render(s, s, [(circle(64, 64, 61), BACKDROP), (stroke(circle(64, 64, 57), 4), RIM),
                         (shackle, (0.92, 0.92, 0.96, 1.0)),
                         (body, vertical(GOLD_LIGHT, GOLD_DEEP, 55, 105)), (stroke(body, 3), GOLD_EDGE),
                         (keyhole, GOLD_EDGE)])


# The shop's own.

def tile():
    """The grid button's background, light so that the current character's tint reads as orange."""
    w, h = 200, 134
    shape = box(100, 66, 96, 62, 18)
    return render(w, h, [(box(100, 70, 96, 62, 18), SHADOW),
                         (shape, vertical((0.98, 0.98, 1.0, 1.0), (0.80, 0.84, 0.93, 1.0), 6, 126)),
                         (ellipse(100, 110, 60, 11), (0.0, 0.0, 0.1, 0.12)),
                         (stroke(box(100, 66, 92, 58, 15), 2.5), (1, 1, 1, 0.95))])


def sticker():
    w, h = 160, 72
    shape = box(80, 36, 76, 30, 30)
    return render(w, h, [(shape, ORANGE), (stroke(shape, 3), WHITE)] + coin_layers(38, 36, 20))


def template():
    """A grid button as every copy starts: the tile, the portrait, the lock, the hidden sticker."""
    return ui.obj("Skin", [ui.rect(size=CELL), ui.image("Sprites/Menus/SkinsTile", id="skins:tile"),
                           ui.component("Button", "skins:bt"),
                           ui.component("MenuSkinsButton", "skins:button", {
                               "bt": ui.ref("skins:bt"), "iSticker": ui.ref("skins:sticker"),
                               "iButton": ui.ref("skins:tile"), "iIcon": ui.ref("skins:icon"),
                               "iLock": ui.ref("skins:lock"), "colorActive": ACTIVE})], [
        ui.obj("Icon", [ui.rect(size=(270, 270), pos=(0, 6)), ui.image(id="skins:icon", raycastTarget=False)]),
        ui.obj("Lock", [ui.rect((1, 0), (130, 130), (-22, 22), (1, 0)),
                        ui.image("Sprites/Menus/SkinsLock", id="skins:lock", raycastTarget=False)]),
        ui.obj("Sticker", [ui.rect((0.5, 0), (200, 90), (0, 10), (0.5, 0)), ui.image("Sprites/Menus/SkinsSticker"),
                           ui.component("Button", "skins:sticker")],
               [ui.label("0", 48, translated=False, margins=(60, 0, 10, 0))], active=False),
    ])


def grid():
    height = ROWS * ROW
    return ui.obj("Grid", [
        ui.rect((0, 1), (0, height), (0, -height / 2), anchor_max=(1, 1)),
        ui.component("GridLayout", None, {"cellSize": list(CELL), "spacing": [COLUMN_GAP, ROW - CELL[1]],
                                          "columns": 2, "alignment": "UpperCenter"}),
    ], [template()])


def unlock_button():
    return ui.obj("bUnlock", [ui.rect((0.5, 0), (800, 210), (0, 110), (0.5, 0)),
                              ui.image("Sprites/Menus/SkinsPill"), ui.component("Button", "skins:bUnlock")], [
        ui.obj("Ad", [ui.rect((0, 0.5), (130, 130), (50, 4), (0, 0.5)), ui.image("Sprites/Menus/SkinsAdBadge")]),
        ui.label("UNLOCK RANDOM", 68, margins=(170, 0, 40, 6)),
    ])


def gold():
    return ui.obj("Gold", [ui.rect((1, 1), (360, 140), (-48, -175), (1, 1)), ui.image("Sprites/Menus/SkinsCounter")], [
        ui.obj("Coin", [ui.rect((0, 0.5), (110, 110), (18, 0), (0, 0.5)), ui.image("Sprites/Menus/SkinsCoin")]),
        obj_text("Amount", "0", 70, (140, 0, 30, 0), "skins:tGold"),
    ])


def obj_text(name, value, size, margins, id):
    return ui.obj(name, [ui.stretch(margins), ui.text(value, size, id=id, alignment="MiddleRight")])


def screen():
    return ui.screen(NAME, ui.component("MenuSkins", "skins", {
        "bBack": ui.ref("skins:bBack"), "bUnlock": ui.ref("skins:bUnlock"),
        "pfButton": ui.ref("skins:button"), "tGold": ui.ref("skins:tGold")}), [
        ui.obj("Dim", [ui.stretch(), ui.image(color=DIM)]),
        ui.obj("Panel", [ui.rect(size=(1140, 1800), pos=(0, -30)), ui.image("Sprites/Menus/SkinsPanel")], [
            ui.obj("Title", [ui.rect((0.5, 1), (1000, 200), (0, -40), (0.5, 1)), ui.text("SKINS", 120),
                             ui.component("I18nElement")]),
            ui.obj("Rule", [ui.rect((0.5, 1), (860, 8), (0, -250), (0.5, 1)), ui.image(color=(1, 1, 1, 0.35))]),
            ui.obj("GridArea", [ui.rect((0.5, 1), (1040, ROWS * ROW), (0, -300), (0.5, 1))], [grid()]),
            unlock_button(),
        ]),
        ui.obj("bBack", [ui.rect((0, 1), (190, 190), (48, -150), (0, 1)), ui.image("Sprites/Ui/Back"),
                         ui.component("Button", "skins:bBack")]),
        gold(),
    ])


def sprites():
    return {
        "SkinsPanel": lambda: panel(228, 360, 16, (0.06, 0.08, 0.15, 0.95)),
        "SkinsTile": tile,
        "SkinsLock": padlock,
        "SkinsSticker": sticker,
        "SkinsPill": lambda: pill(320, 84),
        "SkinsAdBadge": ad_badge,
        "SkinsCoin": coin,
        "SkinsCounter": lambda: panel(180, 70, 34),
    }
