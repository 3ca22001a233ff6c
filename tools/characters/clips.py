"""The characters' clips, sampled from pose functions of time, and the controller graphs that play them."""
import math

from .props import SKATE_HEIGHT
from .rig import CHEST, HEAD, HIPS, NECK, RIG, SPINE, arm, leg, skeleton

TAU = 2 * math.pi

# Path of every bone below the skin's root, as clips address them.
_PARENT = {name: parent for name, parent, _ in skeleton({"shin": 0.4, "thigh": 0.4, "spine": 0.1, "chest": 0.2,
                                                          "neck": 0.2, "shoulders": 0.2, "upperArm": 0.3,
                                                          "foreArm": 0.3, "hipWidth": 0.1})}


BONES = list(_PARENT)


def path(bone):
    if bone == RIG:
        return RIG
    parts = [bone]
    while _PARENT.get(parts[-1]):
        parts.append(_PARENT[parts[-1]])
    return RIG + "/" + "/".join(reversed(parts))


LA, LF, LH = arm("Left")
RA, RF, RH = arm("Right")
LU, LL, LT = leg("Left")
RU, RL, RT = leg("Right")


def run_legs(p, stride=35.0, knee=65.0):
    """Leg angles of a running stride at phase p: thighs swing in opposition, each knee folds as its leg swings
    through."""
    s = math.sin(p)
    return {LU: (-stride * s, 0, 0), RU: (stride * s, 0, 0),
            LL: (12 + knee * max(0.0, math.cos(p)) ** 1.5, 0, 0),
            RL: (12 + knee * max(0.0, -math.cos(p)) ** 1.5, 0, 0),
            LT: (-8 + 18 * max(0.0, math.cos(p)), 0, 0), RT: (-8 + 18 * max(0.0, -math.cos(p)), 0, 0)}


def run_arms(p, swing=40.0, elbow=-75.0, out=8.0):
    s = math.sin(p)
    return {LA: (swing * s, 0, -out), RA: (-swing * s, 0, out), LF: (elbow, 0, 0), RF: (elbow, 0, 0)}


def run_body(p, lean=10.0, bob=0.035):
    return {RIG: {"position": (0, bob * math.cos(2 * p) - 0.015, 0)},
            HIPS: (0, -7 * math.sin(p), 0), SPINE: (lean, 0, 0), CHEST: (0, 9 * math.sin(p), 0),
            HEAD: (-lean * 0.6, -4 * math.sin(p), 0)}


def pose_run(t, length):
    p = TAU * t / length
    return {**run_legs(p), **run_arms(p), **run_body(p)}


def pose_run_rifle(t, length):
    p = TAU * t / length
    pose = {**run_legs(p), **run_body(p, lean=12)}
    # Both hands on the rifle, held level in front of the chest.
    pose.update({LA: (-62, 0, 18), LF: (-35, 0, 0), RA: (-40, 0, -12), RF: (-70, 0, 0),
                 CHEST: (0, -12 + 3 * math.sin(p), 0), HEAD: (-6, 10, 0)})
    return pose


def pose_run_invincible(t, length):
    p = TAU * t / length
    pose = {**run_legs(p, stride=42, knee=75), **run_body(p, lean=24, bob=0.045)}
    # Arms swept back, the runner leaning into the fire.
    pose.update({LA: (55 + 6 * math.sin(p), 0, -14), RA: (55 - 6 * math.sin(p), 0, 14), LF: (-10, 0, 0),
                 RF: (-10, 0, 0), HEAD: (-18, 0, 0)})
    return pose


def pose_idle(t, length):
    p = TAU * t / length
    breath = math.sin(p)
    return {RIG: {"position": (0, 0.006 * breath, 0)}, SPINE: (1.5 * breath, 0, 0), CHEST: (1.5 * breath, 0, 0),
            NECK: (0, 0, 0), HEAD: (-1.5 * breath, 4 * math.sin(p / 2), 0),
            LA: (2 * breath, 0, -7 - 2 * breath), RA: (2 * breath, 0, 7 + 2 * breath),
            LF: (-12, 0, 0), RF: (-12, 0, 0), LU: (0, 0, -2), RU: (0, 0, 2), LL: (2, 0, 0), RL: (2, 0, 0)}


