"""Files drawn as users draw them: every messy fixture through kerfline-dxf with every pattern,
the independent shapely checks on each, and what each fixture is about."""
import math
import os

import ezdxf
import pytest

import fixtures
import messy_fixtures
import reach_check
import test_fixtures

MAKERS = {**fixtures.ALL, **messy_fixtures.ALL}


def run(scratch, name, pattern, *extra):
    return test_fixtures.run(scratch, name, pattern, *extra, makers=MAKERS)


def relieved(report):
    return [c for c in report["corners"] if c["status"] == "relieved"]


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
@pytest.mark.parametrize("name", sorted(messy_fixtures.ALL))
def test_every_messy_fixture_keeps_tool_reach_removal_and_the_rest_of_the_file(scratch, name, pattern):
    report = test_fixtures.check_file(scratch, name, pattern, makers=messy_fixtures.ALL)
    expected = messy_fixtures.ALL[name](os.path.join(scratch, "again.dxf"))
    for key in ("outlines", "holes", "open_chains"):
        if key in expected:
            assert report[key] == expected[key], key


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_outlines_and_sides_drawn_twice_are_reported_and_handled_as_one(scratch, pattern):
    source, output, expected, status, report = run(scratch, "drawn_twice", pattern)
    assert status == 0
    copies = [d for d in report["duplicates"] if "is a copy of" in d]
    overlaps = [d for d in report["duplicates"] if "is a copy of" not in d]
    assert len(copies) == expected["copies"] and len(overlaps) == expected["overlaps"]
    assert any("ENGRAVE" in d or "POCKETS" in d for d in copies)
    # Every pocket stays a pocket: all twelve corners relieved.
    assert len(relieved(report)) == 12, [c["reason"] for c in report["corners"]]
    # Each copy of a pocket shows the same reliefs as the pocket it copies.
    doc = ezdxf.readfile(output)
    polylines = [e for e in doc.modelspace() if e.dxftype() == "LWPOLYLINE"]
    engraved = [e for e in polylines if e.dxf.layer == "ENGRAVE"]
    cut = [e for e in polylines if e.dxf.layer == "POCKETS" and min(x for x, *_ in e.get_points()) > 90]
    assert len(engraved) == 1 and len(cut) == 1
    shape = lambda e: sorted((round(x, 6), round(y, 6), round(b, 6)) for x, y, _, _, b in e.get_points())
    assert len(shape(cut[0])) > 4 and shape(engraved[0]) == shape(cut[0])


def test_a_part_exported_twice_shows_its_reliefs_in_both_copies(scratch):
    source, output, expected, _, report = run(scratch, "panel_exported_twice", "corner")
    _, _, _, _, once = run(scratch, "finger_panel", "corner")
    assert len(report["corners"]) == expected["corners"]
    assert [c["point"] for c in relieved(report)] == [c["point"] for c in relieved(once)] != []
    # Each copy alone, its own layer's curves, is the relieved part.
    doc = ezdxf.readfile(output)
    polyline = [e for e in doc.modelspace() if e.dxftype() == "LWPOLYLINE"]
    loose = [e for e in doc.modelspace() if e.dxf.layer == "EXPORT2"]
    assert len(polyline) == 1 and {e.dxftype() for e in loose} == {"LINE", "ARC"}
    by_layer = {}
    for layer in ("0", "EXPORT2"):
        only = ezdxf.new(doc.dxfversion)
        for e in doc.modelspace():
            if e.dxf.layer == layer:
                only.modelspace().add_foreign_entity(e.copy())
        name = os.path.join(scratch, layer + ".dxf")
        only.saveas(name)
        by_layer[layer] = reach_check.material(name)
    # Apart from a sliver along the sides (the copy was drawn 0.0002 off), each relief (some
    # 5 mm² of removal) is in both.
    assert by_layer["0"].symmetric_difference(by_layer["EXPORT2"]).area < 0.2
    assert by_layer["0"].area < reach_check.material(source).area - 1


def test_one_tiny_piece_does_not_stop_gaps_elsewhere_from_closing(scratch):
    _, _, _, status, report = run(scratch, "gaps_beside_a_tiny_piece", "arc")
    assert status == 0 and report["open_chains"] == 0
    points = sorted(tuple(c["point"]) for c in report["corners"])
    # The tiny piece's lower end is the corner; its upper end is a straight junction, no corner.
    assert (170.0, 30.0) in points and not any(abs(y - 30.0004) < 1e-9 for _, y in points)
    assert len(relieved(report)) == 8


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_where_two_openings_meet_along_a_side_there_is_no_corner(scratch, pattern):
    _, _, expected, _, report = run(scratch, "shared_sides", pattern)
    points = [tuple(c["point"]) for c in report["corners"]]
    assert len(points) == expected["corners"]
    for joined in expected["joined"]:
        assert joined not in points
    if pattern == "arc":
        assert len(relieved(report)) == expected["corners"], [c["reason"] for c in report["corners"]]


