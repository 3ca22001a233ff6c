"""The humanoid rig and the skinned body mesh generated over it.

The bind pose stands upright with the arms hanging and every bone unrotated, so that a clip's Euler angles read
the same on every bone: +X swings a hanging limb backwards (and tips the spine forwards), +Z moves it towards +X."""
import math

from .geometry import Builder, superellipse

P = "mixamorig:"
HIPS, SPINE, CHEST, NECK, HEAD = P + "Hips", P + "Spine", P + "Spine1", P + "Neck", P + "Head"
SIDES = ("Left", "Right")


def arm(side):
    return P + side + "Arm", P + side + "ForeArm", P + side + "Hand"


def leg(side):
    return P + side + "UpLeg", P + side + "Leg", P + side + "Foot"


# The object between the skin's root and the hips that clips move for bobbing, leaning and lying down, so that the
# hips keep the height of each character's own legs.
RIG = "Rig"

ANKLE = 0.08  # height of the ankle joint above the sole


def skeleton(p):
    """The bones as (name, parent or None, local position) in parent-first order, for proportions `p`."""
    hip_y = ANKLE + p["shin"] + p["thigh"] + 0.06
    bones = [(HIPS, None, (0.0, hip_y, 0.0)),
             (SPINE, HIPS, (0.0, p["spine"], 0.0)),
             (CHEST, SPINE, (0.0, p["chest"], 0.0)),
             (NECK, CHEST, (0.0, p["neck"], 0.0)),
             (HEAD, NECK, (0.0, 0.09, 0.0))]
    for side, sx in zip(SIDES, (-1.0, 1.0)):
        upper, fore, hand = arm(side)
        bones += [(upper, CHEST, (sx * p["shoulders"], p["neck"] - 0.05, 0.0)),
                  (fore, upper, (0.0, -p["upperArm"], 0.0)),
                  (hand, fore, (0.0, -p["foreArm"], 0.0))]
    for side, sx in zip(SIDES, (-1.0, 1.0)):
        up, low, foot = leg(side)
        bones += [(up, HIPS, (sx * p["hipWidth"], -0.06, 0.0)),
                  (low, up, (0.0, -p["thigh"], 0.0)),
                  (foot, low, (0.0, -p["shin"], 0.0))]
    return bones


def world_positions(bones):
    out = {}
    for name, parent, pos in bones:
        base = out[parent] if parent else (0.0, 0.0, 0.0)
        out[name] = (base[0] + pos[0], base[1] + pos[1], base[2] + pos[2])
    return out


def blend(y, joint, width, below, above):
    """Weights across a joint at height `joint`: all `below` under it minus width, all `above` over it plus width."""
    t = min(1.0, max(0.0, (y - (joint - width)) / (2 * width)))
    t = t * t * (3 - 2 * t)
    w = {}
    if 1 - t > 1e-4:
        w[below] = w.get(below, 0.0) + 1 - t
    if t > 1e-4:
        w[above] = w.get(above, 0.0) + t
    return w


def interpolate(table, y):
    """Linear interpolation in [(y, value...)] sorted by y; values are tuples."""
    if y <= table[0][0]:
        return table[0][1:]
    for a, b in zip(table, table[1:]):
        if y <= b[0]:
            t = (y - a[0]) / (b[0] - a[0])
            return tuple(va + (vb - va) * t for va, vb in zip(a[1:], b[1:]))
    return table[-1][1:]


def tube(builder, axis_x, axis_z, heights, radius, weights, colour, segments, power=2.0, caps=(True, True)):
    """A vertical tube of rings at `heights` (top first or bottom first), half widths radius(y) -> (rx, rz),
    rounded caps at the ends. weights(y) and colour(y, angle) give each vertex its bones and colour."""
    rings = []
    ys = list(heights)
    lo, hi = ys[0], ys[-1]
    direction = 1.0 if hi > lo else -1.0

    def ring(y, shrink=1.0, y_shift=0.0):
        rx, rz = radius(y)
        idx = []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            dx, dz = superellipse(a, rx * shrink, rz * shrink, power)
            p = (axis_x + dx, y + y_shift, axis_z + dz)
            idx.append(builder.vertex(p, colour(y + y_shift, a), weights(y + y_shift)))
        return ((axis_x, y + y_shift, axis_z), idx)

    def cap_rings(y, sign):
        rx, rz = radius(y)
        r = min(rx, rz)
        out = []
        for lat in (35.0, 65.0):
            out.append(ring(y, math.cos(math.radians(lat)), sign * r * math.sin(math.radians(lat))))
        pole_y = y + sign * r * 0.95
        pole = builder.vertex((axis_x, pole_y, axis_z), colour(pole_y, 0.0), weights(pole_y))
        return out, (((axis_x, y, axis_z)), pole)

    for y in ys:
        rings.append(ring(y))
    bottom_pole = top_pole = None
    if caps[0]:
        extra, bottom_pole = cap_rings(lo, -direction)
        rings = list(reversed(extra)) + rings
    if caps[1]:
        extra, top_pole = cap_rings(hi, direction)
        rings = rings + extra
    builder.rings(rings, segments, bottom_pole, top_pole)