def pose_swim(t, length):
    p = TAU * t / length
    kick = 14 * math.sin(2 * p)
    # Lying face down on the water, the arms turning over in a crawl, the head turned to breathe every stroke.
    return {RIG: {"position": (0, 0.45 + 0.02 * math.sin(2 * p), -0.9), "rotation": (82, 0, 6 * math.sin(p))},
            LA: (-math.degrees(p), 0, -10), RA: (-math.degrees(p) - 180, 0, 10),
            LF: (-20 - 20 * max(0.0, math.sin(p)), 0, 0), RF: (-20 - 20 * max(0.0, -math.sin(p)), 0, 0),
            LU: (kick, 0, -4), RU: (-kick, 0, 4), LL: (15 + 10 * max(0.0, math.sin(2 * p)), 0, 0),
            RL: (15 + 10 * max(0.0, -math.sin(2 * p)), 0, 0), LT: (30, 0, 0), RT: (30, 0, 0),
            HEAD: (-35, 35 * max(0.0, math.sin(p)) ** 2, 0), CHEST: (0, 10 * math.sin(p), 0)}


def pose_glide(t, length):
    p = TAU * t / length
    sway = math.sin(p)
    # Prone under the glider's wing, both hands on the bar in front, legs trailing.
    return {RIG: {"position": (0, 0.55 + 0.03 * sway, -0.75), "rotation": (72, 0, 5 * sway)},
            LA: (-150, 0, 18), RA: (-150, 0, -18), LF: (-25, 0, 0), RF: (-25, 0, 0),
            LU: (4 + 6 * sway, 0, -5), RU: (4 - 6 * sway, 0, 5), LL: (12, 0, 0), RL: (12, 0, 0),
            LT: (35, 0, 0), RT: (35, 0, 0), HEAD: (-50, 8 * sway, 0), SPINE: (-4, 0, 0)}


def pose_roller(t, length):
    p = TAU * t / length
    s = math.sin(p)
    # A skating stride: crouched, each leg pushing out to its side in turn while the body rocks over the other, the
    # whole figure raised onto the skates' wheels.
    return {RIG: {"position": (0.05 * s, -0.1 + SKATE_HEIGHT, 0)}, HIPS: (0, 0, 4 * s),
            SPINE: (28, 0, -3 * s), CHEST: (0, 10 * s, 0), HEAD: (-22, 0, 0),
            LU: (-35 + 12 * max(0.0, s), 0, -22 * max(0.0, s) - 3), RU: (-35 + 12 * max(0.0, -s), 0, 22 * max(0.0, -s) + 3),
            LL: (55 - 15 * max(0.0, s), 0, 0), RL: (55 - 15 * max(0.0, -s), 0, 0), LT: (-15, 0, 0), RT: (-15, 0, 0),
            LA: (-45 * s + 10, 0, -20), RA: (45 * s + 10, 0, 20), LF: (-30, 0, 0), RF: (-30, 0, 0)}


def pose_fall(t, length):
    p = TAU * t / length
    s = math.sin(p)
    return {RIG: {"position": (0, 0.02 * s, 0)}, SPINE: (-6, 0, 0), HEAD: (-10, 0, 0),
            LA: (-20 + 25 * s, 0, -110 - 20 * s), RA: (-20 - 25 * s, 0, 110 - 20 * s), LF: (-30, 0, 0),
            RF: (-30, 0, 0), LU: (-30 - 20 * s, 0, -5), RU: (-30 + 20 * s, 0, 5), LL: (40 + 15 * s, 0, 0),
            RL: (40 - 15 * s, 0, 0)}


