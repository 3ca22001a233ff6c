"""The consent screen: three steps over a dimmed game (a welcome that accepts all or leads on, the partners with their
privacy pages, and two switches for personalised ads and analytics), drawn in the settings panel's colours. The
framework's own dialogs (the rate pop-up, the connectivity notice) share its panel and buttons, drawn here."""
from menus import ui
from menus.ui import sprite, with_id
from sprites.sdf import box, circle, grow, polygon, polyline, render, segment, stroke, subtract, union, vertical

PATH = ["ZOManager", "GdprManager"]

# The settings panel's colours.
NAVY = (0.133, 0.157, 0.282, 0.98)
RIM = (0.47, 0.55, 0.86, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)
ORANGE_LIGHT = (1.0, 0.72, 0.3, 1.0)
ORANGE_DEEP = (0.86, 0.4, 0.05, 1.0)
BLUE_LIGHT = (0.38, 0.64, 0.98, 1.0)
BLUE = (0.23, 0.52, 0.9, 1.0)
BLUE_DEEP = (0.15, 0.38, 0.75, 1.0)
GREEN_LIGHT = (0.45, 0.85, 0.42, 1.0)
GREEN_DEEP = (0.16, 0.6, 0.28, 1.0)
SHADOW = (0.0, 0.0, 0.0, 0.35)

DIM = [0.02, 0.03, 0.08, 0.82]
TITLE = [1, 0.84, 0.35, 1]
BODY = [0.86, 0.89, 1, 1]
QUIET = [0.64, 0.7, 0.9, 1]

PANEL_WIDTH = 1100
# The steps' panel heights: each has a sprite of its own, so that its corners stay round.
HEIGHTS = {1: 1500, 2: 1640, 3: 1700}
PARTNER = (466, 150)


def no_taps(o):
    """The same object with every graphic on it and below it let through to what lies behind."""
    for c in o["components"]:
        if c["type"] in ("Image", "Text"):
            c.setdefault("fields", {})["raycastTarget"] = False
    for child in o.get("children", []):
        no_taps(child)
    return o


# Shared parts of the framework's dialogs.

def top(pos_y, size, text, font, color, id=None, translated=True, alignment="MiddleCenter"):
    """A text under the panel's top edge, `pos_y` below it (negative)."""
    comps = [ui.rect((0.5, 1), size, (0, pos_y), (0.5, 1)), ui.text(text, font, color, alignment, id=id)]
    if translated:
        comps.append(ui.component("I18nElement"))
    return comps


def button(name, id, picture, pos_y, size, label, font, color=ui.WHITE):
    """A button standing `pos_y` above the panel's bottom edge, its translated label filling it."""
    return ui.obj(name, [ui.rect((0.5, 0), size, (0, pos_y), (0.5, 0)), ui.image(sprite(picture)),
                         ui.component("Button", id)], [ui.label(label, font, color, margins=(40, 8, 40, 8))])


def panel(name, height, picture, children):
    return ui.obj(name, [ui.rect(size=(PANEL_WIDTH, height)), ui.image(sprite(picture))], children)


def badge(picture, size=280):
    """A round picture sitting on the panel's top edge."""
    return ui.obj("Badge", [ui.rect((0.5, 1), (size, size), (0, 20)), ui.image(sprite(picture), raycastTarget=False)])


# The screen.

def step1():
    h = HEIGHTS[1]
    return ui.obj("step1", [ui.stretch()], [panel("Panel", h, "GdprPanel1", [
        badge("GdprBadgePrivacy"),
        ui.obj("Title", top(-170, (1000, 130), "YOUR PRIVACY", 92, TITLE)),
        ui.obj("Lead", top(-320, (980, 160), "Thanks for playing [GAME]!", 62, ui.WHITE, id="gdpr:lead",
                           alignment="UpperCenter")),
        ui.obj("Body", top(-490, (960, 300),
                           "We and our partners use data to show you ads that suit you and to improve the game.",
                           52, BODY, alignment="UpperCenter")),
        ui.obj("Note", top(-810, (940, 150), "You can change your choice at any time in the settings.", 44, QUIET,
                           alignment="UpperCenter")),
        button("bS1Accept", "gdpr:bS1Accept", "GdprAccept", 280, (900, 190), "ACCEPT ALL", 72),
        button("bS1No", "gdpr:bS1No", "GdprSecondary", 80, (900, 160), "MANAGE", 58),
    ])], active=False)


