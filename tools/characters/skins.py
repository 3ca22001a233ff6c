"""The playable characters: proportions, colours, props, and the skin templates that put them together."""
from . import props
from .rig import CHEST, HEAD, HIPS, RIG, SIDES, arm, leg, skeleton


HERO_LAYER = 8  # the physics layer of the hero and its copies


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
    {"label": "Runner", "accent": rgb("d8342c"), "cost": 0, "badge": rgb("2e4a7a"),
     "p": proportions(shorts=0.3),
     "look": {"skin": rgb("f1c27d"), "shirt": rgb("f2b705"), "trousers": rgb("2f5aa8"), "shoes": rgb("e8e8e8"),
              "belt": rgb("1d3a70"), "hair": rgb("5a3825")},
     "hat": "cap", "hatColours": [rgb("d8342c"), rgb("ffffff")], "cape": None},
    {"label": "Ninja", "accent": rgb("c0392b"), "cost": 100, "badge": rgb("5b2333"),
     "p": proportions(shoulders=0.18, chestWide=0.16, waist=0.12, armThick=0.056, legThick=0.082, shin=0.40,
                      sleeve=0.6, head=0.165),
     "look": {"skin": rgb("e0ac69"), "shirt": rgb("24242c"), "trousers": rgb("24242c"), "shoes": rgb("111114"),
              "belt": rgb("c0392b"), "neck": rgb("24242c"), "gloves": rgb("24242c"), "socks": rgb("24242c"),
              "face": ninja_face},
     "hat": "headband", "hatColours": [rgb("c0392b")], "cape": None},
    {"label": "Pirate", "accent": rgb("1f5f6b"), "cost": 200, "badge": rgb("1f5f6b"),
     "p": proportions(belly=0.035, waist=0.15, hipsWide=0.16, chestWide=0.18, thigh=0.35, shin=0.35,
                      legThick=0.092, armThick=0.066, sleeve=0.45, shorts=0.55, head=0.175),
     "look": {"skin": rgb("d19a6a"), "shirt": rgb("f4efe1"), "sleeves": rgb("f4efe1"), "trousers": rgb("8b1e2b"),
              "shoes": rgb("3b2414"), "belt": rgb("2b1a10"), "hair": rgb("1b1b1b"), "socks": rgb("3b2414")},
     "hat": "tricorn", "hatColours": [rgb("1e1e22"), rgb("f5f5f5")], "cape": None},
    {"label": "Knight", "accent": rgb("b3202a"), "cost": 300, "badge": rgb("4a3a6b"),
     "p": proportions(shoulders=0.22, chestWide=0.21, waist=0.16, armThick=0.068, legThick=0.092, sleeve=0.6,
                      head=0.165, depth=0.12),
     "look": {"skin": rgb("f1c27d"), "shirt": rgb("a9b4c2"), "trousers": rgb("8c96a5"), "shoes": rgb("5d6673"),
              "belt": rgb("6b4a2b"), "gloves": rgb("7b8594"), "neck": rgb("8c96a5"), "socks": rgb("8c96a5")},
     "hat": "helmet", "hatColours": [rgb("b8c2cf"), rgb("202028"), rgb("d62b2b")],
     "cape": {"colour": rgb("b3202a"), "length": 0.9}},
    {"label": "Robot", "accent": rgb("f2b705"), "cost": 500, "badge": rgb("333840"),
     "p": proportions(power=3.2, headPower=4.0, shoulders=0.21, chestWide=0.2, waist=0.17, hipsWide=0.16,
                      armThick=0.064, legThick=0.082, head=0.17, depth=0.12, sleeve=0.6),
     "look": {"skin": rgb("9aa3ad"), "shirt": rgb("5ec8dc"), "trousers": rgb("56606c"), "shoes": rgb("2c3138"),
              "belt": rgb("f2b705"), "gloves": rgb("2c3138"), "neck": rgb("56606c"), "socks": rgb("56606c"),
              "face": robot_face, "eyes": rgb("0b3440")},
     "hat": "antenna", "hatColours": [rgb("56606c"), rgb("ff4444")], "cape": None},
    {"label": "Wizard", "accent": rgb("5b3f9e"), "cost": 800, "badge": rgb("24495a"),
     "p": proportions(shoulders=0.185, chestWide=0.18, waist=0.16, hipsWide=0.175, thigh=0.40, shin=0.40,
                      armThick=0.058, legThick=0.085, sleeve=0.6, shorts=0.7, head=0.16),
     "look": {"skin": rgb("f3d2b3"), "shirt": rgb("5b3f9e"), "trousers": rgb("4a3286"), "shoes": rgb("3a2a1a"),
              "belt": rgb("e0b84a"), "hair": rgb("e8e8ee"), "socks": rgb("4a3286")},
     "hat": "wizard", "hatColours": [rgb("3b2a7a"), rgb("e0b84a"), rgb("eeeeee")],
     "cape": {"colour": rgb("2a6a5a"), "length": 1.0}},
]

