"""The page's DXF layer: a DXF file opened, relieved and saved by the kerfline package and
ezdxf exactly as kerfline-dxf does it, the document kept whole between the steps. The page
shows the chosen layout's curves (as paths for its engine to chain) and saves the document."""
import json

import ezdxf
from ezdxf import bbox, recover

from kerfline import engine_loader, geometry_io, outline_edits, relief, units

PATTERN_NAMES = {1: "arc", 2: "corner", 3: "square"}
_open = {}  # the document as opened and relieved: doc, code, name, layout


def _size(layout):
    try:
        box = bbox.extents(e for e in layout if e.dxftype() in geometry_io.CURVES)
        size = max(box.size.x, box.size.y) if box.has_data else 1.0
    except Exception:  # noqa: BLE001 - a size for flattening and matching only
        size = 1.0
    return max(size, 1e-9)


def _curves(engine, layout):
    """The layout's curve entities with their engine paths, in the layout's order (the order
    of the page's paths), and the count of the other entities by type."""
    sagitta = _size(layout) * 1e-4
    entities, paths, kept = [], [], {}
    for entity in layout:
        kind = entity.dxftype()
        path = geometry_io.entity_path(engine, entity, sagitta) if kind in geometry_io.CURVES else None
        if path is None:
            kept[kind] = kept.get(kind, 0) + 1
            continue
        entities.append(entity)
        paths.append(path)
    return entities, paths, kept


def _paths(layout):
    """The layout's curves as the page's paths, and the count of the other entities by type."""
    engine = engine_loader.load()
    _, engine_paths, kept = _curves(engine, layout)
    paths = []
    for path in engine_paths:
        pieces = []
        for p in path.pieces:
            if p.kind == engine.PieceKind.Arc:
                pieces.append({"kind": "arc", "start": [p.start.x, p.start.y], "end": [p.end.x, p.end.y],
                               "center": [p.center.x, p.center.y], "radius": p.radius, "ccw": p.ccw})
            elif p.kind == engine.PieceKind.Opaque:
                pieces.extend({"kind": "line", "start": [a.x, a.y], "end": [b.x, b.y]}
                              for a, b in zip(p.points, p.points[1:]) if (a.x, a.y) != (b.x, b.y))
            else:
                pieces.append({"kind": "line", "start": [p.start.x, p.start.y], "end": [p.end.x, p.end.y]})
        paths.append({"closed": path.closed, "pieces": pieces})
    return paths, kept


def _shown():
    paths, kept = _paths(_open["doc"].layouts.get(_open["layout"]))
    return {"units": units.unit_name(_open["code"]), "layout": _open["layout"], "paths": paths, "kept": kept}


def open_file(path, name):
    """Opens the DXF file at path (in the module's file system): what the page shows, as JSON,
    or {"error": ...}; the document opened before stays on an error."""
    with open(path, "rb") as f:
        raw = f.read()
    if b"SECTION" not in raw[:65536] and b"section" not in raw[:65536]:
        return json.dumps({"error": "not a DXF file"})
    try:
        try:
            doc = ezdxf.readfile(path)
        except ezdxf.DXFStructureError:
            doc, _ = recover.readfile(path)
    except Exception as e:  # noqa: BLE001 - any reader failure means the file is no DXF we can use
        return json.dumps({"error": f"not a readable DXF file ({e})"})
    previous = dict(_open)
    _open.update(doc=doc, code=units.declared_units(doc, raw), name=name, layout=relief.choose_layout(doc).name)
    shown = _shown()
    if not shown["paths"]:
        _open.clear()
        _open.update(previous)
        return json.dumps({"error": "it holds no lines, arcs, circles or polylines"})
    return json.dumps(shown)


def relieve(diameter_text, pattern_number):
    """Every inside corner of the open document relieved, in place, as kerfline-dxf does: the
    report and what the page shows now, as JSON, or {"error": ...} with the document unchanged."""
    try:
        value, unit = units.parse_size(diameter_text)
        diameter = units.to_drawing_units(value, unit, _open["code"], _open["name"])
    except units.UnitError as e:
        return json.dumps({"error": str(e)})
    except ValueError as e:
        return json.dumps({"error": f"the tool diameter {diameter_text.strip()!r}: {e}"})
    report = relief.relieve(_open["doc"], diameter, pattern=PATTERN_NAMES[int(pattern_number)], layout=_open["layout"])
    corners = []
    for c in report.corners:
        corner = {"at": c.point, "angle": c.angle, "skipped": c.status != "relieved"}
        if c.status == "relieved":
            corner["result"] = f"relieved, A {c.A:.4g} B {c.B:.4g} C {c.C:.4g}"
        else:
            corner["reason"] = c.reason or c.reason_code
        corners.append(corner)
    return json.dumps({
        "report": {"pattern": int(pattern_number), "toolDiameter": diameter, "toolText": diameter_text.strip(),
                   "units": units.unit_name(_open["code"]), "parts": report.outlines - report.holes,
                   "holes": report.holes, "openChains": report.open_chains, "notRelieved": report.not_relieved,
                   "corners": corners},
        "shown": _shown(),
    })


def save(path):
    """The open document written to path whole, as kerfline-dxf writes its output."""
    _open["doc"].saveas(path)


def _piece(engine, d):
    """A piece of the page's listing ({kind: line|arc|opaque, start, end, center, radius, ccw})."""
    piece = engine.Piece()
    piece.kind = {"line": engine.PieceKind.Line, "arc": engine.PieceKind.Arc}.get(d["kind"], engine.PieceKind.Opaque)
    piece.start, piece.end = engine.Vec(*d["start"]), engine.Vec(*d["end"])
    if d["kind"] == "arc":
        piece.center, piece.radius, piece.ccw = engine.Vec(*d["center"]), float(d["radius"]), bool(d["ccw"])
    return piece


def save_edited(edits_text, path):
    """The outlines the page's command changed ([{"before": pieces, "after": pieces}], as the
    simulated host lists them) written into the open document, which is then written to path
    whole: "" on success, else why nothing was written (the document stays as it was)."""
    engine = engine_loader.load()
    layout = _open["doc"].layouts.get(_open["layout"])
    entities, paths, _ = _curves(engine, layout)
    edits = [([_piece(engine, p) for p in e["before"]], [_piece(engine, p) for p in e["after"]])
             for e in json.loads(edits_text)]
    reason = outline_edits.write_edits(engine, layout, entities, paths, edits, _size(layout) * 1e-5)
    if reason:
        return reason
    save(path)
    return ""


def is_open():
    return bool(_open)
