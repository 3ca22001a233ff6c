"""The connectivity notice: a card over the home screen while the device has no network. It takes no taps, so the
game goes on offline beneath it."""
from menus import gdpr, ui
from sprites.sdf import box, circle, polygon, render, segment, stroke, subtract, union, vertical

PATH = ["ZOManager", "NoInternetManager"]

RED_LIGHT = (1.0, 0.5, 0.36, 1.0)
RED_DEEP = (0.82, 0.2, 0.16, 1.0)


def screen():
    card = ui.obj("Card", [ui.rect((0.5, 0.33), (1060, 300)), ui.image(gdpr.sprite("NoticeCard"))], [
        ui.obj("Icon", [ui.rect((0, 0.5), (200, 200), (50, 0), (0, 0.5)), ui.image(gdpr.sprite("NoticeIcon"))]),
        ui.obj("Title", [ui.rect((0, 1), (730, 110), (290, -36), (0, 1)),
                         ui.text("NO INTERNET", 64, gdpr.TITLE, "MiddleLeft"), ui.component("I18nElement")]),
        ui.obj("Message", [ui.rect((0, 1), (730, 130), (290, -146), (0, 1)),
                           ui.text("Check your connection and try again.", 44, gdpr.BODY, "UpperLeft"),
                           ui.component("I18nElement")]),
    ])
    # Over the screens, under the settings panel (10) and the dialogs above it.
    notice = gdpr.with_id(ui.obj("Notice", [ui.component("Canvas", None, {"sortOrder": 5}), ui.stretch()],
                                 [gdpr.no_taps(card)], active=False), "notice:canvas")
    return ui.obj("NoInternetManager", [ui.component("NoInternetManager", None, {"canvas": ui.ref("notice:canvas")})],
                  [notice])


def draw_card():
    w, h = 530, 150
    return render(w, h, [(box(w / 2, h / 2 + 3, w / 2 - 2, h / 2 - 4, 24), gdpr.SHADOW),
                         (box(w / 2, h / 2, w / 2 - 2, h / 2 - 4, 24), gdpr.RIM),
                         (box(w / 2, h / 2, w / 2 - 5, h / 2 - 7, 21), gdpr.NAVY)])


def draw_icon():
    """No signal: the three arcs of a wireless network, crossed out, on a red disc."""
    s = 200
    c = 100

    def arc(r, width):
        ring = stroke(circle(c, 136, r), width)
        # Only the part above the two diagonals through the arcs' centre.
        wedge = polygon([(c, 136), (c - 150, -14), (c + 150, -14)])
        return lambda x, y: max(ring(x, y), wedge(x, y))
    waves = union(arc(72, 14), arc(44, 14), circle(c, 136, 12))
    slash = segment(56, 52, 146, 150, 14)
    return render(s, s, [(circle(c, c + 4, 94), gdpr.SHADOW), (circle(c, c, 94), gdpr.WHITE),
                         (circle(c, c, 86), vertical(RED_LIGHT, RED_DEEP, 14, 186)),
                         (subtract(waves, segment(56, 52, 146, 150, 26)), gdpr.WHITE),
                         (slash, gdpr.WHITE)])


def sprites():
    return {"NoticeCard": draw_card, "NoticeIcon": draw_icon}