def partner_template():
    """The template of one partner's button: its name, and a mark that it opens a page."""
    return ui.obj("pfBPrivacy", [ui.rect(size=PARTNER), ui.image(sprite("GdprPartner")),
                                 ui.component("Button", "gdpr:pfBPrivacy")], [
        ui.obj("Label", [ui.stretch((20, 0, 86, 0)), ui.text("Partner", 46)]),
        ui.obj("Open", [ui.rect((1, 0.5), (64, 64), (-36, 0), (1, 0.5)),
                        ui.image(sprite("GdprOpen"), raycastTarget=False)]),
    ])


def step2():
    h = HEIGHTS[2]
    grid = ui.component("GridLayout", None, {"cellSize": list(PARTNER), "spacing": [28, 28], "columns": 2,
                                             "alignment": "UpperCenter"})
    return ui.obj("step2", [ui.stretch()], [panel("Panel", h, "GdprPanel2", [
        badge("GdprBadgePartners"),
        ui.obj("Title", top(-170, (1000, 130), "OUR PARTNERS", 92, TITLE)),
        ui.obj("Body", top(-320, (960, 250),
                           "[GAME] works with these partners to show ads and to see how the game is played.",
                           52, BODY, id="gdpr:partners", alignment="UpperCenter")),
        ui.obj("Hint", top(-585, (960, 120), "Tap a partner to read how it uses your data.", 44, QUIET,
                           alignment="UpperCenter")),
        with_id(ui.obj("gridPrivacies", [ui.rect((0.5, 1), (960, 340), (0, -745), (0.5, 1)), grid],
                       [partner_template()]), "gdpr:grid"),
        button("bS2Accept", "gdpr:bS2Accept", "GdprAccept", 280, (900, 190), "ACCEPT ALL", 72),
        button("bS2Next", "gdpr:bS2Next", "GdprSecondary", 80, (900, 160), "CONTINUE", 58),
    ])], active=False)


def switch(name, id, pos_y, title, detail, detail_id=None):
    """A row that flips its switch wherever it is tapped: a title, a line on what it does and a check box."""
    return ui.obj(name, [ui.rect((0.5, 1), (960, 340), (0, pos_y), (0.5, 1)),
                         ui.image(sprite("GdprRow"), id=id + ":row"),
                         ui.component("Toggle", id, {"checkmark": ui.ref(id + ":check"),
                                                     "targetGraphic": ui.ref(id + ":row")})], [
        # A title of two lines (the longer languages) fills its rectangle; one of a single line sits on the detail.
        ui.obj("Name", [ui.rect((0, 1), (700, 130), (40, -18), (0, 1)),
                        ui.text(title, 50, TITLE, "LowerLeft", raycastTarget=False), ui.component("I18nElement")]),
        ui.obj("Detail", [ui.rect((0, 1), (700, 176), (40, -156), (0, 1)),
                          ui.text(detail, 36, BODY, "UpperLeft", id=detail_id, raycastTarget=False),
                          ui.component("I18nElement")]),
        ui.obj("Box", [ui.rect((1, 0.5), (150, 150), (-50, 0), (1, 0.5)),
                       ui.image(sprite("GdprBox"), raycastTarget=False)]),
        ui.obj("Checkmark", [ui.rect((1, 0.5), (150, 150), (-50, 0), (1, 0.5)),
                             ui.image(sprite("GdprCheck"), id=id + ":check", raycastTarget=False)]),
    ])


