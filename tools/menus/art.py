"""Drawing pieces that several screens share: their colours, the capsule behind a label and the rewarded-ad mark."""
from sprites.sdf import box, grow, polygon, stroke, vertical

BACKDROP = (0.06, 0.08, 0.14, 0.78)
RIM = (1.0, 1.0, 1.0, 0.9)
WHITE = (1.0, 1.0, 1.0, 1.0)
ORANGE = (1.0, 0.58, 0.12, 1.0)
ORANGE_LIGHT = (1.0, 0.76, 0.34, 1.0)
SHADOW = (0.0, 0.0, 0.0, 0.4)


def pill(w, h, inset=0):
    return box(w / 2, h / 2, w / 2 - inset, h / 2 - inset, h / 2 - inset)


def ad_badge(cx, cy, hw, hh):
    """The rewarded-ad mark: a play sign on an orange tab."""
    tab = box(cx, cy, hw, hh, hh * 0.35)
    play = polygon([(cx - hw * 0.28, cy - hh * 0.5), (cx - hw * 0.28, cy + hh * 0.5), (cx + hw * 0.4, cy)])
    return [(grow(tab, 2), SHADOW), (tab, vertical(ORANGE_LIGHT, ORANGE, cy - hh, cy + hh)),
            (stroke(tab, 3), WHITE), (play, WHITE)]
