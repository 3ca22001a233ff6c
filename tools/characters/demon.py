"""The demon boss that races the hero: its body on the shared rig, its horns, glowing eyes and tail, its controller
graph over the shared clips, the "KILL HIM" marker that floats over it, and the course template that puts them
together (content/Resources/World/Demon)."""
import math
import os

from . import png, skins
from .clips import clip_path
from .geometry import add, cross, normalized, scale, sub
from .props import Prop, hull, revolve, strut
from .rig import CHEST, HEAD, HIPS, RIG, SIDES, body_mesh, leg
from .skins import rgb

LABEL = "Demon"
# The whole model, ragdoll and props included, is drawn this much larger than the hero by its root's scale, so
# that the clips' offsets (lying down to swim or glide, rising onto skates) grow with it.
SCALE = 1.3

SKIN = rgb("8e1712")
HORN = rgb("efe3c4")
HORN_TIP = rgb("2a1c18")
EYE_GLOW = (1.0, 0.86, 0.22, 1.0)


def demon_face(d):
    """Frowning brows, a dark grin and two fangs, painted by direction from the head's centre."""
    x, y, z = d
    if z < 0.45:
        return None
    brow = 0.34 - 0.22 * abs(x)  # the brows slant down towards the nose
    if 0.08 < abs(x) < 0.62 and brow - 0.07 < y < brow + 0.02:
        return rgb("240504")
    if -0.56 < y < -0.2 and abs(x) < 0.46 - 0.4 * abs(y + 0.38):
        if 0.08 < abs(x) < 0.2 and y > -0.3:
            return rgb("f4eedc")
        return rgb("1a0303")
    return None


P = skins.proportions(shoulders=0.235, chestWide=0.225, waist=0.155, hipsWide=0.165, depth=0.13,
                      armThick=0.074, legThick=0.097, head=0.16, sleeve=0.0, shorts=0.42, spine=0.12)
LOOK = {"skin": SKIN, "shirt": SKIN, "sleeves": SKIN, "neck": SKIN, "trousers": rgb("231416"),
        "belt": rgb("c8952e"), "shoes": rgb("140c0c"), "socks": rgb("5e0e0b"), "gloves": rgb("3a0806"),
        "eyes": EYE_GLOW, "face": demon_face}
ACCENT = rgb("3a0d0b")
SAIL = rgb("2b1630")
WING = rgb("3c0c0a")


def frame(tangent):
    """Two unit vectors across `tangent`."""
    side = (0.0, 0.0, 1.0) if abs(tangent[2]) < 0.9 else (1.0, 0.0, 0.0)
    u = normalized(cross(tangent, side))
    return u, normalized(cross(tangent, u))


def sweep(prop, slot, points, radii, segments=10):
    """A tube along `points` whose rings have `radii` (a radius of 0 closes the end in a point), the faces turned
    away from the curve; the first ring is closed by a flat cap."""
    rings, centres = [], []
    for i, (p, r) in enumerate(zip(points, radii)):
        a = points[max(0, i - 1)]
        b = points[min(len(points) - 1, i + 1)]
        u, v = frame(normalized(sub(b, a)))
        if r <= 1e-6:
            rings.append([p])
        else:
            rings.append([add(p, add(scale(u, r * math.cos(2 * math.pi * k / segments)),
                                     scale(v, r * math.sin(2 * math.pi * k / segments))))
                          for k in range(segments)])
        centres.append(p)
    positions, triangles = [], []
    index = []
    for ring in rings:
        index.append(list(range(len(positions), len(positions) + len(ring))))
        positions += ring

    def face(a, b, c, inside):
        n = cross(sub(positions[b], positions[a]), sub(positions[c], positions[a]))
        mid = scale(add(add(positions[a], positions[b]), positions[c]), 1 / 3)
        if n[0] * (mid[0] - inside[0]) + n[1] * (mid[1] - inside[1]) + n[2] * (mid[2] - inside[2]) < 0:
            b, c = c, b
        triangles.append((a, b, c))

    for i in range(len(rings) - 1):
        ra, rb = index[i], index[i + 1]
        inside = scale(add(centres[i], centres[i + 1]), 0.5)
        for k in range(segments):
            k1 = (k + 1) % segments
            a0, a1 = ra[k % len(ra)], ra[k1 % len(ra)]
            b0, b1 = rb[k % len(rb)], rb[k1 % len(rb)]
            if a0 != a1:
                face(a0, a1, b1 if b0 != b1 else b0, inside)
            if b0 != b1:
                face(a0, b1, b0, inside)
    first = index[0]
    if len(first) > 2:
        inside = add(centres[0], normalized(sub(centres[1], centres[0])))
        for k in range(1, len(first) - 1):
            face(first[0], first[k], first[k + 1], inside)
    prop.part(slot, positions, triangles)


