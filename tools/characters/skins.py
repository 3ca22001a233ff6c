"""The playable characters: proportions, colours, props, and the skin templates that put them together."""
from . import props
from .rig import CHEST, HEAD, HIPS, RIG, arm, leg, skeleton


def rgb(hexcode, a=1.0):
    return tuple(int(hexcode[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (a,)


BASE = {"shin": 0.38, "thigh": 0.38, "spine": 0.11, "chest": 0.17, "neck": 0.25, "shoulders": 0.19,
        "upperArm": 0.27, "foreArm": 0.25, "hipWidth": 0.085, "hipsWide": 0.16, "waist": 0.145, "chestWide": 0.19,
        "depth": 0.11, "belly": 0.0, "armThick": 0.062, "legThick": 0.088, "head": 0.17, "sleeve": 0.12,
        "shorts": 0.5}


def proportions(**changes):
    p = dict(BASE)
    p.update(changes)
    return p


def ninja_face(d):
    # A dark hood over everything but a band round the eyes.
    if d[2] > 0.45 and -0.18 < d[1] < 0.3:
        return None
    return rgb("24242c")


def robot_face(d):
    if d[2] > 0.5 and -0.1 < d[1] < 0.35:
        return rgb("38e0ff")
    return None


SKINS = [
    {"label": "Runner", "cost": 0, "badge": rgb("2e4a7a"),
     "p": proportions(shorts=0.3),
     "look": {"skin": rgb("f1c27d"), "shirt": rgb("f2b705"), "trousers": rgb("2f5aa8"), "shoes": rgb("e8e8e8"),
              "belt": rgb("1d3a70"), "hair": rgb("5a3825")},
     "hat": "cap", "hatColours": [rgb("d8342c"), rgb("ffffff")], "cape": None},
    {"label": "Ninja", "cost": 100, "badge": rgb("5b2333"),
     "p": proportions(shoulders=0.18, chestWide=0.16, waist=0.12, armThick=0.056, legThick=0.082, shin=0.40,
                      sleeve=0.6, head=0.165),
     "look": {"skin": rgb("e0ac69"), "shirt": rgb("24242c"), "trousers": rgb("24242c"), "shoes": rgb("111114"),
              "belt": rgb("c0392b"), "neck": rgb("24242c"), "gloves": rgb("24242c"), "socks": rgb("24242c"),
              "face": ninja_face},
     "hat": "headband", "hatColours": [rgb("c0392b")], "cape": None},
    {"label": "Pirate", "cost": 200, "badge": rgb("1f5f6b"),
     "p": proportions(belly=0.035, waist=0.15, hipsWide=0.16, chestWide=0.18, thigh=0.35, shin=0.35,
                      legThick=0.092, armThick=0.066, sleeve=0.45, shorts=0.55, head=0.175),
     "look": {"skin": rgb("d19a6a"), "shirt": rgb("f4efe1"), "sleeves": rgb("f4efe1"), "trousers": rgb("8b1e2b"),
              "shoes": rgb("3b2414"), "belt": rgb("2b1a10"), "hair": rgb("1b1b1b"), "socks": rgb("3b2414")},
     "hat": "tricorn", "hatColours": [rgb("1e1e22"), rgb("f5f5f5")], "cape": None},
    {"label": "Knight", "cost": 300, "badge": rgb("4a3a6b"),
     "p": proportions(shoulders=0.22, chestWide=0.21, waist=0.16, armThick=0.068, legThick=0.092, sleeve=0.6,
                      head=0.165, depth=0.12),
     "look": {"skin": rgb("f1c27d"), "shirt": rgb("a9b4c2"), "trousers": rgb("8c96a5"), "shoes": rgb("5d6673"),
              "belt": rgb("6b4a2b"), "gloves": rgb("7b8594"), "neck": rgb("8c96a5"), "socks": rgb("8c96a5")},
     "hat": "helmet", "hatColours": [rgb("b8c2cf"), rgb("202028"), rgb("d62b2b")],
     "cape": {"colour": rgb("b3202a"), "length": 0.9}},
    {"label": "Robot", "cost": 500, "badge": rgb("333840"),
     "p": proportions(power=3.2, headPower=4.0, shoulders=0.21, chestWide=0.2, waist=0.17, hipsWide=0.16,
                      armThick=0.064, legThick=0.082, head=0.17, depth=0.12, sleeve=0.6),
     "look": {"skin": rgb("9aa3ad"), "shirt": rgb("5ec8dc"), "trousers": rgb("56606c"), "shoes": rgb("2c3138"),
              "belt": rgb("f2b705"), "gloves": rgb("2c3138"), "neck": rgb("56606c"), "socks": rgb("56606c"),
              "face": robot_face, "eyes": rgb("0b3440")},
     "hat": "antenna", "hatColours": [rgb("56606c"), rgb("ff4444")], "cape": None},
    {"label": "Wizard", "cost": 800, "badge": rgb("24495a"),
     "p": proportions(shoulders=0.185, chestWide=0.18, waist=0.16, hipsWide=0.175, thigh=0.40, shin=0.40,
                      armThick=0.058, legThick=0.085, sleeve=0.6, shorts=0.7, head=0.16),
     "look": {"skin": rgb("f3d2b3"), "shirt": rgb("5b3f9e"), "trousers": rgb("4a3286"), "shoes": rgb("3a2a1a"),
              "belt": rgb("e0b84a"), "hair": rgb("e8e8ee"), "socks": rgb("4a3286")},
     "hat": "wizard", "hatColours": [rgb("3b2a7a"), rgb("e0b84a"), rgb("eeeeee")],
     "cape": {"colour": rgb("2a6a5a"), "length": 1.0}},
]

RAGDOLL_MASS = {HIPS: 3.0, CHEST: 3.0, HEAD: 1.0}


def material(colour, double_sided=False):
    doc = {"shader": "lit", "color": [round(v, 3) for v in colour]}
    if double_sided:
        doc["doubleSided"] = True
    return doc


def ragdoll_components(bone, p, children):
    """The collider (off while standing) and the kinematic body of a ragdoll bone, sized to its limb; none for the
    bones that follow their parent when the character falls."""
    upper_arms = [arm(s)[0] for s in ("Left", "Right")]
    fore_arms = [arm(s)[1] for s in ("Left", "Right")]
    thighs = [leg(s)[0] for s in ("Left", "Right")]
    shins = [leg(s)[1] for s in ("Left", "Right")]
    body = {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False,
                                            "mass": RAGDOLL_MASS.get(bone, 0.8)}}

    def capsule(length, radius):
        return {"type": "CapsuleCollider", "enabled": False,
                "fields": {"radius": round(radius, 3), "height": round(length + 2 * radius, 3),
                           "center": [0, round(-length / 2, 3), 0]}}

    if bone == HIPS:
        collider = {"type": "BoxCollider", "enabled": False,
                    "fields": {"size": [round(2 * p["hipsWide"], 3), 0.2, round(2 * p["depth"], 3)],
                               "center": [0, 0, 0]}}
    elif bone == CHEST:
        collider = {"type": "BoxCollider", "enabled": False,
                    "fields": {"size": [round(2 * p["chestWide"], 3), round(p["neck"], 3),
                                        round(2.2 * p["depth"], 3)],
                               "center": [0, round(p["neck"] / 2 - 0.04, 3), 0]}}
    elif bone == HEAD:
        r = p["head"]
        collider = {"type": "CapsuleCollider", "enabled": False,
                    "fields": {"radius": round(r * 0.9, 3), "height": round(r * 2, 3),
                               "center": [0, round(r * 0.85, 3), 0.015]}}
    elif bone in upper_arms:
        collider = capsule(p["upperArm"], p["armThick"])
    elif bone in fore_arms:
        collider = capsule(p["foreArm"], p["armThick"] * 0.8)
    elif bone in thighs:
        collider = capsule(p["thigh"], p["legThick"])
    elif bone in shins:
        collider = capsule(p["shin"], p["legThick"] * 0.7)
    else:
        return []
    return [collider, body]


def bone_objects(skin, resources):
    """The rig's object tree: the bones as the mesh names them, with their ragdoll parts and props."""
    p, label = skin["p"], skin["label"]
    bones = skeleton(p)
    nodes = {}
    roots = []
    for name, parent, pos in bones:
        node = {"name": name, "position": [round(v, 4) for v in pos]}
        comps = ragdoll_components(name, p, None)
        if comps:
            node["components"] = comps
        nodes[name] = node
        if parent:
            nodes[parent].setdefault("children", []).append(node)
        else:
            roots.append(node)
    r = p["head"]
    hat = {"name": "Hat", "position": [0, round(r * 0.85, 4), 0.015],
           "components": [{"type": "MeshRenderer",
                           "fields": {"shape": "Custom", "mesh": resources["hat"], "materials": resources["hatMaterials"]}}]}
    nodes[HEAD].setdefault("children", []).append(hat)
    if skin["cape"]:
        cape = {"name": "Cape", "rotation": [10, 0, 0],
                "components": [{"type": "MeshRenderer",
                                "fields": {"shape": "Custom", "mesh": resources["cape"],
                                           "materials": [resources["capeMaterial"]]}}]}
        nodes[CHEST].setdefault("children", []).append(cape)
    return [{"name": RIG, "children": roots}]


def cape_mesh(skin):
    p = skin["p"]
    return props.cape(p["neck"] - 0.03, -(p["depth"] * 1.1 + 0.025), p["chestWide"] * 1.0, skin["cape"]["length"])


def template(index, skin, resources):
    return {"object": {
        "name": "Skin%d" % index,
        "components": [
            {"type": "Character", "fields": {"label": skin["label"], "cost": skin["cost"],
                                             "sprite": "Sprites/Portraits/" + skin["label"]}},
            {"type": "AnimationController", "fields": {"graph": resources["graph"], "speed": 1}},
            {"type": "SkinnedMeshRenderer", "fields": {"mesh": resources["mesh"],
                                                       "materials": [resources["bodyMaterial"]]}}],
        "children": bone_objects(skin, resources)}}
