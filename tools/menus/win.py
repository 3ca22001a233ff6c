"""The win screen: the unlock gauge of the next character and its rewarded boost, the all-unlocked picture, the exit
and the coin counter (hidden by the screen at its first run)."""
import math

from menus import ui
from menus.ui import sprite, with_id
from menus.art import BACKDROP, ORANGE, ORANGE_LIGHT, RIM, SHADOW, WHITE, ad_badge, pill
from sprites.sdf import box, circle, grow, polygon, polyline, render, segment, stroke, subtract, union, vertical

NAME = "MenuWin"

ORANGE_DARK = (0.78, 0.36, 0.05, 1.0)
GOLD = (1.0, 0.8, 0.2, 1.0)
GOLD_LIGHT = (1.0, 0.92, 0.55, 1.0)
GOLD_DARK = (0.8, 0.52, 0.08, 1.0)
GREEN_LIGHT = (0.42, 0.88, 0.42, 1.0)
GREEN_DARK = (0.12, 0.6, 0.26, 1.0)

# The portrait's unfilled part: the same picture darkened to a silhouette.
SILHOUETTE = [0.16, 0.18, 0.26, 1]
CAPTION = [1.0, 0.78, 0.36, 1]


# The screen.

def title():
    return ui.obj("Title", [ui.rect((0.5, 0.825), (1160, 270)), ui.image(sprite("WinRibbon"))], [
        ui.obj("Stars", [ui.rect((0.5, 1), (600, 208), (0, 10), (0.5, 0)), ui.image(sprite("WinStars"))]),
        ui.label("LEVEL COMPLETE!", 92, margins=(120, 40, 120, 20)),
    ])


def gauge():
    portrait = (640, 640)
    return ui.obj("character", [ui.rect((0.5, 0.54), (820, 1080))], [
        ui.obj("Panel", [ui.stretch(), ui.image(sprite("WinPanel"))]),
        ui.obj("Caption", [ui.rect((0.5, 1), (760, 130), (0, -100)), ui.text("NEW SKIN", 84, CAPTION),
                           ui.component("I18nElement")]),
        ui.obj("iFillBack", [ui.rect((0.5, 0.5), portrait, (0, 0)), ui.image(color=SILHOUETTE, id="win:iFillBack")]),
        ui.obj("iFill", [ui.rect((0.5, 0.5), portrait, (0, 0)),
                         ui.image(id="win:iFill", kind="Filled", fillMethod="Vertical", fillOrigin=0)]),
        ui.obj("Frame", [ui.rect((0.5, 0.5), (660, 660), (0, 0)), ui.image(sprite("WinGaugeFrame"))]),
        ui.obj("tFill", [ui.rect((0.5, 0), (500, 150), (0, 105)), ui.text("0%", 120, id="win:tFill")]),
    ])


def all_unlocked():
    return ui.obj("characterAllUnlock", [ui.rect((0.5, 0.56), (720, 720)),
                                         ui.image(sprite("WinAllUnlocked"), id="win:characterAllUnlock")], [
        ui.obj("Caption", [ui.rect((0.5, 0), (1100, 200), (0, -130)), ui.text("ALL SKINS UNLOCKED!", 84, CAPTION),
                           ui.component("I18nElement")]),
    ], active=False)


def reward_button():
    # Placed off centre on purpose: the screen centres it at its first run.
    return ui.obj("bReward", [ui.rect((0.5, 0.245), (800, 210), (0, 0)), ui.image(sprite("WinRewardButton")),
                              ui.component("Button", "win:bReward")],
                  [ui.label("GET MORE", 80, margins=(40, 10, 230, 10))])


def exit_button():
    return ui.obj("bNoThanks", [ui.rect((0.5, 0.125), (640, 170)), ui.image(sprite("WinExitButton")),
                                ui.text("NO THANKS", 68), ui.component("I18nElement"),
                                ui.component("Button", "win:bNoThanks")])


def coin_counter():
    return ui.obj("Gold", [ui.rect((1, 1), (400, 130), (-50, -80), (1, 1)), ui.image(sprite("WinCoinPanel"))], [
        ui.obj("Coin", [ui.rect((0, 0.5), (150, 150), (0, 0), (0.3, 0.5)), ui.image(sprite("WinCoin"))]),
        ui.obj("tGold", [ui.rect((0, 0), (-150, 0), (55, 0), anchor_max=(1, 1)),
                         ui.text("0", 76, id="win:tGold")]),
    ])


