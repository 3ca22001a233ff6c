"""The ad manager's own objects: the strip where the banner sits, with the remove-ads button on its top edge, and
the waiting overlay with its spinner. Also the pictures of the house ads that the ad network draws (the studio's
other games), which content/Resources/AdNetwork/HouseAds.json names."""
import math

from menus import ui
from menus.ui import sprite
from sprites.sdf import box, circle, grow, polygon, render, segment, stroke, subtract, union, vertical

PATH = ["ZOManager", "AdsManager"]

# Over the game's screens and the settings panel; the ad network's own canvas lies above this one.
SORT_ORDER = 50
BANNER_HEIGHT = 170

WHITE = (1.0, 1.0, 1.0, 1.0)
RIM = (1.0, 1.0, 1.0, 0.9)
SHADOW = (0.0, 0.0, 0.0, 0.4)
STRIP_TOP = (0.1, 0.11, 0.17, 1.0)
STRIP_BOTTOM = (0.03, 0.035, 0.06, 1.0)
GOLD = (1.0, 0.78, 0.25, 1.0)
RED = (0.92, 0.25, 0.22, 1.0)
OVERLAY = [0.03, 0.04, 0.08, 0.86]


# The objects.

def screen():
    fields = {"iInterstitial": ui.ref("ads:iInterstitial"), "iLoader": ui.ref("ads:iLoader"),
              "iBanner": ui.ref("ads:iBanner"), "bRemoveAds": ui.ref("ads:bRemoveAds")}
    banner = ui.obj("iBanner", [ui.rect((0, 0), (0, BANNER_HEIGHT), (0, 0), (0.5, 0), anchor_max=(1, 0)),
                                ui.image(sprite("AdsBannerStrip"), id="ads:iBanner")], [
        ui.obj("bRemoveAds", [ui.rect((1, 1), (200, 92), (-24, 4), (1, 0)), ui.image(sprite("AdsRemoveButton")),
                              ui.component("Button", "ads:bRemoveAds")], active=False),
    ], active=False)
    overlay = ui.obj("iInterstitial", [ui.stretch(), ui.image(color=OVERLAY, id="ads:iInterstitial")], [
        ui.obj("iLoader", [ui.rect((0.5, 0.5), (220, 220)),
                           ui.image(sprite("AdsLoader"), id="ads:iLoader", raycastTarget=False)]),
    ], active=False)
    return ui.obj("AdsManager", [ui.component("Canvas", fields={"sortOrder": SORT_ORDER}), ui.stretch(),
                                 ui.component("AdsManager", "ads", fields)], [banner, overlay])


# The ad manager's sprites, drawn at half their size on the reference screen.

def draw_banner_strip():
    # Stretched across the screen's width: only its top edge and its shading show.
    w, h = 64, BANNER_HEIGHT // 2
    return render(w, h, [(box(w / 2, h / 2, w, h), vertical(STRIP_TOP, STRIP_BOTTOM, 0, h)),
                         (box(w / 2, 1.5, w, 1.5), (1, 1, 1, 0.22))])


def draw_remove_button():
    # A tab with the "no ads" mark: a small framed AD, struck through.
    w, h = 100, 46
    tab = box(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 12)
    frame = box(w / 2, h / 2, 24, 13, 4)
    a = union(segment(38, 30, 43, 17, 3.2), segment(43, 17, 48, 30, 3.2), segment(40, 26, 46, 26, 2.6))
    d = union(segment(54, 17, 54, 30, 3.2), subtract(stroke(box(55, 23.5, 6, 6.5, 6), 3.2), box(50, 23.5, 4, 8)))
    return render(w, h, [(grow(tab, 1.5), SHADOW), (tab, vertical(STRIP_TOP, STRIP_BOTTOM, 0, h)),
                         (stroke(tab, 2.2), GOLD), (stroke(frame, 2.4), WHITE), (a, WHITE), (d, WHITE),
                         (segment(30, 36, 70, 10, 3.6), RED)])


def draw_loader():
    # Eight dots fading behind the brightest one, which leads as the spinner turns clockwise.
    s = 110
    c = s / 2
    layers = [(circle(c, c, 1), (1, 1, 1, 0))]
    for k in range(8):
        angle = math.radians(-90 - 45 * k)
        x, y = c + 38 * math.cos(angle), c + 38 * math.sin(angle)
        layers.append((circle(x, y, 10 - k * 0.6), (1, 1, 1, 1.0 - k * 0.11)))
    return render(s, s, layers)


# The house ads: pieces the ad network tints, and one icon per advertised game.

def draw_close():
    s = 76
    c = s / 2
    cross = union(segment(c - 11, c - 11, c + 11, c + 11, 6), segment(c + 11, c - 11, c - 11, c + 11, 6))
    return render(s, s, [(circle(c, c, c - 2), (0, 0, 0, 0.55)), (stroke(circle(c, c, c - 5), 3), RIM),
                         (cross, WHITE)])


def draw_disc():
    s = 64
    return render(s, s, [(circle(s / 2, s / 2, s / 2 - 1), WHITE)])


def draw_pill():
    w, h = 200, 64
    return render(w, h, [(box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1), WHITE)])


