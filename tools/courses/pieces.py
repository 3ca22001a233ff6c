"""The obstacle library: each piece of a course, its static frame, its moving part (a clip player whose 14 s clip
the time gauge poses) and the clip times at which it stands in the hero's way.

Every moving piece gets `arrive`, the clip time at which the hero reaches it on an untouched gauge, and poses
itself across the lane then; it leaves clear windows elsewhere in the clip that a hold and a drag reach."""
import math

from .scene import box, clip_player, lerp, obj, openness, sample_clip, zone

LANE = 3.2  # half the track's width
HERO_TOP = 1.9  # the hero's height with a margin
DEMON_LANE = 3.8  # the demon's lane, to the right of the hero's and clear of the pieces across it


class Piece:
    """What a piece adds to its course."""

    def __init__(self, name):
        self.name = name
        self.objects = []  # scene objects
        self.parts = []  # names of the clip players, in the Map's order
        self.clips = {}  # clip name -> clip document
        self.drag = None  # clip time to drag the gauge to, holding before the piece
        self.gap = None  # (z0, z1): the track has a hole there
        self.blocked = lambda t: True  # whether the piece stands in the lane at clip time t
        self.hold = None  # how far before the piece the hold comes, when not the usual distance


def _dwell(windows, ramp_in=0.45, ramp_out=0.45):
    return lambda t: openness(windows, t, ramp_in, ramp_out)


def _windowed(p, windows, ramp_in=0.45, ramp_out=0.45):
    p.drag = windows[0][0] + 0.1
    p.blocked = lambda t: openness(windows, t, ramp_in, ramp_out) < 0.5


def rise(plan, ctx):
    """A wall across the lane that sinks into the track in its windows."""
    z, name = plan["z"], plan["name"]
    p = Piece(name)
    o = _dwell(plan["open"])
    up, down = [0, 0, z], [0, -1.65, z]
    p.objects.append(clip_player(name, ctx.clip_path(name), up, children=[
        box("Wall", [0, 0.75, 0], [6.0, 1.5, 0.6], ctx.mat("Barrier"), tag="Obstacle", collider=True),
        box("Stripe", [0, 1.35, -0.31], [6.0, 0.2, 0.02], ctx.mat("Hazard")),
    ]))
    p.objects.append(box(name + "Slot", [0, 0.004, z], [6.4, 0.008, 0.8], ctx.mat("StoneDark")))
    p.clips[name] = sample_clip(name, "position", lambda t: lerp(up, down, o(t)), 0.05)
    p.parts.append(name)
    _windowed(p, plan["open"])
    return p


def slide(plan, ctx):
    """A panel standing in the lane that slides off to one side in its windows."""
    z, name, side = plan["z"], plan["name"], plan.get("side", 1)
    p = Piece(name)
    o = _dwell(plan["open"])
    shut, away = [0, 0, z], [side * 4.3, 0, z]
    p.objects.append(clip_player(name, ctx.clip_path(name), shut, children=[
        box("Panel", [0, 1.1, 0], [3.6, 2.2, 0.5], ctx.mat("Barrier"), tag="Obstacle", collider=True),
        box("Edge", [0, 2.25, 0], [3.7, 0.12, 0.56], ctx.mat("Hazard")),
    ]))
    p.objects.append(box(name + "Rail", [side * 2.0, 0.005, z], [8.4, 0.01, 0.3], ctx.mat("Rod")))
    p.clips[name] = sample_clip(name, "position", lambda t: lerp(shut, away, o(t)), 0.05)
    p.parts.append(name)
    _windowed(p, plan["open"])
    return p


