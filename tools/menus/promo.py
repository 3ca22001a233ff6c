"""The cross-promotion box: another of the maker's games in a framed video with its name on a strip below. It
waits out of sight under the hub (its Ads component moves it 10000 units to the left) until it is shown."""
from menus import ui
from menus.skins import BACKDROP, ORANGE_DEEP, ORANGE_LIGHT, RIM, SHADOW, WHITE
from sprites.sdf import box, polygon, render, stroke, vertical

PATH = ["ZOManager", "Ads"]

BOX = (520, 440)
VIDEO = (480, 270)  # 16:9
STRIP = (480, 104)
SORT_ORDER = 5      # over the screens, under the settings panel


def frame():
    """The box: a dark panel with a light rim and a soft shadow, drawn at half size."""
    w, h = BOX[0] // 2, BOX[1] // 2
    body = box(w / 2, h / 2 - 2, w / 2 - 6, h / 2 - 8, 16)
    return render(w, h, [(box(w / 2, h / 2 + 3, w / 2 - 6, h / 2 - 8, 16), SHADOW), (body, BACKDROP),
                         (stroke(box(w / 2, h / 2 - 2, w / 2 - 9, h / 2 - 11, 13), 2.5), RIM)])


def strip():
    """The name strip: an orange band with a play mark at its right end."""
    w, h = STRIP[0] // 2, STRIP[1] // 2
    band = box(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 12)
    play = polygon([(w - 38, h / 2 - 13), (w - 38, h / 2 + 13), (w - 16, h / 2)])
    return render(w, h, [(band, vertical(ORANGE_LIGHT, ORANGE_DEEP, 2, h - 2)),
                         (box(w / 2, h * 0.3, w / 2 - 14, h * 0.12, h * 0.12), (1, 1, 1, 0.16)), (play, WHITE)])


def badge():
    """The small "AD" tag in the video's corner."""
    w, h = 48, 28
    return render(w, h, [(box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8), (0.0, 0.0, 0.0, 0.6))])


def screen():
    return ui.obj("Ads", [
        ui.component("Canvas", None, {"sortOrder": SORT_ORDER}), ui.stretch(),
        ui.component("UtilsAds", "promo:utils"),
        ui.component("VideoPlayer", "promo:video", {"isLooping": True, "clock": "Real", "maxSize": 640}),
        ui.component("Ads", "promo", {
            "utilsAds": ui.ref("promo:utils"), "videoPlayer": ui.ref("promo:video"), "view": ui.ref("promo:view"),
            "nameGame": ui.ref("promo:name"), "button": ui.ref("promo:button")}),
    ], [
        ui.obj("Holder", [ui.rect((0.5, 0.33), BOX)], [
            ui.obj("button", [ui.stretch(), ui.image("Sprites/Menus/PromoFrame"),
                              ui.component("Button", "promo:button")], [
                ui.obj("view", [ui.rect((0.5, 1), VIDEO, (0, -20), (0.5, 1)),
                                ui.component("RawImage", "promo:view", {"raycastTarget": False})], [
                    ui.obj("Badge", [ui.rect((0, 1), (96, 56), (14, -14), (0, 1)),
                                     ui.image("Sprites/Menus/PromoBadge", raycastTarget=False)],
                           [ui.label("AD", 34, translated=False)]),
                ]),
                ui.obj("Strip", [ui.rect((0.5, 0), STRIP, (0, 20), (0.5, 0)),
                                 ui.image("Sprites/Menus/PromoStrip", raycastTarget=False)], [
                    ui.obj("nameGame", [ui.stretch((34, 0, 96, 4)),
                                        ui.text("", 56, alignment="MiddleLeft", id="promo:name")]),
                ]),
            ]),
        ]),
    ])


def sprites():
    return {"PromoFrame": frame, "PromoStrip": strip, "PromoBadge": badge}
