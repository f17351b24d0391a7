"""kerfline._engine in the browser: the batch engine's records as plain Python objects, and
relieve() handed to the page's WebAssembly module as JSON (kf_engine_relieve), so that the
kerfline package runs in the page unchanged."""
import enum
import json

import kerfline_wasm  # the page's JavaScript side (dxf-layer.js)


class PieceKind(enum.IntEnum):
    Line = 0
    Arc = 1
    Opaque = 2


class Pattern(enum.IntEnum):
    Arc = 0
    Corner = 1
    Square = 2


class Along(enum.IntEnum):
    Longer = 0
    Shorter = 1


class Vec:
    __slots__ = ("x", "y")

    def __init__(self, x=0.0, y=0.0):
        self.x, self.y = float(x), float(y)

    def __repr__(self):
        return f"Vec({self.x}, {self.y})"


class Piece:
    def __init__(self):
        self.kind = PieceKind.Line
        self.start, self.end, self.center = Vec(), Vec(), Vec()
        self.radius = 0.0
        self.ccw = True
        self.points = []
        self.source = -1
        self.relief = False


class Path:
    def __init__(self):
        self.pieces = []
        self.closed = False


class Options:
    def __init__(self):
        self.tool_diameter = 0.0
        self.pattern = Pattern.Corner
        self.min_angle = 0.0
        self.max_angle = 120.0
        self.end_radius = 0.0
        self.along = Along.Longer
        self.min_web = -1.0  # negative: a tenth of the tool's diameter
        self.part, self.parts = 0, 1  # the page relieves a drawing in one share


class Record:
    """A report record: the fields as attributes."""

    def __init__(self, **fields):
        self.__dict__.update(fields)


def _xy(v):
    return [v.x, v.y]


def _vec(pair):
    return Vec(pair[0], pair[1])


def _piece_json(p):
    return {"kind": int(p.kind), "start": _xy(p.start), "end": _xy(p.end), "center": _xy(p.center),
            "radius": p.radius, "ccw": p.ccw, "points": [_xy(v) for v in p.points], "source": p.source,
            "relief": p.relief}


def _piece(d):
    p = Piece()
    p.kind = PieceKind(d["kind"])
    p.start, p.end, p.center = _vec(d["start"]), _vec(d["end"]), _vec(d["center"])
    p.radius, p.ccw, p.source, p.relief = d["radius"], d["ccw"], d["source"], d["relief"]
    p.points = [_vec(v) for v in d["points"]]
    return p


def relieve(paths, options):
    request = {
        "paths": [{"closed": path.closed, "pieces": [_piece_json(p) for p in path.pieces]} for path in paths],
        "options": {"tool_diameter": options.tool_diameter, "pattern": int(options.pattern),
                    "min_angle": options.min_angle, "max_angle": options.max_angle,
                    "end_radius": options.end_radius, "along": int(options.along), "min_web": options.min_web},
    }
    answer = json.loads(kerfline_wasm.relieve(json.dumps(request)))
    if "error" in answer:
        raise RuntimeError(answer["error"])
    outlines = [Record(**{**o, "pieces": [_piece(p) for p in o["pieces"]]}) for o in answer["outlines"]]
    corners = [Record(**{**c, "point": _vec(c["point"])}) for c in answer["corners"]]
    overlaps = [Record(**v) for v in answer["overlaps"]]
    return Record(outlines=outlines, corners=corners, overlaps=overlaps, parts=answer["parts"], holes=answer["holes"],
                  open_chains=answer["open_chains"], chain_tolerance=answer["chain_tolerance"])
