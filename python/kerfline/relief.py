"""The DXF layer: a document's curves through the engine and back, and the report of what was done."""
import dataclasses
import math
from typing import List, Optional

from kerfline import engine_loader, geometry_io, reason_codes, shared_run

PATTERNS = ("arc", "corner", "square")
END_CORNER_PATTERNS = ("arc", "corner")  # the square notch has no end corner, so no C
DEFAULT_MIN_ANGLE = 0.0
DEFAULT_MAX_ANGLE = 120.0
# The largest chamfer or fillet an export softens a corner with, as a share of the tool diameter:
# the engine relieves such a corner as the sharp corner it rounds.
SOFTENED = 0.01


class DrawingError(ValueError):
    """The drawing lacks what was asked for (a layout, a layer)."""


@dataclasses.dataclass
class CornerResult:
    outline: int
    point: List[float]
    angle: float
    status: str  # "relieved" or "skipped"
    reason: Optional[str]
    A: float
    B: float
    C: float
    reason_code: Optional[str] = None

    def as_json(self):
        return dict(vars(self))  # the fields in their order; thousands of corners a file


@dataclasses.dataclass
class FileReport:
    input: Optional[str] = None
    output: Optional[str] = None
    units: Optional[str] = None
    error: Optional[str] = None
    outlines: int = 0
    holes: int = 0
    open_chains: int = 0
    corners: List[CornerResult] = dataclasses.field(default_factory=list)
    layout: Optional[str] = None
    layouts_with_geometry: List[str] = dataclasses.field(default_factory=list)
    not_relieved: List[str] = dataclasses.field(default_factory=list)  # outlines or blocks left alone, and why
    # How many of each were left alone: open chains, outlines holding splines or ellipses, outlines
    # that cross themselves or another, block references whose blocks hold curves.
    left_alone: dict = dataclasses.field(default_factory=lambda: {"open_chains": 0, "spline_outlines": 0,
                                                                  "crossing_outlines": 0, "block_references": 0})
    duplicates: List[str] = dataclasses.field(default_factory=list)  # curves drawn twice, handled as one
    tool_diameter: Optional[float] = None  # in drawing units
    pictures: dict = dataclasses.field(default_factory=dict, repr=False)  # for the SVG: outlines as relieved

    @property
    def relieved(self):
        return sum(1 for c in self.corners if c.status == "relieved")

    @property
    def skipped(self):
        return sum(1 for c in self.corners if c.status == "skipped")

    def as_json(self):
        # Field by field: dataclasses.asdict would deep-copy the pictures and corners first,
        # which on a sheet of thousands of corners costs more than relieving them.
        d = {f.name: getattr(self, f.name) for f in dataclasses.fields(self) if f.name not in ("pictures", "corners")}
        d["corners"] = [c.as_json() for c in self.corners]
        d["layouts_with_geometry"] = list(self.layouts_with_geometry)
        d["not_relieved"] = list(self.not_relieved)
        return d


def has_geometry(layout):
    return any(e.dxftype() in geometry_io.CURVES for e in layout)


def layouts_with_geometry(doc):
    names = []
    for name in doc.layouts.names_in_taborder():
        if has_geometry(doc.layouts.get(name)):
            names.append(name)
    return names


def choose_layout(doc, name=None):
    """The layout to work on: the one named, else model space when it holds curves, else the first
    paper-space layout that does."""
    if name is not None:
        if name not in doc.layouts:
            raise DrawingError(f"no layout named {name!r} (layouts: {', '.join(doc.layouts.names_in_taborder())})")
        return doc.layouts.get(name)
    msp = doc.modelspace()
    if has_geometry(msp):
        return msp
    for layout_name in layouts_with_geometry(doc):
        return doc.layouts.get(layout_name)
    return msp


