"""The bystanders by the courses: a plain civilian on the shared rig, decorative only, whose controller plays one of
two idles (looking around or cheering) picked by the game at its first run."""
from . import rig
from .skins import proportions, rgb

LABEL = "Bystander"
# Everyday clothes in muted colours, so that no bystander is mistaken for a skin of the shop.
LOOK = {"skin": rgb("c99a78"), "shirt": rgb("6f8f72"), "sleeves": rgb("6f8f72"), "trousers": rgb("5b5148"),
        "shoes": rgb("3a302a"), "belt": rgb("3a302a"), "hair": rgb("3b2d22"), "socks": rgb("5b5148")}
P = proportions(belly=0.02, waist=0.155, hipsWide=0.165, chestWide=0.18, shoulders=0.185, sleeve=0.3, shorts=0.75,
                head=0.165)


def bone_tree(p):
    """The bones alone: a bystander never falls, so it carries none of the ragdoll's bodies or colliders."""
    nodes = {}
    roots = []
    for name, parent, pos in rig.skeleton(p):
        node = {"name": name, "position": [round(v, 4) for v in pos]}
        nodes[name] = node
        if parent:
            nodes[parent].setdefault("children", []).append(node)
        else:
            roots.append(node)
    return [{"name": rig.RIG, "children": roots}]


def template(resources):
    return {"object": {
        "name": LABEL,
        "components": [
            {"type": "Civil"},
            {"type": "AnimationController", "fields": {"graph": resources["graph"], "speed": 1}},
            {"type": "SkinnedMeshRenderer", "fields": {"mesh": resources["mesh"],
                                                       "materials": [resources["bodyMaterial"]]}}],
        "children": bone_tree(P)}}


def write(root, write_json, write_template):
    """Writes the bystander's mesh and its template World/Bystander; returns the mesh's vertex and triangle counts."""
    mesh, vertices = rig.body_mesh(P, LOOK)
    write_json(root, "Characters/Meshes/" + LABEL, mesh)
    write_template(root, "World/" + LABEL, template(
        {"graph": "Characters/Graphs/Bystander", "mesh": "Characters/Meshes/" + LABEL,
         "bodyMaterial": "Characters/Materials/Body"}))
    return vertices, len(mesh["triangles"]) // 3