def doors(plan, ctx):
    """Two leaves hinged on the curbs that swing open in their windows."""
    z, name = plan["z"], plan["name"]
    p = Piece(name)
    o = _dwell(plan["open"], 0.6, 0.6)
    for side, leaf in ((1, "R"), (-1, "L")):
        part = name + leaf
        p.objects.append(clip_player(part, ctx.clip_path(part), [side * LANE, 0, z], children=[
            box("Leaf", [-side * 1.6, 1.1, 0], [3.2, 2.2, 0.35], ctx.mat("Wood"), tag="Obstacle", collider=True),
            box("Band", [-side * 1.6, 1.7, -0.18], [3.0, 0.14, 0.02], ctx.mat("GoldDark")),
        ]))
        p.clips[part] = sample_clip(part, "rotation", lambda t, s=side: [0, s * 90 * o(t), 0], 0.05)
        p.parts.append(part)
        p.objects.append(box(part + "Post", [side * (LANE + 0.2), 1.3, z], [0.4, 2.6, 0.4], ctx.mat("Post")))
    _windowed(p, plan["open"], 0.6, 0.6)
    return p


def arm(plan, ctx):
    """A barrier arm on a post beside the lane that lies across it, and swings away ahead along the curb in its
    windows (away from the hero, which waits behind it while it swings)."""
    z, name, side = plan["z"], plan["name"], plan.get("side", 1)
    p = Piece(name)
    o = _dwell(plan["open"], 0.5, 0.5)
    p.objects.append(clip_player(name, ctx.clip_path(name), [side * 3.3, 0, z], children=[
        box("Arm", [-side * 2.2, 0.9, 0], [4.4, 0.7, 0.5], ctx.mat("Barrier"), tag="Obstacle", collider=True),
        box("Band", [-side * 2.2, 0.9, -0.26], [1.0, 0.72, 0.02], ctx.mat("Hazard")),
        box("Post", [0, 1.1, 0], [0.5, 2.2, 0.5], ctx.mat("Post"), shape="Cylinder"),
    ]))
    p.clips[name] = sample_clip(name, "rotation", lambda t: [0, side * 85 * o(t), 0], 0.05)
    p.parts.append(name)
    _windowed(p, plan["open"], 0.5, 0.5)
    return p


def crusher(plan, ctx):
    """A heavy block on a frame that slams down onto the lane and rises out of the way in its windows."""
    z, name = plan["z"], plan["name"]
    p = Piece(name)
    windows = plan["open"]
    o = _dwell(windows, 0.6, 0.2)
    low, high = [0, 0, z], [0, 2.5, z]
    p.objects.append(clip_player(name, ctx.clip_path(name), low, children=[
        box("Head", [0, 0.75, 0], [4.4, 1.5, 1.4], ctx.mat("StoneDark"), tag="Obstacle", collider=True),
        box("Teeth", [0, 0.06, 0], [4.2, 0.12, 1.2], ctx.mat("Hazard")),
        box("Ram", [0, 2.6, 0], [0.5, 2.2, 0.5], ctx.mat("Rod")),
    ]))
    p.objects.append(obj(name + "Frame", [0, 0, z], children=[
        box("PostL", [-2.9, 2.4, 0], [0.5, 4.8, 0.5], ctx.mat("Post")),
        box("PostR", [2.9, 2.4, 0], [0.5, 4.8, 0.5], ctx.mat("Post")),
        box("Beam", [0, 4.95, 0], [6.3, 0.5, 0.7], ctx.mat("Post")),
    ]))
    p.clips[name] = sample_clip(name, "position", lambda t: lerp(low, high, o(t)), 0.05)
    p.parts.append(name)
    _windowed(p, windows, 0.6, 0.2)
    return p


def spikes(plan, ctx):
    """A strip of spikes across the lane ("DieInstant") that sinks into its slots in the windows."""
    z, name = plan["z"], plan["name"]
    p = Piece(name)
    o = _dwell(plan["open"], 0.3, 0.3)
    up, down = [0, 0, z], [0, -0.95, z]
    teeth = [zone("Zone", [0, 0.35, 0], [6.2, 0.7, 1.4], "DieInstant")]
    for row in (-0.4, 0.4):
        for i in range(9):
            x = -2.8 + i * 0.7
            teeth.append(box("Spike", [x, 0.2, row], [0.36, 0.36, 0.36], ctx.mat("Spike"), rotation=[45, 0, 45]))
    p.objects.append(clip_player(name, ctx.clip_path(name), up, children=teeth))
    p.objects.append(box(name + "Plate", [0, 0.004, z], [6.4, 0.008, 1.8], ctx.mat("StoneDark")))
    p.clips[name] = sample_clip(name, "position", lambda t: lerp(up, down, o(t)), 0.05)
    p.parts.append(name)
    _windowed(p, plan["open"], 0.3, 0.3)
    return p