def _block_holds_curves(doc, name, known):
    """Whether the block, or a block it inserts, holds curves."""
    if name not in known:
        known[name] = False
        block = doc.blocks.get(name)
        if block is not None:
            known[name] = any(e.dxftype() in geometry_io.CURVES or
                              e.dxftype() == "INSERT" and _block_holds_curves(doc, e.dxf.name, known) for e in block)
    return known[name]


def _inserts_with_curves(doc, layout, wanted):
    known = {}
    return [insert for insert in layout.query("INSERT")
            if wanted(insert) and _block_holds_curves(doc, insert.dxf.name, known)]


def _layer_filter(doc, layout, layers):
    """A test of an entity's layer against the names asked for, matched as DXF matches layer
    names (case-insensitively); DrawingError for a name the file has no layer of."""
    if not layers:
        return lambda entity: True
    wanted = {name.casefold() for name in layers}
    present = {layer.dxf.name.casefold() for layer in doc.layers}
    present.update(e.dxf.layer.casefold() for e in layout if e.dxf.hasattr("layer"))
    missing = [name for name in layers if name.casefold() not in present]
    if missing:
        names = ", ".join(sorted({layer.dxf.name for layer in doc.layers}, key=str.casefold))
        raise DrawingError(f"no layer named {', '.join(repr(n) for n in missing)} (layers: {names})")
    return lambda entity: entity.dxf.get("layer", "0").casefold() in wanted


