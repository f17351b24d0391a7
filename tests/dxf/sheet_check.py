"""One generated sheet through kerfline-dxf, checked with shapely against the clean outlines it
was drawn from. `problems(folder, seed, pattern)` lists every check that failed (empty: sound).

    /usr/bin/python3 tests/dxf/sheet_check.py FIRST LAST   # a sweep of seeds FIRST..LAST, every pattern
"""
import contextlib
import io
import json
import math
import os
import re
import sys

if __name__ == "__main__":
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "python"))

import ezdxf  # noqa: E402
from ezdxf import path as ezpath
from shapely.geometry import LinearRing, LineString, Point
from shapely.ops import unary_union

import reach_check
import sheet_generator
import test_fixtures

PATTERNS = ("arc", "corner", "square")
README = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "README.md")


def reason_codes():
    """The reason codes of the README's table (every one a report may carry)."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("| code | the corner was skipped because |"):].split("\n\n")[0]
    codes = set(re.findall(r"^\| `([a-z0-9-]+)` \|", table, re.M))
    return codes - {"other-part"}


def _run(folder, seed, pattern):
    source = os.path.join(folder, f"sheet{seed}.dxf")
    sheet = sheet_generator.make_sheet(seed, source)
    output = os.path.join(folder, f"sheet{seed}-{pattern}.dxf")
    report_file = os.path.join(folder, f"sheet{seed}-{pattern}.json")
    from kerfline import cli
    with contextlib.redirect_stdout(io.StringIO()):
        status = cli.main([source, "--tool-diameter", repr(sheet.D), "--pattern", pattern, "-o", output,
                           "--report", report_file])
    with open(report_file, encoding="utf-8") as f:
        report = json.load(f)["files"][0]
    return sheet, source, output, status, report


def _matched(expected, corners, tolerance):
    """Each reported corner paired with the clean corner it is, by point."""
    pairs, unmatched = [], []
    for c in corners:
        near = [e for e in expected if math.dist(e["point"], c["point"]) < tolerance]
        if len(near) == 1:
            pairs.append((near[0], c))
        else:
            unmatched.append(c)
    return pairs, unmatched


def _isolated(material, corner, D, reach):
    """Whether nothing but the corner's own two straight sides comes within `reach` of it."""
    if corner["sides"] is None:
        return False
    v = corner["point"]
    rays = []
    for a in corner["sides"]:
        d = math.dist(a, v)
        rays.append(LineString([v, (v[0] + (a[0] - v[0]) / d * 2 * reach, v[1] + (a[1] - v[1]) / d * 2 * reach)]))
    near = unary_union(rings_of(material)).intersection(Point(v).buffer(reach))
    return near.difference(unary_union(rays).buffer(1e-7 * D)).length < 1e-6 * D


def rings_of(region):
    return [LineString(r.coords) for r in reach_check.rings(region)]


def _touches(region, D):
    """Where the material's outlines cross or touch themselves or one another."""
    where = []
    ring_list = reach_check.rings(region)
    for i, ring in enumerate(ring_list):
        if not ring.is_simple:
            where.append(ring.coords[0])
        for other in ring_list[i + 1:]:
            if ring.distance(other) < 1e-6 * D:
                where.append((ring.coords[0], other.coords[0]))
    return where


def _closed_entities_simple(filename):
    bad = []
    for e in ezdxf.readfile(filename).modelspace():
        if e.dxftype() in ("LWPOLYLINE", "POLYLINE") and e.is_closed:
            pts = [(v.x, v.y) for v in ezpath.make_path(e).flattening(1e-4)]
            if len(pts) >= 4 and not LinearRing(pts).is_simple:
                bad.append(e.dxf.handle)
    return bad