def hit(back):
    """A hit reaction that ends in the running pose: thrown back by a collision, or stumbling forwards out of a
    zone."""
    lean = -28 if back else 32

    def pose(t, length):
        u = t / length
        k = math.sin(math.pi * min(1.0, u / 0.75)) if u < 0.75 else 0.0  # out and back again
        run = pose_run(t, 0.6)
        shock = {RIG: {"position": (0, -0.08 * k, (-0.12 if back else 0.08) * k)},
                 SPINE: (lean * k + 10 * (1 - k), 0, 0), HEAD: ((-lean * 0.7) * k, 0, 0),
                 LA: (-40 * k if back else -70 * k, 0, -85 * k if back else -20 * k),
                 RA: (-40 * k if back else -70 * k, 0, 85 * k if back else 20 * k),
                 LF: (-30 * k, 0, 0), RF: (-30 * k, 0, 0),
                 LU: ((-25 if back else -45) * k, 0, -4 * k), RU: ((10 if back else 5) * k, 0, 4 * k),
                 LL: (30 * k, 0, 0), RL: (45 * k, 0, 0)}
        return mix(run, shock, k)

    return pose


def pose_victory(t, length):
    u = (t / length) % 1.0
    jump = max(0.0, math.sin(TAU * u)) if u < 0.5 else 0.0
    crouch = max(0.0, -math.sin(TAU * u))
    wave = 12 * math.sin(2 * TAU * u)
    return {RIG: {"position": (0, 0.28 * jump - 0.12 * crouch, 0)}, SPINE: (-6 * jump + 12 * crouch, 0, 0),
            HEAD: (-15 * jump, 0, 0), LA: (-10, 0, -150 - wave), RA: (-10, 0, 150 + wave),
            LF: (-20, 0, 0), RF: (-20, 0, 0), LU: (-45 * crouch - 10 * jump, 0, -6), RU: (-45 * crouch - 10 * jump, 0, 6),
            LL: (80 * crouch + 25 * jump, 0, 0), RL: (80 * crouch + 25 * jump, 0, 0),
            LT: (-35 * crouch + 20 * jump, 0, 0), RT: (-35 * crouch + 20 * jump, 0, 0)}


def pose_fail(t, length):
    u = min(1.0, t / (length * 0.55))
    k = u * u * (3 - 2 * u)
    # Down on both knees, shoulders slumped, the head hanging.
    return {RIG: {"position": (0, -0.44 * k, -0.02 * k)}, SPINE: (22 * k, 0, 0), CHEST: (12 * k, 0, 0),
            HEAD: (35 * k, 0, 0), LA: (-8 * k, 0, -6), RA: (-8 * k, 0, 6), LF: (-15 * k, 0, 0), RF: (-15 * k, 0, 0),
            LU: (-8 * k, 0, -4 * k), RU: (-8 * k, 0, 4 * k), LL: (92 * k, 0, 0), RL: (92 * k, 0, 0),
            LT: (40 * k, 0, 0), RT: (40 * k, 0, 0)}


def pose_look_around(t, length):
    p = TAU * t / length
    s = math.sin(p)
    return {RIG: {"position": (0.02 * s, 0.005 * math.sin(2 * p), 0)}, HIPS: (0, 0, 3 * s), SPINE: (2, 0, -2 * s),
            HEAD: (-3 + 4 * math.sin(2 * p), 40 * math.sin(p), 0), LA: (0, 0, -6), RA: (0, 0, 6),
            LF: (-10, 0, 0), RF: (-10, 0, 0), LU: (0, 0, -2 - 3 * max(0.0, s)), RU: (0, 0, 2 + 3 * max(0.0, -s)),
            LL: (4 * max(0.0, -s), 0, 0), RL: (4 * max(0.0, s), 0, 0)}


