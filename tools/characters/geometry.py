"""Small mesh-building helpers: vertex lists with colours and bone weights, rings, tubes and surfaces of revolution.

Coordinates are the character's: metres, +Y up, the character faces +Z and its left side is at -X. Triangles are
wound so that cross(b - a, c - a) points out of the front face, as the engine expects."""
import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalized(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def superellipse(angle, rx, rz, power):
    """A point of a superellipse of half widths rx (along X) and rz (along Z); power 2 is an ellipse, 4 is boxy."""
    c, s = math.cos(angle), math.sin(angle)
    e = 2.0 / power
    return (rx * math.copysign(abs(c) ** e, c), rz * math.copysign(abs(s) ** e, s))


class Builder:
    """Collects vertices (position, colour, weights) and triangles of one or more closed parts."""

    def __init__(self):
        self.positions, self.colors, self.weights, self.triangles = [], [], [], []

    def vertex(self, p, color, weights=None):
        self.positions.append(p)
        self.colors.append(color)
        self.weights.append(weights or {})
        return len(self.positions) - 1

    def triangle(self, a, b, c, inside):
        """Adds a triangle, turned so that its front faces away from the point `inside`."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        centroid = scale(add(add(pa, pb), pc), 1.0 / 3.0)
        if dot(n, sub(centroid, inside)) < 0:
            b, c = c, b
        self.triangles.append((a, b, c))

    def rings(self, rings, segments, bottom_pole=None, top_pole=None):
        """Joins rings of `segments` vertex indices each (given with their centres) into a tube, closed by poles.
        rings: [(centre, [indices])] in order along the tube; poles: (centre_inside, index) or None."""
        for (ca, ra), (cb, rb) in zip(rings, rings[1:]):
            inside = scale(add(ca, cb), 0.5)
            for k in range(segments):
                k1 = (k + 1) % segments
                self.triangle(ra[k], ra[k1], rb[k1], inside)
                self.triangle(ra[k], rb[k1], rb[k], inside)
        for pole, (centre, ring) in ((bottom_pole, rings[0]), (top_pole, rings[-1])):
            if pole is None:
                continue
            inside, index = pole
            for k in range(segments):
                self.triangle(ring[k], ring[(k + 1) % segments], index, inside)

    def normals(self):
        acc = [(0.0, 0.0, 0.0)] * len(self.positions)
        for a, b, c in self.triangles:
            pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
            n = cross(sub(pb, pa), sub(pc, pa))
            for i in (a, b, c):
                acc[i] = add(acc[i], n)
        return [normalized(n) for n in acc]


def revolve(profile, segments, centre=(0.0, 0.0, 0.0), radius_scale=(1.0, 1.0), lift=None):
    """A surface of revolution about the vertical axis through `centre`: profile [(radius, height)] from bottom to
    top, a ring per point (a radius of 0 gives a single pole vertex). `lift(angle, t)` may raise a ring's points by
    angle (t is the profile position 0..1). Returns (positions, triangles) of a static mesh part."""
    positions, triangles, rows = [], [], []
    n = len(profile)
    for i, (r, h) in enumerate(profile):
        if r <= 1e-9:
            positions.append((centre[0], centre[1] + h, centre[2]))
            rows.append([len(positions) - 1] * segments)
            continue
        row = []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            y = h + (lift(a, i / max(1, n - 1)) if lift else 0.0)
            positions.append((centre[0] + r * radius_scale[0] * math.sin(a), centre[1] + y,
                              centre[2] + r * radius_scale[1] * math.cos(a)))
            row.append(len(positions) - 1)
        rows.append(row)
    for ra, rb in zip(rows, rows[1:]):
        for k in range(segments):
            k1 = (k + 1) % segments
            # The front is on the right of the profile's direction in the (radius, height) plane: outwards for a
            # profile that climbs the outside.
            for tri in ((ra[k], ra[k1], rb[k1]), (ra[k], rb[k1], rb[k])):
                if len({tri[0], tri[1], tri[2]}) == 3:
                    triangles.append(tri)
    return positions, triangles


def ellipsoid_profile(ry, rings, y0=0.0, top=1.0, bottom=-1.0):
    """Profile of an ellipsoid of unit horizontal radius and vertical half axis `ry`, from `bottom` to `top` (as
    sines of the latitude, -1..1)."""
    out = []
    lo, hi = math.asin(bottom), math.asin(top)
    for i in range(rings + 1):
        lat = lo + (hi - lo) * i / rings
        r = math.cos(lat)
        out.append((0.0 if abs(r) < 1e-6 else r, y0 + ry * math.sin(lat)))
    return out