def problems(folder, seed, pattern):
    sheet, source, output, status, report = _run(folder, seed, pattern)
    D = sheet.D
    found = []
    if status != 0 or report["error"]:
        return [f"status {status}, error {report['error']}"]
    try:
        ezdxf.readfile(output)
    except Exception as e:  # noqa: BLE001 - any failure to read back is the finding
        return [f"the output does not read back: {e}"]
    clean = sheet.material()
    before = reach_check.material(source, reference=clean, sliver=0.01 * D)
    after = reach_check.material(output, reference=clean, sliver=0.01 * D)
    # The checker's own footing: the file as drawn is the clean sheet, give or take the noise.
    drift = before.symmetric_difference(clean).area
    if drift > 0.05 * D * D:
        return [f"generator: the drawn material differs from the clean one by {drift:.4g}"]

    # Counts: every clean inside corner reported once, each relieved or skipped with a known code.
    expected = sheet.corners()
    # A gap closed along a straight side bends it by a few microradians: a junction the engine
    # counts (sharper than 1e-6 rad) and skips, far outside the window. Not the drawing's.
    corners = [c for c in report["corners"] if not (c["angle"] > 179.9 and c["reason_code"] == "angle-outside-window")]
    codes = reason_codes()
    pairs, unmatched = _matched(expected, corners, 0.02 * D)
    if unmatched or len(corners) != len(expected) or len({id(e) for e, _ in pairs}) != len(pairs):
        found.append(f"corners: {len(corners)} reported, {len(expected)} on the drawing; unmatched "
                     f"{[c['point'] for c in unmatched]}; missing "
                     f"{[e['point'] for e in expected if not any(e is m for m, _ in pairs)]}")
    for c in corners:
        if c["status"] == "skipped" and c["reason_code"] not in codes:
            found.append(f"corner {c['point']}: reason_code {c['reason_code']!r} not in the README's table")
        if c["status"] not in ("relieved", "skipped"):
            found.append(f"corner {c['point']}: status {c['status']}")
    relieved = [c for c in corners if c["status"] == "relieved"]
    if sum(c["status"] == "skipped" for c in corners) + len(relieved) != len(corners):
        found.append("relieved + skipped is not the corners")

    # Every refusal for a real reason, where a person can tell: a corner alone within the relief's
    # reach and web, with straight sides, in the window, is relieved (the square notch needs 90°).
    # Its own relief reaches 1.5 D, a neighbour's as far toward it.
    reach = 3 * D + D / 10 + 0.2 * D
    free_regions = reach_check.parts(sheet.free_region())
    for e, c in pairs:
        if abs(e["angle"] - c["angle"]) > 0.01:
            found.append(f"corner {c['point']}: angle {c['angle']} where the drawing has {e['angle']:.4f}")
        hole = [r for r in free_regions if r.buffer(1e-6).contains(Point(e["point"]))]
        narrow = bool(hole) and hole[0].buffer(-D / 2 * (1 + 1e-3)).is_empty
        roomy = bool(hole) and not hole[0].buffer(-D / 2 * (1 - 1e-3)).is_empty
        if c["reason_code"] == "narrower-than-the-tool" and not narrow:
            found.append(f"corner {c['point']}: skipped as narrower than the tool, but the tool fits its hole")
        if narrow and c["status"] == "relieved":
            found.append(f"corner {c['point']}: relieved in a hole narrower than the tool")
        if narrow or not roomy and hole:
            continue
        fits = e["angle"] <= 120 - 1e-6 and (pattern != "square" or e["angle"] >= 90 + 1e-6)
        if fits and c["status"] != "relieved" and _isolated(clean, e, D, reach):
            found.append(f"corner {c['point']} ({e['angle']:.2f}°): alone within {reach:.3g}, skipped: {c['reason']}")

    # The result, from the files alone: simple outlines, tool reach, removal near the reliefs only,
    # the web to other outlines, nothing pinched off or joined.
    for handle in _closed_entities_simple(output):
        found.append(f"output polyline {handle} is not simple")
    if len(reach_check.parts(after)) != len(reach_check.parts(before)) or \
            len(reach_check.rings(after)) != len(reach_check.rings(before)):
        found.append(f"material: {len(reach_check.parts(before))} parts / {len(reach_check.rings(before))} outlines "
                     f"before, {len(reach_check.parts(after))} / {len(reach_check.rings(after))} after")
    # No outline of the material crosses or touches itself or another where the drawing did not
    # (the noise may make a speck of its own, there as much before as after).
    touches = [_touches(region, D) for region in (before, after)]
    for where in touches[1][len(touches[0]):]:
        found.append(f"material outline(s) cross or touch near {where}")
    centers = reach_check.tool_centers(after, D)
    removed = before.difference(after)
    for c in relieved:
        if reach_check.reach_distance(after, c["point"], D, centers=centers) > D / 2 + 2e-3 * D:
            found.append(f"corner {c['point']}: the tool does not reach it")
        touching, web = reach_check.web_near(before, after, c["point"], D, removed=removed)
        if touching != 1 or web < D / 10 * (1 - 1e-3):
            found.append(f"corner {c['point']}: touches {touching} outlines, web {web:.4g}")
    a, b = ezdxf.readfile(source), ezdxf.readfile(output)
    drawn = {name: unary_union(_curves(doc)) for name, doc in (("before", a), ("after", b))}
    # Within the width of the drawing's own lines it does not tell material from free: an outline
    # and its copy drawn a little off bound a strip there, which the copy taking its first's form
    # moves the material's edge across, along the whole outline; a side's end moved onto a closed
    # gap's vertex tilts it by as much.
    unclear = drawn["before"].buffer(reach_check.LINE_WIDTH / 2)
    allowed = unary_union([Point(c["point"]).buffer(1.5 * D + 1e-3 * D) for c in relieved])
    stray = removed.difference(allowed).difference(unclear).area
    if stray > 1e-3 * D * D:
        found.append(f"material removed away from every relieved corner: {stray:.4g}")
    added = after.difference(before).difference(unclear).area
    if added > 1e-3 * D * D:
        found.append(f"material added: {added:.4g}")
    # Nothing but the changed outlines' entities changed; away from the reliefs, only by what
    # handling curves drawn twice as one does (an overlapping line trimmed, a copy of an outline
    # drawn with its first's corners, within D/100).
    old, new = test_fixtures.entity_state(a, "Model"), test_fixtures.entity_state(b, "Model")
    for handle, (kind, attribs) in old.items():
        if new.get(handle) == (kind, attribs):
            continue
        entity = a.modelspace().entitydb[handle]
        if kind in reach_check.CURVES and any(test_fixtures.bbox_distance(entity, c["point"]) < 2 * D for c in relieved):
            continue
        moved = [(entity, drawn["after"])] + ([(b.entitydb[handle], drawn["before"])] if handle in b.entitydb else [])
        if kind not in reach_check.CURVES or any(_farthest(e, lines) > D / 100 for e, lines in moved):
            found.append(f"the {kind} {handle} changed, away from every relief")
    return found


def _curves(doc):
    lines = []
    for e in doc.modelspace():
        if e.dxftype() in reach_check.CURVES:
            pts = [(v.x, v.y) for v in ezpath.make_path(e).flattening(1e-4)]
            if len(pts) >= 2:
                lines.append(LineString(pts))
    return lines


def _farthest(entity, lines):
    """How far the entity's curve strays from the lines."""
    return max(lines.distance(Point(v.x, v.y)) for v in ezpath.make_path(entity).flattening(1e-4))


def main(first, last):
    import tempfile
    failures = 0
    with tempfile.TemporaryDirectory(prefix="kerfline-sweep-") as folder:
        for seed in range(first, last + 1):
            for pattern in PATTERNS:
                try:
                    found = problems(folder, seed, pattern)
                except Exception as e:  # noqa: BLE001 - a crash of the run or the checks is a finding too
                    found = [f"{type(e).__name__}: {e}"]
                if found:
                    failures += 1
                    print(f"seed {seed} {pattern}:")
                    for line in found:
                        print("   ", line)
                    sys.stdout.flush()
    print(f"{failures} failing runs of {(last - first + 1) * len(PATTERNS)}")


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]))
