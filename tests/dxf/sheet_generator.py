"""Seeded sheets drawn the way CAM exports look: a plate with a random mix of pockets (rectangles
at any angle, L and T shapes, n-gons, slots some narrower than the tool, pockets sharing a side,
pockets close to each other and to the plate's edge), written as a mix of LWPOLYLINEs and loose
LINEs and ARCs with the noise of real exports: sides drawn twice or as two overlapping lines,
gaps of 1e-4..5e-4 at vertices, tiny pieces, tiny chamfers and fillets, whole outlines drawn
again on another layer, any start vertex and direction.

`make_sheet(seed, path)` writes the file and returns the clean geometry it was drawn from: the
tool diameter, the material as shapely sees it, and every inside corner worked out from the
clean outlines (not from the file), with what a person expects of it."""
import math
import random

from shapely.geometry import LinearRing, LineString, Polygon
from shapely.geometry.polygon import orient
from shapely.ops import snap, unary_union

from fixtures import new_doc

# A junction turning by less than this is straight (the engine's own threshold).
SHARP_TURN = 1e-6


class Outline:
    """A closed outline as LWPOLYLINE vertices (x, y, bulge), counter-clockwise."""

    def __init__(self, vertices, kind):
        self.vertices = vertices
        self.kind = kind

    @property
    def has_arcs(self):
        return any(abs(b) > 1e-12 for *_, b in self.vertices)

    def polygon(self):
        return Polygon(flatten(self.vertices))


def _arc_of(p, q, bulge):
    """Center, radius and start/end angles (radians, counter-clockwise sense) of a bulged segment."""
    theta = 4 * math.atan(bulge)
    chord = math.dist(p, q)
    radius = chord / (2 * math.sin(abs(theta) / 2))
    mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
    # Distance from the chord's middle to the center, toward the left of p->q for a ccw arc.
    h = radius * math.cos(theta / 2) * (1 if bulge > 0 else -1)
    ux, uy = (q[0] - p[0]) / chord, (q[1] - p[1]) / chord
    center = (mx - uy * h, my + ux * h)
    a0 = math.atan2(p[1] - center[1], p[0] - center[0])
    return center, radius, a0, theta


def flatten(vertices, step=math.radians(0.5)):
    points = []
    n = len(vertices)
    for i in range(n):
        x, y, b = vertices[i]
        points.append((x, y))
        if abs(b) > 1e-12:
            q = vertices[(i + 1) % n][:2]
            center, radius, a0, theta = _arc_of((x, y), q, b)
            count = max(2, int(abs(theta) / step))
            for k in range(1, count):
                a = a0 + theta * k / count
                points.append((center[0] + radius * math.cos(a), center[1] + radius * math.sin(a)))
    return points


def _placed(points, angle, dx, dy):
    c, s = math.cos(angle), math.sin(angle)
    return [(dx + c * x - s * y, dy + s * x + c * y) for x, y in points]


def _ccw(vertices):
    if LinearRing(flatten(vertices)).is_ccw:
        return vertices
    return _reversed(vertices)


def _reversed(vertices):
    """The outline the other way round: each bulge moves to its segment's other end, negated."""
    n = len(vertices)
    return [(vertices[(-i) % n][0], vertices[(-i) % n][1], -vertices[(-i - 1) % n][2]) for i in range(n)]


def _lines(points):
    return [(x, y, 0.0) for x, y in points]


# The shapes of pockets, each in its own frame around the origin.

def _rect_points(w, h):
    return [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]