def bezier(p0, p1, p2, p3, count):
    out = []
    for i in range(count + 1):
        t = i / count
        s = 1 - t
        out.append(tuple(s ** 3 * a + 3 * s * s * t * b + 3 * s * t * t * c + t ** 3 * d
                         for a, b, c, d in zip(p0, p1, p2, p3)))
    return out


def horns(r):
    """Two horns rising from the temples, swept out and up with the points turned forwards, in the head bone's
    space. Slots: horn, tip."""
    p = Prop()
    cy, cz = r * 0.85, 0.015
    for sx in (-1.0, 1.0):
        base = (sx * r * 0.52, cy + r * 0.62, cz + r * 0.18)
        curve = bezier(base, add(base, (sx * r * 0.75, r * 0.2, -r * 0.05)),
                       add(base, (sx * r * 1.05, r * 1.0, -r * 0.05)), add(base, (sx * r * 0.85, r * 1.75, r * 0.45)),
                       9)
        radii = [r * 0.27 * (1 - i / 9) ** 0.8 for i in range(10)]
        cut = 7  # the last part of the horn darkens to its point
        sweep(p, 0, curve[:cut + 1], radii[:cut + 1])
        sweep(p, 1, curve[cut:], radii[cut:])
    return p


def glowing_eyes(r):
    """Slanted almond eyes just in front of the painted ones, for an unlit bright material. Slot: eyes."""
    p = Prop()
    cy, cz = r * 0.85, 0.015
    for sx in (-1.0, 1.0):
        profile = [(rr, y * 0.55) for rr, y in
                   [(0.0, -1.0), (0.6, -0.8), (0.95, -0.3), (0.95, 0.3), (0.6, 0.8), (0.0, 1.0)]]
        pts, tris = revolve([(rr * r * 0.17, y * r * 0.17) for rr, y in profile], 12, radius_scale=(1.0, 0.45))
        tilt = math.radians(-18 * sx)  # the outer corners raised: an angry look
        c, s = math.cos(tilt), math.sin(tilt)
        centre = (sx * r * 0.37, cy + r * 0.1, cz + r * 0.88)
        pts = [(centre[0] + x * c - y * s, centre[1] + x * s + y * c, centre[2] + z) for x, y, z in pts]
        p.part(0, pts, tris)
    return p


def tail(p):
    """A tail from the small of the back, dropping and curling up behind, ending in a spade; in the hips bone's
    space. Slots: tail, spade."""
    prop = Prop()
    back = -p["depth"] * 0.9
    curve = bezier((0.0, 0.02, back), (0.0, -0.2, back - 0.25), (0.0, -0.05, back - 0.55), (0.0, 0.22, back - 0.62),
                   10)
    sweep(prop, 0, curve, [0.038 - 0.022 * i / 10 for i in range(11)], 8)
    tip = curve[-1]
    w, h, t = 0.09, 0.16, 0.02
    spade = [(tip[0] - t, tip[1] - 0.01, tip[2]), (tip[0] - t, tip[1] + h * 0.45, tip[2] - w),
             (tip[0] - t, tip[1] + h, tip[2]), (tip[0] - t, tip[1] + h * 0.45, tip[2] + w),
             (tip[0] + t, tip[1] - 0.01, tip[2]), (tip[0] + t, tip[1] + h * 0.45, tip[2] - w),
             (tip[0] + t, tip[1] + h, tip[2]), (tip[0] + t, tip[1] + h * 0.45, tip[2] + w)]
    prop.part(1, *hull(spade))
    return prop


def wings(p):
    """Two bat wings half spread from the shoulder blades, in the chest bone's space: a bony arm to the wrist,
    three fingers fanning out from it and the membrane between them, scalloped between the finger tips. Slots:
    membrane (drawn from both sides), bones."""
    prop = Prop()
    back = -p["depth"] * 1.1
    for sx in (-1.0, 1.0):
        def at(x, y, z):
            return (sx * x, y, back + z)
        root, wrist = at(0.07, 0.17, -0.02), at(0.42, 0.44, -0.16)
        tips = [at(0.82, 0.62, -0.24), at(0.86, 0.22, -0.26), at(0.62, -0.12, -0.22)]

        def pull(a, b, towards, k):
            mid = scale(add(a, b), 0.5)
            return add(mid, scale(sub(towards, mid), k))
        edge = [tips[0], pull(tips[0], tips[1], wrist, 0.3), tips[1], pull(tips[1], tips[2], wrist, 0.3), tips[2],
                pull(tips[2], root, wrist, 0.25), root]
        points = [wrist] + edge
        prop.part(0, points, [(0, i, i + 1) for i in range(1, len(edge))])
        prop.part(1, *strut(root, wrist, 0.016))
        for tip in tips:
            prop.part(1, *strut(wrist, tip, 0.009))
    return prop