def screen():
    fields = {
        "bReward": ui.ref("win:bReward"), "bNoThanks": ui.ref("win:bNoThanks"),
        "character": ui.ref("win:character"), "iFillBack": ui.ref("win:iFillBack"), "iFill": ui.ref("win:iFill"),
        "tFill": ui.ref("win:tFill"), "characterAllUnlock": ui.ref("win:characterAllUnlock"),
        "tGold": ui.ref("win:tGold"), "timePrice": 1, "timeAnimation": 1,
    }
    return ui.screen(NAME, ui.component("MenuWin", "win", fields), [
        ui.obj("Dim", [ui.stretch(), ui.image(color=(0.03, 0.04, 0.09, 0.6))]),
        ui.obj("Rays", [ui.rect((0.5, 0.56), (1500, 1500)), ui.image(sprite("WinRays"), raycastTarget=False)]),
        title(),
        with_id(gauge(), "win:character"),
        all_unlocked(),
        reward_button(),
        exit_button(),
        coin_counter(),
    ])


# The sprites, drawn at a half or a quarter of their size on the reference screen (the images scale them).





def near(shape, bound):
    """`shape`, worked out only close to `bound`, a cheap shape holding it: further away no pixel is covered."""
    def d(x, y):
        b = bound(x, y)
        return b if b > 1 else shape(x, y)
    return d


def star(cx, cy, r, inner=0.45, turn=0.0):
    """A five-pointed star as the union of its convex pieces: the inner pentagon and five tips."""
    outer_pts = [(cx + r * math.sin(turn + 2 * math.pi * k / 5), cy - r * math.cos(turn + 2 * math.pi * k / 5))
                 for k in range(5)]
    ri = r * inner
    inner_pts = [(cx + ri * math.sin(turn + 2 * math.pi * (k + 0.5) / 5),
                  cy - ri * math.cos(turn + 2 * math.pi * (k + 0.5) / 5)) for k in range(5)]
    tips = [polygon([outer_pts[k], inner_pts[k], inner_pts[k - 1]]) for k in range(5)]
    return union(polygon(inner_pts), *tips)


def glowing_star(cx, cy, r, inner, edge, fill, rim, turn=0.0):
    """A star with a shadow `edge` wide and a rim, each layer bounded by its circle."""
    s = star(cx, cy, r, inner, turn)
    return [(near(grow(s, edge), circle(cx, cy, r + edge)), SHADOW),
            (near(grow(s, edge / 2), circle(cx, cy, r + edge / 2)), rim),
            (near(s, circle(cx, cy, r)), fill)]


def draw_panel():
    w, h = 410, 540
    body = box(w / 2, h / 2, w / 2 - 4, h / 2 - 4, 34)
    return render(w, h, [(body, BACKDROP), (stroke(box(w / 2, h / 2, w / 2 - 7, h / 2 - 7, 31), 3), RIM),
                         (box(w / 2, 88, w / 2 - 44, 2, 1), (1.0, 0.76, 0.34, 0.6))])


def draw_ribbon():
    w, h = 580, 135
    top, bottom = 22, 112
    ends = union(polygon([(8, 44), (92, 44), (92, 128), (8, 128), (36, 86)]),
                 polygon([(w - 8, 44), (w - 92, 44), (w - 92, 128), (w - 8, 128), (w - 36, 86)]))
    folds = union(polygon([(62, 112), (92, 112), (92, 128)]), polygon([(w - 62, 112), (w - 92, 112), (w - 92, 128)]))
    band = box(w / 2, (top + bottom) / 2, w / 2 - 62, (bottom - top) / 2, 8)
    return render(w, h, [
        (grow(ends, 3), SHADOW), (ends, ORANGE_DARK),
        (folds, (0.45, 0.18, 0.02, 1.0)),
        (grow(band, 3), SHADOW), (band, vertical(ORANGE_LIGHT, ORANGE, top, bottom)),
        (box(w / 2, top + 9, w / 2 - 78, 2.5, 2), (1.0, 0.92, 0.7, 0.8)),
        (box(w / 2, bottom - 8, w / 2 - 78, 2, 2), (0.7, 0.3, 0.02, 0.6)),
    ])


def draw_stars():
    w, h = 360, 125
    layers = []
    for cx, cy, r, turn in ((70, 78, 42, -0.25), (180, 60, 56, 0.0), (290, 78, 42, 0.25)):
        layers += glowing_star(cx, cy, r, 0.48, 4, vertical(GOLD_LIGHT, GOLD, cy - r, cy + r), GOLD_DARK, turn)
    return render(w, h, layers)


