"""Signed-distance drawing for the tools that draw sprites: shapes are functions of a point (pixels, negative
inside) turned into coverage over one pixel, so edges are smooth at any size and the output is the same on every
machine."""
import math


# Signed distances: functions of a point (x, y) in pixels, origin top left, y down. The shapes made here also
# carry `reach(m)`: a box (x0, y0, x1, y1) holding every point whose distance is below m (m >= 0), so that
# drawing can skip a shape away from it. A shape without one is drawn everywhere.

def _reaching(d, reach):
    d.reach = reach
    return d


def _reach_of(shape, m):
    reach = getattr(shape, "reach", None)
    return reach(max(m, 0.0)) if reach else None


def circle(cx, cy, r):
    return _reaching(lambda x, y: math.hypot(x - cx, y - cy) - r,
                     lambda m: (cx - r - m, cy - r - m, cx + r + m, cy + r + m))


def box(cx, cy, hw, hh, radius=0.0):
    """A rectangle of half sizes hw, hh with corners rounded by `radius`."""
    def d(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return _reaching(d, lambda m: (cx - hw - m, cy - hh - m, cx + hw + m, cy + hh + m))


def segment(ax, ay, bx, by, width):
    """A stroke of `width` from a to b with round caps."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy

    def d(x, y):
        t = ((x - ax) * vx + (y - ay) * vy) / length2 if length2 else 0.0
        t = min(max(t, 0.0), 1.0)
        return math.hypot(x - ax - t * vx, y - ay - t * vy) - width / 2
    half = width / 2
    return _reaching(d, lambda m: (min(ax, bx) - half - m, min(ay, by) - half - m, max(ax, bx) + half + m,
                                   max(ay, by) + half + m))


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

    def reach(m):
        # The polygon with every edge pushed out by m: its corners move along the sum of their two normals.
        xs, ys = [], []
        for i in range(n):
            _, _, n1x, n1y = edges[i - 1]
            ax, ay, n2x, n2y = edges[i]
            n1x, n1y, n2x, n2y = sign * n1x, sign * n1y, sign * n2x, sign * n2y
            k = m / (1.0 + n1x * n2x + n1y * n2y)
            xs.append(ax + (n1x + n2x) * k)
            ys.append(ay + (n1y + n2y) * k)
        return min(xs), min(ys), max(xs), max(ys)
    return _reaching(d, reach)


def union(*shapes):
    def reach(m):
        boxes = [_reach_of(s, m) for s in shapes]
        if any(b is None for b in boxes):
            return None
        return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes),
                max(b[3] for b in boxes))
    return _reaching(lambda x, y: min(s(x, y) for s in shapes), reach)


def subtract(shape, cut):
    return _reaching(lambda x, y: max(shape(x, y), -cut(x, y)), lambda m: _reach_of(shape, m))


def stroke(shape, width):
    """The outline of a shape, `width` thick, centred on its edge."""
    return _reaching(lambda x, y: abs(shape(x, y)) - width / 2, lambda m: _reach_of(shape, m + width / 2))


def grow(shape, by):
    return _reaching(lambda x, y: shape(x, y) - by, lambda m: _reach_of(shape, m + by))


# Colours may be a function of the point, for gradients.

def vertical(top, bottom, y0, y1):
    def c(x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return c


def _byte(v):
    return int(round((0.0 if v < 0.0 else 1.0 if v > 1.0 else v) * 255))


def render(width, height, layers):
    """Layers of (shape, colour), the last on top, composited with straight alpha. Transparent pixels keep the
    colour of the first layer, so that filtering never darkens an edge."""
    first = layers[0][1]
    # The pixels each layer can cover: its shape's distance is below half a pixel only within its reach.
    spans = []
    for shape, _ in layers:
        box = _reach_of(shape, 0.5)
        if box is None:
            spans.append((0, 0, width, height))
        else:
            spans.append((math.floor(box[0] - 0.5), math.floor(box[1] - 0.5), math.ceil(box[2] - 0.5) + 1,
                          math.ceil(box[3] - 0.5) + 1))
    rows = []
    for j in range(height):
        row = []
        y = j + 0.5
        near = [(layer, span[0], span[2]) for layer, span in zip(layers, spans) if span[1] <= j < span[3]]
        for i in range(width):
            x = i + 0.5
            r = g = b = a = 0.0
            base = first(x, y) if callable(first) else first
            for (shape, colour), i0, i1 in near:
                if i < i0 or i >= i1:
                    continue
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
            row.append((_byte(r), _byte(g), _byte(b), _byte(a)))
        rows.append(row)
    return rows
