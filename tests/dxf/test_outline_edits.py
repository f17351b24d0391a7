"""An outline changed by hand written back into the entities it came from: loose lines stay
loose (the relief's new pieces take the side before them), a polyline stays one polyline with
bulges, whichever way round the outline comes back; what cannot be followed is refused whole."""
import math

import ezdxf
import pytest

from kerfline import engine_loader, geometry_io, outline_edits

SQUARE = [(0, 0), (10, 0), (10, 10), (0, 10)]
# The corner (0, 0) relieved: both sides cut back to 3 and joined by the half circle through the
# corner (centre (1.5, 1.5), radius sqrt(4.5), counter-clockwise from (0, 3) to (3, 0)).
RELIEF_CENTER, RELIEF_RADIUS = (1.5, 1.5), math.sqrt(4.5)


def line(engine, a, b):
    p = engine.Piece()
    p.kind, p.start, p.end = engine.PieceKind.Line, engine.Vec(*a), engine.Vec(*b)
    return p


def arc(engine, a, b, center, radius, ccw):
    p = line(engine, a, b)
    p.kind, p.center, p.radius, p.ccw = engine.PieceKind.Arc, engine.Vec(*center), radius, ccw
    return p


def square(engine):
    return [line(engine, SQUARE[i], SQUARE[(i + 1) % 4]) for i in range(4)]


def relieved(engine, walked_back):
    pieces = [line(engine, (3, 0), (10, 0)), line(engine, (10, 0), (10, 10)), line(engine, (10, 10), (0, 10)),
              line(engine, (0, 10), (0, 3)), arc(engine, (0, 3), (3, 0), RELIEF_CENTER, RELIEF_RADIUS, True)]
    if walked_back:  # the same outline from another start, the other way round
        pieces = [geometry_io._reverse(engine, p) for p in reversed(pieces[2:] + pieces[:2])]
    return pieces


def curves(engine, msp):
    entities = list(msp)
    return entities, [geometry_io.entity_path(engine, e, 1e-3) for e in entities]


def loose_square(doc):
    msp = doc.modelspace()
    msp.add_line((10, 0), (0, 0), dxfattribs={"layer": "CUT", "color": 4})  # against the walk
    msp.add_line((10, 0), (10, 10), dxfattribs={"layer": "CUT"})
    msp.add_line((10, 10), (0, 10), dxfattribs={"layer": "CUT"})
    msp.add_line((0, 10), (0, 0), dxfattribs={"layer": "CUT", "color": 3, "linetype": "CENTER", "lineweight": 35})
    return msp


def near(a, b):
    return all(abs(x - y) <= 1e-9 for x, y in zip(a, b))


@pytest.mark.parametrize("walked_back", [False, True], ids=["walked as before", "walked the other way round"])
def test_loose_lines_are_cut_back_and_the_relief_takes_the_side_before_it(walked_back):
    engine = engine_loader.load()
    doc = ezdxf.new("R2010", setup=True)
    doc.layers.add("CUT", color=1)
    msp = loose_square(doc)
    handles = [e.dxf.handle for e in msp]
    entities, paths = curves(engine, msp)
    reason = outline_edits.write_edits(engine, msp, entities, paths, [(square(engine), relieved(engine, walked_back))], 1e-7)
    assert reason is None
    lines = {e.dxf.handle: e for e in msp.query("LINE")}
    assert sorted(lines) == sorted(handles), "every side keeps its entity"
    bottom, right, top, left = (lines[h] for h in handles)
    assert near(bottom.dxf.start, (10, 0)) and near(bottom.dxf.end, (3, 0)), "cut back, in its own sense"
    assert near(left.dxf.start, (0, 10)) and near(left.dxf.end, (0, 3))
    assert near(right.dxf.start, (10, 0)) and near(top.dxf.end, (0, 10)), "the other sides as they were"
    (new,) = msp.query("ARC")
    assert (new.dxf.layer, new.dxf.color, new.dxf.linetype, new.dxf.lineweight) == ("CUT", 3, "CENTER", 35)
    assert near(new.dxf.center, RELIEF_CENTER) and abs(new.dxf.radius - RELIEF_RADIUS) <= 1e-9
    assert near(new.start_point, (0, 3)) and near(new.end_point, (3, 0))