def ellipsoid(builder, centre, radii, weights, colour, segments, rings, power=2.0, flat_below=None):
    """A closed ellipsoid (superellipsoid with power > 2) whose vertices all take `weights`; colour(p) colours them.
    Vertices under `flat_below` are pressed onto that height (a flat sole)."""
    cx, cy, cz = centre
    rx, ry, rz = radii
    e = 2.0 / power
    rows = []
    for i in range(1, rings):
        lat = -math.pi / 2 + math.pi * i / rings
        s, c = math.sin(lat), math.cos(lat)
        y = cy + ry * math.copysign(abs(s) ** e, s)
        cr = abs(c) ** e
        if flat_below is not None:
            y = max(y, flat_below)
        idx = []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            dx, dz = superellipse(a, rx * cr, rz * cr, power)
            p = (cx + dx, y, cz + dz)
            idx.append(builder.vertex(p, colour(p), dict(weights)))
        rows.append(((cx, y, cz), idx))
    bottom_y = cy - ry if flat_below is None else max(cy - ry, flat_below)
    bottom = builder.vertex((cx, bottom_y, cz), colour((cx, bottom_y, cz)), dict(weights))
    top = builder.vertex((cx, cy + ry, cz), colour((cx, cy + ry, cz)), dict(weights))
    builder.rings(rows, segments, (centre, bottom), (centre, top))


