"""Expands one compact course description into its level template, its clips and its winning holds."""
import random

from . import pieces
from .scene import box, obj, r, template, vec, zone
from .themes import MATERIALS, THEMES

SPEED = 4.88  # the hero's running speed on a flowing gauge, world units per second, as measured
REACH = 0.6  # how far before a piece's centre the hero touches it
HOLD_BEFORE = 3.4  # where the intended solution holds the time control, units before each piece
GAUGE_SECONDS = 14.0
FINISH = 64.0
SHARED = "Materials/Course/"
OWN = "Materials/Courses/"


class Context:
    def __init__(self, desc):
        self.name = desc["name"]
        self.start = desc.get("gauge", 0.0) * GAUGE_SECONDS
        self.demon_lead = desc["demon"].get("z", 0.0) if "demon" in desc else 0.0

    def clip_path(self, part):
        return "Levels/Clips/%s/%s" % (self.name, part)

    def mat(self, name):
        return (OWN if name in MATERIALS else SHARED) + name

    def arrive(self, z):
        """Clip time at which the hero reaches a piece at z when nobody touches the gauge."""
        return self.start + (z - REACH) / SPEED


class CourseError(Exception):
    pass


def build(desc):
    """The level template, its clips (name -> document) and the intended holds of the course."""
    ctx = Context(desc)
    theme = THEMES[desc["theme"]]
    mode = desc.get("mode", "run")
    rnd = random.Random(desc["name"])
    children = []

    overrides = []
    if mode == "swim":
        overrides.append({"component": "Player", "fields": {"swim": True}})
    elif mode == "glide":
        overrides.append({"component": "Player", "fields": {"deltaplane": True}})
    children.append(template("Hero/Player", [0, 0, 0], name="Player", id_="player", overrides=overrides or None))
    children.append(cam_rig(desc.get("camera_x", 0.0)))

    built = []
    for i, plan in enumerate(desc["pieces"]):
        plan = dict(plan)
        plan.setdefault("name", plan["type"].capitalize() + ("" if i == 0 else str(i)))
        built.append((plan, pieces.KINDS[plan["type"]](plan, ctx)))

    width = desc.get("width", 6.4)
    centre = desc.get("centre", 0.0)
    gaps = sorted([p.gap for _, p in built if p.gap] + [tuple(g) for g in desc.get("chasms", [])])
    children += track(ctx, theme, gaps, width, centre, mode)
    for plan, p in built:
        children += p.objects
    children += extras(desc, ctx)
    children += decor(theme, rnd, ctx, desc)
    children.append(finish(ctx, width, centre))
    children += void(width, centre)

    holds = check(desc, ctx, built)
    anim = [name for _, p in built for name in p.parts]
    clips = {name: c for _, p in built for name, c in p.clips.items()}
    mapfields = {"anim": [{"ref": a} for a in anim], "nameAnim": anim, "valuePositionGauge": desc.get("gauge", 0),
                 "colorSky": theme["sky"], "skybox": "Materials/Course/Sky"}
    if desc.get("excludedBonus"):
        mapfields["excludedBonus"] = desc["excludedBonus"]
    env = {"ambient": theme["ambient"], "fog": True, "fogColor": theme["sky"], "fogStart": theme["fog"][0],
           "fogEnd": theme["fog"][1], "sky": "Materials/Course/Sky"}
    level = {"object": {"name": desc["name"],
                        "components": [{"type": "Map", "fields": mapfields},
                                       {"type": "Environment", "fields": env}],
                        "children": children}}
    return level, clips, holds


