"""An outline changed by hand (the page's command: a relief, a value retyped, a relief deleted)
written back into the DXF entities it came from, through geometry_io.write_outline.

The outline comes as its pieces before and after the change, without sources: each piece before
is found among the entities' paths, each piece after on the line or circle of a piece before
(a trimmed or lengthened side), a side turned about its end to the entity it was, and what lies
on none of them (the relief's own pieces) goes to the side before it. Where that does not name
one run of pieces per entity, the change is refused.
"""
import math

from kerfline import geometry_io

WRITABLE = ("LINE", "ARC", "LWPOLYLINE", "POLYLINE")


class Outline:
    """An outline record as write_outline takes it."""

    def __init__(self, pieces, paths, reversed_):
        self.pieces, self.paths, self.reversed = pieces, paths, reversed_


def _close(p, q, tolerance):
    return abs(p.x - q.x) <= tolerance and abs(p.y - q.y) <= tolerance


def _is_arc(engine, piece):
    return piece.kind == engine.PieceKind.Arc


def _source_of(engine, piece, paths, tolerance):
    """(source, walked against the entity's direction) of a piece as it was, or None."""
    for source, path in enumerate(paths):
        for own in path.pieces:
            if own.kind != piece.kind:
                continue
            if _is_arc(engine, piece) and not (_close(own.center, piece.center, tolerance)
                                               and abs(own.radius - piece.radius) <= tolerance):
                continue
            if _close(own.start, piece.start, tolerance) and _close(own.end, piece.end, tolerance):
                if not _is_arc(engine, piece) or own.ccw == piece.ccw:
                    return source, False
            if _close(own.start, piece.end, tolerance) and _close(own.end, piece.start, tolerance):
                if not _is_arc(engine, piece) or own.ccw != piece.ccw:
                    return source, True
    return None


def _along(engine, new, old, tolerance):
    """How far the new piece runs along the old one's line or circle (0: not on it), negative
    when it runs the other way."""
    if new.kind != old.kind:
        return 0.0
    if _is_arc(engine, old):
        if not (_close(new.center, old.center, tolerance) and abs(new.radius - old.radius) <= tolerance):
            return 0.0
        return new.radius if new.ccw == old.ccw else -new.radius
    dx, dy = old.end.x - old.start.x, old.end.y - old.start.y
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length

    def off(p):
        return abs((p.x - old.start.x) * uy - (p.y - old.start.y) * ux)

    if off(new.start) > tolerance or off(new.end) > tolerance:
        return 0.0
    a = (new.start.x - old.start.x) * ux + (new.start.y - old.start.y) * uy
    b = (new.end.x - old.start.x) * ux + (new.end.y - old.start.y) * uy
    overlap = min(max(a, b), length) - max(min(a, b), 0.0)
    if overlap <= tolerance:
        return 0.0
    return overlap if b > a else -overlap


def _reversed_pieces(engine, pieces):
    return [geometry_io._reverse(engine, p) for p in reversed(pieces)]


def _runs(sources):
    """How many cyclic runs of each source the sequence holds."""
    runs = {}
    n = len(sources)
    for i, s in enumerate(sources):
        if n == 1 or sources[i - 1] != s:
            runs[s] = runs.get(s, 0) + 1
    if n > 1 and len(set(sources)) == 1:
        runs[sources[0]] = 1
    return runs


def plan_edit(engine, entities, paths, before, after, tolerance):
    """The outline record to write for an outline changed from the pieces `before` to `after`
    (both in outline order, without sources), or the reason it cannot be written faithfully."""
    if any(p.kind == engine.PieceKind.Opaque for p in before + after):
        return "it holds curves the drawing carries as chords"
    found = [_source_of(engine, p, paths, tolerance) for p in before]
    if not before or any(f is None for f in found):
        return "its pieces are not the file's lines and arcs as they were opened (a spline or an ellipse is drawn as chords)"
    order, against = [], {}
    for piece, (source, back) in zip(before, found):
        piece.source = source
        if source not in against:
            order.append(source)
            against[source] = back
        elif against[source] != back:
            return "an entity walked both ways"
    for source in order:
        if entities[source].dxftype() not in WRITABLE:
            return f"it runs along a {entities[source].dxftype()}"
    if not after:
        return "the outline is gone"

    def supports(pieces):
        best = []
        for piece in pieces:
            scores = [(_along(engine, piece, old, tolerance), old) for old in before]
            score, old = max(scores, key=lambda s: abs(s[0]))
            best.append((score, old) if score else (0.0, None))
        return best

    # The outline may have come back walked the other way round: turn it to the old sense.
    matched = supports(after)
    if sum(score for score, _ in matched) < 0:
        after = _reversed_pieces(engine, after)
        matched = supports(after)
    if all(old is None for _, old in matched):
        return "no piece of it lies on the outline as it was"
    sources = [old.source if old is not None else None for _, old in matched]
    # A side turned about one of its ends (an angle undercut) lies on no old line: it stays its
    # own entity when it is all that can be left of it.
    left_over = [p for p in before if p.source not in sources]
    for i, (piece, (_, old)) in enumerate(zip(after, matched)):
        if old is not None:
            continue
        touching = {p.source for p in left_over if p.kind == piece.kind and any(
            _close(a, b, tolerance) for a in (piece.start, piece.end) for b in (p.start, p.end))}
        if len(touching) == 1:
            sources[i] = touching.pop()
            left_over = [p for p in left_over if p.source != sources[i]]
    first = next(i for i, s in enumerate(sources) if s is not None)
    n = len(after)
    for k in range(1, n + 1):  # a relief's own pieces belong to the side before them
        i = (first + k) % n
        if sources[i] is None:
            sources[i] = sources[i - 1]
    for piece, (_, old), source in zip(after, matched, sources):
        piece.source, piece.relief = source, old is None
    runs = _runs(sources)
    if any(count > 1 for count in runs.values()):
        return "an entity's pieces are no longer one run"
    for source in order:
        if source not in runs and entities[source].dxftype() in ("LWPOLYLINE", "POLYLINE"):
            return "a polyline of it is gone"
    return Outline(after, order, [against[s] for s in order])


def write_edits(engine, layout, entities, paths, edits, tolerance):
    """Writes every changed outline (a list of (before, after) pieces) into its entities, or
    writes nothing and gives the reason one of them cannot be written."""
    plans = []
    for number, (before, after) in enumerate(edits):
        plan = plan_edit(engine, entities, paths, before, after, tolerance)
        if isinstance(plan, str):
            return f"changed outline {number + 1}: {plan}"
        plans.append(plan)
    for plan in plans:
        geometry_io.write_outline(engine, layout, plan, entities, paths, tolerance)
    return None
