"""kerfline-dxf on every fixture with every pattern: each inside corner is relieved with tool
reach and removal within 1.5 D, or skipped with a reason; the rest of the file is unchanged."""
import json
import math
import os

import ezdxf
import pytest
from shapely.geometry import Point
from shapely.ops import unary_union

import fixtures
import reach_check
from kerfline import cli

D = 6.0


EXAMPLE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "examples",
                       "bracket.dxf")


def run(scratch, name, pattern, *extra, makers=fixtures.ALL, diameter=D):
    if name == "example":
        source, expected = EXAMPLE, {"corners": 14}
    else:
        source = os.path.join(scratch, name + ".dxf")
        expected = makers[name](source)
    output = os.path.join(scratch, name + "-out.dxf")
    report_file = os.path.join(scratch, "report.json")
    status = cli.main([source, "--tool-diameter", str(diameter), "--pattern", pattern, "-o", output, "--report", report_file,
                       *extra])
    with open(report_file, encoding="utf-8") as f:
        report = json.load(f)
    return source, output, expected, status, report["files"][0]


def entity_state(doc, layout_name):
    layout = doc.layouts.get(layout_name)
    state = {}
    for e in layout:
        attribs = dict(e.dxf.all_existing_dxf_attribs())
        if e.dxftype() == "LWPOLYLINE":
            attribs["points"] = list(e.get_points("xyseb"))
        state[e.dxf.handle] = (e.dxftype(), attribs)
    return state


def bbox_distance(entity, point):
    from ezdxf import bbox
    ext = bbox.extents([entity])
    dx = max(ext.extmin.x - point[0], 0, point[0] - ext.extmax.x)
    dy = max(ext.extmin.y - point[1], 0, point[1] - ext.extmax.y)
    return math.hypot(dx, dy)


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
@pytest.mark.parametrize("name", sorted(fixtures.ALL) + ["example"])
def test_every_inside_corner_is_relieved_with_tool_reach_or_skipped_with_a_reason(scratch, name, pattern):
    check_file(scratch, name, pattern)


@pytest.mark.parametrize("pattern", ["arc", "corner"])
def test_an_end_radius_keeps_the_tool_reach(scratch, pattern):
    report = check_file(scratch, "finger_panel", pattern, "--end-radius", "1")
    assert all(c["C"] == 1 for c in report["corners"])


def check_file(scratch, name, pattern, *extra, makers=fixtures.ALL, diameter=D):
    source, output, expected, status, report = run(scratch, name, pattern, *extra, makers=makers, diameter=diameter)
    assert status == 0
    assert report["error"] is None
    if "corners" in expected:
        assert len(report["corners"]) == expected["corners"]
    if "relieved" in expected:
        assert sum(c["status"] == "relieved" for c in report["corners"]) == expected["relieved"]
    if "no_room" in expected:
        assert sum(c["status"] == "skipped" and c["reason_code"] == "no-room" for c in report["corners"]) == expected["no_room"]
    if "narrower" in expected:
        narrow = [c for c in report["corners"] if c["reason_code"] == "narrower-than-the-tool"]
        assert len(narrow) == expected["narrower"]
    layout = report["layout"]
    if "layout" in expected:
        assert layout == expected["layout"]
    relieved = [c for c in report["corners"] if c["status"] == "relieved"]
    for c in report["corners"]:
        assert c["status"] in ("relieved", "skipped")
        if c["status"] == "skipped":
            assert c["reason"]
        assert 0 < c["angle"] < 180
    # Tool reach and removal, from the files alone.
    before = reach_check.material(source, layout)
    after = reach_check.material(output, layout)
    D_ = diameter
    for c in relieved:
        assert reach_check.reach_distance(after, c["point"], D_) <= D_ / 2 + 2e-3 * D_, c
        # Each relief touches its own outline only and keeps the least web (D / 10) to the others.
        touching, web = reach_check.web_near(before, after, c["point"], D_)
        assert touching == 1 and web >= D_ / 10 * (1 - 1e-3), (c, touching, web)
    allowed = unary_union([Point(c["point"]).buffer(1.5 * D_ + 1e-3 * D_) for c in relieved])
    removed = before.difference(after)
    assert removed.difference(allowed).area < 1e-3 * D_ * D_
    assert after.difference(before).area < 1e-3 * D_ * D_
    if relieved:
        assert removed.area > 0.05 * D_ * D_ * len(relieved)
    # No relief pinches material off (two reliefs meeting at a point would).
    assert len(reach_check.parts(after)) == len(reach_check.parts(before))

    # Everything else as it was: the header's units, the version, layouts, blocks, and each
    # entity away from the reliefs.
    a, b = ezdxf.readfile(source), ezdxf.readfile(output)
    assert b.dxfversion == a.dxfversion
    assert b.header.get("$INSUNITS") == a.header.get("$INSUNITS")
    assert list(b.layouts.names_in_taborder()) == list(a.layouts.names_in_taborder())
    assert sorted(blk.name for blk in b.blocks) == sorted(blk.name for blk in a.blocks)
    old, new = entity_state(a, layout), entity_state(b, layout)
    layout_a = a.layouts.get(layout)
    for handle, (kind, attribs) in old.items():
        if handle in new and new[handle] == (kind, attribs):
            continue
        entity = layout_a.entitydb[handle]
        assert any(bbox_distance(entity, c["point"]) < 2 * D_ for c in relieved), (handle, kind)
        if kind not in ("LINE", "ARC"):
            assert handle in new, f"the {kind} {handle} is gone"
    return report