def relieve(doc, tool_diameter, pattern="corner", min_angle=DEFAULT_MIN_ANGLE, max_angle=DEFAULT_MAX_ANGLE,
            layers=None, layout=None, end_radius=0.0, along="longer", min_web=None, jobs=1,
            pictures=True):
    """Relieves every inside corner of the closed outlines in one layout of an ezdxf document, in
    place. tool_diameter is in drawing units; min_web, the least material a relief leaves to
    another outline, too (None: a tenth of the tool diameter); jobs > 1 shares the corners out
    to that many processes; pictures=False leaves out what only the SVG needs. Returns a
    FileReport (input and output unset)."""
    engine = engine_loader.load()
    if pattern not in PATTERNS:
        raise ValueError(f"pattern must be one of {', '.join(PATTERNS)}, not {pattern!r}")
    if not tool_diameter > 0:
        raise ValueError("the tool diameter must be greater than 0")
    if not end_radius >= 0:
        raise ValueError("the end radius must be 0 or more")
    if end_radius > 0 and pattern not in END_CORNER_PATTERNS:
        raise ValueError(f"the {pattern} pattern has no end corner to round: an end radius applies to "
                         f"{' and '.join(END_CORNER_PATTERNS)}")
    target = layout if hasattr(layout, "query") else choose_layout(doc, layout)
    wanted = _layer_filter(doc, target, layers)
    report = FileReport(layout=target.name, layouts_with_geometry=layouts_with_geometry(doc),
                        tool_diameter=float(tool_diameter))

    candidates = [e for e in target if e.dxftype() in geometry_io.CURVES and wanted(e)]
    sagitta = float(tool_diameter) * 1e-3
    entities, paths = [], []
    for entity in candidates:
        path = geometry_io.entity_path(engine, entity, sagitta)
        if path is not None:
            entities.append(entity)
            paths.append(path)

    options = engine.Options()
    options.tool_diameter = float(tool_diameter)
    options.pattern = {"arc": engine.Pattern.Arc, "corner": engine.Pattern.Corner, "square": engine.Pattern.Square}[pattern]
    options.min_angle = float(min_angle)
    options.max_angle = float(max_angle)
    options.end_radius = float(end_radius)
    options.along = engine.Along.Longer if along == "longer" else engine.Along.Shorter
    if min_web is not None:
        if not min_web >= 0:
            raise ValueError("the least web must be 0 or more")
        options.min_web = float(min_web)
    result = shared_run.relieve(engine, paths, options, jobs)

    report.outlines = result.parts + result.holes
    report.holes = result.holes
    report.open_chains = result.open_chains
    for corner in result.corners:
        report.corners.append(CornerResult(
            outline=corner.outline, point=[corner.point.x, corner.point.y], angle=round(corner.angle, 6),
            status="relieved" if corner.relieved else "skipped",
            reason=None if corner.relieved else corner.reason,
            reason_code=None if corner.relieved else reason_codes.identifier(corner.reason_code),
            A=corner.A, B=corner.B, C=corner.C))
    outlines = list(result.outlines)
    # Named before any outline is written: writing may delete an overlapping line's entity.
    for overlap in result.overlaps:
        what = "lies within" if overlap.dropped else "overlaps"
        done = "handled as one" if overlap.dropped else "trimmed to meet it end to end"
        report.duplicates.append(f"{_entities_text(entities, [overlap.path])} {what} "
                                 f"{_entities_text(entities, [overlap.over])}: {done}")
    layers = [e.dxf.layer for e in entities]  # writing may delete an entity whose reliefs it draws anew
    written = {}
    for index, outline in enumerate(outlines):
        if not outline.closed and outline.copy_of < 0:
            report.left_alone["open_chains"] += 1
            report.not_relieved.append(f"outline {index}: an open chain, whose ends do not meet")
        elif not outline.supported:
            report.left_alone["spline_outlines"] += 1
            kinds = sorted({entities[p].dxftype() for p in outline.paths if entities[p].dxftype() in ("SPLINE", "ELLIPSE")})
            report.not_relieved.append(f"outline {index}: holds {' and '.join(kinds)} curves, which the reliefs cannot work from")
        if outline.issue:
            report.left_alone["crossing_outlines"] += 1
            report.not_relieved.append(f"outline {index}: {outline.issue}")
        if outline.copy_of >= 0:
            report.duplicates.append(f"outline {index} ({_entities_text(entities, outline.paths)}) is a copy of outline "
                                     f"{outline.copy_of}: handled as one")
        if outline.narrow:
            report.not_relieved.append(f"outline {index}: narrower than the tool; the tool fits nowhere in it")
        if outline.changed:
            written.update(geometry_io.write_outline(engine, target, outline, entities, paths, result.chain_tolerance))
    # A line drawn again follows what the line it lies within became, through a line lying
    # within a line lying within it too (a side drawn three times).
    within = {overlap.path: overlap.over for overlap in result.overlaps if overlap.dropped}
    corners = [corner.point for corner in result.corners if corner.relieved]
    relief_ends = [q for outline in outlines if outline.changed
                   for piece in outline.pieces if piece.relief for q in (piece.start, piece.end)]
    # The reliefs each layer shows already: a line drawn again on its first's layer adds none.
    placed = {geometry_io.relief_key(engine, layers[path], piece, result.chain_tolerance)
              for path, pieces in written.items() for piece in pieces if piece.relief}
    followers = []
    for path, over in within.items():
        seen = {path}
        while over not in written and over in within and over not in seen:
            seen.add(over)
            over = within[over]
        if over in written and entities[path].dxftype() == "LINE":
            followers.append((path, over))
    # Where another line drawn again along the same side on the same layer goes on, a line's end
    # does not run on to a corner.
    ends = {}
    for path, over in followers:
        e = entities[path]
        ends.setdefault((over, e.dxf.layer), []).append((path, e.dxf.start, e.dxf.end))
    moved = []
    for path, over in followers:
        entity = entities[path]
        joined = [points for other, *points in ends[(over, entity.dxf.layer)] if other != path]
        moved += geometry_io.follow_line(engine, target, entity, written[over], result.chain_tolerance,
                                         SOFTENED * options.tool_diameter, corners, relief_ends, placed, joined)
    _drop_softened_leftovers(target, outlines, entities, moved, result.chain_tolerance)
    inserts = _inserts_with_curves(doc, target, wanted)
    report.left_alone["block_references"] = len(inserts)
    for name in sorted({insert.dxf.name for insert in inserts}):
        report.not_relieved.append(f"block {name!r}: outlines inside blocks are not relieved")
    if not pictures:
        return report
    report.pictures = {"outlines": [[_piece_tuple(engine, p) for p in o.pieces] for o in outlines],
                       "holes": [o.hole for o in outlines],
                       "left_alone": [not o.closed or not o.supported or bool(o.issue) for o in outlines],
                       "blocks": geometry_io.insert_polylines(inserts, sagitta)}
    return report