def draw_glow():
    s = 128
    c = s / 2

    def soft(x, y):
        t = min(math.hypot(x - c, y - c) / (c - 1), 1.0)
        return (1, 1, 1, 1 - t)
    return render(s, s, [(circle(c, c, c - 1), soft)])


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def icon_frame(s, top, bottom):
    """An app icon's rounded square with a light rim."""
    body = box(s / 2, s / 2, s / 2 - 3, s / 2 - 3, s * 0.22)
    return [(grow(body, 2), SHADOW), (body, vertical(top, bottom, 0, s)),
            (stroke(box(s / 2, s / 2, s / 2 - 7, s / 2 - 7, s * 0.2), 2.5), (1, 1, 1, 0.35))]


def draw_pebble_pilots():
    # A pebble skipping over a lake: rings where it touched, a dotted trail back to the shore.
    s = 240
    water_top, water_bottom = (0.12, 0.58, 0.62, 1.0), (0.02, 0.24, 0.32, 1.0)
    coral, coral_dark = (1.0, 0.55, 0.42, 1.0), (0.82, 0.3, 0.24, 1.0)
    layers = icon_frame(s, water_top, water_bottom)
    for cx, cy, rx in ((70, 170, 30), (120, 150, 38), (176, 122, 46)):
        layers.append((stroke(ellipse(cx, cy, rx, rx * 0.32), 4), (1, 1, 1, 0.45)))
    for i, (x, y) in enumerate(((44, 186), (58, 178), (95, 162), (146, 138))):
        layers.append((circle(x, y, 4 + i), (1, 1, 1, 0.7)))
    layers += [(ellipse(182, 92, 34, 22), coral_dark), (ellipse(180, 88, 32, 20), coral),
               (ellipse(172, 80, 14, 6), (1, 1, 1, 0.45))]
    return render(s, s, layers)


def draw_crumb_castle():
    # A biscuit keep: two towers and a wall with battlements, a dark door, crumbs at its foot.
    s = 240
    plum_top, plum_bottom = (0.5, 0.22, 0.52, 1.0), (0.2, 0.06, 0.22, 1.0)
    biscuit = vertical((1.0, 0.84, 0.42, 1.0), (0.86, 0.56, 0.18, 1.0), 50, 196)
    keep = union(box(120, 150, 64, 46, 6), box(64, 124, 22, 72, 5), box(176, 124, 22, 72, 5))
    battlements = union(*[box(x, 48, 8, 9, 2) for x in (52, 76, 164, 188)],
                        *[box(x, 98, 8, 9, 2) for x in (98, 120, 142)])
    door = union(box(120, 178, 17, 18), circle(120, 160, 17))
    layers = icon_frame(s, plum_top, plum_bottom)
    layers += [(grow(union(keep, battlements), 3), (0.35, 0.16, 0.05, 1.0)), (union(keep, battlements), biscuit)]
    for x, y in ((84, 140), (150, 130), (64, 96), (176, 160), (108, 124)):
        layers.append((circle(x, y, 3.2), (0.62, 0.36, 0.1, 1.0)))
    layers += [(door, (0.3, 0.1, 0.06, 1.0))]
    for x, y in ((40, 206), (60, 212), (190, 208), (204, 200)):
        layers.append((circle(x, y, 5), (1.0, 0.8, 0.36, 1.0)))
    return render(s, s, layers)


def draw_glider_gale():
    # A paper glider riding the wind over two peaks.
    s = 240
    sky_top, sky_bottom = (0.16, 0.22, 0.52, 1.0), (0.04, 0.06, 0.2, 1.0)
    lime, lime_dark = (0.7, 1.0, 0.38, 1.0), (0.4, 0.72, 0.16, 1.0)
    layers = icon_frame(s, sky_top, sky_bottom)
    layers += [(polygon([(18, 214), (92, 118), (160, 214)]), (0.1, 0.14, 0.34, 1.0)),
               (polygon([(96, 214), (168, 132), (226, 214)]), (0.14, 0.2, 0.44, 1.0)),
               (polygon([(92, 118), (108, 138), (76, 138)]), (1, 1, 1, 0.8)),
               (polygon([(168, 132), (182, 150), (154, 150)]), (1, 1, 1, 0.8))]
    for cy, r in ((96, 70), (128, 54)):
        wind = subtract(stroke(circle(70, cy + r, r), 5), box(70, cy + r + r * 0.5, r + 8, r))
        layers.append((wind, (1, 1, 1, 0.4)))
    layers += [(polygon([(72, 92), (196, 52), (128, 104)]), lime),
               (polygon([(128, 104), (196, 52), (136, 122)]), lime_dark)]
    return render(s, s, layers)


def sprites():
    return {
        "AdsBannerStrip": draw_banner_strip,
        "AdsRemoveButton": draw_remove_button,
        "AdsLoader": draw_loader,
        "AdClose": draw_close,
        "AdDisc": draw_disc,
        "AdPill": draw_pill,
        "AdGlow": draw_glow,
        "HouseAdPebblePilots": draw_pebble_pilots,
        "HouseAdCrumbCastle": draw_crumb_castle,
        "HouseAdGliderGale": draw_glider_gale,
    }