def shape_points(rng, D, kind):
    if kind == "rect":
        return _lines(_rect_points(rng.uniform(1.3, 12) * D, rng.uniform(1.3, 8) * D))
    if kind == "small_square":
        s = rng.uniform(1.15, 2.6) * D
        return _lines(_rect_points(s, s))
    if kind == "L":
        w, h = rng.uniform(4, 12) * D, rng.uniform(4, 10) * D
        a, b = rng.uniform(1.5, w / D - 1.5) * D, rng.uniform(1.5, h / D - 1.5) * D
        return _lines([(0, 0), (w, 0), (w, b), (a, b), (a, h), (0, h)])
    if kind == "T":
        w, h = rng.uniform(5, 12) * D, rng.uniform(1.5, 4) * D
        stem, depth = rng.uniform(1.5, w / D - 2) * D, rng.uniform(1.5, 6) * D
        x0 = (w - stem) / 2
        return _lines([(x0, 0), (x0 + stem, 0), (x0 + stem, depth), (w, depth), (w, depth + h), (0, depth + h),
                       (0, depth), (x0, depth)])
    if kind == "ngon":
        n = rng.choice([3, 4, 5, 5, 7, 8])
        radius = rng.uniform(2, 6) * D
        return _lines([(radius * math.cos(2 * math.pi * k / n), radius * math.sin(2 * math.pi * k / n)) for k in range(n)])
    if kind == "convex":
        # An irregular convex polygon, some of its corners sharp.
        n = rng.randint(3, 6)
        angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
        radius = rng.uniform(3, 7) * D
        pts = [(radius * math.cos(a), radius * math.sin(a)) for a in angles]
        poly = Polygon(pts)
        if not poly.is_valid or poly.area < (2 * D) ** 2 or min(math.dist(pts[i], pts[i - 1]) for i in range(n)) < 1.5 * D:
            return shape_points(rng, D, "rect")
        return _lines(pts)
    if kind in ("slot", "round_slot"):
        # Widths kept away from D itself, where fit or not is a matter of rounding.
        w = rng.choice([rng.uniform(0.5, 0.9), rng.uniform(1.15, 2.5)]) * D
        length = rng.uniform(3, 12) * D
        if kind == "slot":
            return _lines(_rect_points(length, w))
        return [(-length / 2, -w / 2, 0.0), (length / 2, -w / 2, 1.0), (length / 2, w / 2, 0.0), (-length / 2, w / 2, 1.0)]
    if kind == "d_shape":
        # A rectangle with one side an arc: its two corners join an arc.
        w, h = rng.uniform(3, 8) * D, rng.uniform(2, 6) * D
        return [(-w / 2, -h / 2, 0.0), (w / 2, -h / 2, rng.uniform(0.2, 0.6)), (w / 2, h / 2, 0.0), (-w / 2, h / 2, 0.0)]
    if kind == "circle":
        radius = rng.uniform(0.3, 3) * D
        return [(-radius, 0, 1.0), (radius, 0, 1.0)]
    raise ValueError(kind)


KINDS = ["rect"] * 5 + ["small_square", "L", "L", "T", "T", "ngon", "ngon", "convex", "slot", "slot", "round_slot",
                        "d_shape", "circle"]


def _transformed(vertices, angle, dx, dy):
    moved = _placed([v[:2] for v in vertices], angle, dx, dy)
    return [(x, y, v[2]) for (x, y), v in zip(moved, vertices)]