def test_outlines_that_cross_themselves_or_each_other_are_reported_and_left_alone(scratch):
    source, output, expected, _, report = run(scratch, "crossings", "corner")
    notes = report["not_relieved"]
    for text, count in expected["issues"].items():
        assert sum(text in n for n in notes) == count, notes
    # Nothing but the plain pocket is written again.
    old = test_fixtures.entity_state(ezdxf.readfile(source), "Model")
    new = test_fixtures.entity_state(ezdxf.readfile(output), "Model")
    changed = [handle for handle in old if new.get(handle) != old[handle]]
    assert len(changed) == 1 and old[changed[0]][1]["points"][0][:2] == (90, 30)


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_corners_softened_far_below_the_tool_are_relieved_as_the_corner_they_round(scratch, pattern):
    _, _, expected, _, report = run(scratch, "softened_corners", pattern)
    done = [tuple(c["point"]) for c in relieved(report)]
    for point in expected["sharp"]:
        assert point in done
    assert len(done) == expected["relieved"], [(c["point"], c["reason"]) for c in report["corners"]]


def _removed_near(before, after, x0, y0, x1, y1):
    from shapely.geometry import box
    return before.difference(after).intersection(box(x0, y0, x1, y1).buffer(1.5 * test_fixtures.D)).area


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_reliefs_along_a_side_too_short_for_two_meet_as_one(scratch, pattern):
    source, output, expected, status, report = run(scratch, "pockets_shorter_than_two_reliefs", pattern)
    assert status == 0 and len(relieved(report)) == expected["relieved"], [(c["point"], c["reason"]) for c in report["corners"]]
    # Every outline written stays simple: two reliefs met where they cross, not overlapping.
    from ezdxf import path as ezpath
    from shapely.geometry import LinearRing
    for e in ezdxf.readfile(output).modelspace().query("LWPOLYLINE"):
        ring = LinearRing([(v.x, v.y) for v in ezpath.make_path(e).flattening(1e-4)])
        assert ring.is_simple, e.dxf.handle
    if pattern == "corner":
        return
    # What is removed, by hand (D = 6, r = 3): an arc relief is the tool's half-disk on the side it
    # takes, a square notch 6 along by 3 deep. Two along one 10 long side meet as one: half-disks
    # 4 apart overlap by half a lens (18 acos(2/3) - 2 sqrt(20)) / 2; notches make one 10 x 3.
    r = 3.0
    if pattern == "arc":
        one = math.pi * r * r / 2
        pair = 2 * one - (2 * r * r * math.acos(2 / 3) - 2 * math.sqrt(4 * r * r - 16)) / 2
    else:
        one, pair = 18.0, 30.0
    before, after = reach_check.material(source), reach_check.material(output)
    assert _removed_near(before, after, 10, 10, 20, 16) == pytest.approx(2 * pair, rel=1e-3)  # 10 x 6
    assert _removed_near(before, after, 40, 10, 46, 20) == pytest.approx(2 * pair, rel=1e-3)  # 6 x 10
    assert _removed_near(before, after, 70, 10, 78, 18) == pytest.approx(4 * one, rel=1e-3)  # 8 x 8: one per side
    for x in (100, 70, 40):  # each finger notch, 10 wide and 6 deep
        assert _removed_near(before, after, x - 10, 54, x, 60) == pytest.approx(pair, rel=1e-3)


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_a_side_runs_on_across_a_side_two_pockets_share(scratch, pattern):
    source, output, expected, status, report = run(scratch, "small_pockets_side_by_side", pattern)
    # The two 6 x 6 pockets are one 12 x 6 opening: its left corners take 6 of the 12 long sides.
    assert status == 0
    assert sorted(tuple(c["point"]) for c in relieved(report)) == [(20.0, 10.0), (20.0, 16.0)], report["corners"]
    before, after = reach_check.material(source), reach_check.material(output)
    removed = before.difference(after)
    if pattern == "corner":  # its circle dips under the right pocket's side, as under its own
        return
    # By hand (r = 3): two half-disks or two notches 6 along by 3 deep, both left of the shared
    # side's line x = 26.
    from shapely.geometry import box
    assert removed.intersection(box(26 + 1e-6, 0, 60, 40)).area < 1e-9
    assert removed.area == pytest.approx(math.pi * 9 if pattern == "arc" else 36, rel=1e-3)


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_a_line_drawn_again_within_a_relieved_side_follows_the_reliefs(scratch, pattern):
    source, output, expected, status, report = run(scratch, "side_drawn_twice_under_reliefs", pattern)
    assert status == 0 and len(relieved(report)) == expected["relieved"]
    assert any("lies within" in d for d in report["duplicates"])
    # Nothing drawn across a relief's opening: rebuilt face by face from every curve of the
    # output, the material leaves the tool its reach at each corner.
    from shapely.geometry import box
    clean = box(0, 0, 100, 60).difference(box(20, 20, 60, 40))
    after = reach_check.material(output, reference=clean, sliver=0.01 * test_fixtures.D)
    for c in relieved(report):
        assert reach_check.reach_distance(after, c["point"], test_fixtures.D) <= test_fixtures.D / 2 * (1 + 4e-3), c


