"""DXF entities as the engine's paths, and relieved outlines written back into those entities.

Every curve entity of the chosen layout becomes one path of lines and arcs in world coordinates
(arcs and polylines with a downward extrusion included); what the engine changes is written
back into the same entities, so that everything else in the file stays as it was.
"""
import math

from ezdxf.math import Vec3

CURVES = ("LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE", "SPLINE", "ELLIPSE")
# Attributes that new pieces take over from the side they replace.
_INHERITED = ("layer", "color", "linetype", "lineweight", "ltscale", "true_color", "transparency", "invisible",
              "thickness")


def _vec(engine, p):
    return engine.Vec(float(p[0]), float(p[1]))


def _line(engine, a, b):
    piece = engine.Piece()
    piece.kind = engine.PieceKind.Line
    piece.start, piece.end = _vec(engine, a), _vec(engine, b)
    return piece


def _arc(engine, center, radius, a, b, ccw):
    piece = engine.Piece()
    piece.kind = engine.PieceKind.Arc
    piece.center, piece.radius = _vec(engine, center), float(radius)
    piece.start, piece.end, piece.ccw = _vec(engine, a), _vec(engine, b), bool(ccw)
    return piece


def _opaque(engine, points):
    piece = engine.Piece()
    piece.kind = engine.PieceKind.Opaque
    piece.points = [_vec(engine, p) for p in points]
    piece.start, piece.end = piece.points[0], piece.points[-1]
    return piece


def _bulge_piece(engine, a, b, bulge):
    """The segment a -> b of a polyline in world coordinates; bulge signed in world terms."""
    if abs(bulge) < 1e-12:
        return _line(engine, a, b)
    sweep = 4.0 * math.atan(bulge)
    chord = math.hypot(b[0] - a[0], b[1] - a[1])
    radius = chord / (2.0 * abs(math.sin(sweep / 2.0)))
    mx, my = (a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0
    ux, uy = (b[0] - a[0]) / chord, (b[1] - a[1]) / chord
    offset = (chord / 2.0) / math.tan(sweep / 2.0)
    center = (mx - uy * offset, my + ux * offset)
    return _arc(engine, center, radius, a, b, bulge > 0)


def _flipped(entity):
    return entity.dxf.hasattr("extrusion") and Vec3(entity.dxf.extrusion).z < 0


def _polyline_vertices(entity):
    """(world x, world y, world bulge) of an LWPOLYLINE or 2-D POLYLINE, and whether closed."""
    ocs = entity.ocs()
    sign = -1.0 if _flipped(entity) else 1.0
    if entity.dxftype() == "LWPOLYLINE":
        z = entity.dxf.elevation
        raw = [(x, y, b) for x, y, b in entity.get_points("xyb")]
        closed = entity.closed
    else:
        z = 0.0
        raw = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in entity.vertices]
        closed = entity.is_closed
    if not ocs.transform:  # the usual upward extrusion: the polyline's own coordinates are the world's
        return raw, closed
    points = []
    for x, y, b in raw:
        w = ocs.to_wcs(Vec3(x, y, z))
        points.append((w.x, w.y, sign * b))
    return points, closed


