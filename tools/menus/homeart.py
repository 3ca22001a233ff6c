"""The home screen's sprites and those of its bonus offer: the Play button, the round side buttons, the title plate,
the offer's panel, cards, badges and decline plate, and one icon per bonus. The home screen's module lists them
among its own sprites.

The buttons follow the in-game screen's look: white strokes on a dark see-through disc with a light rim, orange for
what acts. The cards are drawn in light greys because the offer tints them (white, then green once bought), and
the bonus icons, which sit on those cards, carry their own colours inside a dark outline so that they read on a
pale card at half size."""
import math

from sprites.sdf import box, circle, grow, polyline, render, segment, stroke, subtract, union, vertical

WHITE = (1.0, 1.0, 1.0, 1.0)
BACKDROP = (0.06, 0.08, 0.14, 0.78)
RIM = (1.0, 1.0, 1.0, 0.9)
ORANGE = (1.0, 0.58, 0.12, 1.0)
ORANGE_LIGHT = (1.0, 0.78, 0.36, 1.0)
ORANGE_DARK = (0.93, 0.4, 0.05, 1.0)
CYAN = (0.45, 0.86, 1.0, 1.0)
GOLD = (1.0, 0.8, 0.2, 1.0)
INK = (0.09, 0.11, 0.19, 1.0)
RED = (1.0, 0.3, 0.25, 1.0)

# Beyond this margin a polygon answers this distance without measuring: farther than any outline or shadow here
# reaches, and it saves most of the drawing time.
FAR = 64.0


# Shapes that the shared drawing lacks.

