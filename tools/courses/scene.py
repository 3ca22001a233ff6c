"""Small builders for the scene objects and clips a course is made of."""
CLIP_LENGTH = 14.0


def r(v):
    """Rounds a number for the files: four decimals, no negative zero."""
    v = round(float(v), 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def vec(v):
    return [r(x) for x in v]


def obj(name, position=(0, 0, 0), rotation=None, scale=None, tag=None, components=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = vec(position)
    if rotation is not None:
        o["rotation"] = vec(rotation)
    if scale is not None:
        o["scale"] = vec(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, material):
    return {"type": "MeshRenderer", "fields": {"shape": shape, "materials": [material]}}


def box(name, position, scale, material, tag=None, collider=False, shape="Box", rotation=None, trigger=False):
    comps = [mesh(shape, material)]
    if collider or trigger:
        comps.append({"type": "BoxCollider", "fields": {"isTrigger": True}} if trigger else {"type": "BoxCollider"})
    return obj(name, position, rotation=rotation, scale=scale, tag=tag, components=comps)


def zone(name, position, scale, tag):
    return obj(name, position, scale=scale, tag=tag,
               components=[{"type": "BoxCollider", "fields": {"isTrigger": True}}])


def template(path, position, name=None, rotation=None, overrides=None, id_=None):
    """A copy of a template; `id_` names it for references from elsewhere in the course."""
    o = {"template": path}
    if name:
        o["name"] = name
    if id_:
        o["id"] = id_
    o["position"] = vec(position)
    if rotation is not None:
        o["rotation"] = vec(rotation)
    if overrides:
        o["overrides"] = overrides
    return o


def clip_player(name, clip_path, position, rotation=None, children=None):
    return obj(name, position, rotation=rotation,
               components=[{"type": "ClipPlayer", "fields": {"clips": [clip_path]}, "id": name}], children=children)


def smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def sample_clip(name, prop, pose, step, keep_all=False):
    """A 14 s clip of one property of the part's root, `pose(t)` sampled every `step` seconds; keys that lie on the
    straight line between their neighbours are left out unless `keep_all` (turns must keep each step under half a
    turn)."""
    n = int(round(CLIP_LENGTH / step))
    keys = [(i * step, [float(x) for x in pose(i * step)]) for i in range(n + 1)]
    if not keep_all:
        kept = [keys[0]]
        for i in range(1, len(keys) - 1):
            (t0, a), (t1, b), (t2, c) = kept[-1], keys[i], keys[i + 1]
            f = (t1 - t0) / (t2 - t0)
            if any(abs(a[k] + (c[k] - a[k]) * f - b[k]) > 1e-4 for k in range(3)):
                kept.append(keys[i])
        kept.append(keys[-1])
        keys = kept
    return {"name": name, "length": CLIP_LENGTH,
            "curves": [{"path": "", "property": prop,
                        "keys": [{"time": r(t), "value": vec(v)} for t, v in keys]}]}


def lerp(a, b, f):
    return [x + (y - x) * f for x, y in zip(a, b)]


def openness(windows, t, ramp_in, ramp_out):
    """0 where the part stands in the way, 1 inside its clear windows, eased in and out around them."""
    o = 0.0
    for a, b in windows:
        if t < a:
            o = max(o, smooth(1 - (a - t) / ramp_in))
        elif t <= b:
            o = 1.0
        else:
            o = max(o, smooth(1 - (t - b) / ramp_out))
    return o