def _drop_softened_leftovers(layout, outlines, entities, moved, tolerance):
    """What is left of a copy whose corners were softened (a chamfer or fillet between two of its
    lines) is deleted where both of those lines ran on to the relief of the first: it would hang
    inside what the relief removed."""
    def moved_from(p):
        return any(geometry_io.near(p, old, tolerance) for old in moved)

    for outline in outlines:
        if outline.closed or outline.copy_of < 0 or not outline.pieces:
            continue
        if any(entities[p].dxftype() not in ("LINE", "ARC") for p in outline.paths):
            continue
        pieces = list(outline.pieces)
        if moved_from(pieces[0].start) and moved_from(pieces[-1].end):
            for p in outline.paths:
                if entities[p].is_alive:
                    layout.delete_entity(entities[p])


def _entities_text(entities, indices):
    names = [f"{entities[i].dxftype()} #{entities[i].dxf.handle} on layer {entities[i].dxf.layer}" for i in indices[:3]]
    if len(indices) > 3:
        names.append(f"{len(indices) - 3} more")
    return ", ".join(names)


def _piece_tuple(engine, piece):
    if piece.kind == engine.PieceKind.Arc:
        return ("arc", (piece.start.x, piece.start.y), (piece.end.x, piece.end.y), (piece.center.x, piece.center.y),
                piece.radius, piece.ccw, piece.relief)
    if piece.kind == engine.PieceKind.Opaque:
        return ("poly", [(p.x, p.y) for p in piece.points], piece.relief)
    return ("line", (piece.start.x, piece.start.y), (piece.end.x, piece.end.y), piece.relief)


def _counted(n, one, many):
    return f"{n} {one if n == 1 else many}"


def summary_line(report):
    """One line per file for standard output: the corners, the tool in drawing units, what was
    left alone, and the output."""
    if report.error:
        written = f" (the drawing was written -> {report.output})" if report.output else ""
        return f"{report.input}: error: {report.error}{written}"
    total = len(report.corners)
    text = f"{report.input}: {_counted(total, 'inside corner', 'inside corners')}, {report.relieved} relieved"
    if report.skipped:
        counts = {}
        for c in report.corners:
            if c.status == "skipped":
                counts[c.reason_code] = counts.get(c.reason_code, 0) + 1
        detail = ", ".join(f"{n} {code}" for code, n in counts.items())
        text += f", {report.skipped} skipped ({detail})"
    if report.tool_diameter is not None:
        text += f", tool {report.tool_diameter:.6g} {report.units or 'drawing units'}"
    left = report.left_alone
    alone = [text for n, text in ((left["open_chains"], _counted(left["open_chains"], "open chain", "open chains")),
                                  (left["spline_outlines"], _counted(left["spline_outlines"], "outline with splines or ellipses",
                                                                     "outlines with splines or ellipses")),
                                  (left["crossing_outlines"], _counted(left["crossing_outlines"], "crossing outline",
                                                                       "crossing outlines")),
                                  (left["block_references"], _counted(left["block_references"], "block reference",
                                                                      "block references") + " with curves"))
             if n]
    if alone:
        text += f"; left alone: {', '.join(alone)}"
    if report.output:
        text += f" -> {report.output}"
    return text


def angle_text(value):
    return f"{value:g}" if math.isfinite(value) else str(value)