def graph():
    """The parameters the demon sets, over the shared clips: "Start" leaves the idle stance, the mode bools pick
    the gait, "Fall" (the body's vertical speed) drops into the fall, "Victory" wins over everything."""
    run_speed = {"speedParameter": "Run"}
    states = [{"name": "Idle", "clip": clip_path("Idle")},
              dict({"name": "Run", "clip": clip_path("Run")}, **run_speed),
              {"name": "Glide", "clip": clip_path("Glide")},
              {"name": "Swim", "clip": clip_path("Swim")},
              dict({"name": "Roller", "clip": clip_path("Roller")}, **run_speed),
              {"name": "Fall", "clip": clip_path("Fall")},
              {"name": "Victory", "clip": clip_path("Victory")}]
    t = [{"from": "*", "to": "Victory", "conditions": [{"parameter": "Victory"}], "duration": 0.15},
         {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start"}], "duration": 0.15}]
    for state, flag in (("Glide", "Deltaplane"), ("Swim", "Swim"), ("Roller", "Roller")):
        t.append({"from": "Run", "to": state, "conditions": [{"parameter": flag, "equals": True}], "duration": 0.2})
        t.append({"from": state, "to": "Run", "conditions": [{"parameter": flag, "equals": False}], "duration": 0.2})
    t.append({"from": "Run", "to": "Fall", "conditions": [{"parameter": "Fall", "less": -4.0}], "duration": 0.2})
    t.append({"from": "Fall", "to": "Run", "conditions": [{"parameter": "Fall", "greater": -1.0}], "duration": 0.2})
    parameters = [{"name": "Start", "type": "trigger"}, {"name": "Victory", "type": "trigger"},
                  {"name": "Roller", "type": "bool"}, {"name": "Deltaplane", "type": "bool"},
                  {"name": "Swim", "type": "bool"}, {"name": "Run", "type": "float", "default": 1.0},
                  {"name": "Fall", "type": "float"}]
    return {"parameters": parameters, "entry": "Idle", "states": states, "transitions": t}


# The marker: signed distances in pixels (origin top left, y down) turned into coverage over one pixel.

def _segment(ax, ay, bx, by, width):
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy

    def d(x, y):
        t = min(max(((x - ax) * vx + (y - ay) * vy) / length2, 0.0), 1.0) if length2 else 0.0
        return math.hypot(x - ax - t * vx, y - ay - t * vy) - width / 2
    return d


def _union(shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def _rounded_box(cx, cy, hw, hh, radius):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
    return d


def _triangle(points):
    edges = []
    for i in range(3):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % 3]
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))
    cx, cy = sum(p[0] for p in points) / 3, sum(p[1] for p in points) / 3
    sign = 1.0 if max((cx - ax) * nx + (cy - ay) * ny for ax, ay, nx, ny in edges) < 0 else -1.0
    return lambda x, y: max(sign * ((x - ax) * nx + (y - ay) * ny) for ax, ay, nx, ny in edges)