def step3():
    h = HEIGHTS[3]
    return ui.obj("step3", [ui.stretch()], [panel("Panel", h, "GdprPanel3", [
        badge("GdprBadgeChoice"),
        ui.obj("Title", top(-170, (1000, 130), "YOUR CHOICE", 92, TITLE)),
        switch("togAds", "gdpr:togAds", -330, "PERSONALISED ADS",
               "Ads picked for you. Switched off, you still see ads, just less suited to you."),
        switch("togAnalytics", "gdpr:togAnalytics", -690, "ANALYTICS",
               "Helps us see how [GAME] is played, so that we can make it better.", "gdpr:analytics"),
        ui.obj("Note", top(-1065, (940, 130), "You can change your choice at any time in the settings.", 44, QUIET,
                           alignment="UpperCenter")),
        button("bS3Accept", "gdpr:bS3Accept", "GdprAccept", 280, (900, 190), "SAVE", 72),
        button("bS3Back", "gdpr:bS3Back", "GdprSecondary", 80, (900, 160), "BACK", 58),
    ])], active=False)


def screen():
    fields = {"canvas": ui.ref("gdpr:canvas"), "pfBPrivacy": ui.ref("gdpr:pfBPrivacy"),
              "gridPrivacies": ui.ref("gdpr:grid"),
              "step1": ui.ref("gdpr:step1"), "step2": ui.ref("gdpr:step2"), "step3": ui.ref("gdpr:step3")}
    for b in ("bS1Accept", "bS1No", "bS2Accept", "bS2Next", "bS3Accept", "bS3Back", "togAnalytics", "togAds"):
        fields[b] = ui.ref("gdpr:" + b)
    fields["texts"] = [ui.ref("gdpr:lead"), ui.ref("gdpr:partners"), ui.ref("gdpr:analytics")]
    # Over the settings panel (10), which opens it, and under the rate pop-up (30).
    canvas = with_id(ui.obj("Canvas", [ui.component("Canvas", None, {"sortOrder": 20}), ui.stretch()], [
        ui.obj("Dim", [ui.stretch(), ui.image(color=DIM)]),
        with_id(step1(), "gdpr:step1"),
        with_id(step2(), "gdpr:step2"),
        with_id(step3(), "gdpr:step3"),
    ], active=False), "gdpr:canvas")
    return ui.obj("GdprManager", [ui.component("GdprManager", None, fields)], [canvas])


# The sprites, drawn at a half or a quarter of their size on the reference screen (the images scale them).

def draw_panel(w, h):
    """The settings panel's look: navy with a periwinkle rim, `w` x `h` pixels for a quarter-size panel."""
    return render(w, h, [(box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 18), RIM),
                         (box(w / 2, h / 2, w / 2 - 5, h / 2 - 5, 14), NAVY)])


def capsule(w, h, inset):
    r = h / 2 - inset
    return box(w / 2, h / 2, w / 2 - inset, r, r)


def draw_pill(w, h, light, deep):
    """A call to action: a shaded capsule with a light rim and a shine along its top."""
    body = capsule(w, h, 4)
    r = h / 2 - 4
    return render(w, h, [(box(w / 2, h / 2 + 3, w / 2 - 4, r, r), SHADOW),
                         (body, vertical(light, deep, 4, h - 4)),
                         (box(w / 2, h * 0.27, w / 2 - r * 1.2, h * 0.06, h * 0.06), (1, 1, 1, 0.2)),
                         (stroke(capsule(w, h, 6), 3), (1, 1, 1, 0.85))])


def draw_secondary(w, h):
    """The quieter way on: a capsule outlined in the rim's colour over the panel."""
    return render(w, h, [(capsule(w, h, 3), (0.2, 0.24, 0.42, 1.0)), (stroke(capsule(w, h, 5), 3.5), RIM)])


def draw_partner():
    w, h = PARTNER[0] // 2, PARTNER[1] // 2
    r = 18
    return render(w, h, [(box(w / 2, h / 2, w / 2 - 2, h / 2 - 2, r), (0.25, 0.3, 0.52, 1.0)),
                         (stroke(box(w / 2, h / 2, w / 2 - 3, h / 2 - 3, r - 1), 2), (0.55, 0.63, 0.92, 1.0))])


