"""The home screen over the course: the title, Play, the skins shop, the settings gear, the remove-ads button, the
door to the chest room (shown once three keys are gathered), and the pre-level bonus offer (two bonus cards drawn from a row of seven, each bought with a rewarded ad, and a decline
button that fades in)."""
from menus import chest, ui
from menus.ui import sprite

NAME = "MenuHome"

# The bonus row: (bonus value, the card's label key, the icon); each card's weight in the draw is 10.
BONUSES = (
    ("Roller", "ROLLERS", "BonusRoller"),
    ("Protection", "SHIELD", "BonusProtection"),
    ("Crowd", "CROWD", "BonusCrowd"),
    ("StopTime", "TIME STOP", "BonusStopTime"),
    ("Invincible", "INVINCIBLE", "BonusInvincible"),
    ("ChargeAuto", "AUTO BOOST", "BonusChargeAuto"),
    ("RamboMode", "GUN", "BonusRambo"),
)
CARD = (420, 520)
CARD_GAP = 70
DARK = (0.07, 0.09, 0.16, 0.86)


def round_button(name, id, picture, anchor, pos, pivot):
    return ui.obj(name, [ui.rect(anchor, (190, 190), pos, pivot), ui.image(picture), ui.component("Button", id)])


def play_button():
    return ui.obj("bPlay", [ui.rect((0.5, 0.2), (640, 230)), ui.image(sprite("HomePlay")),
                            ui.component("Button", "bPlay")],
                  [ui.label("PLAY", 96, margins=(0, 18, 0, 0))])


def bonus_card(bonus, key, icon):
    n = bonus.lower()
    return ui.obj("b" + bonus, [
        ui.rect(size=CARD), ui.image(sprite("BonusCard"), id="home:bonus:" + n + ":image"),
        ui.component("Button", "home:bonus:" + n),
        ui.component("BonusActivation", None, {"bonus": bonus, "chance": 10, "active": ui.ref("home:bonus:" + n + ":bought")}),
    ], [
        ui.obj("Icon", [ui.rect((0.5, 1), (300, 300), (0, -40), (0.5, 1)), ui.image(sprite(icon))]),
        ui.obj("Name", [ui.rect((0.5, 0), (400, 90), (0, 120), (0.5, 0)), ui.text(key, 58, (0.1, 0.12, 0.2, 1)),
                        ui.component("I18nElement")]),
        ui.obj("AdBadge", [ui.rect((0.5, 0), (130, 86), (0, 28), (0.5, 0)), ui.image(sprite("BonusAdBadge"))]),
        dict(ui.obj("Bought", [ui.rect((1, 1), (150, 150), (30, 30), (1, 1)), ui.image(sprite("BonusBought"))],
                    active=False), id="home:bonus:" + n + ":bought"),
    ])


def bonus_panel():
    row = dict(ui.obj("Row", [
        ui.rect((0.5, 0.5), (CARD[0] * 2 + CARD_GAP, CARD[1]), (0, -40)),
        ui.component("GridLayout", None, {"cellSize": list(CARD), "spacing": [CARD_GAP, 0], "columns": 2,
                                          "alignment": "MiddleCenter"}),
    ], [bonus_card(*b) for b in BONUSES]), id="home:bonus:row")
    return ui.obj("Bonuses", [
        ui.rect((0.5, 0.6), (1100, 840)),
        ui.image(sprite("BonusPanel")),
        ui.component("Bonuses", "home:bonuses", {"bNo": ui.ref("home:no"), "bPlay": ui.ref("bPlay"),
                                                 "bParent": ui.ref("home:bonus:row")}),
    ], [
        ui.obj("Caption", [ui.rect((0.5, 1), (1000, 120), (0, -30), (0.5, 1)), ui.text("PICK A BONUS", 76),
                           ui.component("I18nElement")]),
        row,
    ], active=False)


def no_button():
    return ui.obj("bNo", [ui.rect((0.5, 0.2), (560, 150)), ui.image(sprite("BonusNo")),
                          ui.component("Button", "home:no")],
                  [ui.label("NO THANKS", 64)], active=False)


def screen():
    menu = ui.component("MenuHome", "home", {
        "bPlay": ui.ref("bPlay"), "bSetting": ui.ref("bSetting"), "bRemoveAds": ui.ref("home:removeAds"),
        "bSkins": ui.ref("home:skins"), "bonuses": ui.ref("home:bonuses"),
    })
    return ui.screen(NAME, menu, [
        ui.obj("Title", [ui.rect((0.5, 0.86), (740, 200)), ui.image(sprite("HomeTitle"))],
               [ui.label("Hourglass Dash", 92, translated=False, margins=(0, 22, 0, 0))]),
        round_button("bSkins", "home:skins", sprite("HomeSkins"), (0, 1), (50, -70), (0, 1)),
        round_button("bSetting", "bSetting", "Sprites/Settings/Gear", (1, 1), (-50, -70), (1, 1)),
        round_button("bRemoveAds", "home:removeAds", sprite("HomeRemoveAds"), (0, 1), (50, -290), (0, 1)),
        chest.chest_door((1, 1), (-50, -290), (1, 1)),
        bonus_panel(),
        play_button(),
        no_button(),
    ])


def sprites():
    from menus import homeart
    return homeart.sprites()