def shape(points):
    """Any simple polygon (concave ones too): the distance to its nearest edge, negative inside by crossings."""
    edges = [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, x1, y0, y1 = min(xs) - FAR, max(xs) + FAR, min(ys) - FAR, max(ys) + FAR

    def d(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return FAR
        best = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            vx, vy = bx - ax, by - ay
            t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)
            t = min(max(t, 0.0), 1.0)
            best = min(best, math.hypot(x - ax - t * vx, y - ay - t * vy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def above(y0):
    """The half plane over the line y = y0 (y grows down)."""
    return lambda x, y: y - y0


def right_of(x0):
    return lambda x, y: x0 - x


def turned(points, angle, cx, cy):
    """`points` turned by `angle` degrees about (cx, cy), clockwise on the screen."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def soft_shadow(s, spread, alpha):
    """A shadow of `s` fading out over `spread` pixels past its edge."""
    def colour(x, y):
        t = min(max((spread - s(x, y)) / (2 * spread), 0.0), 1.0)
        return (0.0, 0.0, 0.0, alpha * t * t)
    return grow(s, spread), colour


def shifted(s, dx, dy):
    return lambda x, y: s(x - dx, y - dy)


# The home screen's buttons.

def disc_button(size, glyph_layers):
    c = size / 2
    return render(size, size, [(circle(c, c, c - 5), BACKDROP), (stroke(circle(c, c, c - 9), 6), RIM)]
                  + glyph_layers)


def play():
    # Round ends and a soft shadow below; the middle stays plain for the label.
    w, h = 620, 220
    body = box(w / 2, 100, 300, 90, 80)
    gloss = intersect(grow(body, -14), lambda x, y: y - 96)
    return render(w, h, [
        soft_shadow(shifted(body, 0, 10), 10, 0.45),
        (body, vertical(ORANGE_LIGHT, ORANGE_DARK, 10, 190)),
        (gloss, (1.0, 1.0, 1.0, 0.16)),
        (stroke(grow(body, -5), 6), (1.0, 0.92, 0.75, 0.95)),
    ])


def skins():
    s = 190
    shirt = subtract(shape([(70, 48), (36, 60), (16, 92), (42, 112), (58, 96), (58, 150), (132, 150), (132, 96),
                            (148, 112), (174, 92), (154, 60), (120, 48)]), circle(95, 38, 22))
    stripe = intersect(shirt, lambda x, y: abs(y - 122) - 10, lambda x, y: abs(x - 95) - 37)
    return disc_button(s, [(grow(shirt, 2), WHITE), (stripe, ORANGE)])


def remove_ads():
    s = 190
    width = 15

    def p(x, y):
        return 95 + (x - 95) * 0.84, 95 + (y - 95) * 0.84
    a = union(polyline([p(30, 132), p(58, 58), p(86, 132)], width), segment(*p(44, 108), *p(72, 108), width))
    d_stem = segment(*p(106, 58), *p(106, 132), width)
    d_bow = intersect(stroke(circle(*p(124, 95), 37 * 0.84), width), right_of(p(124, 0)[0]))
    d = union(d_stem, segment(*p(106, 58), *p(124, 58), width), segment(*p(106, 132), *p(124, 132), width), d_bow)
    slash = segment(*p(36, 154), *p(154, 36), 12)
    letters = subtract(union(a, d), grow(slash, 6))
    return disc_button(s, [(letters, WHITE), (slash, RED)])


def title():
    # Drawn at half size: the title's plate is stretched twice over, which keeps its corners round.
    w, h = 560, 140
    plate = box(w / 2, h / 2, w / 2 - 4, h / 2 - 4, 40)
    accent = intersect(grow(plate, -11), lambda x, y: abs(y - (h - 24)) - 3, lambda x, y: abs(x - w / 2) - 150)
    return render(w, h, [(plate, BACKDROP), (stroke(grow(plate, -6), 4), RIM), (accent, ORANGE)])


# The bonus offer's frame.

def panel():
    # Drawn at half the size it is shown: a plain plate stretches cleanly.
    w, h = 550, 350
    plate = box(w / 2, h / 2, w / 2 - 3, h / 2 - 3, 34)
    return render(w, h, [(plate, (0.06, 0.08, 0.14, 0.7)), (stroke(grow(plate, -5), 3), (1.0, 1.0, 1.0, 0.7))])


def card():
    w, h = 420, 520
    body = box(w / 2, 252, 196, 244, 40)
    inner = box(w / 2, 210, 168, 180, 28)
    return render(w, h, [
        soft_shadow(shifted(body, 0, 8), 8, 0.4),
        (body, vertical((0.96, 0.96, 0.97, 1.0), (0.82, 0.83, 0.86, 1.0), 8, 496)),
        (inner, (1.0, 1.0, 1.0, 0.55)),
        (stroke(grow(body, -5), 8), WHITE),
        (stroke(body, 2), (0.55, 0.57, 0.62, 1.0)),
    ])


def ad_badge():
    w, h = 120, 80
    plate = box(60, 40, 56, 36, 16)
    triangle = shape([(48, 22), (48, 58), (80, 40)])
    return render(w, h, [(plate, ORANGE), (stroke(grow(plate, -3), 4), WHITE), (grow(triangle, 2), WHITE)])


def bought():
    s = 140
    disc = circle(70, 70, 58)
    check = polyline([(42, 72), (62, 92), (100, 52)], 16)
    return render(s, s, [
        soft_shadow(shifted(disc, 0, 4), 6, 0.45),
        (disc, vertical((0.35, 0.88, 0.42, 1.0), (0.12, 0.62, 0.22, 1.0), 12, 128)),
        (stroke(grow(disc, -4), 6), WHITE),
        (check, WHITE),
    ])


def no_thanks():
    w, h = 560, 150
    plate = box(w / 2, h / 2, w / 2 - 4, h / 2 - 4, h / 2 - 4)
    return render(w, h, [(plate, (0.06, 0.08, 0.14, 0.45)), (stroke(grow(plate, -4), 3), (1.0, 1.0, 1.0, 0.5))])


# The bonus icons: coloured shapes in a dark outline on a transparent square of 300.

OUTLINE = 8


def outlined(parts):
    """Layers for parts of (shape, colour) under one dark outline around them all."""
    return [(grow(union(*[s for s, _ in parts]), OUTLINE), INK)] + parts


def roller():
    s = 300
    shaft = box(132, 106, 42, 62, 20)
    foot = box(162, 176, 80, 30, 26)
    boot = union(shaft, foot)
    cuff = intersect(boot, lambda x, y: abs(y - 60) - 16)
    toe = intersect(foot, right_of(196))
    laces = union(*[segment(150, y, 174, y + 6, 7) for y in (86, 110, 134)])
    plate = box(160, 214, 84, 9, 4)
    wheels = [(circle(x, 244, 30), circle(x, 244, 11)) for x in (104, 216)]
    stopper = box(248, 208, 10, 14, 5)
    speed = union(*[segment(x0, y, x1, y, 10) for x0, x1, y in ((18, 70, 100), (30, 74, 140), (12, 66, 180))])
    layers = [(grow(speed, OUTLINE / 2), INK), (speed, (0.45, 0.75, 1.0, 1.0))]
    layers += outlined([(boot, vertical(ORANGE_LIGHT, ORANGE_DARK, 44, 206)), (plate, (0.55, 0.58, 0.65, 1.0)),
                        (stopper, (0.55, 0.58, 0.65, 1.0))]
                       + [(w, (0.3, 0.8, 1.0, 1.0)) for w, _ in wheels])
    layers += [(cuff, WHITE), (toe, (1.0, 0.9, 0.7, 1.0)), (stroke(toe, 3), INK), (stroke(cuff, 3), INK),
               (laces, WHITE)]
    layers += [(hub, WHITE) for _, hub in wheels]
    return render(s, s, layers)


def shield_shape(cx, top, half_width):
    """A shield: a flat top with round corners and sides curving down to a point."""
    r = 2 * half_width + 20
    lens = intersect(circle(cx + r - half_width, top + 60, r), circle(cx - r + half_width, top + 60, r),
                     lambda x, y: top + 40 - y)
    return union(box(cx, top + 50, half_width, 50, 24), lens)


def protection():
    s = 300
    shield = shield_shape(150, 30, 92)
    inner = grow(shield, -22)
    check = polyline([(110, 150), (140, 182), (194, 120)], 22)
    return render(s, s, outlined([(shield, vertical((0.4, 0.7, 1.0, 1.0), (0.12, 0.38, 0.88, 1.0), 34, 270))]) + [
        (intersect(inner, lambda x, y: x - 150), (1.0, 1.0, 1.0, 0.18)),
        (stroke(inner, 8), WHITE),
        (grow(check, 6), INK),
        (check, WHITE),
    ])


def figure(cx, head_y, head_r, body_w, body_top, bottom):
    head = circle(cx, head_y, head_r)
    body = intersect(box(cx, body_top + body_w, body_w, body_w, body_w * 0.8), above(bottom))
    return union(head, body)


def crowd():
    s = 300
    side = [figure(70, 112, 30, 48, 148, 250), figure(230, 112, 30, 48, 148, 250)]
    middle = figure(150, 92, 40, 66, 138, 268)
    layers = []
    for f in side:
        layers += outlined([(f, vertical((0.55, 0.82, 1.0, 1.0), (0.25, 0.55, 0.92, 1.0), 80, 250))])
    layers += outlined([(middle, vertical(ORANGE_LIGHT, ORANGE_DARK, 52, 268))])
    layers += [(circle(138, 80, 10), (1.0, 1.0, 1.0, 0.45))]
    return render(s, s, layers)


def stop_time():
    s = 300
    caps = union(box(140, 52, 90, 15, 8), box(140, 248, 90, 15, 8))
    posts = union(segment(68, 60, 68, 240, 12), segment(212, 60, 212, 240, 12))
    glass = union(shape([(78, 66), (202, 66), (140, 150)]), shape([(140, 150), (78, 234), (202, 234)]))
    glass = grow(glass, 2)
    sand_top = shape([(100, 92), (180, 92), (140, 142)])
    sand_bottom = shape([(140, 176), (98, 230), (182, 230)])
    stream = segment(140, 140, 140, 200, 6)
    badge = circle(222, 220, 52)
    bars = union(box(206, 220, 8, 22, 3), box(238, 220, 8, 22, 3))
    layers = outlined([(posts, (0.12, 0.5, 0.75, 1.0)), (glass, (0.85, 0.97, 1.0, 1.0)),
                       (caps, vertical((0.3, 0.75, 0.98, 1.0), (0.1, 0.45, 0.75, 1.0), 36, 264))])
    layers += [(sand_top, CYAN), (stream, CYAN), (sand_bottom, CYAN), (stroke(glass, 4), INK)]
    layers += [(grow(badge, OUTLINE), INK), (badge, ORANGE), (stroke(grow(badge, -5), 6), WHITE), (bars, WHITE)]
    return render(s, s, layers)


def star_points(cx, cy, outer, inner, n=5):
    points = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + 180 * k / n)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def invincible():
    s = 300
    cx, cy = 150, 152
    star = grow(shape(star_points(cx, cy, 104, 46)), 6)
    shine = shape(star_points(cx - 6, cy - 8, 44, 20))
    rays = union(*[segment(cx + 118 * math.cos(a), cy + 118 * math.sin(a),
                           cx + 136 * math.cos(a), cy + 136 * math.sin(a), 12)
                   for a in (math.radians(-90 + 36 + 72 * k) for k in range(5))])
    return render(s, s, [(grow(rays, OUTLINE / 2), INK), (rays, ORANGE)]
                  + outlined([(star, vertical((1.0, 0.93, 0.45, 1.0), (1.0, 0.62, 0.1, 1.0), 50, 270))])
                  + [(shine, (1.0, 1.0, 0.9, 0.7))])


def charge_auto():
    s = 300
    bolt = grow(shape([(186, 22), (82, 172), (146, 172), (112, 280), (222, 118), (158, 118), (200, 22)]), 3)
    shine = shape([(180, 40), (106, 156), (124, 156), (184, 52)])
    speed = union(*[segment(x0, y, x1, y, 12) for x0, x1, y in ((22, 74, 110), (14, 60, 154), (28, 70, 198))])
    return render(s, s, [(grow(speed, OUTLINE / 2), INK), (speed, ORANGE)]
                  + outlined([(bolt, vertical((1.0, 0.95, 0.4, 1.0), (1.0, 0.62, 0.1, 1.0), 22, 280))])
                  + [(shine, (1.0, 1.0, 1.0, 0.55))])


def rambo():
    # Drawn level, then tilted up towards the top right.
    s = 300

    def part(points):
        return shape(turned(points, -28, 150, 150))
    stock = part([(18, 138), (96, 126), (100, 160), (34, 188), (18, 184)])
    body = part([(90, 118), (212, 118), (212, 150), (90, 160)])
    guard = part([(176, 114), (248, 114), (248, 146), (176, 146)])
    barrel = part([(240, 124), (292, 124), (292, 136), (240, 136)])
    sight = part([(276, 112), (284, 112), (284, 126), (276, 126)])
    rail = part([(116, 106), (168, 106), (168, 120), (116, 120)])
    magazine = part([(152, 148), (178, 148), (184, 176), (198, 204), (172, 214), (160, 182)])
    grip = part([(112, 150), (134, 150), (128, 192), (104, 190)])
    metal = (0.4, 0.44, 0.52, 1.0)
    dark = (0.24, 0.27, 0.34, 1.0)
    wood = vertical((0.78, 0.5, 0.26, 1.0), (0.56, 0.32, 0.14, 1.0), 100, 260)
    shine = part([(96, 122), (206, 122), (206, 128), (96, 128)])
    return render(s, s, outlined([(stock, wood), (grip, wood), (magazine, dark), (body, metal), (guard, dark),
                                  (barrel, metal), (sight, dark), (rail, dark)])
                  + [(shine, (1.0, 1.0, 1.0, 0.35)), (stroke(guard, 2.5), INK)])


def sprites():
    return {
        "HomePlay": play,
        "HomeSkins": skins,
        "HomeRemoveAds": remove_ads,
        "HomeTitle": title,
        "BonusPanel": panel,
        "BonusCard": card,
        "BonusAdBadge": ad_badge,
        "BonusBought": bought,
        "BonusNo": no_thanks,
        "BonusRoller": roller,
        "BonusProtection": protection,
        "BonusCrowd": crowd,
        "BonusStopTime": stop_time,
        "BonusInvincible": invincible,
        "BonusChargeAuto": charge_auto,
        "BonusRambo": rambo,
    }