def check(desc, ctx, built):
    """The holds that win the course, after making sure that the untouched gauge meets every piece in the way, that
    each hold's drag leaves its piece clear while the hero goes by, and that no drag which clears one gated piece
    also carries the hero through the next one: each gate asks for its own hold."""
    holds = []
    previous = None  # (where its hold came, the drags that clear it)
    for plan, p in built:
        if p.drag is None:
            continue
        before = p.hold or HOLD_BEFORE
        at = plan["z"] - before
        if not p.blocked(ctx.arrive(plan["z"])):
            raise CourseError("%s: %s lets an untouched hero by" % (desc["name"], plan["name"]))
        if not 0 <= p.drag <= GAUGE_SECONDS:
            raise CourseError("%s: %s needs the gauge at %.2f s" % (desc["name"], plan["name"], p.drag))
        if not clears(p, p.drag, before):
            raise CourseError("%s: %s stands in the way after a drag to %.2f s" % (desc["name"], plan["name"], p.drag))
        if holds and holds[-1]["at"] > at - 1.5:
            raise CourseError("%s: %s is too close to the piece before it" % (desc["name"], plan["name"]))
        if previous and plan["type"] not in ("pendulum", "blade"):
            held_at, drags = previous
            for d in drags:
                # Released at d, the hero is back at full speed 1.5 units on and a quarter of a second later.
                arrival = d + 0.23 + (plan["z"] - REACH - held_at - 1.52) / SPEED
                if not all(p.blocked(arrival + e) for e in (-0.4, 0, 0.4)):
                    raise CourseError("%s: a drag to %.2f s for the piece before lets the hero through %s"
                                      % (desc["name"], d, plan["name"]))
        drags = [k * 0.1 for k in range(141) if clears(p, k * 0.1, before)]
        previous = (at, drags)
        holds.append({"at": r(at), "to": r(p.drag / GAUGE_SECONDS), "piece": plan["name"]})
    return holds


def clears(p, drag, before):
    """Whether the piece stays clear while the hero, released at clip time `drag` `before` units short of it, goes
    by: about half a second to reach it and as long again to be past, more from a hold further back."""
    steps = 13 + int((before - HOLD_BEFORE) / SPEED / 0.05)
    return not any(p.blocked(drag + 0.35 + 0.05 * k) for k in range(steps))


def cam_rig(x):
    offset = [x, 4.6, -7.2]
    return obj("CamRig", offset, components=[
        {"type": "Cam", "fields": {"zoCamera": {"ref": "camera"}}},
        {"type": "FollowConstraint", "fields": {"target": {"ref": "player"}, "offset": vec(offset), "followY": False,
                                                "smoothTime": 0.08}}],
        children=[obj("Camera", [0, 0, 0], rotation=[20, 0, 0], components=[
            {"type": "Camera", "fields": {"fieldOfView": 60, "nearClip": 0.1, "farClip": 220}, "id": "camera"},
            {"type": "CameraShake"}, {"type": "AudioListener"}])])


def track(ctx, theme, gaps, width, centre, mode):
    """The lane from behind the start to past the finish, broken where the course has holes, with its curbs, the
    fields around it and the start line."""
    out = []
    z0, z1 = -12.0, FINISH + 14.0
    spans, at = [], z0
    for a, b in gaps:
        spans.append((at, a))
        at = b
    spans.append((at, z1))
    ground = theme["track"]
    for i, (a, b) in enumerate(spans):
        n = "Ground" if i == 0 else "Ground%d" % i
        out.append(box(n, [centre, -0.5, (a + b) / 2], [width, 1, b - a], ctx.mat(ground), collider=True))
        for side, c in ((-1, "L"), (1, "R")):
            out.append(box("Curb%s%s" % (c, "" if i == 0 else i), [centre + side * (width / 2 + 0.15), 0.08, (a + b) / 2],
                           [0.3, 0.16, b - a], ctx.mat(theme["curb"])))
    field_y = -12.0 if mode == "glide" else -0.56
    out.append(box("Field", [0, field_y, 58.0], [90, 1, 180], ctx.mat(theme["field"])))
    if mode == "glide":
        for i, (a, b) in enumerate(spans):
            out.append(box("Cliff%d" % i, [centre, -6.5, (a + b) / 2], [width + 1.2, 11, b - a], ctx.mat("StoneDark")))
    if mode == "swim":
        out.append(box("WaterSurface", [centre, 0.45, (z0 + z1) / 2], [width, 0.9, z1 - z0], ctx.mat("Water")))
        out.append(zone("WaterZone", [centre, 0.8, (z0 + z1) / 2], [width, 1.6, z1 - z0], "Water"))
    out.append(box("StartLine", [centre, 0.005, 0.9], [width, 0.01, 0.25], ctx.mat("Line")))
    return out