class Sheet:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        rng = self.rng
        self.D = rng.choice([3.0, 4.0, 5.0, 6.0, 6.35, 8.0])
        self.W, self.H = rng.uniform(30, 60) * self.D, rng.uniform(20, 40) * self.D
        self.plate = self._plate()
        self.pockets = []  # Outline
        self.joined = []  # pairs of pockets sharing a side (indices), and pockets on the plate's edge

    def _plate(self):
        """The plate's outline: a rectangle, some edges with notches cut in (inside corners of the part)."""
        rng, D, W, H = self.rng, self.D, self.W, self.H
        pts = [(0.0, 0.0)]
        x = 0.0
        # Notches along the bottom edge.
        for _ in range(rng.randint(0, 3)):
            x = rng.uniform(x + 3 * D, x + 10 * D)
            w, depth = rng.uniform(1.3, 5) * D, rng.uniform(1, 4) * D
            if x + w > W - 3 * D:
                break
            pts += [(x, 0.0), (x, depth), (x + w, depth), (x + w, 0.0)]
            x += w
        pts += [(W, 0.0), (W, H)]
        # A step down at the top right: an L-shaped plate.
        if rng.random() < 0.4:
            sx, sy = rng.uniform(0.6, 0.85) * W, rng.uniform(0.6, 0.85) * H
            pts[-1] = (W, sy)
            pts += [(sx, sy), (sx, H)]
        pts += [(0.0, H)]
        return Outline(_lines(pts), "plate")

    def plate_polygon(self):
        return self.plate.polygon()

    def _fits(self, candidate, least, allow=()):
        plate = self.plate_polygon()
        if not plate.buffer(-least).contains(candidate):
            return False
        for i, other in enumerate(self.pockets):
            if i in allow:
                continue
            if other.polygon().distance(candidate) < least:
                return False
        return True

    def add_random(self, tries=60):
        rng, D = self.rng, self.D
        kind = rng.choice(KINDS)
        for _ in range(tries):
            vertices = shape_points(rng, D, kind)
            angle = rng.choice([0.0, math.pi / 2, rng.uniform(0, 2 * math.pi)])
            minx, miny, maxx, maxy = Polygon(flatten(vertices)).bounds
            dx, dy = rng.uniform(0, self.W), rng.uniform(0, self.H)
            placed = _ccw(_transformed(vertices, angle, dx - (minx + maxx) / 2, dy - (miny + maxy) / 2))
            outline = Outline(placed, kind)
            if self._fits(outline.polygon(), 2.2 * D):
                self.pockets.append(outline)
                return True
        return False

    def add_near(self, tries=40):
        """A rectangle parallel to a side of a pocket (or of the plate's edge) at a small distance."""
        rng, D = self.rng, self.D
        for _ in range(tries):
            gap = rng.choice([rng.uniform(0.02, 0.09), rng.uniform(0.11, 0.6), rng.uniform(0.6, 2)]) * D
            w, h = rng.uniform(1.5, 8) * D, rng.uniform(1.3, 6) * D
            rects = [o for o in self.pockets if o.kind in ("rect", "L", "T", "slot", "small_square", "ngon", "convex")]
            if rects and rng.random() < 0.7:
                target = rng.choice(rects)
                pts = target.vertices
                i = rng.randrange(len(pts))
                p, q = pts[i][:2], pts[(i + 1) % len(pts)][:2]
            else:
                # Along an edge of the plate, from the inside.
                edges = [(self.plate.vertices[i][:2], self.plate.vertices[(i + 1) % len(self.plate.vertices)][:2])
                         for i in range(len(self.plate.vertices))]
                p, q = rng.choice(edges)
            side = math.dist(p, q)
            if side < 1e-9:
                continue
            ux, uy = (q[0] - p[0]) / side, (q[1] - p[1]) / side
            # Pockets are ccw, their inside on the left: the new pocket goes on the right; the
            # plate's inside is on its left.
            sign = -1 if target_is_pocket(rects, p, q, self.pockets) else 1
            nx, ny = -uy * sign, ux * sign
            t = rng.uniform(-0.3, 0.9) * side
            base = (p[0] + ux * t + nx * gap, p[1] + uy * t + ny * gap)
            corners = [base, (base[0] + ux * w, base[1] + uy * w), (base[0] + ux * w + nx * h, base[1] + uy * w + ny * h),
                       (base[0] + nx * h, base[1] + ny * h)]
            outline = Outline(_ccw(_lines(corners)), "near")
            poly = outline.polygon()
            if not self.plate_polygon().buffer(-min(gap, 2 * D) * 0.999).contains(poly):
                continue
            if all(o.polygon().distance(poly) >= gap * 0.999 for o in self.pockets):
                self.pockets.append(outline)
                return True
        return False

    def add_sharing(self, tries=40):
        """A rectangle sharing all or part of a side of a rectangular pocket, or a notch whose
        side lies on the plate's bottom edge (drawn as a pocket through the edge's line)."""
        rng, D = self.rng, self.D
        rects = [i for i, o in enumerate(self.pockets) if o.kind in ("rect", "near", "shared") and len(o.vertices) == 4]
        for _ in range(tries):
            if rects and rng.random() < 0.75:
                i = rng.choice(rects)
                pts = self.pockets[i].vertices
                k = rng.randrange(4)
                p, q = pts[k][:2], pts[(k + 1) % 4][:2]
                side = math.dist(p, q)
                ux, uy = (q[0] - p[0]) / side, (q[1] - p[1]) / side
                nx, ny = uy, -ux  # outward of a ccw pocket
                choice = rng.random()
                if choice < 0.4:
                    s0, s1 = 0.0, side  # the whole side
                else:
                    s0 = rng.choice([0.0, rng.uniform(-0.5, 0.5) * side])
                    s1 = s0 + rng.uniform(0.5, 1.5) * side
                h = rng.uniform(1.3, 6) * D
                a = (p[0] + ux * s0, p[1] + uy * s0) if s0 else p
                b = (p[0] + ux * s1, p[1] + uy * s1) if s1 != side else q
                corners = [b, a, (a[0] + nx * h, a[1] + ny * h), (b[0] + nx * h, b[1] + ny * h)]
                allow = (i,)
            else:
                w, h = rng.uniform(1.5, 6) * D, rng.uniform(1.3, 4) * D
                x = rng.uniform(2 * D, self.W - 2 * D - w)
                corners = [(x, 0.0), (x + w, 0.0), (x + w, h), (x, h)]
                allow = ()
                i = -1
            outline = Outline(_ccw(_lines(corners)), "shared")
            poly = outline.polygon()
            if i >= 0:
                if not self.plate_polygon().buffer(-2 * D).contains(poly):
                    continue
                if not self._fits(poly, 2.2 * D, allow=allow):
                    continue
                # Sharing only along the side: no overlap with the pocket it joins.
                if self.pockets[i].polygon().intersection(poly).area > 1e-9:
                    continue
            else:
                plate = self.plate_polygon()
                # Only where the plate's bottom edge runs straight under the notch and beyond.
                under = LineString([(corners[0][0] - 2.2 * D, 0), (corners[1][0] + 2.2 * D, 0)])
                if under.difference(plate.exterior.buffer(1e-9)).length > 1e-9:
                    continue
                if not plate.contains(Polygon(corners).buffer(-1e-6)) or \
                        plate.exterior.intersection(poly.boundary).length < corners[1][0] - corners[0][0] - 1e-9:
                    continue
                if any(o.polygon().distance(poly) < 2.2 * D for o in self.pockets):
                    continue
                if plate.difference(poly).geom_type != "Polygon":
                    continue
                # Its inner corners must be clear of the plate's other edges.
                if Polygon(corners).buffer(2.2 * D).intersection(plate.exterior).length > \
                        (w + 4.4 * D) + 2 * 1e-6 + 1e-6:
                    continue
            self.pockets.append(outline)
            return True
        return False

    # What the sheet is, worked out from the clean outlines.

    def free_region(self, outlines=None):
        """The pockets' union, each snapped to the others first: a side shared in part ends on a
        point of the other's side only to the last digit, and shapely would keep a sliver there."""
        polygons = [o.polygon() for o in (self.pockets if outlines is None else outlines)]
        snapped = [snap(p, unary_union(polygons[:i] + polygons[i + 1:]), 1e-7 * self.D) if len(polygons) > 1 else p
                   for i, p in enumerate(polygons)]
        return unary_union(snapped)

    def material(self):
        return self.plate_polygon().difference(self.free_region())

    def corners(self):
        """Every inside corner: (point, free angle in degrees, the clean sides (p, q) at it)."""
        found = []
        line_only = [o for o in self.pockets if not o.has_arcs]
        region = self.plate_polygon().difference(self.free_region(line_only))
        region = orient(region, 1.0) if region.geom_type == "Polygon" else None
        assert region is not None, "the clean material fell apart"
        for ring in [region.exterior, *region.interiors]:
            pts = list(ring.coords)[:-1]
            # Material on the left of every ring (oriented): a right turn is an inside corner.
            found += _right_turns(pts)
        for o in self.pockets:
            if o.has_arcs:
                found += _arc_outline_corners(o.vertices)
        return found


