"""The lose screen: retry the level, or skip it for a rewarded ad."""
from menus import ui
from menus.ui import sprite
from menus.art import BACKDROP, ORANGE, ORANGE_LIGHT, RIM, SHADOW, WHITE, ad_badge, pill
from sprites.sdf import box, circle, grow, polygon, render, segment, stroke, subtract, union, vertical

NAME = "MenuLose"

ORANGE_DARK = (0.86, 0.4, 0.05, 1.0)
RED = (0.9, 0.2, 0.2, 1.0)
SAND = (1.0, 0.7, 0.3, 1.0)


# The screen.

def banner():
    """The title on a dark band across the screen, edged by a light line and an orange one."""
    return ui.obj("Banner", [ui.rect((0, 0.79), (0, 270), anchor_max=(1, 0.79)), ui.image(color=BACKDROP)], [
        ui.obj("EdgeTop", [ui.rect((0, 1), (0, 8), (0, 0), (0.5, 1), anchor_max=(1, 1)), ui.image(color=RIM)]),
        ui.obj("EdgeBottom", [ui.rect((0, 0), (0, 8), (0, 0), (0.5, 0), anchor_max=(1, 0)), ui.image(color=ORANGE)]),
        ui.obj("Title", [ui.stretch((40, 10, 40, 10)), ui.text("TRY AGAIN", 150), ui.component("I18nElement")]),
    ])


def screen():
    return ui.screen(NAME, ui.component("MenuLose", "lose", {"bRetry": ui.ref("lose:bRetry"),
                                                             "bSkip": ui.ref("lose:bSkip")}), [
        ui.obj("Dim", [ui.stretch(), ui.image(color=(0.1, 0.02, 0.05, 0.66))]),
        banner(),
        ui.obj("Picture", [ui.rect((0.5, 0.565), (640, 640)), ui.image(sprite("LosePicture"), raycastTarget=False)]),
        ui.obj("bRetry", [ui.rect((0.5, 0.305), (780, 230)), ui.image(sprite("LoseRetryButton")),
                          ui.component("Button", "lose:bRetry")],
               [ui.label("RETRY", 92, margins=(190, 10, 50, 10))]),
        ui.obj("bSkip", [ui.rect((0.5, 0.165), (640, 180)), ui.image(sprite("LoseSkipButton")),
                         ui.component("Button", "lose:bSkip")],
               [ui.label("SKIP", 76, margins=(40, 10, 200, 10))]),
    ])


# The sprites, drawn at half their size on the reference screen (the images scale them).





def retry_arrow(cx, cy, r, width):
    """A circular arrow turning clockwise, open at its upper right where its head points."""
    ring = subtract(stroke(circle(cx, cy, r), width), polygon([(cx, cy), (cx + 2 * r, cy - 2 * r), (cx, cy - 2 * r)]))
    head = polygon([(cx - width * 0.2, cy - r - width * 1.3), (cx - width * 0.2, cy - r + width * 1.3),
                    (cx + width * 1.5, cy - r)])
    return union(ring, head)


def draw_picture():
    # The run's hourglass, its sand all fallen, with a cross badge: time ran out on this one.
    s = 320
    c = s / 2
    top = polygon([(102, 88), (218, 88), (c, c)])
    bottom = polygon([(c, c), (102, 232), (218, 232)])
    glass = stroke(union(top, bottom), 10)
    sand = polygon([(112, 222), (208, 222), (c, 182)])
    cross = union(segment(222, 222, 252, 252, 11), segment(252, 222, 222, 252, 11))
    return render(s, s, [
        (circle(c, c, c - 6), BACKDROP), (stroke(circle(c, c, c - 10), 5), RIM),
        (sand, SAND),
        (glass, WHITE),
        (box(c, 80, 76, 11, 6), WHITE), (box(c, 240, 76, 11, 6), WHITE),
        (circle(237, 237, 44), SHADOW), (circle(237, 237, 40), RED), (stroke(circle(237, 237, 40), 5), WHITE),
        (cross, WHITE),
    ])


def draw_retry_button():
    w, h = 390, 115
    body = pill(w, h, 3)
    return render(w, h, [
        (grow(body, 2), SHADOW),
        (body, vertical(ORANGE_LIGHT, ORANGE_DARK, 4, h - 4)),
        (box(w / 2 + 30, 22, w / 2 - 90, 4, 4), (1.0, 1.0, 1.0, 0.35)),
        (stroke(pill(w, h, 5), 3.5), RIM),
        (grow(retry_arrow(82, h / 2 + 2, 26, 10), 2), (0.55, 0.25, 0.02, 0.5)),
        (retry_arrow(82, h / 2 + 2, 26, 10), WHITE),
    ])


def draw_skip_button():
    w, h = 320, 90
    return render(w, h, [(pill(w, h, 3), BACKDROP), (stroke(pill(w, h, 6), 3), RIM)] + ad_badge(w - 58, h / 2, 36, 26))


def sprites():
    return {
        "LosePicture": draw_picture,
        "LoseRetryButton": draw_retry_button,
        "LoseSkipButton": draw_skip_button,
    }
