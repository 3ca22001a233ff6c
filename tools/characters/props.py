"""Rigid props worn on the head and the chest: static meshes (kind "mesh") with one submesh per material slot.

Head props are modelled around the head's centre, capes below the chest bone; both in the bone's own space."""
import math

from .geometry import ellipsoid_profile, revolve
from .rig import ANKLE


class Prop:
    """A static mesh being built: submeshes of triangles over one list of positions."""

    def __init__(self):
        self.positions, self.submeshes = [], []

    def part(self, slot, positions, triangles, move=None):
        while len(self.submeshes) <= slot:
            self.submeshes.append([])
        base = len(self.positions)
        self.positions += [move(p) if move else p for p in positions]
        self.submeshes[slot] += [i + base for t in triangles for i in t]

    def hull_points(self):
        """The corners of the prop's bounding box: a collider's convex hull that is cheap and close enough."""
        lo = [min(p[i] for p in self.positions) for i in range(3)]
        hi = [max(p[i] for p in self.positions) for i in range(3)]
        return [[round(c[0], 4), round(c[1], 4), round(c[2], 4)]
                for c in ((x, y, z) for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2]))]

    def document(self):
        return {"positions": [round(v, 4) for p in self.positions for v in p], "submeshes": self.submeshes}


def rotate_z90(p):
    return (-p[1], p[0], p[2])


def offset(d):
    return lambda p: (p[0] + d[0], p[1] + d[1], p[2] + d[2])