# Capital letters as strokes in a box of width w and height h (y down), each a list of polylines.
LETTERS = {
    "K": (0.58, [[(0, 0), (0, 1)], [(1, 0), (0.06, 0.56)], [(0.36, 0.38), (1, 1)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "L": (0.5, [[(0, 0), (0, 1), (1, 1)]]),
    "H": (0.6, [[(0, 0), (0, 1)], [(1, 0), (1, 1)], [(0, 0.5), (1, 0.5)]]),
    "M": (0.78, [[(0, 1), (0, 0), (0.5, 0.62), (1, 0), (1, 1)]]),
}


def _text(text, left, top, height, stroke, gap, space):
    strokes, x = [], left
    for ch in text:
        if ch == " ":
            x += space
            continue
        width, lines = LETTERS[ch]
        w = width * height
        for line in lines:
            pts = [(x + u * w, top + v * height) for u, v in line]
            strokes += [_segment(*pts[i], *pts[i + 1], stroke) for i in range(len(pts) - 1)]
        x += w + gap
    return _union(strokes), x - gap - left


def _text_width(text, height, gap, space):
    return _text(text, 0, 0, height, 1, gap, space)[1]


def _render(width, height, layers):
    """Layers of (shape, colour or colour function), the last on top, composited with straight alpha. Transparent
    pixels keep the first layer's colour, so that filtering never darkens an edge."""
    base = layers[0][1]
    rows = []
    for j in range(height):
        row, y = [], j + 0.5
        for i in range(width):
            x = i + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                cover = min(max(0.5 - shape(x, y), 0.0), 1.0)
                if cover <= 0:
                    continue
                cr, cg, cb, ca = colour(x, y) if callable(colour) else colour
                sa = ca * cover
                out = sa + a * (1 - sa)
                if out > 0:
                    r, g, b = ((c * sa + o * a * (1 - sa)) / out for c, o in ((cr, r), (cg, g), (cb, b)))
                a = out
            if a <= 0:
                r, g, b = (base(x, y) if callable(base) else base)[:3]
            row.append(tuple(int(round(min(max(v, 0.0), 1.0) * 255)) for v in (r, g, b, a)))
        rows.append(row)
    return rows


MARKER_SIZE = (560, 360)


def marker_sprite():
    """A red sign reading KILL HIM over an arrow that points down at the demon: white letters with a dark edge, so
    that it reads against the sky and the course alike."""
    w, h = MARKER_SIZE
    dark = (0.1, 0.0, 0.0, 1.0)
    banner = _rounded_box(w / 2, 112, w / 2 - 14, 96, 34)
    arrow = _triangle([(w / 2 - 78, 214), (w / 2 + 78, 214), (w / 2, 340)])

    def red(x, y):
        t = min(max((y - 16) / 310, 0.0), 1.0)
        return (0.96 - 0.36 * t, 0.16 - 0.12 * t, 0.1 - 0.07 * t, 1.0)

    height, stroke, gap, space = 88, 19, 24, 36
    text_w = _text_width("KILL HIM", height, gap, space)
    letters, _ = _text("KILL HIM", (w - text_w) / 2, 112 - height / 2, height, stroke, gap, space)
    shadow = lambda x, y: letters(x, y - 6) - 5  # noqa: E731
    sign = _union([banner, arrow])
    return _render(w, h, [(lambda x, y: sign(x, y) - 9, dark), (sign, red),
                          (lambda x, y: abs(banner(x, y) + 9) - 3, (1.0, 0.78, 0.3, 0.85)),
                          (shadow, (0.2, 0.0, 0.0, 0.8)), (letters, (1.0, 1.0, 1.0, 1.0))])


MARKER_SPRITE = "Sprites/World/KillHim"
# Canvas units (sprite pixels) to the root's local units: the sign is about 2 m wide over the scaled demon.
MARKER_SCALE = 0.0025


def marker(sprite):
    """The world canvas over the head, turned by its look-at constraint to face the camera; the demon binds the two
    sources (the camera rig, the camera) when it first runs. The constraint points the canvas's forward at the
    camera, so it is turned half a turn to show the sign's front."""
    w, h = MARKER_SIZE
    return {"name": "KillHim", "position": [0, 2.45, 0],
            "scale": [MARKER_SCALE, MARKER_SCALE, MARKER_SCALE],
            "components": [
                {"type": "Canvas", "id": "demon:marker", "fields": {"space": "World"}},
                {"type": "UiRect", "fields": {"sizeToAnchors": [w, h], "pivot": [0.5, 0]}},
                {"type": "LookAtConstraint", "fields": {"sourceObjects": [None, None], "sourceWeights": [1, 0.5],
                                                        "rotationOffset": [0, 180, 0]}}],
            "children": [{"name": "Sign", "components": [
                {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeToAnchors": [0, 0]}},
                {"type": "Image", "fields": {"sprite": sprite}}]}]}


def template(resources):
    """The demon on the shared rig: its own body and collider, its contact rules, the effects holder with the hero's
    kinds of props (rollers on the feet, the glider on the back, dust and glide trail), horns, eyes and tail, and
    the marker over its head."""
    nodes, roots = skins.rig_nodes(P)

    def attach(bone, node):
        nodes[bone].setdefault("children", []).append(node)

    m = resources["propMaterials"]
    attach(HEAD, skins.mesh_object("Horns", resources["horns"], resources["hornMaterials"]))
    attach(HEAD, skins.mesh_object("Eyes", resources["eyes"], [resources["eyeMaterial"]]))
    attach(HIPS, skins.mesh_object("Tail", resources["tail"], resources["tailMaterials"]))
    attach(CHEST, skins.mesh_object("Wings", resources["wings"], resources["wingMaterials"]))
    for side in SIDES:
        attach(leg(side)[2], skins.mesh_object("Roller", resources["roller"], [m["accent"], m["light"], m["dark"]],
                                               id="demon:roller" + side, active=False))
    wing = skins.mesh_object("Deltaplane", resources["glider"], [m["sail"], m["light"], m["dark"]],
                             id="demon:deltaplane", active=False)
    wing["children"] = [{"name": "GlideTrail", "active": False, "position": [0, -0.16, -0.31], "rotation": [90, 0, 0],
                         "components": [{"type": "ParticleSystem", "id": "demon:glide", "fields": skins.GLIDE_TRAIL}]}]
    attach(CHEST, wing)
    dust = {"name": "RunDust", "position": [0, 0.03, -0.08], "rotation": [-150, 0, 0],
            "components": [{"type": "ParticleSystem", "id": "demon:run", "fields": skins.RUN_DUST}]}
    return {"object": {
        "name": "EnemyDemon", "scale": [SCALE, SCALE, SCALE],
        "components": [
            {"type": "EnemyDemon", "fields": {"_animEventPlayer": {"ref": "demon:fx"},
                                              "KillHim": {"ref": "demon:marker"}}},
            {"type": "ContactEnemy"},
            {"type": "RigidBody", "fields": {"mass": 1, "constraints": 112}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.32, "height": 1.8, "center": [0, 0.9, 0]}},
            {"type": "AnimationController", "fields": {"graph": resources["graph"], "speed": 1}},
            {"type": "SkinnedMeshRenderer", "fields": {"mesh": resources["mesh"],
                                                       "materials": [resources["bodyMaterial"]]}},
            {"type": "AnimationEventPlayer", "id": "demon:fx",
             "fields": {"roller": [{"ref": "demon:roller" + side} for side in SIDES],
                        "deltaplaneObject": {"ref": "demon:deltaplane"}, "psDeltaplane": {"ref": "demon:glide"},
                        "psRun": {"ref": "demon:run"}}}],
        "children": [dust, {"name": RIG, "children": roots}, marker(resources["marker"])]}}


def build(root, write_json, write_template):
    """Writes the demon's mesh, props, materials, graph, marker sprite and template under `root`."""
    mesh, vertices = body_mesh(P, LOOK)
    write_json(root, "Characters/Meshes/" + LABEL, mesh)
    write_json(root, "Characters/Graphs/" + LABEL, graph())
    r = P["head"]
    for name, prop in (("Horns", horns(r)), ("Eyes", glowing_eyes(r)), ("Tail", tail(P)), ("Wings", wings(P))):
        write_json(root, "Characters/Props/%s%s" % (LABEL, name), prop.document())
    materials = {"Horn": skins.material(HORN), "HornTip": skins.material(HORN_TIP), "Skin": skins.material(SKIN),
                 "Accent": skins.material(ACCENT), "Sail": skins.material(SAIL, True),
                 "Wing": skins.material(WING, True),
                 # Unlit: the eyes keep their full colour on the shadowed side too, as if they shone.
                 "Eyes": {"shader": "unlit", "color": list(EYE_GLOW)}}
    for name, doc in materials.items():
        write_json(root, "Characters/Materials/%s%s" % (LABEL, name), doc)

    def mat(name):
        return "Characters/Materials/%s%s" % (LABEL, name)

    sprite_path = os.path.join(root, MARKER_SPRITE + ".png")
    os.makedirs(os.path.dirname(sprite_path), exist_ok=True)
    png.write(sprite_path, marker_sprite())
    prop_materials = {"accent": mat("Accent"), "sail": mat("Sail")}
    prop_materials.update({key: "Characters/Materials/Prop" + key.capitalize() for key in ("light", "dark")})
    write_template(root, "World/" + LABEL, template(
        {"graph": "Characters/Graphs/" + LABEL, "mesh": "Characters/Meshes/" + LABEL,
         "bodyMaterial": "Characters/Materials/Body",
         "horns": "Characters/Props/%sHorns" % LABEL, "hornMaterials": [mat("Horn"), mat("HornTip")],
         "eyes": "Characters/Props/%sEyes" % LABEL, "eyeMaterial": mat("Eyes"),
         "tail": "Characters/Props/%sTail" % LABEL, "tailMaterials": [mat("Skin"), mat("HornTip")],
         "wings": "Characters/Props/%sWings" % LABEL, "wingMaterials": [mat("Wing"), mat("HornTip")],
         "roller": "Characters/Props/RollerSkate", "glider": "Characters/Props/Glider",
         "propMaterials": prop_materials, "marker": MARKER_SPRITE}))
    print("Demon: %d vertices, %d triangles" % (vertices, len(mesh["triangles"]) // 3))