def target_is_pocket(rects, p, q, pockets):
    for o in rects:
        for i in range(len(o.vertices)):
            if o.vertices[i][:2] == p and o.vertices[(i + 1) % len(o.vertices)][:2] == q:
                return True
    return False


def _turn(d0, d1):
    return math.atan2(d0[0] * d1[1] - d0[1] * d1[0], d0[0] * d1[0] + d0[1] * d1[1])


def _right_turns(pts):
    found = []
    n = len(pts)
    for i in range(n):
        a, v, b = pts[i - 1], pts[i], pts[(i + 1) % n]
        d0, d1 = (v[0] - a[0], v[1] - a[1]), (b[0] - v[0], b[1] - v[1])
        turn = _turn(d0, d1)
        if turn < -SHARP_TURN:
            found.append({"point": v, "angle": 180 + math.degrees(turn), "sides": (a, b), "arc": False})
    return found


def _arc_outline_corners(vertices):
    """A ccw hole's corners: its left turns (its free region is its inside), tangents of arcs included."""
    n = len(vertices)
    found = []
    for i in range(n):
        px, py, pb = vertices[i - 1]
        vx, vy, vb = vertices[i]
        nx, ny, _ = vertices[(i + 1) % n]
        d0 = (vx - px, vy - py)
        if abs(pb) > 1e-12:
            theta = 4 * math.atan(pb)
            c, s = math.cos(theta / 2), math.sin(theta / 2)
            d0 = (d0[0] * c - d0[1] * s, d0[0] * s + d0[1] * c)  # the arc's tangent at its end
        d1 = (nx - vx, ny - vy)
        if abs(vb) > 1e-12:
            theta = 4 * math.atan(vb)
            c, s = math.cos(-theta / 2), math.sin(-theta / 2)
            d1 = (d1[0] * c - d1[1] * s, d1[0] * s + d1[1] * c)  # the arc's tangent at its start
        turn = _turn(d0, d1)
        if turn > SHARP_TURN:
            found.append({"point": (vx, vy), "angle": 180 - math.degrees(turn), "sides": None,
                          "arc": abs(pb) > 1e-12 or abs(vb) > 1e-12})
    return found