def test_new_pieces_take_the_layer_colour_and_line_type_of_the_side_they_replace(scratch):
    _, output, _, status, report = run(scratch, "plate_with_pockets", "corner")
    assert status == 0
    doc = ezdxf.readfile(output)
    pocket = [e for e in doc.modelspace() if e.dxftype() in ("LINE", "ARC") and e.dxf.layer == "POCKETS"]
    assert any(e.dxftype() == "ARC" for e in pocket)
    for e in pocket:
        assert e.dxf.color == 3 and e.dxf.linetype == "DASHED"
    polylines = [e for e in doc.modelspace() if e.dxftype() == "LWPOLYLINE" and e.dxf.layer == "POCKETS"]
    assert len(polylines) == 1 and polylines[0].closed
    assert polylines[0].dxf.elevation == 2.5
    assert any(abs(b) > 1e-9 for *_, b in polylines[0].get_points("xyb"))


@pytest.mark.parametrize("pattern", ["arc", "corner", "square"])
def test_reliefs_of_one_outline_that_would_touch_at_a_point_count_as_contact(scratch, pattern):
    report = check_file(scratch, "touching_notch", pattern, diameter=4.0)
    if pattern == "corner":
        assert [c["status"] for c in report["corners"]] == ["relieved", "skipped"]
        assert report["corners"][1]["reason"] == "the relief would touch a neighbouring relief"


def test_a_slot_narrower_than_the_tool_is_reported_and_its_corners_skipped(scratch):
    _, _, _, _, report = run(scratch, "narrow_slot", "corner")
    narrow = [c for c in report["corners"] if c["reason_code"] == "narrower-than-the-tool"]
    assert sorted(tuple(c["point"]) for c in narrow) == [(20, 50), (20, 55.8), (50, 50), (50, 55.8)]
    assert all("narrower than the tool" in c["reason"] for c in narrow)
    notes = [n for n in report["not_relieved"] if "narrower than the tool" in n]
    assert len(notes) == 2  # the round-ended slot too, which has no corners


def test_a_relief_that_would_leave_a_thin_web_takes_the_other_side(scratch):
    _, _, _, _, report = run(scratch, "thin_web", "arc")
    assert all(c["status"] == "relieved" for c in report["corners"])
    _, _, _, _, wide = run(scratch, "thin_web", "arc", "--min-web", "2.5")
    facing = [c for c in wide["corners"] if c["point"][0] in (35, 37)]
    assert len(facing) == 4 and {c["reason_code"] for c in facing} == {"no-room"}
    _, _, _, _, thin = run(scratch, "thin_web", "arc", "--min-web", "1.9")
    assert all(c["status"] == "relieved" for c in thin["corners"])


def test_a_hole_beside_a_corner_sends_the_relief_along_the_other_side(scratch):
    _, _, _, _, report = run(scratch, "hole_near_corner", "corner")
    assert all(c["status"] == "relieved" for c in report["corners"])


def test_a_hole_too_close_to_a_corner_leaves_that_corner_alone(scratch):
    _, _, _, status, report = run(scratch, "holes_both_sides_of_corner", "corner")
    skipped = [c for c in report["corners"] if c["status"] == "skipped"]
    assert [c["point"] for c in skipped] == [[20.0, 20.0]]
    assert "another outline" in skipped[0]["reason"]


def test_narrow_corners_are_skipped_by_the_square_notch_and_relieved_by_the_arc(scratch):
    _, _, _, _, square = run(scratch, "narrow_triangle", "square")
    narrow = [c for c in square["corners"] if abs(c["angle"] - 30) < 1e-6]
    assert len(narrow) == 1 and narrow[0]["status"] == "skipped" and narrow[0]["reason_code"] == "no-tool-reach"
    _, _, _, _, arc = run(scratch, "narrow_triangle", "arc")
    assert all(c["status"] == "relieved" for c in arc["corners"])


def test_polygonised_circles_and_fillets_are_outside_the_default_window(scratch):
    _, _, _, _, report = run(scratch, "polygonised_circle", "corner")
    assert {c["reason_code"] for c in report["corners"]} == {"angle-outside-window"}


def test_splines_ellipses_and_blocks_are_reported_not_relieved(scratch):
    _, _, _, _, report = run(scratch, "splines_blocks_annotations", "arc")
    notes = " ".join(report["not_relieved"])
    assert "SPLINE" in notes and "ELLIPSE" in notes and "POCKET" in notes


def test_the_paper_space_layout_is_chosen_when_model_space_is_empty(scratch):
    _, _, _, _, report = run(scratch, "paper_space_only", "arc")
    assert report["layouts_with_geometry"] == ["Layout1"]
    _, _, _, _, model = run(scratch, "paper_space_only", "arc", "--layout", "Model")
    assert model["corners"] == []


def test_the_extruded_arc_stays_an_arc_with_its_extrusion(scratch):
    _, output, _, _, report = run(scratch, "extruded_arc", "arc", "--max-angle", "150")
    assert sum(c["status"] == "relieved" for c in report["corners"]) == 4
    arcs = [e for e in ezdxf.readfile(output).modelspace() if e.dxftype() == "ARC" and e.dxf.layer == "ARCS"]
    assert any(tuple(e.dxf.extrusion) == (0, 0, -1) for e in arcs)