def extras(desc, ctx):
    out = []
    for i, z in enumerate(desc.get("coins", [])):
        out.append(template("World/Coin", [0, 0.8, z], name="Coin%d" % i))
    if "key" in desc:
        out.append(template("World/Key", [0, 0.9, desc["key"]], name="Key"))
    for i, (side, z) in enumerate(desc.get("bystanders", [])):
        out.append(template("World/Bystander", [side * 4.7, 0, z], name="Bystander%d" % i,
                            rotation=[0, -side * 110, 0]))
    for i, b in enumerate(desc.get("breakables", [])):
        out.append(template("World/" + b["kind"], [b.get("x", 0), 0, b["z"]], name="%s%d" % (b["kind"], i),
                            overrides=[{"component": "ActivateFractureOnCollision",
                                        "fields": {"collision": {"ref": "player"}}}]))
    for i, e in enumerate(desc.get("enemies", [])):
        out.append(template("World/Enemy", [e.get("x", 0), 0, e["z"]], name="Enemy%d" % i, rotation=[0, 180, 0],
                            overrides=[{"component": "Enemy", "fields": {"speed": e.get("speed", 3.0)}}]))
    if "demon" in desc:
        d = desc["demon"]
        # The demon finds its parts by its own name, so the copy keeps it.
        out.append(template("World/Demon", [d.get("x", pieces.DEMON_LANE), 0, d.get("z", 1.0)]))
    for i, z in enumerate(desc.get("water", [])):
        a, b = z
        out.append(box("Pool%d" % i, [0, 0.12, (a + b) / 2], [6.4, 0.24, b - a], ctx.mat("Water")))
        out.append(zone("PoolZone%d" % i, [0, 0.6, (a + b) / 2], [6.4, 1.2, b - a], "Water"))
    return out


def decor(theme, rnd, ctx, desc):
    """Scenery down both sides of the lane, off the track and clear of the camera's way."""
    out = []
    kind = theme["decor"]
    width, centre = desc.get("width", 6.4), desc.get("centre", 0.0)
    for i in range(28):
        side = -1 if i % 2 == 0 else 1
        z = -9 + i * 3.3 + rnd.uniform(-1, 1)
        x = centre + side * (width / 2 + 1.9 + rnd.uniform(0, 1.6))
        s = rnd.uniform(0.85, 1.2)
        out.append(scenery(kind, "%s%d" % (kind.capitalize(), i), x, z, s, rnd, ctx))
    return out


def scenery(kind, name, x, z, s, rnd, ctx):
    m = ctx.mat
    if kind == "trees" or kind == "palms":
        crown = "Leaves" if kind == "trees" else "Moss"
        h = 1.8 * s if kind == "trees" else 3.2 * s
        return obj(name, [x, 0, z], children=[
            box("Trunk", [0, h / 2, 0], [0.35 * s, h, 0.35 * s], m("Bark"), shape="Cylinder"),
            box("Crown", [0, h + 0.6 * s, 0], [2.0 * s, (1.9 if kind == "trees" else 0.8) * s, 2.0 * s], m(crown),
                shape="Sphere")])
    if kind == "rocks":
        h = rnd.uniform(1.4, 3.9)
        return box(name, [x, h / 2, z], [1.4 * s, h, 1.4 * s], m("StoneDark"), rotation=[0, rnd.uniform(0, 90), 0])
    if kind == "cactus":
        return obj(name, [x, 0, z], children=[
            box("Stem", [0, 1.1 * s, 0], [0.5 * s, 2.2 * s, 0.5 * s], m("Cactus"), shape="Capsule"),
            box("Arm", [0.45 * s, 1.3 * s, 0], [0.3 * s, 0.9 * s, 0.3 * s], m("Cactus"), shape="Capsule")])
    if kind == "crystals":
        h = rnd.uniform(1.2, 3.0)
        mat = "Crystal" if rnd.random() < 0.6 else "CrystalPink"
        return box(name, [x, h / 2, z], [0.8 * s, h, 0.8 * s], m(mat), rotation=[0, 45, rnd.uniform(-12, 12)])
    if kind == "ruins":
        h = rnd.uniform(1.5, 3.6)
        return obj(name, [x, 0, z], children=[
            box("Column", [0, h / 2, 0], [0.7 * s, h, 0.7 * s], m("Marble"), shape="Cylinder"),
            box("Capital", [0, h + 0.12, 0], [1.0 * s, 0.24, 1.0 * s], m("Marble"))])
    if kind == "embers":
        h = rnd.uniform(1.0, 2.6)
        return obj(name, [x, 0, z], children=[
            box("Rock", [0, h / 2, 0], [1.3 * s, h, 1.3 * s], m("Basalt"), rotation=[0, rnd.uniform(0, 90), 0]),
            box("Glow", [0, h + 0.05, 0], [0.9 * s, 0.1, 0.9 * s], m("Ember"))])
    if kind == "lanterns":
        return obj(name, [x, 0, z], children=[
            box("Pole", [0, 1.3, 0], [0.14, 2.6, 0.14], m("Rod"), shape="Cylinder"),
            box("Lamp", [0, 2.7, 0], [0.45, 0.45, 0.45], m("Lantern"), shape="Sphere")])
    if kind == "clouds":
        return obj(name, [x * 1.6, -3.0 - rnd.uniform(0, 3), z], children=[
            box("Puff", [0, 0, 0], [3.0 * s, 1.2 * s, 2.2 * s], m("Cloud"), shape="Sphere"),
            box("Puff2", [1.2 * s, 0.3, 0.4], [2.0 * s, 1.0 * s, 1.6 * s], m("Cloud"), shape="Sphere")])
    raise ValueError(kind)


