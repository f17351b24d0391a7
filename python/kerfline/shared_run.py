"""One file's corners over several processes: the engine deals the outlines out in shares
(outlines whose corners lie near each other share one), each process relieves one share of the
same drawing, and the shares are put back together. The engine is one simulated host per
process, so the shares run in processes, not threads."""
import multiprocessing
import types

_WORK = {}  # the drawing and options, inherited by the forked workers

# Pieces a process must have to be worth starting: the engine takes some microseconds a corner,
# and starting a process and handing its share back costs more than that on a small drawing.
PIECES_PER_JOB = 20000


def relieve(engine, paths, options, jobs):
    """engine.relieve(paths, options) over up to `jobs` processes (fewer on a small drawing); the
    same result as one process."""
    jobs = min(jobs, sum(len(p.pieces) for p in paths) // PIECES_PER_JOB)
    if jobs <= 1:
        return engine.relieve(paths, options)
    _WORK.update(engine=engine, paths=paths, options=_options_dict(options))
    try:
        with multiprocessing.get_context("fork").Pool(jobs) as pool:
            shares = pool.map(_share, [(part, jobs) for part in range(jobs)])
    finally:
        _WORK.clear()
    return _merged(engine, shares)


_OPTIONS = ("tool_diameter", "pattern", "min_angle", "max_angle", "end_radius", "along", "min_web")


def _options_dict(options):
    return {name: getattr(options, name) for name in _OPTIONS}


def _share(job):
    part, parts = job
    engine = _WORK["engine"]
    options = engine.Options()
    for name, value in _WORK["options"].items():
        setattr(options, name, value)
    options.part, options.parts = part, parts
    result = engine.relieve(_WORK["paths"], options)
    return {
        "corners": [(c.outline, c.point.x, c.point.y, c.angle, c.relieved, c.reason_code, c.reason, c.A, c.B, c.C)
                    for c in result.corners],
        "outlines": [{"pieces": [_plain_piece(p) for p in o.pieces], "paths": list(o.paths), "reversed": list(o.reversed),
                      "closed": o.closed, "hole": o.hole, "depth": o.depth, "parent": o.parent,
                      "supported": o.supported, "changed": o.changed, "narrow": o.narrow, "part": o.part,
                      "copy_of": o.copy_of, "issue_code": o.issue_code, "issue": o.issue}
                     for o in result.outlines],
        "overlaps": [(v.path, v.over, v.dropped) for v in result.overlaps],
        "counts": (result.parts, result.holes, result.open_chains, result.chain_tolerance),
    }


def _plain_piece(p):
    return (p.kind.name, (p.start.x, p.start.y), (p.end.x, p.end.y), (p.center.x, p.center.y), p.radius, p.ccw,
            [(q.x, q.y) for q in p.points], p.source, p.relief)


def _engine_piece(engine, plain):
    kind, start, end, center, radius, ccw, points, source, relief = plain
    p = engine.Piece()
    p.kind = getattr(engine.PieceKind, kind)
    p.start, p.end, p.center = engine.Vec(*start), engine.Vec(*end), engine.Vec(*center)
    p.radius, p.ccw, p.source, p.relief = radius, ccw, source, relief
    p.points = [engine.Vec(*q) for q in points]
    return p


def _merged(engine, shares):
    """Each outline and its corners from the share that relieved it (any share for the others)."""
    first = shares[0]
    # A copy of an outline is given its reliefs in the share of the outline it copies.
    owner = [max(first["outlines"][o["copy_of"]]["part"] if o["copy_of"] >= 0 else o["part"], 0)
             for o in first["outlines"]]
    outlines = []
    for index, part in enumerate(owner):
        o = dict(shares[part]["outlines"][index])
        o["pieces"] = [_engine_piece(engine, p) for p in o["pieces"]]
        outlines.append(types.SimpleNamespace(**o))
    corners = []
    for index, plain in enumerate(first["corners"]):
        outline, x, y, angle, relieved, code, reason, a, b, c = shares[owner[plain[0]]]["corners"][index]
        corners.append(types.SimpleNamespace(outline=outline, point=engine.Vec(x, y), angle=angle, relieved=relieved,
                                             reason_code=code, reason=reason, A=a, B=b, C=c))
    parts, holes, open_chains, chain_tolerance = first["counts"]
    overlaps = [types.SimpleNamespace(path=path, over=over, dropped=dropped) for path, over, dropped in first["overlaps"]]
    return types.SimpleNamespace(outlines=outlines, corners=corners, parts=parts, holes=holes, open_chains=open_chains,
                                 chain_tolerance=chain_tolerance, overlaps=overlaps)