# The course's sword-carrying runner: not a playable skin, so it is kept out of SKINS and the shop.
ENEMY = {"label": "Enemy", "accent": rgb("8a1010"),
         "p": proportions(shoulders=0.21, chestWide=0.2, waist=0.15, armThick=0.066, legThick=0.09, sleeve=0.6,
                          head=0.165),
         "look": {"skin": rgb("c68642"), "shirt": rgb("1a1a1e"), "trousers": rgb("2a0d0d"), "shoes": rgb("0e0e10"),
                  "belt": rgb("8a1010"), "neck": rgb("1a1a1e"), "gloves": rgb("1a1a1e"), "socks": rgb("2a0d0d"),
                  "face": ninja_face}}
ENEMY_SPEED = 3.0  # world units per second: slower than the hero's 5, so that the hero can catch it up

# Kilograms, the same for every bone: the joints hold best between bodies of like mass. Eleven of them weigh
# about as much as a light adult, so that the push of a fall throws the body back rather than across the course.
RAGDOLL_MASS = 4.0
# Settles the limbs once the body lands: with less, a limb lying against its limit keeps trembling there.
RAGDOLL_ANGULAR_DRAG = 3.0

# The RamboMode rifle's gun: a shot every third of a second, fast enough (30 units a second for the bullet's 0.4 kg)
# to reach the obstacles ahead of the hero well before it does.
RIFLE_GUN = {"bullet": "World/Bullet", "cadenceMaxShoot": 0.35, "powerShoot": 600}
# Just past the toy rifle's muzzle cap, on the barrel's axis: where its bullets appear.
RIFLE_MUZZLE = [0.0, 0.06, 0.5]

# The neutral colours of the bonus props, shared by every skin; each skin adds its accent.
PROP_COLOURS = {"PropLight": rgb("f2f2ee"), "PropDark": rgb("2b2e34"), "PropOrange": rgb("ff7a1a")}


def ragdoll_parent(bone):
    """The nearest ancestor of a ragdoll bone that has a body of its own (none for the hips)."""
    if bone in (CHEST,) + tuple(leg(s)[0] for s in SIDES):
        return HIPS
    if bone in (HEAD,) + tuple(arm(s)[0] for s in SIDES):
        return CHEST
    for s in SIDES:
        if bone == arm(s)[1]:
            return arm(s)[0]
        if bone == leg(s)[1]:
            return leg(s)[0]
    return None


def body_id(bone):
    return "body:" + bone[len("mixamorig:"):]


def joint(bone):
    """The joint holding a ragdoll bone to its ragdoll parent at the bone's own origin, with limits of a human body
    in degrees from the bind pose. Cone spans: the first swings the limb sideways (about +Z), the second forwards
    and backwards (about +X), the twist is about the bone. Elbows and knees are hinges about +X, which swings a
    hanging limb backwards: a knee bends the positive way, an elbow the negative way."""
    parent = ragdoll_parent(bone)
    if parent is None:
        return None
    fields = {"connectedBody": {"ref": body_id(parent)}, "anchor": [0, 0, 0]}
    hinge = {arm(s)[1]: (-140, 5) for s in SIDES}
    hinge.update({leg(s)[1]: (-5, 120) for s in SIDES})
    if bone in hinge:
        fields.update(axis=[1, 0, 0], lowerAngle=hinge[bone][0], upperAngle=hinge[bone][1])
        return {"type": "HingeJoint", "fields": fields}
    spans = {CHEST: (20, 30, 25), HEAD: (35, 45, 60)}
    spans.update({arm(s)[0]: (80, 80, 45) for s in SIDES})
    spans.update({leg(s)[0]: (35, 70, 25) for s in SIDES})
    swing1, swing2, twist = spans[bone]
    fields.update(axis=[0, 1, 0], swingAxis=[0, 0, 1], swingSpan1=swing1, swingSpan2=swing2, twistSpan=twist)
    return {"type": "ConeJoint", "fields": fields}


def material(colour, double_sided=False):
    doc = {"shader": "lit", "color": [round(v, 3) for v in colour]}
    if double_sided:
        doc["doubleSided"] = True
    return doc