def pose_cheer(t, length):
    p = TAU * t / length
    hop = max(0.0, math.sin(2 * p))
    return {RIG: {"position": (0, 0.08 * hop, 0)}, SPINE: (-4, 0, 0), HEAD: (-10, 15 * math.sin(p), 0),
            LA: (-20, 0, -145 - 20 * math.sin(2 * p)), RA: (-20, 0, 145 - 20 * math.sin(2 * p)),
            LF: (-35 - 20 * math.sin(2 * p), 0, 0), RF: (-35 + 20 * math.sin(2 * p), 0, 0),
            LU: (-10 * hop, 0, -3), RU: (-10 * hop, 0, 3), LL: (20 * hop, 0, 0), RL: (20 * hop, 0, 0)}


def mix(a, b, k):
    """Pose a blended towards pose b by k (0..1), channel by channel; a channel missing on one side rests at 0."""
    out = {}
    for bone in set(a) | set(b):
        va, vb = channels(a.get(bone)), channels(b.get(bone))
        out[bone] = {prop: tuple(x + (y - x) * k for x, y in zip(va.get(prop, (0, 0, 0)), vb.get(prop, (0, 0, 0))))
                     for prop in set(va) | set(vb)}
    return out


def channels(v):
    if v is None:
        return {}
    return v if isinstance(v, dict) else {"rotation": v}


# Name, resource stem, length (s), pose function, looping, samples per second, events.
CLIPS = [
    ("Idle", 2.4, pose_idle, True, 10, []),
    ("Run", 0.6, pose_run, True, 30, []),
    ("RunRifle", 0.6, pose_run_rifle, True, 30, []),
    ("RunInvincible", 0.5, pose_run_invincible, True, 30, []),
    ("Swim", 1.2, pose_swim, True, 20, []),
    ("Glide", 1.6, pose_glide, True, 10, []),
    ("Roller", 0.9, pose_roller, True, 20, []),
    ("Fall", 0.8, pose_fall, True, 15, []),
    ("HitCollision", 0.9, hit(True), False, 30, [(0.8, "RunAgain")]),
    ("HitZone", 0.9, hit(False), False, 30, [(0.8, "RunAgain")]),
    ("Victory", 1.0, pose_victory, True, 30, []),
    ("Fail", 1.6, pose_fail, False, 15, []),
    ("LookAround", 3.0, pose_look_around, True, 10, []),
    ("Cheer", 1.0, pose_cheer, True, 20, []),
]


def clip_document(name, length, pose, loop, rate, events):
    """A clip file: every bone's rotation and the rig's position and rotation, so that no state leaves a bone where
    the one before it put it. Channels that do not move get a single key."""
    count = max(2, round(length * rate))
    times = [length * i / count for i in range(count + 1)]
    samples = [pose(t, length) for t in times]
    if loop:
        samples[-1] = samples[0]  # a seamless loop ends where it began
    targets = [(RIG, "position"), (RIG, "rotation")] + [(b, "rotation") for b in BONES]
    curves = []
    for bone, prop in targets:
        digits = 3 if prop == "rotation" else 4
        values = [tuple(round(v, digits) for v in channels(s.get(bone)).get(prop, (0, 0, 0))) for s in samples]
        if all(v == values[0] for v in values):
            keys = [{"time": 0, "value": list(values[0])}]
        else:
            keys = [{"time": round(t, 4), "value": list(v)} for t, v in zip(times, values)]
        curves.append({"path": path(bone), "property": prop, "keys": keys})
    doc = {"name": name, "length": length, "curves": curves}
    if events:
        doc["events"] = [{"time": t, "method": m} for t, m in events]
    return doc


def clip_path(name):
    return "Characters/Clips/" + name