# Writing, with the noise of real exports.

def _soften(vertices, rng, D, chance):
    """Tiny chamfers and fillets (at most D/300 long) at some straight corners, and tiny collinear
    pieces cut off some sides."""
    out = []
    n = len(vertices)
    for i in range(n):
        x, y, b = vertices[i]
        px, py, pb = vertices[i - 1]
        nx, ny, _ = vertices[(i + 1) % n]
        l0, l1 = math.dist((px, py), (x, y)), math.dist((x, y), (nx, ny))
        if pb == 0 and b == 0 and min(l0, l1) > D and rng.random() < chance:
            d0 = ((x - px) / l0, (y - py) / l0)
            d1 = ((nx - x) / l1, (ny - y) / l1)
            turn = _turn(d0, d1)
            if abs(turn) > 0.05:
                length = rng.uniform(0.003, D / 300)
                t = length / (2 * math.sin(abs(turn) / 2))
                bulge = math.tan(turn / 4) if rng.random() < 0.5 else 0.0
                out.append((x - d0[0] * t, y - d0[1] * t, bulge))
                out.append((x + d1[0] * t, y + d1[1] * t, 0.0))
                continue
        out.append((x, y, b))
    split = []
    for i, (x, y, b) in enumerate(out):
        split.append((x, y, b))
        nx, ny, _ = out[(i + 1) % len(out)]
        length = math.dist((x, y), (nx, ny))
        if b == 0 and length > 2 * D and rng.random() < chance / 2:
            # A tiny piece at the side's start or end, or a split anywhere along it.
            t = rng.choice([rng.uniform(0.002, 0.01), length - rng.uniform(0.002, 0.01), rng.uniform(0.3, 0.7) * length])
            split.append((x + (nx - x) * t / length, y + (ny - y) * t / length, 0.0))
    return split


def _arc_entity(msp, p, q, bulge, attribs):
    center, radius, a0, theta = _arc_of(p, q, bulge)
    a1 = a0 + theta
    start, end = (a0, a1) if theta > 0 else (a1, a0)
    msp.add_arc(center, radius, math.degrees(start), math.degrees(end), dxfattribs=attribs)