def entity_path(engine, entity, sagitta):
    """The path of one curve entity, or None for one the engine has no use for."""
    kind = entity.dxftype()
    path = engine.Path()
    if kind == "LINE":
        a, b = entity.dxf.start, entity.dxf.end
        path.pieces = [_line(engine, a, b)]
    elif kind == "ARC":
        center = entity.ocs().to_wcs(entity.dxf.center)
        path.pieces = [_arc(engine, center, entity.dxf.radius, entity.start_point, entity.end_point, not _flipped(entity))]
    elif kind == "CIRCLE":
        center = entity.ocs().to_wcs(entity.dxf.center)
        r = entity.dxf.radius
        east, west = (center.x + r, center.y), (center.x - r, center.y)
        path.pieces = [_arc(engine, center, r, east, west, True), _arc(engine, center, r, west, east, True)]
        path.closed = True
    elif kind in ("LWPOLYLINE", "POLYLINE"):
        if kind == "POLYLINE" and not entity.is_2d_polyline:
            return None
        points, closed = _polyline_vertices(entity)
        if len(points) < 2:
            return None
        count = len(points) if closed else len(points) - 1
        pieces = []
        for i in range(count):
            a, b = points[i], points[(i + 1) % len(points)]
            if math.hypot(b[0] - a[0], b[1] - a[1]) == 0.0:
                continue
            pieces.append(_bulge_piece(engine, a, b, a[2]))
        path.pieces = pieces
        path.closed = closed
    elif kind in ("SPLINE", "ELLIPSE"):
        points = [(p.x, p.y) for p in entity.flattening(sagitta)]
        if len(points) < 2:
            return None
        closed = math.hypot(points[0][0] - points[-1][0], points[0][1] - points[-1][1]) <= sagitta * 1e-3
        if closed:
            points[-1] = points[0]
        path.pieces = [_opaque(engine, points)]
        path.closed = closed
    else:
        return None
    return path if path.pieces else None


def _copy_attributes(entity):
    return {name: entity.dxf.get(name) for name in _INHERITED if entity.dxf.hasattr(name)}


def _bulge(piece, flipped):
    sweep = _sweep(piece)
    bulge = math.tan(sweep / 4.0)
    return -bulge if flipped else bulge


def _sweep(piece):
    start, end, center = piece.start, piece.end, piece.center  # each read is a copy out of the engine
    a0 = math.atan2(start.y - center.y, start.x - center.x)
    a1 = math.atan2(end.y - center.y, end.x - center.x)
    sweep = a1 - a0
    if piece.ccw:
        while sweep <= 1e-12:
            sweep += 2 * math.pi
    else:
        while sweep >= -1e-12:
            sweep -= 2 * math.pi
    return sweep


def _set_arc(entity, piece, elevation):
    """An ARC entity made to run along the piece, in the entity's own OCS at its elevation."""
    ocs = entity.ocs()
    center = ocs.from_wcs(Vec3(piece.center.x, piece.center.y, 0.0))
    start = ocs.from_wcs(Vec3(piece.start.x, piece.start.y, 0.0))
    end = ocs.from_wcs(Vec3(piece.end.x, piece.end.y, 0.0))
    # An ARC runs counter-clockwise in its OCS; a flipped OCS turns the world's sense around.
    ccw_in_ocs = piece.ccw != _flipped(entity)
    if not ccw_in_ocs:
        start, end = end, start
    entity.dxf.center = Vec3(center.x, center.y, elevation)
    entity.dxf.radius = piece.radius
    entity.dxf.start_angle = math.degrees(math.atan2(start.y - center.y, start.x - center.x))
    entity.dxf.end_angle = math.degrees(math.atan2(end.y - center.y, end.x - center.x))


class _Side:
    """What new pieces take over from the side they replace: its attributes, its plane (the
    elevation of a LINE, interpolated along it, or the OCS of an ARC), its XDATA and the groups
    it belongs to."""

    def __init__(self, entity):
        self.entity = entity
        self.kind = entity.dxftype()
        self.attributes = _copy_attributes(entity)
        if entity.dxf.hasattr("extrusion"):
            self.attributes["extrusion"] = Vec3(entity.dxf.extrusion)
        if self.kind == "LINE":
            self.start, self.end = Vec3(entity.dxf.start), Vec3(entity.dxf.end)
        else:
            self.elevation = Vec3(entity.dxf.center).z
        doc = entity.doc
        groups = doc.groups.groups() if doc is not None and doc.dxfversion > "AC1009" else ()
        self.groups = [g for g in groups if entity in g]

    def z(self, x, y):
        """The world z of the side's plane at (x, y)."""
        if self.kind == "LINE":
            a, b = self.start, self.end
            length2 = (b.x - a.x) ** 2 + (b.y - a.y) ** 2
            t = 0.0 if length2 == 0 else min(1.0, max(0.0, ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / length2))
            return a.z + t * (b.z - a.z)
        return self.entity.ocs().to_wcs(Vec3(0, 0, self.elevation)).z

    def adopt(self, new):
        """The side's XDATA and group memberships for a new piece."""
        if self.entity.xdata:
            for appid in self.entity.xdata.data:
                new.set_xdata(appid, [(t.code, t.value) for t in self.entity.get_xdata(appid)])
        reactors = set(self.entity.get_reactors())
        for group in self.groups:
            group.extend([new])
            if group.dxf.handle in reactors:
                new.append_reactor_handle(group.dxf.handle)
        return new