def hero_graph():
    """The graph every playable character shares: the parameters the hero, its copies and the demon set."""
    def when(*conds):
        return [dict(c) for c in conds]

    run_speed = {"speedParameter": "Run"}
    states = [{"name": "Idle", "clip": clip_path("Idle")},
              dict({"name": "Run", "clip": clip_path("Run")}, **run_speed),
              {"name": "Glide", "clip": clip_path("Glide")},
              {"name": "Swim", "clip": clip_path("Swim")},
              dict({"name": "Roller", "clip": clip_path("Roller")}, **run_speed),
              dict({"name": "RunRifle", "clip": clip_path("RunRifle")}, **run_speed),
              dict({"name": "RunInvincible", "clip": clip_path("RunInvincible")}, **run_speed),
              {"name": "Fall", "clip": clip_path("Fall")},
              {"name": "HitCollision", "clip": clip_path("HitCollision"), "loop": False},
              {"name": "HitZone", "clip": clip_path("HitZone"), "loop": False},
              {"name": "Victory", "clip": clip_path("Victory")},
              {"name": "Fail", "clip": clip_path("Fail"), "loop": False}]
    modes = [("Glide", "Deltaplane"), ("Swim", "Swim"), ("Roller", "Roller"), ("RunRifle", "Riffle"),
             ("RunInvincible", "Invincible")]
    t = []
    # The ends of a run and the hits win over everything else, whatever the hero is doing.
    t.append({"from": "*", "to": "Victory", "conditions": [{"parameter": "Victory"}], "duration": 0.15})
    t.append({"from": "*", "to": "Fail", "conditions": [{"parameter": "Fail"}], "duration": 0.2})
    t.append({"from": "*", "to": "HitCollision", "conditions": [{"parameter": "hit"},
                                                                {"parameter": "Collision", "equals": True}],
              "duration": 0.05, "toSelf": True})
    t.append({"from": "*", "to": "HitZone", "conditions": [{"parameter": "hit"},
                                                           {"parameter": "Collision", "equals": False}],
              "duration": 0.05, "toSelf": True})
    t.append({"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start"}], "duration": 0.15})
    for state, flag in modes:
        t.append({"from": "Run", "to": state, "conditions": [{"parameter": flag, "equals": True}], "duration": 0.2})
        t.append({"from": state, "to": "Run", "conditions": [{"parameter": flag, "equals": False}], "duration": 0.2})
    t.append({"from": "Run", "to": "Fall", "conditions": [{"parameter": "Fall", "less": -4.0}], "duration": 0.2})
    t.append({"from": "Fall", "to": "Run", "conditions": [{"parameter": "Fall", "greater": -1.0}], "duration": 0.2})
    for hit_state in ("HitCollision", "HitZone"):
        t.append({"from": hit_state, "to": "Run", "exitTime": 1.0, "duration": 0.1})
    parameters = [{"name": "Start", "type": "trigger"}, {"name": "Deltaplane", "type": "bool"},
                  {"name": "Swim", "type": "bool"}, {"name": "Invincible", "type": "bool"},
                  {"name": "Roller", "type": "bool"}, {"name": "Riffle", "type": "bool"},
                  {"name": "Run", "type": "float", "default": 1.0}, {"name": "Fall", "type": "float"},
                  {"name": "Collision", "type": "bool"}, {"name": "hit", "type": "trigger"},
                  {"name": "Victory", "type": "trigger"}, {"name": "Fail", "type": "trigger"}]
    return {"parameters": parameters, "entry": "Idle", "states": states, "transitions": t}


def enemy_graph():
    return {"parameters": [{"name": "Run", "type": "bool"}], "entry": "Idle",
            "states": [{"name": "Idle", "clip": clip_path("Idle")}, {"name": "Run", "clip": clip_path("Run")}],
            "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "equals": True}],
                             "duration": 0.15},
                            {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "equals": False}],
                             "duration": 0.2}]}


def bystander_graph():
    return {"parameters": [{"name": "Rand", "type": "int"}], "entry": "LookAround",
            "states": [{"name": "LookAround", "clip": clip_path("LookAround")},
                       {"name": "Cheer", "clip": clip_path("Cheer")}],
            "transitions": [{"from": "LookAround", "to": "Cheer",
                             "conditions": [{"parameter": "Rand", "equals": 1}], "duration": 0.2},
                            {"from": "Cheer", "to": "LookAround",
                             "conditions": [{"parameter": "Rand", "notEquals": 1}], "duration": 0.2}]}