def draw_open():
    """A page opening elsewhere: an arrow leaving a square."""
    s = 64
    frame = subtract(stroke(box(28, 36, 20, 20, 5), 6), polygon([(30, 0), (64, 0), (64, 34), (30, 34)]))
    arrow = union(segment(24, 40, 50, 14, 6), polygon([(34, 10), (54, 10), (54, 30)]))
    return render(s, s, [(frame, (1, 1, 1, 0.85)), (arrow, (1, 1, 1, 0.85))])


def draw_row():
    w, h = 480, 150
    return render(w, h, [(box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 22), (0.2, 0.24, 0.42, 1.0)),
                         (stroke(box(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 21), 2), (0.4, 0.47, 0.78, 1.0))])


def draw_box():
    s = 150
    square = box(75, 75, 62, 62, 22)
    return render(s, s, [(square, (0.1, 0.12, 0.22, 1.0)), (stroke(box(75, 75, 60, 60, 20), 6), RIM)])


def draw_check():
    """The switch on: the box filled green, a white tick in it."""
    s = 150
    square = box(75, 75, 62, 62, 22)
    tick = polyline([(42, 78), (66, 102), (110, 52)], 17)
    return render(s, s, [(square, vertical(GREEN_LIGHT, GREEN_DEEP, 13, 137)),
                         (stroke(box(75, 75, 60, 60, 20), 6), (1, 1, 1, 0.9)),
                         (grow(tick, 3), (0.05, 0.35, 0.12, 0.35)), (tick, WHITE)])


def round_badge(glyph_layers, fill_top=BLUE_LIGHT, fill_bottom=BLUE_DEEP):
    s = 140
    c = s / 2
    return render(s, s, [(circle(c, c + 3, 66), SHADOW), (circle(c, c, 66), RIM),
                         (circle(c, c, 60), vertical(fill_top, fill_bottom, 10, 130))] + glyph_layers)


def draw_badge_privacy():
    shield = polygon([(70, 28), (104, 40), (100, 78), (70, 112), (40, 78), (36, 40)])
    tick = polyline([(54, 70), (66, 82), (88, 58)], 9)
    return round_badge([(shield, WHITE), (tick, BLUE)])


def draw_badge_partners():
    def person(cx, cy, r):
        head = circle(cx, cy, r)
        body = subtract(circle(cx, cy + r * 2.6, r * 1.7), box(cx, cy + r * 4.6, r * 3, r * 1.6))
        return union(head, body)
    return round_badge([(person(44, 56, 11), (1, 1, 1, 0.75)), (person(96, 56, 11), (1, 1, 1, 0.75)),
                        (grow(person(70, 50, 14), 3), BLUE_DEEP), (person(70, 50, 14), WHITE)])


def draw_badge_choice():
    layers = []
    for cy, knob, on in ((50, 88, True), (90, 52, False)):
        track = box(70, cy, 32, 12, 12)
        layers += [(track, GREEN_LIGHT if on else (0.7, 0.76, 0.92, 1.0)),
                   (circle(knob, cy, 15), WHITE), (stroke(circle(knob, cy, 15), 2), (0.1, 0.2, 0.45, 0.5))]
    return round_badge(layers)


def sprites():
    quarter = {n: (PANEL_WIDTH // 4, h // 4) for n, h in HEIGHTS.items()}
    return {
        "GdprPanel1": lambda: draw_panel(*quarter[1]),
        "GdprPanel2": lambda: draw_panel(*quarter[2]),
        "GdprPanel3": lambda: draw_panel(*quarter[3]),
        "GdprAccept": lambda: draw_pill(450, 95, ORANGE_LIGHT, ORANGE_DEEP),
        "GdprSecondary": lambda: draw_secondary(450, 80),
        "GdprPartner": draw_partner,
        "GdprOpen": draw_open,
        "GdprRow": draw_row,
        "GdprBox": draw_box,
        "GdprCheck": draw_check,
        "GdprBadgePrivacy": draw_badge_privacy,
        "GdprBadgePartners": draw_badge_partners,
        "GdprBadgeChoice": draw_badge_choice,
    }