def _set_line(entity, piece, reversed_, side):
    a, b = (piece.end, piece.start) if reversed_ else (piece.start, piece.end)
    entity.dxf.start = Vec3(a.x, a.y, side.z(a.x, a.y))
    entity.dxf.end = Vec3(b.x, b.y, side.z(b.x, b.y))


def _new_piece_entity(layout, piece, side, engine):
    """A new LINE or ARC for a piece, in the side's plane and with its extrusion (an ARC's OCS;
    a LINE's direction of thickness)."""
    attributes = dict(side.attributes)
    if piece.kind == engine.PieceKind.Line:
        a, b = piece.start, piece.end
        new = layout.add_line((a.x, a.y, side.z(a.x, a.y)), (b.x, b.y, side.z(b.x, b.y)), dxfattribs=attributes)
        return side.adopt(new)
    new = layout.add_arc((0, 0), piece.radius, 0, 90, dxfattribs=attributes)
    c = piece.center
    _set_arc(new, piece, new.ocs().from_wcs(Vec3(c.x, c.y, side.z(c.x, c.y))).z)
    return side.adopt(new)


def _own_run(pieces, source):
    """The outline's pieces of one source in outline order, started after a piece of another."""
    sources = [p.source for p in pieces]
    if all(s == source for s in sources):
        return pieces
    n = len(pieces)
    start = 0
    for i in range(n):
        if sources[i] == source and sources[i - 1] != source:
            start = i
            break
    return [pieces[(start + k) % n] for k in range(n) if sources[(start + k) % n] == source]


def _same(a, b, tolerance):
    def close(p, q):
        return abs(p.x - q.x) <= tolerance and abs(p.y - q.y) <= tolerance
    if a.kind != b.kind or a.relief or b.relief:
        return False
    if not (close(a.start, b.start) and close(a.end, b.end)) and not (close(a.start, b.end) and close(a.end, b.start)):
        return False
    return a.kind != engine_kind_arc(a) or (close(a.center, b.center) and abs(a.radius - b.radius) <= tolerance)


def engine_kind_arc(piece):
    return type(piece.kind).Arc


