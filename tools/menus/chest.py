"""The chest room: three keys, chests of coins and one of a locked character; and the home screen's door to it."""
import math

from menus import ui
from menus.skins import (BACKDROP, DIM, GOLD, GOLD_DEEP, GOLD_EDGE, GOLD_LIGHT, SHADOW, WHITE, ad_badge, coin,
                         coin_layers, dark_pill, pill)
from sprites.sdf import box, circle, polygon, render, stroke, union, vertical

NAME = "MenuChest"

CHESTS = 9
COLUMNS = 3
SLOT = (330, 300)
GAP = 30
KEY_STEP = 190

WOOD_LIGHT = (0.74, 0.42, 0.18, 1.0)
WOOD_DEEP = (0.46, 0.22, 0.08, 1.0)
WOOD_EDGE = (0.22, 0.10, 0.03, 1.0)


def chest_layers(cx, cy, s, outline=True):
    """A closed chest centred on (cx, cy), `s` pixels wide: a domed lid over a wooden box, gold bands and a lock."""
    hw = s / 2
    lid_top, lid_bottom, base_bottom = cy - s * 0.36, cy - s * 0.02, cy + s * 0.34
    lid = union(box(cx, (lid_top + lid_bottom) / 2 + s * 0.04, hw, (lid_bottom - lid_top) / 2 - s * 0.04, s * 0.02),
                box(cx, (lid_top + lid_bottom) / 2, hw, (lid_bottom - lid_top) / 2, s * 0.16))
    base = box(cx, (lid_bottom + base_bottom) / 2, hw * 0.96, (base_bottom - lid_bottom) / 2, s * 0.04)
    body = union(lid, base)
    bands = union(box(cx - hw * 0.58, cy, s * 0.055, s * 0.35), box(cx + hw * 0.58, cy, s * 0.055, s * 0.35))
    seam = box(cx, lid_bottom, hw, s * 0.022)
    plate = box(cx, lid_bottom + s * 0.03, s * 0.09, s * 0.12, s * 0.03)
    keyhole = union(circle(cx, lid_bottom + s * 0.01, s * 0.028),
                    polygon([(cx - s * 0.018, lid_bottom + s * 0.02), (cx + s * 0.018, lid_bottom + s * 0.02),
                             (cx + s * 0.01, lid_bottom + s * 0.09), (cx - s * 0.01, lid_bottom + s * 0.09)]))
    gold = vertical(GOLD_LIGHT, GOLD_DEEP, lid_top, base_bottom)
    layers = []
    if outline:
        layers.append((box(cx, cy + s * 0.04, hw + s * 0.02, s * 0.36, s * 0.12), SHADOW))
    layers += [(body, vertical(WOOD_LIGHT, WOOD_DEEP, lid_top, base_bottom)),
               (box(cx, lid_top + s * 0.08, hw * 0.8, s * 0.035, s * 0.03), (1, 1, 1, 0.16)),
               (bands, gold), (seam, gold), (plate, gold), (stroke(plate, s * 0.012), GOLD_EDGE),
               (keyhole, WOOD_EDGE)]
    if outline:
        layers.append((stroke(body, s * 0.02), WOOD_EDGE))
    return layers


def closed_chest():
    w, h = 240, 200
    return render(w, h, chest_layers(120, 104, 214))


def coin_pile():
    """Coins heaped in a mound: the coin prize."""
    w, h = 220, 180
    layers = [(lambda x, y: (math.hypot((x - 110) / 96, (y - 160) / 16) - 1) * 16, (0, 0, 0, 0.3))]
    for cx, cy in ((48, 130), (110, 134), (172, 130), (78, 92), (142, 92), (110, 52)):
        layers += coin_layers(cx, cy, 40)
    return render(w, h, layers)


def halo():
    """The glow behind the prize to be won: soft orange with turning rays."""
    s = 200
    c = s / 2
    glow = circle(c, c, c - 2)

    def fade(alpha):
        return lambda x, y: (1.0, 0.72, 0.25, alpha * max(0.0, 1 - math.hypot(x - c, y - c) / (c - 2)) ** 1.5)
    rays = []
    for k in range(12):
        a0, a1 = math.radians(k * 30 - 6), math.radians(k * 30 + 6)
        rays.append(polygon([(c, c), (c + 120 * math.cos(a0), c + 120 * math.sin(a0)),
                             (c + 120 * math.cos(a1), c + 120 * math.sin(a1))]))
    return render(s, s, [(glow, fade(0.55)), (union(*rays), fade(0.5)), (circle(c, c, 62), fade(0.6))])


def slot():
    """A chest's place: a dark see-through tile with a light rim, greyed once the chest is open."""
    w, h = 132, 120
    shape = box(66, 60, 62, 56, 14)
    return render(w, h, [(shape, (0.10, 0.12, 0.24, 0.86)),
                         (box(66, 34, 54, 20, 12), (1, 1, 1, 0.05)),
                         (stroke(box(66, 60, 59, 53, 12), 2), (1, 1, 1, 0.75))])


def door():
    """The home screen's door to the room: a chest on a dark disc, with a gold rim for the three keys won."""
    s = 192
    return render(s, s, [(circle(96, 96, 92), BACKDROP), (stroke(circle(96, 96, 87), 7), GOLD)] +
                  chest_layers(96, 100, 112))


def prize_frame():
    w = 160
    return render(w, w, [(circle(80, 80, 76), (0.10, 0.12, 0.24, 0.9)), (stroke(circle(80, 80, 72), 5), WHITE)])


def rect_id(id, **placement):
    """A UiRect that the chest's fields name."""
    r = ui.rect(**placement)
    return {"type": r["type"], "id": id, "fields": r["fields"]}