def void(width, centre):
    """Deadly zones far below the course and well off both of its sides: a hero thrown off the lane, or past its
    end, loses in them instead of falling or swimming on for ever. They keep clear of the bystanders and the
    scenery's colliders beside the lane."""
    side = width / 2 + 5.0
    return [zone("Void", [0, -40.0, FINISH / 2], [400, 20, 400], "DieInstant"),
            zone("VoidL", [centre - side - 100, 10.0, FINISH / 2], [200, 80, 400], "DieInstant"),
            zone("VoidR", [centre + side + 100, 10.0, FINISH / 2], [200, 80, 400], "DieInstant")]


def finish(ctx, width, centre):
    """The arch over the line with its checkered floor, flags, confetti and the zone that wins the run."""
    m = ctx.mat
    half = width / 2 + 0.3
    kids = [
        box("PostL", [centre - half, 2.0, 0], [0.45, 4.0, 0.45], m("FinishPost")),
        box("PostR", [centre + half, 2.0, 0], [0.45, 4.0, 0.45], m("FinishPost")),
        box("Banner", [centre, 3.9, 0], [2 * half + 0.4, 0.9, 0.3], m("FinishBanner")),
    ]
    cols = int(round(width / 0.8))
    for i in range(cols):
        for j in range(2):
            kids.append(box("Check%d%d" % (i, j), [centre - width / 2 + 0.4 + i * 0.8, 0.006, -0.4 + j * 0.8],
                            [0.8, 0.012, 0.8], m("CheckWhite" if (i + j) % 2 == 0 else "CheckDark")))
    flags = ("FlagRed", "FlagYellow", "FlagBlue")
    for i in range(6):
        kids.append(box("Flag%d" % i, [centre - 2.5 + i, 3.3, 0], [0.5, 0.3, 0.1], m(flags[i % 3])))
    confetti = [([1, 0.25, 0.3, 1], [1, 0.6, 0.2, 0]), ([1, 0.9, 0.2, 1], [0.3, 1, 0.5, 0]),
                ([0.3, 0.6, 1, 1], [0.9, 0.4, 1, 0])]
    for i, (a, b) in enumerate(confetti):
        x = centre + (i - 1) * half
        kids.append(obj("Confetti%d" % i, [x, 4.4, 0], rotation=[-90, 0, 0], components=[{
            "type": "ParticleSystem", "fields": {
                "emissionRate": 14, "lifetime": 2.2, "speed": 4.5, "size": 0.16, "startColor": a, "endColor": b,
                "shape": "Cone", "radius": 0.4, "angle": 35, "gravity": 4.0, "maxParticles": 80, "seed": 11 + i}}]))
    # As tall as a hero thrown into the air can pass the line: one that crosses it above the arch has finished too.
    kids.append(zone("Zone", [centre, 6.0, 0.6], [width, 12, 1.2], "Finish"))
    return obj("Finish", [0, 0, FINISH], children=kids)