def ragdoll_components(bone, p):
    """The collider (off while standing), the kinematic body and the joint of a ragdoll bone, sized to its limb;
    none for the bones that follow their parent when the character falls. The shapes of bones that are not joined
    together keep apart in the bind pose (the hanging forearms clear the torso and the thighs, the thighs each
    other), so that the fall starts without the solver prising them apart."""
    upper_arms = [arm(s)[0] for s in SIDES]
    fore_arms = [arm(s)[1] for s in SIDES]
    thighs = [leg(s)[0] for s in SIDES]
    shins = [leg(s)[1] for s in SIDES]
    body = {"type": "RigidBody", "id": body_id(bone),
            "fields": {"isKinematic": True, "useGravity": False, "mass": RAGDOLL_MASS,
                       "angularDrag": RAGDOLL_ANGULAR_DRAG}}
    fore_radius = p["armThick"] * 0.8
    torso_half = p["shoulders"] - fore_radius - 0.012
    thigh_radius = min(p["legThick"], p["hipWidth"] - 0.008)

    def capsule(length, radius, top=None):
        top = radius if top is None else top
        return {"type": "CapsuleCollider", "enabled": False,
                "fields": {"radius": round(radius, 3), "height": round(length + radius + top, 3),
                           "center": [0, round((top - length - radius) / 2, 3), 0]}}

    if bone == HIPS:
        # Above the thigh joints, clear of the thighs' tops.
        collider = {"type": "BoxCollider", "enabled": False,
                    "fields": {"size": [round(2 * min(p["hipsWide"], torso_half), 3), 0.14, round(2 * p["depth"], 3)],
                               "center": [0, 0.03, 0]}}
    elif bone == CHEST:
        collider = {"type": "BoxCollider", "enabled": False,
                    "fields": {"size": [round(2 * min(p["chestWide"], torso_half), 3), round(p["neck"], 3),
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
        collider = capsule(p["foreArm"], fore_radius)
    elif bone in thighs:
        collider = capsule(p["thigh"], thigh_radius, 0.0)
    elif bone in shins:
        collider = capsule(p["shin"], p["legThick"] * 0.7)
    else:
        return []
    parts = [collider, body]
    if joint(bone):
        parts.append(joint(bone))
    return parts


def mesh_object(name, mesh, materials, **keys):
    node = {"name": name}
    node.update(keys)
    node["components"] = [{"type": "MeshRenderer",
                           "fields": {"shape": "Custom", "mesh": mesh, "materials": materials}}]
    return node


# The running dust: a puff from the ground between the feet, thrown up and back while the hero runs.
RUN_DUST = {"duration": 1, "emissionRate": 16, "maxParticles": 40, "lifetime": 0.6, "speed": 0.9, "size": 0.2,
            "startColor": [0.86, 0.78, 0.64, 0.55], "endColor": [0.86, 0.78, 0.64, 0], "shape": "Cone",
            "radius": 0.12, "angle": 30, "gravity": -0.4, "worldSpace": True}
# The glide trail: streaks left along the wing's trailing edge.
GLIDE_TRAIL = {"duration": 1, "emissionRate": 40, "maxParticles": 60, "lifetime": 0.8, "speed": 0.4,
               "size": 0.07, "startColor": [1, 1, 1, 0.7], "endColor": [1, 1, 1, 0], "shape": "Box",
               "boxSize": [2.2, 0.02, 0.02], "worldSpace": True}


def rig_nodes(p):
    """The bones as the mesh names them, with their ragdoll parts: the nodes by bone name and the roots."""
    bones = skeleton(p)
    nodes = {}
    roots = []
    for name, parent, pos in bones:
        node = {"name": name, "position": [round(v, 4) for v in pos]}
        comps = ragdoll_components(name, p)
        if comps:
            node["components"] = comps
        nodes[name] = node
        if parent:
            nodes[parent].setdefault("children", []).append(node)
        else:
            roots.append(node)
    return nodes, roots


def bone_objects(skin, resources):
    """The rig's object tree: the bones as the mesh names them, with their ragdoll parts and props."""
    p = skin["p"]
    nodes, roots = rig_nodes(p)
    # The ragdoll's bones share the hero's layer: once the hero and its copies stop colliding with one another, a
    # fallen copy's limbs no longer stand in the way of the hero or of the copies behind it.
    for node in nodes.values():
        if "components" in node:
            node["layer"] = HERO_LAYER

    def attach(bone, node):
        nodes[bone].setdefault("children", []).append(node)

    r = p["head"]
    head_centre = [0, round(r * 0.85, 4), 0.015]
    attach(HEAD, mesh_object("Hat", resources["hat"], resources["hatMaterials"], position=head_centre))
    if skin["cape"]:
        attach(CHEST, mesh_object("Cape", resources["cape"], [resources["capeMaterial"]], rotation=[10, 0, 0]))

    # The bonus props, hidden until the hero's launch shows the ones its bonuses call for.
    m = resources["propMaterials"]
    attach(HEAD, mesh_object("Helmet", resources["helmet"], [m["accent"], m["light"], m["dark"]], id="prop:helmet",
                             active=False, position=head_centre))
    for side in SIDES:
        attach(leg(side)[2], mesh_object("Roller", resources["roller"], [m["accent"], m["light"], m["dark"]],
                                         id="prop:roller" + side, active=False))
    # Along the forearm, so that the barrel points ahead in the rifle pose (forearm raised 110 degrees).
    rifle = mesh_object("Rifle", resources["rifle"], [m["dark"], m["accent"], m["orange"]], id="prop:rifle",
                        active=False, position=[0, -0.05, 0], rotation=[110, 0, 0])
    rifle["components"].append({"type": "Canon", "fields": dict(RIFLE_GUN, pointFire={"ref": "prop:muzzle"})})
    rifle["children"] = [{"name": "Muzzle", "id": "prop:muzzle", "position": RIFLE_MUZZLE}]
    attach(arm("Right")[2], rifle)
    wing = mesh_object("Deltaplane", resources["glider"], [m["sail"], m["light"], m["dark"]], id="prop:deltaplane",
                       active=False)
    wing["children"] = [{"name": "GlideTrail", "active": False, "position": [0, -0.16, -0.31], "rotation": [90, 0, 0],
                         "components": [{"type": "ParticleSystem", "id": "fx:glide", "fields": GLIDE_TRAIL}]}]
    attach(CHEST, wing)
    return [{"name": RIG, "children": roots}]


def run_dust():
    return {"name": "RunDust", "position": [0, 0.03, -0.08], "rotation": [-150, 0, 0],
            "components": [{"type": "ParticleSystem", "id": "fx:run", "fields": RUN_DUST}]}


def effects_holder():
    return {"type": "AnimationEventPlayer",
            "fields": {"roller": [{"ref": "prop:roller" + side} for side in SIDES],
                       "Canon": {"ref": "prop:rifle"}, "helmet": {"ref": "prop:helmet"},
                       "deltaplaneObject": {"ref": "prop:deltaplane"}, "psDeltaplane": {"ref": "fx:glide"},
                       "psRun": {"ref": "fx:run"}}}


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
                                                       "materials": [resources["bodyMaterial"]]}},
            effects_holder()],
        # The dust first: a copy of the hero keeps the first particle effect under its controller hidden.
        "children": [run_dust()] + bone_objects(skin, resources)}}