def pit(plan, ctx):
    """A hole across the track with spikes at its bottom ("DieInstant"); a bridge slides over it in the windows."""
    z, name, side = plan["z"], plan["name"], plan.get("side", -1)
    length = plan.get("length", 3.0)
    p = Piece(name)
    o = _dwell(plan["open"], 0.5, 0.5)
    away, over = [side * 6.6, 0, z], [0, 0, z]
    p.objects.append(clip_player(name, ctx.clip_path(name), away, children=[
        box("Bridge", [0, -0.2, 0], [6.4, 0.4, length + 0.5], ctx.mat("Wood"), collider=True),
        box("PlankEdge", [0, 0.01, -(length + 0.5) / 2 + 0.1], [6.4, 0.02, 0.12], ctx.mat("Hazard")),
        box("PlankEdgeFar", [0, 0.01, (length + 0.5) / 2 - 0.1], [6.4, 0.02, 0.12], ctx.mat("Hazard")),
    ]))
    p.objects.append(obj(name + "Hole", [0, 0, z], children=[
        # Up to just under the lane: a hero that sinks into the hole and wedges against its far edge dies there.
        zone("Zone", [0, -1.35, 0], [6.4, 2.4, length], "DieInstant"),
        box("Floor", [0, -2.6, 0], [6.4, 0.2, length], ctx.mat("StoneDark")),
        box("WallNear", [0, -1.3, -length / 2 - 0.05], [6.4, 2.6, 0.1], ctx.mat("StoneDark")),
        box("WallFar", [0, -1.3, length / 2 + 0.05], [6.4, 2.6, 0.1], ctx.mat("StoneDark")),
    ] + [box("Spike", [-2.8 + i * 0.8, -2.35, 0], [0.4, 0.4, 0.4], ctx.mat("Spike"), rotation=[45, 0, 45])
         for i in range(8)]))
    p.gap = (z - length / 2, z + length / 2)
    p.clips[name] = sample_clip(name, "position", lambda t: lerp(away, over, o(t)), 0.05)
    p.parts.append(name)
    _windowed(p, plan["open"], 0.5, 0.5)
    return p


def pendulum(plan, ctx):
    """A hammer hung from a gantry, swinging across the lane: the hero slips under while it is swung to a side."""
    z, name = plan["z"], plan["name"]
    period, amp = plan.get("period", 4.0), plan.get("amplitude", 62)
    # The head sweeps through the lane as the hero's body crosses the swing's plane.
    bottom = ctx.arrive(z) + 0.12
    p = Piece(name)
    pivot, reach = 5.8, 4.6
    angle = lambda t: amp * math.sin(2 * math.pi * (t - bottom) / period)
    p.objects.append(clip_player(name, ctx.clip_path(name), [0, pivot, z], children=[
        box("Head", [0, -reach, 0], [2.0, 1.2, 1.0], ctx.mat("Hazard"), tag="Obstacle", collider=True),
        box("Rod", [0, -reach / 2 + 0.2, 0], [0.22, reach - 0.4, 0.22], ctx.mat("Rod")),
        box("Cap", [0, -reach, 0], [2.1, 0.3, 1.05], ctx.mat("GoldDark")),
    ]))
    p.objects.append(obj(name + "Frame", [0, 0, z], children=[
        box("PostL", [-3.0, 3.0, 0], [0.45, 6.0, 0.45], ctx.mat("Post")),
        box("PostR", [3.0, 3.0, 0], [0.45, 6.0, 0.45], ctx.mat("Post")),
        box("Beam", [0, 6.05, 0], [6.45, 0.45, 0.5], ctx.mat("Post")),
    ]))
    p.clips[name] = sample_clip(name, "rotation", lambda t: [0, 0, angle(t)], 0.1, keep_all=True)
    p.parts.append(name)
    # Pass while the hammer is at the top of a swing, a quarter period after it has swept the lane.
    p.drag = _periodic_drag(bottom, period / 2, period / 4, plan)
    p.blocked = lambda t: abs(math.sin(math.radians(angle(t)))) * reach < 1.4
    return p