def _write_loose(msp, vertices, rng, D, attribs, noise):
    n = len(vertices)
    pieces = []
    for i in range(n):
        p, q, b = vertices[i][:2], vertices[(i + 1) % n][:2], vertices[i][2]
        pieces.append((p, q, b))
    # Gaps: a line's end pulled back (or pushed on) by 1e-4..5e-4, where both pieces are long.
    entities = []
    for k, (p, q, b) in enumerate(pieces):
        length = math.dist(p, q)
        nxt = pieces[(k + 1) % n]
        if b == 0 and nxt[2] == 0 and length > 0.1 and math.dist(nxt[0], nxt[1]) > 0.1 and rng.random() < noise:
            g = rng.uniform(1e-4, 5e-4)
            a = rng.uniform(0, 2 * math.pi)
            q = (q[0] + g * math.cos(a), q[1] + g * math.sin(a))
        if b == 0 and length > 3 * D and rng.random() < noise / 2:
            # The side as two lines overlapping by a little.
            t = rng.uniform(0.3, 0.7)
            over = rng.uniform(0.01, 0.3) * length
            m0 = (p[0] + (q[0] - p[0]) * (t + over / length), p[1] + (q[1] - p[1]) * (t + over / length))
            m1 = (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)
            entities.append(("line", p, m0))
            entities.append(("line", m1, q))
        else:
            entities.append(("arc", p, q, b) if b else ("line", p, q))
        if b == 0 and length > D and rng.random() < noise / 2:
            entities.append(("line", q, p) if rng.random() < 0.5 else ("line", p, q))  # drawn twice
    rng.shuffle(entities)
    for e in entities:
        if e[0] == "line":
            a, b = (e[1], e[2]) if rng.random() < 0.5 else (e[2], e[1])
            msp.add_line(a, b, dxfattribs=dict(attribs))
        else:
            _arc_entity(msp, e[1], e[2], e[3], dict(attribs))


def _write_polyline(msp, vertices, rng, attribs):
    n = len(vertices)
    if rng.random() < 0.5:
        vertices = _reversed(vertices)
    start = rng.randrange(n)
    vertices = vertices[start:] + vertices[:start]
    msp.add_lwpolyline(vertices, format="xyb", close=True, dxfattribs=dict(attribs))


def write_outline(msp, outline, rng, D, noise, layer):
    vertices = outline.vertices
    if outline.kind == "circle" and rng.random() < 0.5:
        (x0, y0, _), (x1, y1, _) = vertices
        msp.add_circle(((x0 + x1) / 2, (y0 + y1) / 2), math.dist((x0, y0), (x1, y1)) / 2, dxfattribs={"layer": layer})
        return
    vertices = _soften(vertices, rng, D, noise)
    attribs = {"layer": layer}
    if rng.random() < 0.5:
        _write_polyline(msp, vertices, rng, attribs)
    else:
        _write_loose(msp, vertices, rng, D, attribs, noise)


def make_sheet(seed, path):
    """Writes the seed's sheet to path and returns the Sheet it was drawn from."""
    sheet = Sheet(seed)
    rng = sheet.rng
    for _ in range(rng.randint(4, 12)):
        sheet.add_random()
    for _ in range(rng.randint(0, 4)):
        sheet.add_near()
    for _ in range(rng.randint(0, 3)):
        sheet.add_sharing()
    noise = rng.uniform(0.1, 0.5)
    doc = new_doc()
    msp = doc.modelspace()
    outlines = [sheet.plate] + sheet.pockets
    order = list(range(len(outlines)))
    rng.shuffle(order)
    for k in order:
        write_outline(msp, outlines[k], rng, sheet.D, noise, "PLATE" if k == 0 else rng.choice(["0", "POCKETS", "CUT"]))
        if rng.random() < 0.12:
            # The whole outline again on another layer, exactly or a little off.
            copy = outlines[k]
            if rng.random() < 0.5:
                dx, dy = rng.uniform(-3e-4, 3e-4), rng.uniform(-3e-4, 3e-4)
                copy = Outline([(x + dx, y + dy, b) for x, y, b in copy.vertices], copy.kind)
            write_outline(msp, copy, random.Random(rng.random()), sheet.D, 0.0, "ENGRAVE")
    msp.add_text(f"sheet {seed}", dxfattribs={"layer": "TEXT", "insert": (1, sheet.H + 2), "height": 2.5})
    doc.saveas(path)
    return sheet