def write_outline(engine, layout, outline, entities, paths, tolerance):
    """Writes a relieved outline back into its entities (and new ones beside them); an entity
    whose pieces came back as they were is left alone. Returns the new pieces of each input
    path written again, by path."""
    pieces = list(outline.pieces)
    written = {}
    n = len(pieces)
    # A side that meets a relief is written again even where its ends moved by less than the
    # tolerance (lengthened to the sharp corner of a softened one, or to close a gap): the relief
    # starts exactly at its end.
    beside_relief = {pieces[i].source for i in range(n) if not pieces[i].relief and
                     (pieces[i - 1].relief or pieces[(i + 1) % n].relief)}
    for position, source in enumerate(outline.paths):
        entity = entities[source]
        reversed_ = outline.reversed[position]
        own = _own_run(pieces, source)
        original = list(paths[source].pieces)
        if source not in beside_relief and len(own) == len(original) and \
                all(_same(a, b, tolerance) for a, b in zip(own if not reversed_ else own[::-1], original)):
            continue
        written[source] = own
        kind = entity.dxftype()
        if kind in ("LWPOLYLINE", "POLYLINE"):
            flipped = _flipped(entity)
            ocs = entity.ocs()
            if reversed_:
                own = [_reverse(engine, p) for p in reversed(own)]
            arc = engine.PieceKind.Arc
            vertices = []
            for piece in own:
                start = piece.start
                p = ocs.from_wcs(Vec3(start.x, start.y, 0.0)) if ocs.transform else start
                vertices.append((p.x, p.y, _bulge(piece, flipped) if piece.kind == arc else 0.0))
            closed = entity.closed if kind == "LWPOLYLINE" else entity.is_closed
            if not closed and own:
                end = own[-1].end
                last = ocs.from_wcs(Vec3(end.x, end.y, 0.0)) if ocs.transform else end
                vertices.append((last.x, last.y, 0.0))
            if kind == "LWPOLYLINE":
                entity.set_points(vertices, format="xyb")
            else:
                database = entity.doc.entitydb
                for vertex in entity.vertices:
                    database.delete_entity(vertex)
                entity.vertices.clear()
                entity.append_formatted_vertices(vertices, format="xyb")
            continue
        if not own:
            layout.delete_entity(entity)
            continue
        # The entity keeps the first piece of its own kind; the others are new entities.
        wanted = engine.PieceKind.Line if kind == "LINE" else engine.PieceKind.Arc
        keep = next((p for p in own if p.kind == wanted), None)
        side = _Side(entity)
        for piece in own:
            if piece is keep:
                if kind == "LINE":
                    _set_line(entity, piece, reversed_, side)
                else:
                    _set_arc(entity, piece, side.elevation)
            else:
                _new_piece_entity(layout, piece, side, engine)
        if keep is None:
            layout.delete_entity(entity)
    return written


