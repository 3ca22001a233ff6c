"""Rigid props worn on the head and the chest: static meshes (kind "mesh") with one submesh per material slot.

Head props are modelled around the head's centre, capes below the chest bone; both in the bone's own space."""
import math

from .geometry import ellipsoid_profile, revolve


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