def chest_button(i):
    col, row = i % COLUMNS, i // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * (SLOT[0] + GAP)
    y = ((CHESTS // COLUMNS - 1) / 2 - row) * (SLOT[1] + GAP)
    prefix = "chest:%d:" % i
    return ui.obj("Chest%d" % i, [
        ui.rect(size=SLOT, pos=(x, y)), ui.image("Sprites/Menus/ChestSlot"),
        ui.component("Button", prefix + "bt"),
        ui.component("MenuChestsButton", prefix + "button", {
            "bt": ui.ref(prefix + "bt"), "iChest": ui.ref(prefix + "closed"), "iSkin": ui.ref(prefix + "skin"),
            "iGold": ui.ref(prefix + "gold"), "TMoney": ui.ref(prefix + "money"), "menuChest": ui.ref("chest")}),
    ], [
        ui.obj("Closed", [rect_id(prefix + "closed", size=(262, 218), pos=(0, -4)),
                          ui.image("Sprites/Menus/ChestClosed", raycastTarget=False)]),
        ui.obj("Skin", [rect_id(prefix + "skin", size=(250, 250)), ui.image(raycastTarget=False)],
               active=False),
        ui.obj("Gold", [rect_id(prefix + "gold", size=(300, 290))], [
            ui.obj("Pile", [ui.rect((0.5, 1), (220, 180), (0, -16), (0.5, 1)),
                            ui.image("Sprites/Menus/ChestCoinPile", raycastTarget=False)]),
            ui.obj("Amount", [ui.rect((0.5, 0), (300, 100), (0, 8), (0.5, 0)),
                              ui.text("0", 84, (1.0, 0.9, 0.45, 1), id=prefix + "money")]),
        ], active=False),
    ])


def keys():
    return ui.obj("Keys", [ui.rect((0.5, 1), (3 * KEY_STEP, 170), (0, -900), (0.5, 1))], [
        ui.obj("Key%d" % k, [ui.rect(size=(160, 160), pos=((k - 1) * KEY_STEP, 0)),
                             ui.image("Sprites/Ui/KeyFull", id="chest:key%d" % k)]) for k in range(3)])


def screen():
    return ui.screen(NAME, ui.component("MenuChest", "chest", {
        "btChest": [ui.ref("chest:%d:button" % i) for i in range(CHESTS)],
        "back": ui.ref("chest:back"), "bt3Keys": ui.ref("chest:bt3Keys"),
        "keys": [ui.ref("chest:key%d" % k) for k in range(3)], "skinSprite": ui.ref("chest:skinSprite"),
        "imgkeys": ["Sprites/Ui/KeyFull", "Sprites/Ui/KeyEmpty"], "coin": "Sprites/Menus/ChestCoin"}), [
        ui.obj("Dim", [ui.stretch(), ui.image(color=DIM)]),
        ui.obj("Title", [ui.rect((0.5, 1), (1160, 200), (0, -150), (0.5, 1)), ui.text("PICK A CHEST", 120),
                         ui.component("I18nElement")]),
        ui.obj("Prize", [ui.rect((0.5, 1), (520, 520), (0, -330), (0.5, 1))], [
            ui.obj("Halo", [ui.stretch(), ui.image("Sprites/Menus/ChestHalo", raycastTarget=False)]),
            ui.obj("Frame", [ui.rect(size=(330, 330)), ui.image("Sprites/Menus/ChestPrizeFrame")]),
            ui.obj("Picture", [ui.rect(size=(290, 290)), ui.image("Sprites/Menus/ChestCoin", id="chest:skinSprite")]),
        ]),
        keys(),
        ui.obj("Chests", [ui.rect(size=(COLUMNS * SLOT[0] + 2 * GAP, 3 * SLOT[1] + 2 * GAP), pos=(0, -234))],
               [chest_button(i) for i in range(CHESTS)]),
        ui.obj("bt3Keys", [ui.rect((0.5, 0), (760, 200), (0, 330), (0.5, 0)), ui.image("Sprites/Menus/ChestPill"),
                           ui.component("Button", "chest:bt3Keys")], [
            ui.obj("Ad", [ui.rect((0, 0.5), (124, 124), (48, 4), (0, 0.5)), ui.image("Sprites/Menus/ChestAdBadge")]),
            ui.label("+3 KEYS", 76, margins=(160, 0, 40, 6)),
        ], active=False),
        ui.obj("back", [ui.rect((0.5, 0), (560, 150), (0, 140), (0.5, 0)), ui.image("Sprites/Menus/ChestBackPill"),
                        ui.component("Button", "chest:back")], [ui.label("NO THANKS", 64)], active=False),
    ])


def chest_door(anchor=(0, 1), pos=(48, -400), pivot=(0, 1)):
    """The door to the room for the home screen: a holder that stays up (its ChestDoor shows and hides the round
    button below it by the keys the runs have gathered)."""
    return ui.obj("ChestDoor", [ui.rect(anchor, (190, 190), pos, pivot),
                                ui.component("ChestDoor", None, {"button": ui.ref("chest:door")})], [
        ui.obj("bDoor", [ui.stretch(), ui.image("Sprites/Menus/ChestDoor"), ui.component("Button", "chest:door")],
               active=False)])


def sprites():
    return {
        "ChestClosed": closed_chest,
        "ChestCoinPile": coin_pile,
        "ChestCoin": lambda: coin(160),
        "ChestHalo": halo,
        "ChestSlot": slot,
        "ChestPrizeFrame": prize_frame,
        "ChestDoor": door,
        "ChestPill": lambda: pill(304, 80),
        "ChestAdBadge": ad_badge,
        "ChestBackPill": lambda: dark_pill(224, 60),
    }