def follow_line(engine, layout, entity, pieces, tolerance, reach=0.0, corners=(), relief_ends=(), placed=None,
                joined=()):
    """A LINE drawn again within a side that was written again takes what the side became
    along its own extent: the side's lines there, clipped to it, and the reliefs that start or
    end there. Left as it was, it would close the reliefs off again. Where the line ends within
    `reach` of a relieved corner (its copy softened the corner there) and no other line drawn
    again along the side goes on from it (`joined`: their ends), it runs on with the side as far as the side
    goes; an end within the tolerance of a relief's end (the copy drawn a little off its first)
    is put on it. `placed` holds the relief pieces already written on each layer, so that two
    lines following the sides of one corner draw its relief once. Returns the line's ends (where
    they were) that now end where the side does at a relieved corner."""
    a, b = Vec3(entity.dxf.start), Vec3(entity.dxf.end)
    length = (b - a).magnitude
    if length <= tolerance:
        return []
    u = (b - a) / length

    def along(p):
        return (Vec3(p.x, p.y, 0) - Vec3(a.x, a.y, 0)).dot(Vec3(u.x, u.y, 0))

    def off(p):
        return abs((Vec3(p.x, p.y, 0) - Vec3(a.x, a.y, 0)).cross(Vec3(u.x, u.y, 0)).z)

    def at_corner(p):
        return any(math.dist((p.x, p.y), (q.x, q.y)) <= reach + tolerance for q in corners)

    def goes_on(p, beyond):
        # Another line drawn again starts there and runs on past it (not one over this one).
        return any(near(p, q, tolerance) and beyond(along(r)) for s, e in joined for q, r in ((s, e), (e, s)))

    runs_on = (at_corner(a) and not goes_on(a, lambda t: t < -tolerance),
               at_corner(b) and not goes_on(b, lambda t: t > length + tolerance))

    kept = []
    for piece in pieces:
        if piece.relief or piece.kind != engine.PieceKind.Line:
            continue
        t0, t1 = sorted((along(piece.start), along(piece.end)))
        if min(t1, length) - max(t0, 0.0) <= tolerance:
            continue
        # Along the line's own carrier (which the side's may leave by the chaining's
        # tolerance over its length), not across it.
        if off(piece.start) > tolerance + 1e-3 * length and off(piece.end) > tolerance + 1e-3 * length:
            continue
        if abs(along(piece.end) - along(piece.start)) < (1 - 1e-6) * math.dist((piece.start.x, piece.start.y),
                                                                              (piece.end.x, piece.end.y)):
            continue
        forward = along(piece.end) >= along(piece.start)
        lo = t0 if runs_on[0] else max(t0, 0.0)
        hi = t1 if runs_on[1] else min(t1, length)
        p, q = (lo, hi) if forward else (hi, lo)
        line = engine.Piece()
        line.kind, line.source, line.relief = piece.kind, piece.source, piece.relief
        line.start = _onto_relief(engine.Vec(a.x + u.x * p, a.y + u.y * p), relief_ends, tolerance)
        line.end = _onto_relief(engine.Vec(a.x + u.x * q, a.y + u.y * q), relief_ends, tolerance)
        kept.append(line)
    # A relief goes with the line when it lies along the line's extent or meets a line kept.
    runs, run = [], []
    for piece in pieces:
        if piece.relief:
            run.append(piece)
        elif run:
            runs.append(run)
            run = []
    if run:
        runs.append(run)
    ends = [p for line in kept for p in (line.start, line.end)]
    for run in runs:
        overlapping = False
        for piece in run:
            t0, t1 = sorted((along(piece.start), along(piece.end)))
            overlapping = overlapping or min(t1, length) - max(t0, 0.0) > tolerance
        if overlapping or any(near(run[0].start, p, tolerance) or near(run[-1].end, p, tolerance) for p in ends):
            kept.extend(run)
    if placed is not None:
        fresh = []
        for piece in kept:
            if piece.relief:
                key = relief_key(engine, entity.dxf.layer, piece, tolerance)
                if key in placed:
                    continue
                placed.add(key)
            fresh.append(piece)
        kept = fresh
    side = _Side(entity)
    first = next((p for p in kept if p.kind == engine.PieceKind.Line and not p.relief), None)
    for piece in kept:
        if piece is first:
            _set_line(entity, piece, False, side)
        else:
            _new_piece_entity(layout, piece, side, engine)
    if first is None:
        layout.delete_entity(entity)
    return [end for end, on in zip((a, b), runs_on) if on]


def near(p, q, tolerance):
    """Whether two points are one within the tolerance (apart by no more in x and in y)."""
    return abs(p.x - q.x) <= tolerance and abs(p.y - q.y) <= tolerance


def _onto_relief(point, relief_ends, tolerance):
    return next((q for q in relief_ends if near(point, q, tolerance)), point)


def relief_key(engine, layer, piece, tolerance):
    """A relief piece on a layer, the same whichever way it runs: one drawn already is not drawn
    again."""
    ends = sorted((round(p.x / tolerance), round(p.y / tolerance)) for p in (piece.start, piece.end))
    return layer, piece.kind == engine.PieceKind.Line, tuple(ends)


def _reverse(engine, piece):
    r = engine.Piece()
    r.kind, r.center, r.radius, r.source, r.relief = piece.kind, piece.center, piece.radius, piece.source, piece.relief
    r.start, r.end, r.ccw = piece.end, piece.start, not piece.ccw
    return r


def insert_polylines(inserts, sagitta):
    """The curves inside block references, as world polylines for the picture."""
    from ezdxf import path as ezpath
    lines = []
    for insert in inserts:
        for entity in _virtual_curves(insert):
            try:
                points = [(p.x, p.y) for p in ezpath.make_path(entity).flattening(sagitta)]
            except (TypeError, ValueError):  # an entity without a path of its own
                continue
            if len(points) >= 2:
                lines.append(points)
    return lines


def _virtual_curves(insert, depth=0):
    for entity in insert.virtual_entities():
        if entity.dxftype() == "INSERT" and depth < 16:
            yield from _virtual_curves(entity, depth + 1)
        elif entity.dxftype() in CURVES:
            yield entity