def draw_rays():
    s = 300
    c = s / 2
    n = 14

    def wedge(x, y):
        a = math.atan2(y - c, x - c) * n / (2 * math.pi)
        # Distance to the wedge's edge in pixels: the angular offset from the nearest ray's centre line.
        off = abs(a - math.floor(a) - 0.5) - 0.22
        return off * 2 * math.pi * math.hypot(x - c, y - c) / n

    def colour(x, y):
        r = math.hypot(x - c, y - c) / c
        return (1.0, 0.88, 0.5, 0.22 * max(0.0, 1.0 - r) ** 1.5)
    return render(s, s, [(wedge, colour)])


def draw_gauge_frame():
    s = 330
    c = s / 2
    ring = stroke(circle(c, c, 146), 16)
    return render(s, s, [
        (stroke(circle(c, c, 146), 26), SHADOW),
        (ring, vertical(ORANGE_LIGHT, ORANGE, 10, s - 10)),
        (stroke(circle(c, c, 156), 3.5), WHITE),
        (stroke(circle(c, c, 137), 2.5), (1.0, 1.0, 1.0, 0.7)),
    ])


def draw_reward_button():
    w, h = 400, 105
    body = pill(w, h, 3)
    return render(w, h, [
        (grow(body, 2), SHADOW),
        (body, vertical(GREEN_LIGHT, GREEN_DARK, 4, h - 4)),
        (box(w / 2 - 40, 22, w / 2 - 90, 4, 4), (1.0, 1.0, 1.0, 0.35)),
        (stroke(pill(w, h, 5), 3.5), RIM),
    ] + ad_badge(w - 66, h / 2, 42, 30))


def draw_exit_button():
    w, h = 320, 85
    return render(w, h, [(pill(w, h, 3), BACKDROP), (stroke(pill(w, h, 6), 3), RIM)])


def draw_coin_panel():
    w, h = 200, 65
    return render(w, h, [(pill(w, h, 2), BACKDROP), (stroke(pill(w, h, 4), 2.5), RIM)])


def draw_coin():
    s = 96
    c = s / 2
    return render(s, s, [
        (circle(c, c + 2, 44), SHADOW),
        (circle(c, c, 43), GOLD_DARK),
        (circle(c, c, 37), vertical(GOLD_LIGHT, GOLD, 10, 86)),
        (stroke(circle(c, c, 28), 3), GOLD_DARK),
        (near(star(c, c + 1, 17, 0.5), circle(c, c + 1, 17)), GOLD_DARK),
        (segment(28, 30, 36, 22, 5), (1.0, 1.0, 1.0, 0.7)),
    ])


def draw_all_unlocked():
    s = 360
    c = s / 2
    cup = union(polygon([(112, 92), (248, 92), (236, 150), (124, 150)]), circle(c, 146, 56))
    cup = subtract(cup, box(c, 70, 80, 22))
    handles = union(stroke(circle(112, 136, 28), 11), stroke(circle(248, 136, 28), 11))
    handles = subtract(handles, box(c, 136, 68, 60))
    stem = polygon([(166, 196), (194, 196), (186, 236), (174, 236)])
    base = union(box(c, 246, 44, 12, 5), box(c, 268, 62, 12, 5))
    trophy = union(cup, handles, stem, base)
    shine = polyline([(138, 104), (136, 146), (152, 176)], 8)
    layers = [
        (circle(c, c, c - 6), BACKDROP), (stroke(circle(c, c, c - 10), 5), RIM),
        (near(grow(trophy, 3), box(c, 175, 103, 115)), GOLD_DARK),
        (near(trophy, box(c, 175, 100, 112)), vertical(GOLD_LIGHT, GOLD, 90, 280)),
        (shine, (1.0, 1.0, 1.0, 0.6)),
        (near(star(c, 140, 26, 0.48), circle(c, 140, 26)), WHITE),
    ]
    for cx, cy, r in ((70, 96, 16), (292, 92, 20), (64, 232, 12), (298, 228, 14), (c, 318, 10)):
        layers += glowing_star(cx, cy, r, 0.45, 3, GOLD_LIGHT, GOLD_DARK)
    return render(s, s, layers)


def sprites():
    return {
        "WinPanel": draw_panel,
        "WinRibbon": draw_ribbon,
        "WinStars": draw_stars,
        "WinRays": draw_rays,
        "WinGaugeFrame": draw_gauge_frame,
        "WinRewardButton": draw_reward_button,
        "WinExitButton": draw_exit_button,
        "WinCoinPanel": draw_coin_panel,
        "WinCoin": draw_coin,
        "WinAllUnlocked": draw_all_unlocked,
    }
