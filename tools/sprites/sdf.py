"""Signed-distance drawing for the tools that draw sprites: shapes are functions of a point (pixels, negative
inside) turned into coverage over one pixel, so edges are smooth at any size and the output is the same on every
machine."""
import math


# Signed distances: functions of a point (x, y) in pixels, origin top left, y down.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0):
    """A rectangle of half sizes hw, hh with corners rounded by `radius`."""
    def d(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def segment(ax, ay, bx, by, width):
    """A stroke of `width` from a to b with round caps."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy

    def d(x, y):
        t = ((x - ax) * vx + (y - ay) * vy) / length2 if length2 else 0.0
        t = min(max(t, 0.0), 1.0)
        return math.hypot(x - ax - t * vx, y - ay - t * vy) - width / 2
    return d


def polyline(points, width):
    return union(*[segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def polygon(points):
    """A convex polygon, points in either winding."""
    n = len(points)
    edges = []
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))
    cx = sum(p[0] for p in points) / n
    cy = sum(p[1] for p in points) / n
    # The normals must point out of the polygon: its centre is inside.
    sign = 1.0 if max((cx - ax) * nx + (cy - ay) * ny for ax, ay, nx, ny in edges) < 0 else -1.0

    def d(x, y):
        return max(sign * ((x - ax) * nx + (y - ay) * ny) for ax, ay, nx, ny in edges)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def stroke(shape, width):
    """The outline of a shape, `width` thick, centred on its edge."""
    return lambda x, y: abs(shape(x, y)) - width / 2


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


# Colours may be a function of the point, for gradients.

def vertical(top, bottom, y0, y1):
    def c(x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return c


def render(width, height, layers):
    """Layers of (shape, colour), the last on top, composited with straight alpha. Transparent pixels keep the
    colour of the first layer, so that filtering never darkens an edge."""
    first = layers[0][1]
    rows = []
    for j in range(height):
        row = []
        y = j + 0.5
        for i in range(width):
            x = i + 0.5
            r = g = b = a = 0.0
            base = first(x, y) if callable(first) else first
            for shape, colour in layers:
                cover = min(max(0.5 - shape(x, y), 0.0), 1.0)
                if cover <= 0:
                    continue
                cr, cg, cb, ca = colour(x, y) if callable(colour) else colour
                sa = ca * cover
                out = sa + a * (1 - sa)
                if out > 0:
                    r = (cr * sa + r * a * (1 - sa)) / out
                    g = (cg * sa + g * a * (1 - sa)) / out
                    b = (cb * sa + b * a * (1 - sa)) / out
                a = out
            if a <= 0:
                r, g, b = base[:3]
            row.append(tuple(int(round(min(max(v, 0.0), 1.0) * 255)) for v in (r, g, b, a)))
        rows.append(row)
    return rows