def box(cx, cy, cz, sx, sy, sz):
    """An axis-aligned box as (positions, triangles), faces outwards."""
    pts = [(cx + x * sx / 2, cy + y * sy / 2, cz + z * sz / 2) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, c, d in quads:
        tris += [(a, b, c), (a, c, d)]
    return pts, tris


def slab(angles, inner, outer, y, thickness):
    """A flat band between two outlines (radius functions of angle about the vertical, angle 0 facing +Z) with a top
    and a bottom face."""
    pts, tris = [], []
    for a in angles:
        for r, h in ((inner(a), y + thickness), (outer(a), y + thickness), (inner(a), y), (outer(a), y)):
            pts.append((r * math.sin(a), h, r * math.cos(a)))
    for i in range(len(angles) - 1):
        a, b = 4 * i, 4 * (i + 1)
        tris += [(a, a + 1, b + 1), (a, b + 1, b)]            # top, facing up
        tris += [(a + 2, b + 3, a + 3), (a + 2, b + 2, b + 3)]  # bottom, facing down
        tris += [(a + 1, a + 3, b + 3), (a + 1, b + 3, b + 1)]  # outer edge
    return pts, tris


def cap(r):
    p = Prop()
    dome = [(rr * r * 1.06, y * r * 1.02 + r * 0.12) for rr, y in ellipsoid_profile(1.0, 6, top=1.0, bottom=0.0)]
    p.part(0, *revolve(dome, 16))
    angles = [math.radians(a) for a in range(-75, 76, 15)]
    p.part(0, *slab(angles, lambda a: r * 0.98, lambda a: r * (1.25 + 0.45 * math.cos(a) ** 2), r * 0.1, 0.015))
    p.part(1, *box(0, r * 1.15, 0, r * 0.18, r * 0.1, r * 0.18))
    return p


def headband(r):
    p = Prop()
    band = [(r * 0.96, r * 0.12), (r * 1.02, r * 0.14), (r * 1.02, r * 0.32), (r * 0.95, r * 0.34)]
    p.part(0, *revolve(band, 16))
    for sx, tilt in ((-1, 0.35), (1, 0.55)):
        pts, tris = box(0, 0, 0, r * 0.14, r * 0.08, r * 0.75)
        pts = [(x + sx * (abs(z) * tilt * 0.4 + r * 0.06), y + r * 0.2 - abs(z) * tilt * 0.6, z - r * 1.25)
               for x, y, z in pts]
        p.part(0, pts, tris)
    return p


def tricorn(r):
    p = Prop()
    b = r * 0.45
    profile = [(r * 0.9, b), (r * 1.3, b), (r * 1.62, b + 0.01), (r * 1.64, b + 0.03), (r * 1.25, b + 0.025),
               (r * 0.92, b + 0.03), (r * 0.88, b + r * 0.75), (r * 0.5, b + r * 0.85), (0.0, b + r * 0.88)]

    def lift(a, t):
        # Three corners turned up: strongest at the brim's edge, nothing on the crown.
        edge = 1.0 if 0.15 < t < 0.6 else 0.0
        return edge * r * 0.55 * max(0.0, math.cos(3 * a)) ** 0.6 - edge * r * 0.12
    p.part(0, *revolve(profile, 24, lift=lift))
    p.part(1, *box(0, b + r * 0.45, r * 0.92, r * 0.3, r * 0.3, 0.01))
    return p


def helmet(r):
    p = Prop()
    shell = [(r * 1.08, -r * 0.95), (r * 1.14, -r * 0.2), (r * 1.14, r * 0.45), (r * 1.0, r * 0.95),
             (r * 0.55, r * 1.2), (0.0, r * 1.26)]
    p.part(0, *revolve(shell, 18, radius_scale=(1.0, 1.04)))
    p.part(1, *box(0, r * 0.12, r * 1.17, r * 1.3, r * 0.14, 0.03))
    p.part(1, *box(0, -r * 0.3, r * 1.16, r * 0.1, r * 0.55, 0.025))
    plume = [(rr * r * 0.28, y * r * 0.7) for rr, y in ellipsoid_profile(1.0, 6)]
    p.part(2, *revolve(plume, 8, radius_scale=(0.5, 1.6)), move=offset((0, r * 1.55, -r * 0.35)))
    return p


def antenna(r):
    p = Prop()
    rod = [(r * 0.05, r * 0.9), (r * 0.05, r * 1.6), (0.0, r * 1.6)]
    p.part(0, *revolve(rod, 8))
    ball = [(rr * r * 0.14, y * r * 0.14 + r * 1.68) for rr, y in ellipsoid_profile(1.0, 6)]
    p.part(1, *revolve(ball, 10))
    for sx in (-1, 1):
        bolt = [(r * 0.18, 0.0), (r * 0.18, r * 0.22), (0.0, r * 0.22)]
        pts, tris = revolve(bolt, 10)
        pts = [rotate_z90(q) for q in pts]
        if sx > 0:
            pts = [(-x, y, z) for x, y, z in pts]
            tris = [(a, c, b) for a, b, c in tris]
        p.part(0, pts, tris, move=offset((sx * r * 0.8, 0, 0)))
    return p


def wizard_hat(r):
    p = Prop()
    b = r * 0.4
    profile = [(r * 0.9, b), (r * 1.8, b - 0.01), (r * 1.82, b + 0.012), (r * 0.95, b + 0.03),
               (r * 0.7, b + r * 1.1), (r * 0.35, b + r * 2.1), (0.0, b + r * 2.9)]
    p.part(0, *revolve(profile, 18))
    band = [(r * 0.96, b + 0.03), (r * 0.97, b + r * 0.28), (r * 0.9, b + r * 0.3)]
    p.part(1, *revolve(band, 18))
    beard = [(0.0, -r * 1.5), (r * 0.35, -r * 1.15), (r * 0.62, -r * 0.6), (r * 0.7, -r * 0.25), (0.0, -r * 0.1)]
    p.part(2, *revolve(beard, 12, radius_scale=(1.0, 0.55)), move=offset((0, 0, r * 0.55)))
    return p


HATS = {"cap": cap, "headband": headband, "tricorn": tricorn, "helmet": helmet, "antenna": antenna,
        "wizard": wizard_hat}


def cape(top_y, back_z, width, length):
    """A sheet hanging down the back from the shoulders, wrapped a little round the sides and flaring out."""
    p = Prop()
    cols, rows = 9, 7
    pts, tris = [], []
    for j in range(rows):
        v = j / (rows - 1)
        half = width * (1.0 + 0.45 * v)
        for i in range(cols):
            u = -1 + 2 * i / (cols - 1)
            x = u * half
            z = back_z + 0.07 * u * u - 0.04 * v - 0.015 * math.sin(math.pi * (u + 1) * 2) * v
            pts.append((x, top_y - length * v, z))
    for j in range(rows - 1):
        for i in range(cols - 1):
            a, b = j * cols + i, j * cols + i + 1
            c, d = a + cols, b + cols
            tris += [(a, d, c), (a, b, d)]  # facing -Z, away from the back
    p.part(0, pts, tris)
    return p


# Bonus props: static meshes in their bone's own space, built from convex pieces whose triangles face away from
# each piece's centre.

def rotate_x(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return lambda p: (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def outward(positions, triangles, inside):
    """Turns each triangle of a convex piece so that its front faces away from the point `inside`."""
    out = []
    for a, b, c in triangles:
        pa, pb, pc = positions[a], positions[b], positions[c]
        u = (pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2])
        v = (pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        m = ((pa[0] + pb[0] + pc[0]) / 3 - inside[0], (pa[1] + pb[1] + pc[1]) / 3 - inside[1],
             (pa[2] + pb[2] + pc[2]) / 3 - inside[2])
        out.append((a, b, c) if n[0] * m[0] + n[1] * m[1] + n[2] * m[2] >= 0 else (a, c, b))
    return out


def block(centre, size):
    """A box with its own four corners on each face, so that it shades flat."""
    cx, cy, cz = centre
    pts, tris = [], []
    for axis in range(3):
        for sign in (-1, 1):
            u, v = [a for a in range(3) if a != axis]
            base = len(pts)
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                q = [0.0, 0.0, 0.0]
                q[axis], q[u], q[v] = sign * size[axis] / 2, du * size[u] / 2, dv * size[v] / 2
                pts.append((cx + q[0], cy + q[1], cz + q[2]))
            tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return pts, outward(pts, tris, centre)


def hull(points):
    """A closed piece over corner points given as two matching outlines (a bottom and a top loop), for wedges and
    tapered blocks."""
    n = len(points) // 2
    centre = tuple(sum(p[i] for p in points) / len(points) for i in range(3))
    tris = [(0, i, i + 1) for i in range(1, n - 1)] + [(n, n + i + 1, n + i) for i in range(1, n - 1)]
    for i in range(n):
        j = (i + 1) % n
        tris += [(i, j, n + j), (i, n + j, n + i)]
    return list(points), outward(points, tris, centre)


def cylinder(radius, length, segments, along="y"):
    """A capped cylinder centred on the origin, along Y, X or Z."""
    profile = [(0.0, -length / 2), (radius, -length / 2), (radius, length / 2), (0.0, length / 2)]
    pts, tris = revolve(profile, segments)
    if along == "x":
        pts = [rotate_z90(p) for p in pts]
    elif along == "z":
        pts = [rotate_x(90)(p) for p in pts]
    return pts, tris


def strut(a, b, radius):
    """A thin square bar from point a to point b."""
    d = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    length = math.sqrt(d[0] ** 2 + d[1] ** 2 + d[2] ** 2)
    d = (d[0] / length, d[1] / length, d[2] / length)
    side = (0.0, 1.0, 0.0) if abs(d[1]) < 0.9 else (1.0, 0.0, 0.0)
    u = (d[1] * side[2] - d[2] * side[1], d[2] * side[0] - d[0] * side[2], d[0] * side[1] - d[1] * side[0])
    n = math.sqrt(sum(x * x for x in u))
    u = tuple(x / n for x in u)
    v = (d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0])
    corners = []
    for end in (a, b):
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            corners.append(tuple(end[i] + radius * (su * u[i] + sv * v[i]) for i in range(3)))
    return hull(corners)


def charge_helmet(r):
    """The ChargeAuto helmet: a round shell worn over the head and whatever hat it has, with a crest from brow to
    nape and a dark rim. Slots: shell, crest, rim. Built around the head's centre."""
    p = Prop()
    big, tall = r * 1.32, r * 1.4

    def rim_height(a):
        # Highest over the brow, lowest over the nape, so the face stays clear.
        return r * (0.05 + 0.28 * math.cos(a)) - r * 0.1 * (1 - math.cos(a))

    rows = 7
    shell = []
    for i in range(rows + 1):
        lat = math.radians(-12 + (90 + 12) * i / rows)
        shell.append((big * math.cos(lat) if i < rows else 0.0, tall * math.sin(lat)))

    def lift(a, t):
        return (1 - t) ** 2 * rim_height(a)
    p.part(0, *revolve(shell, 20, lift=lift))

    lo = math.radians(-12)
    rim = [(big * math.cos(lo) * 0.97, tall * math.sin(lo) - r * 0.04), (big * math.cos(lo) * 1.05, tall * math.sin(lo)),
           (big * math.cos(lo) * 1.05, tall * math.sin(lo) + r * 0.1), (big * math.cos(lo) * 0.98, tall * math.sin(lo) + r * 0.14)]
    p.part(2, *revolve(rim, 20, lift=lambda a, t: rim_height(a)))

    # The crest: a raised band over the top from front to back, a little outside the shell.
    pts, tris = [], []
    steps = 12
    for i in range(steps + 1):
        phi = math.radians(8 + 164 * i / steps)  # from the brow over the crown to the nape
        for w in (-1.0, 1.0):
            x = w * r * 0.2
            z, y = big * 1.04 * math.cos(phi), tall * 1.04 * math.sin(phi)
            h = rim_height(0 if phi < math.pi / 2 else math.pi) * (1 - math.sin(phi)) ** 2
            pts.append((x, y + h, z))
            pts.append((x * 0.8, y * 1.05 + h, z * 1.05))
    for i in range(steps):
        a = 4 * i
        b = a + 4
        # Outer face and the two sides of the band, each facing away from the shell.
        tris += [(a + 1, b + 1, b + 3), (a + 1, b + 3, a + 3)]
        tris += [(a, b, b + 1), (a, b + 1, a + 1)]
        tris += [(a + 2, a + 3, b + 3), (a + 2, b + 3, b + 2)]
    p.part(1, pts, outward(pts, tris, (0.0, 0.0, 0.0)))
    return p


SKATE_HEIGHT = 0.083  # from the sole down to the bottom of the skate's wheels


def roller_skate():
    """A quad roller skate under a shoe, in the foot bone's space (the ankle, ANKLE above the sole). Slots:
    boot plate, wheels, trucks and toe stop."""
    p = Prop()
    sole, mid, wheel = -ANKLE, 0.045, 0.028
    axle = sole - SKATE_HEIGHT + wheel
    p.part(0, *block((0.0, sole - 0.012, mid), (0.1, 0.024, 0.27)))
    p.part(0, *block((0.0, sole + 0.03, mid - 0.1), (0.115, 0.07, 0.07)))  # heel cup
    for z in (mid - 0.085, mid + 0.085):
        p.part(2, *block((0.0, sole - 0.035, z), (0.06, 0.025, 0.035)))
        p.part(2, *cylinder(0.008, 0.13, 6, "x"), move=offset((0.0, axle, z)))
        for x in (-0.05, 0.05):
            p.part(1, *cylinder(wheel, 0.03, 12, "x"), move=offset((x, axle, z)))
    p.part(2, *cylinder(0.018, 0.03, 10, "y"), move=offset((0.0, sole - 0.035, mid + 0.145)))
    return p


def toy_rifle():
    """A chunky toy rifle along +Z, the grip under the origin, where the hand holds it. Slots: body, stock and
    handguard, muzzle cap."""
    p = Prop()
    p.part(0, *block((0.0, 0.045, 0.03), (0.06, 0.08, 0.26)))  # receiver
    p.part(0, *hull([(-0.022, 0.0, -0.03), (0.022, 0.0, -0.03), (0.022, 0.0, 0.02), (-0.022, 0.0, 0.02),
                     (-0.022, -0.09, -0.06), (0.022, -0.09, -0.06), (0.022, -0.09, -0.02), (-0.022, -0.09, -0.02)]))
    p.part(0, *block((0.0, -0.015, 0.1), (0.04, 0.09, 0.05)))  # magazine
    p.part(0, *cylinder(0.018, 0.28, 10, "z"), move=offset((0.0, 0.06, 0.3)))  # barrel
    p.part(0, *block((0.0, 0.1, 0.04), (0.02, 0.03, 0.12)))  # sight
    p.part(1, *block((0.0, 0.04, 0.22), (0.07, 0.06, 0.14)))  # handguard
    p.part(1, *hull([(-0.028, 0.08, -0.1), (0.028, 0.08, -0.1), (0.028, 0.01, -0.1), (-0.028, 0.01, -0.1),
                     (-0.032, 0.07, -0.3), (0.032, 0.07, -0.3), (0.032, -0.06, -0.3), (-0.032, -0.06, -0.3)]))
    p.part(2, *cylinder(0.026, 0.05, 10, "z"), move=offset((0.0, 0.06, 0.455)))
    return p


def katana():
    """A katana along +Z, the grip round the origin where the hand closes on it. Slots: blade, guard and grip."""
    p = Prop()
    p.part(0, *block((0.0, 0.0, 0.5), (0.012, 0.035, 0.74)))  # blade
    p.part(0, *hull([(-0.006, -0.017, 0.87), (0.006, -0.017, 0.87), (0.006, 0.017, 0.87), (-0.006, 0.017, 0.87),
                     (0.0, 0.0, 0.95)]))  # point
    p.part(1, *cylinder(0.05, 0.014, 12, "z"), move=offset((0.0, 0.0, 0.12)))  # guard
    p.part(1, *block((0.0, 0.0, 0.0), (0.03, 0.035, 0.22)))  # grip
    return p


def glider(span=1.25, nose=0.95, trail=-0.18, back=-0.33):
    """The hang-glider in the chest bone's space: a delta wing over the back (its nose towards the head, which is
    forwards when the glide pose lies prone), the control bar in front of the chest where the hands reach, and the
    A-frame between them. Slots: sail, sail stripe, frame."""
    p = Prop()
    keel_rear = (0.0, trail + 0.12, back)
    nose_pt = (0.0, nose, back)

    def tip(sx):
        return (sx * span, trail, back - 0.04)

    def inner(q):
        return (q[0] * 0.9, q[1] - 0.04, q[2] + 0.005)

    # The sail, billowing a little between the leading edges and the keel; double sided.
    pts, tris = [nose_pt, keel_rear], []
    for sx in (-1.0, 1.0):
        t = tip(sx)
        mid_lead = ((nose_pt[0] + t[0]) / 2, (nose_pt[1] + t[1]) / 2, back + 0.02)
        mid_trail = (sx * span * 0.5, trail + 0.04, back + 0.05)
        base = len(pts)
        pts += [t, mid_lead, mid_trail]
        tris += [(0, base + 1, base + 2), (base + 1, base, base + 2), (0, base + 2, 1)]
    p.part(0, pts, tris)
    # A stripe along each leading edge, faced both ways.
    for sx in (-1.0, 1.0):
        t = tip(sx)
        a, b = (nose_pt[0], nose_pt[1], nose_pt[2] - 0.005), (t[0], t[1], t[2] - 0.005)
        p.part(1, [a, b, inner(b), inner(a)], [(0, 1, 2), (0, 2, 3), (0, 2, 1), (0, 3, 2)])
    p.part(2, *strut(nose_pt, keel_rear, 0.012))
    for sx in (-1.0, 1.0):
        p.part(2, *strut(nose_pt, tip(sx), 0.01))
    hub = (0.0, 0.45, back)
    bar = [(sx * 0.42, 0.72, 0.2) for sx in (-1.0, 1.0)]
    p.part(2, *strut(bar[0], bar[1], 0.014))
    for end in bar:
        p.part(2, *strut(hub, end, 0.01))
    return p