def test_a_side_turned_about_its_end_stays_its_own_entity():
    engine = engine_loader.load()
    doc = ezdxf.new("R2010", setup=True)
    msp = loose_square(doc)
    bottom, _, _, left = handles = [e.dxf.handle for e in msp]
    entities, paths = curves(engine, msp)
    # An angle undercut at (0, 0): the left side run on to (0, -3), the bottom turned about (10, 0).
    undercut = [line(engine, (0, -3), (10, 0))] + square(engine)[1:3] + [line(engine, (0, 10), (0, -3))]
    assert outline_edits.write_edits(engine, msp, entities, paths, [(square(engine), undercut)], 1e-7) is None
    lines = {e.dxf.handle: e for e in msp}
    assert sorted(lines) == sorted(handles), "no entity made or lost"
    assert lines[bottom].dxf.color == 4 and near(lines[bottom].dxf.start, (10, 0)) and near(lines[bottom].dxf.end, (0, -3))
    assert near(lines[left].dxf.start, (0, 10)) and near(lines[left].dxf.end, (0, -3))


@pytest.mark.parametrize("walked_back", [False, True], ids=["walked as before", "walked the other way round"])
def test_a_polyline_stays_one_polyline_with_the_relief_as_a_bulge(walked_back):
    engine = engine_loader.load()
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    pocket = msp.add_lwpolyline(SQUARE, close=True, dxfattribs={"layer": "POCKET"})
    entities, paths = curves(engine, msp)
    assert outline_edits.write_edits(engine, msp, entities, paths, [(square(engine), relieved(engine, walked_back))], 1e-7) is None
    assert list(msp) == [pocket] and pocket.closed and pocket.dxf.layer == "POCKET"
    # A half circle counter-clockwise: bulge tan(180 deg / 4) = 1.
    points = [tuple(p) for p in pocket.get_points("xyb")]
    start = next(i for i, p in enumerate(points) if near(p, (3, 0)))
    points = points[start:] + points[:start]
    expected = [(3, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0), (0, 3, 1)]
    assert len(points) == len(expected) and all(near(p, q) for p, q in zip(points, expected)), points


def test_what_cannot_be_followed_is_refused_and_nothing_is_written():
    engine = engine_loader.load()
    doc = ezdxf.new("R2010")
    msp = loose_square(doc)
    circle = msp.add_circle((20, 5), 2)
    entities, paths = curves(engine, msp)
    state = [(e.dxftype(), tuple(e.dxf.start) if e.dxftype() == "LINE" else None) for e in msp]
    # The bottom and the right side each in two runs, the one between the other's halves.
    crossed = [line(engine, (0, 0), (5, 0)), line(engine, (10, 0), (10, 5)), line(engine, (5, 0), (10, 0)),
               line(engine, (10, 5), (10, 10))] + square(engine)[2:]
    east, west = (22, 5), (18, 5)
    around = [arc(engine, east, west, (20, 5), 2, True), arc(engine, west, east, (20, 5), 2, True)]
    dented = [arc(engine, east, west, (20, 5), 2, True), line(engine, west, east)]
    stray = ([line(engine, (0, 0), (5, 5))], [line(engine, (0, 0), (5, 6))])
    cases = [
        ([(square(engine), relieved(engine, False)), (square(engine), crossed)],
         "changed outline 2: an entity's pieces are no longer one run"),
        ([(around, dented)], "changed outline 1: it runs along a CIRCLE"),
        ([stray], "changed outline 1: its pieces are not the file's lines and arcs as they were opened"
                  " (a spline or an ellipse is drawn as chords)"),
    ]
    for edits, reason in cases:
        assert outline_edits.write_edits(engine, msp, entities, paths, edits, 1e-7) == reason
        assert [(e.dxftype(), tuple(e.dxf.start) if e.dxftype() == "LINE" else None) for e in msp] == state, reason
    assert circle.is_alive