def body_mesh(p, look):
    """The skinned body of a character with proportions `p` and colours `look`: a document of kind skinnedmesh."""
    bones = skeleton(p)
    names = [b[0] for b in bones]
    at = world_positions(bones)
    b = Builder()
    power = p.get("power", 2.0)
    skin, shirt, trousers, shoes = look["skin"], look["shirt"], look["trousers"], look["shoes"]
    hands = look.get("gloves", skin)
    belt = look.get("belt", trousers)

    # Torso: one tube from the crotch to the top of the neck, its weights passed from bone to bone up the spine.
    hips_y, spine_y, chest_y, neck_y, head_y = (at[n][1] for n in (HIPS, SPINE, CHEST, NECK, HEAD))
    w_hips, w_chest, w_shoulder = p["hipsWide"], p["chestWide"], p["shoulders"] - 0.03
    depth = p["depth"]
    profile = [(hips_y - 0.13, w_hips * 0.55, depth * 0.75),
               (hips_y - 0.07, w_hips * 0.95, depth * 0.95),
               (hips_y + 0.02, w_hips, depth),
               (spine_y + 0.02, p["waist"], depth * 0.95 + p["belly"]),
               (chest_y + 0.02, w_chest, depth * 1.1),
               (neck_y - 0.09, w_chest * 1.02, depth * 1.05),
               (neck_y - 0.03, w_shoulder * 0.8, depth * 0.8),
               (neck_y + 0.01, 0.055, 0.055),
               (head_y + 0.04, 0.05, 0.05)]
    ys = [hips_y - 0.13 + (head_y + 0.04 - (hips_y - 0.13)) * i / 15 for i in range(16)]
    ys = sorted(set([round(y, 4) for y in ys] + [round(r[0], 4) for r in profile]))

    def torso_weights(y):
        if y < spine_y:
            return blend(y, hips_y + 0.03, 0.05, HIPS, SPINE)
        if y < chest_y + 0.06:
            return blend(y, chest_y, 0.06, SPINE, CHEST)
        if y < neck_y + 0.03:
            return blend(y, neck_y - 0.01, 0.03, CHEST, NECK)
        return blend(y, head_y, 0.025, NECK, HEAD)

    def torso_colour(y, a):
        if y > neck_y - 0.03 + p.get("collar", 0.0):
            return look.get("neck", skin)
        if abs(y - (hips_y + 0.06)) < 0.018:
            return belt
        return trousers if y < hips_y + 0.06 else shirt

    tube(b, 0.0, 0.0, ys, lambda y: interpolate(profile, y), torso_weights, torso_colour, 16, power)

    for side, sx in zip(SIDES, (-1.0, 1.0)):
        upper, fore, hand = arm(side)
        x = at[upper][0]
        top, elbow, wrist = at[upper][1] + 0.035, at[fore][1], at[hand][1]
        r0 = p["armThick"]
        arm_profile = [(wrist - 0.01, r0 * 0.62, r0 * 0.6), (elbow - 0.04, r0 * 0.82, r0 * 0.8),
                       (elbow + 0.02, r0 * 0.86, r0 * 0.84), (top - 0.09, r0, r0), (top, r0 * 0.95, r0 * 0.95)]
        ys = [top - (top - wrist + 0.01) * i / 11 for i in range(12)]
        sleeve = top - p["sleeve"]

        def arm_weights(y, upper=upper, fore=fore, hand=hand, top=top, elbow=elbow, wrist=wrist):
            if y > top - 0.06:
                return blend(y, top - 0.02, 0.04, upper, CHEST)
            if y > elbow + 0.05:
                return {upper: 1.0}
            if y > wrist + 0.03:
                return blend(y, elbow, 0.05, fore, upper)
            return blend(y, wrist, 0.025, hand, fore)

        tube(b, x, 0.0, ys, lambda y, t=arm_profile: interpolate(t, y), arm_weights,
             lambda y, a, s=sleeve: look.get("sleeves", shirt) if y > s else skin, 10, power)
        hx, hy = at[hand][0], at[hand][1]
        ellipsoid(b, (hx, hy - 0.045, 0.005), (r0 * 0.6, 0.06, r0 * 0.8), {hand: 1.0}, lambda q: hands, 8, 6, power)

    for side, sx in zip(SIDES, (-1.0, 1.0)):
        up, low, foot = leg(side)
        x = at[up][0]
        top, knee, ankle = at[up][1] + 0.03, at[low][1], at[foot][1]
        r0 = p["legThick"]
        leg_profile = [(ankle - 0.02, r0 * 0.5, r0 * 0.5), (knee - 0.12, r0 * 0.72, r0 * 0.75),
                       (knee, r0 * 0.68, r0 * 0.7), (top - 0.1, r0, r0), (top, r0 * 0.95, r0 * 0.95)]
        ys = [top - (top - ankle + 0.02) * i / 13 for i in range(14)]
        shorts = top - p["shorts"]

        def leg_weights(y, up=up, low=low, foot=foot, top=top, knee=knee, ankle=ankle):
            if y > top - 0.08:
                return blend(y, top - 0.04, 0.05, up, HIPS)
            if y > knee + 0.06:
                return {up: 1.0}
            if y > ankle + 0.04:
                return blend(y, knee, 0.06, low, up)
            return blend(y, ankle, 0.03, foot, low)

        tube(b, x, 0.0, ys, lambda y, t=leg_profile: interpolate(t, y), leg_weights,
             lambda y, a, s=shorts: trousers if y > s else look.get("socks", skin), 10, power)
        fx = at[foot][0]
        ellipsoid(b, (fx, 0.05, 0.045), (0.055, 0.055, 0.12), {foot: 1.0}, lambda q: shoes, 10, 7, power,
                  flat_below=0.0)

    # Head, with the face and hair painted on by direction.
    r = p["head"]
    centre = (0.0, head_y + r * 0.85, 0.015)
    face = look.get("face")

    def head_colour(q):
        d = ((q[0] - centre[0]) / r, (q[1] - centre[1]) / r, (q[2] - centre[2]) / r)
        if face:
            c = face(d)
            if c:
                return c
        hair = look.get("hair")
        if hair and (d[1] > 0.35 - 0.5 * max(0.0, -d[2]) or (d[2] < -0.25 and d[1] > -0.45)):
            return hair
        return skin

    ellipsoid(b, centre, (r * 0.9, r, r * 0.95), {HEAD: 1.0}, head_colour, 16, 12, p.get("headPower", 2.0))
    eye = look.get("eyes", (0.08, 0.08, 0.1, 1.0))
    for sx in (-1.0, 1.0):
        ec = (sx * r * 0.36, centre[1] + r * 0.08, centre[2] + r * 0.85)
        ellipsoid(b, ec, (r * 0.13, r * 0.17, r * 0.1), {HEAD: 1.0}, lambda q: eye, 8, 5)

    index = {n: i for i, n in enumerate(names)}
    bone_indices, bone_weights = [], []
    for w in b.weights:
        items = sorted(((v, index[n]) for n, v in w.items() if v > 1e-4), reverse=True)[:4]
        total = sum(v for v, _ in items)
        vals = [round(v / total, 4) for v, _ in items]
        vals[0] = round(1.0 - sum(vals[1:]), 4)
        ids = [i for _, i in items]
        while len(ids) < 4:
            ids.append(0)
            vals.append(0)
        bone_indices += ids
        bone_weights += vals

    def flat(rows, digits=4):
        return [round(v, digits) for row in rows for v in row]

    doc = {"positions": flat(b.positions), "normals": flat(b.normals(), 3), "colors": flat(b.colors, 3),
           "triangles": [i for t in b.triangles for i in t], "boneIndices": bone_indices,
           "boneWeights": bone_weights,
           "bones": [dict({"name": n, "position": [round(v, 4) for v in pos]}, **({"parent": par} if par else {}))
                     for n, par, pos in bones]}
    return doc, len(b.positions)