def blade(plan, ctx):
    """A long blade turning on an axle over the lane: it sweeps down through the lane once a turn, and the hero
    slips through while it is up."""
    z, name = plan["z"], plan["name"]
    period = plan.get("period", 3.6)
    arrive = ctx.arrive(z) + 0.1
    p = Piece(name)
    hub = 3.3
    angle = lambda t: 360 * (t - arrive) / period
    p.objects.append(clip_player(name, ctx.clip_path(name), [0, hub, z], children=[
        box("Blade", [0, -1.75, 0], [0.6, 3.5, 0.22], ctx.mat("Steel"), tag="Obstacle", collider=True),
        box("Edge", [0, -1.75, -0.12], [0.12, 3.3, 0.02], ctx.mat("Hazard")),
        box("Weight", [0, 0.55, 0], [0.9, 0.7, 0.3], ctx.mat("StoneDark")),
        box("Hub", [0, 0, 0], [0.7, 0.25, 0.7], ctx.mat("Hazard"), shape="Cylinder", rotation=[90, 0, 0]),
    ]))
    p.objects.append(obj(name + "Frame", [0, 0, z + 0.4], children=[
        box("PostL", [-3.0, 2.6, 0], [0.4, 5.2, 0.4], ctx.mat("Post")),
        box("PostR", [3.0, 2.6, 0], [0.4, 5.2, 0.4], ctx.mat("Post")),
        box("Beam", [0, 5.2, 0], [6.4, 0.4, 0.4], ctx.mat("Post")),
        box("Axle", [0, hub, -0.2], [0.2, 0.2, 0.4], ctx.mat("Rod")),
        box("Hanger", [0, (hub + 5.2) / 2, 0], [0.2, 5.2 - hub, 0.2], ctx.mat("Rod")),
    ]))
    p.clips[name] = sample_clip(name, "rotation", lambda t: [0, 0, angle(t)], 0.1, keep_all=True)
    p.parts.append(name)
    # Pass while the blade stands up, half a turn after it has swept the lane.
    p.drag = _periodic_drag(arrive, period, period / 2, plan)
    p.blocked = lambda t: min(angle(t) % 360, 360 - angle(t) % 360) < 30
    return p


def lane(plan, ctx):
    """A block that stands in the hero's lane and moves over into the demon's in its windows."""
    z, name = plan["z"], plan["name"]
    p = Piece(name)
    o = _dwell(plan["open"], 0.4, 0.4)
    hero, demon = [0, 0, z], [DEMON_LANE, 0, z]
    p.objects.append(clip_player(name, ctx.clip_path(name), hero, children=[
        box("Block", [0, 1.2, 0], [2.0, 2.4, 0.7], ctx.mat("Barrier"), tag="Obstacle", collider=True),
        box("Stripe", [0, 2.0, -0.36], [2.0, 0.25, 0.02], ctx.mat("Hazard")),
    ]))
    p.objects.append(box(name + "Rail", [DEMON_LANE / 2, 0.005, z], [DEMON_LANE + 2.4, 0.01, 0.3], ctx.mat("Rod")))
    # The demon runs ahead: the hold comes as it nears the block, and the block stays over until the hero is by.
    p.hold = plan.get("hold", 3.4 + ctx.demon_lead)
    p.clips[name] = sample_clip(name, "position", lambda t: lerp(hero, demon, o(t)), 0.05)
    p.parts.append(name)
    _windowed(p, plan["open"], 0.4, 0.4)
    return p


def _periodic_drag(arrive, half, quarter, plan):
    if "drag" in plan:
        return plan["drag"]
    # The top of the swing after the untouched arrival, less the time the hero takes to reach the piece.
    n = plan.get("swing", 1)
    return arrive + quarter + (n - 1) * half - 0.65


KINDS = {"rise": rise, "slide": slide, "doors": doors, "arm": arm, "crusher": crusher, "spikes": spikes, "pit": pit,
         "pendulum": pendulum, "blade": blade, "lane": lane}