def test_an_overlapping_line_that_a_relief_takes_the_place_of_is_still_reported(scratch):
    source, output, expected, status, report = run(scratch, "overlap_inside_a_relief", "arc")
    assert status == 0 and report["error"] is None
    assert len(relieved(report)) == expected["relieved"]
    assert any("overlaps" in d and "trimmed" in d for d in report["duplicates"]), report["duplicates"]


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_a_side_lengthened_to_a_softened_corner_meets_its_relief_exactly(scratch, pattern):
    source, output, expected, status, report = run(scratch, "chamfer_shorter_than_the_gaps", pattern)
    assert status == 0 and len(relieved(report)) == expected["relieved"]
    # The pocket's loose pieces meet end to end, as the file drew them: no gap left beside a relief.
    ends = []
    for e in ezdxf.readfile(output).modelspace():
        if e.dxf.layer == "CUT":
            ends += [(p.x, p.y) for p in (e.start_point, e.end_point)] if e.dxftype() == "ARC" else \
                [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
    for p in ends:
        assert sum(math.dist(p, q) < 1e-6 for q in ends) == 2, p


def _layer_only(doc, layer, filename):
    only = ezdxf.new(doc.dxfversion)
    for e in doc.modelspace():
        if e.dxf.layer == layer:
            only.modelspace().add_foreign_entity(e.copy())
    only.saveas(filename)
    return only.modelspace()


def _open_ends(layout, tolerance=1e-6):
    """The ends of the layer's loose curves that meet no other end (within the tolerance): none
    when every outline on it is closed."""
    ends = []
    for e in layout:
        if e.dxftype() == "LINE":
            ends += [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
        elif e.dxftype() == "ARC":
            ends += [(p.x, p.y) for p in (e.start_point, e.end_point)]
        elif e.dxftype() == "LWPOLYLINE" and not e.closed:
            points = e.get_points("xy")
            ends += [points[0], points[-1]]
    return [p for p in ends if sum(math.dist(p, q) <= tolerance for q in ends) != 2]


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_a_loose_copy_with_softened_corners_meets_its_first_reliefs_end_to_end(scratch, pattern):
    source, output, expected, status, report = test_fixtures.run(scratch, "copies_with_softened_corners", pattern,
                                                                 makers=MAKERS, diameter=3)
    assert status == 0 and len(relieved(report)) == expected["relieved"]
    before_doc, after_doc = ezdxf.readfile(source), ezdxf.readfile(output)
    from ezdxf import path as ezpath
    from shapely.geometry import LineString
    by_layer = {}
    for layer in expected["layers"]:
        _layer_only(before_doc, layer, os.path.join(scratch, layer + "-before.dxf"))
        after = _layer_only(after_doc, layer, os.path.join(scratch, layer + "-after.dxf"))
        # Every outline on the layer closed, as the file drew them: no line stopping short of a relief.
        assert _open_ends(after) == [], layer
        before_material = reach_check.material(os.path.join(scratch, layer + "-before.dxf"))
        after_material = reach_check.material(os.path.join(scratch, layer + "-after.dxf"))
        by_layer[layer] = after_material
        # Nothing left where a relief removed the material (a chamfer or fillet the sharp corner
        # took the place of): every curve lies along what is left.
        removed = before_material.difference(after_material).buffer(1e-6)
        outline = after_material.boundary.buffer(1e-6)
        for e in after:
            curve = LineString([(v.x, v.y) for v in ezpath.make_path(e).flattening(1e-4)])
            assert not (removed.contains(curve) and not outline.contains(curve)), (layer, e.dxftype(), e.dxf.handle)
        # Every relief on each layer (ENGRAVE, without the plate, draws the pockets as parts).
        assert before_material.symmetric_difference(after_material).area > 0.05 * 3 * 3 * len(relieved(report))
    # Both copies show the same reliefs: CUT's holes are ENGRAVE's pockets.
    from shapely.geometry import box
    holes = box(0, 0, 100, 100).difference(by_layer["CUT"])
    assert holes.symmetric_difference(by_layer["ENGRAVE"]).area < 1e-6