def enemy_template(resources):
    """The enemy on the shared rig: its own body and collider (tagged "Obstacle", so that the hero's contact rules
    treat it as one), the katana in the right hand, loose of the ragdoll until the enemy falls."""
    p = ENEMY["p"]
    nodes, roots = rig_nodes(p)
    # The blade's own object carries the mesh, the collider and the body, under the name the enemy skips.
    sword = mesh_object("Katana_LODA", resources["katana"], resources["katanaMaterials"], id="enemy:sword",
                        position=[0, -0.06, 0], rotation=[100, 0, 0])
    sword["components"] += [
        {"type": "ConvexMeshCollider", "enabled": False, "fields": {"points": resources["katanaPoints"]}},
        {"type": "RigidBody", "fields": {"isKinematic": True, "useGravity": False, "mass": 0.5}}]
    nodes[arm("Right")[2]].setdefault("children", []).append(sword)
    return {"object": {
        "name": "Enemy", "tag": "Obstacle",
        "components": [
            {"type": "Enemy", "fields": {"speed": ENEMY_SPEED, "col": {"ref": "enemy:col"},
                                         "sword": {"ref": "enemy:sword"}}},
            {"type": "RigidBody", "fields": {"mass": 1, "constraints": 112}},
            {"type": "CapsuleCollider", "id": "enemy:col", "fields": {"radius": 0.32, "height": 1.8,
                                                                        "center": [0, 0.9, 0]}},
            {"type": "AnimationController", "fields": {"graph": resources["graph"], "speed": 1}},
            {"type": "SkinnedMeshRenderer", "fields": {"mesh": resources["mesh"],
                                                       "materials": [resources["bodyMaterial"]]}}],
        "children": [{"name": RIG, "children": roots}]}}
