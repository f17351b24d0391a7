"""Options and what the command tells: layers as DXF matches them, the end radius where a
pattern has an end corner, help for every option, reason codes as stable identifiers, the
summary line, the SVG's left-alone curves and labels, and the progress bar on a terminal."""
import glob
import json
import os
import pty
import re
import subprocess
import xml.etree.ElementTree as ET

import pytest

import fixtures
from kerfline import cli, picture, reason_codes

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(REPO, "tools", "kerfline-dxf")


def report_of(scratch, part, *arguments):
    report = os.path.join(scratch, "r.json")
    status = cli.main([part, "--report", report, *arguments])
    with open(report) as f:
        return status, json.load(f)["files"][0]


def test_layers_match_case_insensitively_and_a_missing_layer_is_an_error(scratch, capsys):
    part = os.path.join(scratch, "part.dxf")
    fixtures.plate_with_pockets(part)  # layers OUTLINE and POCKETS
    status, entry = report_of(scratch, part, "--tool-diameter", "6", "--layer", "pockets", "--layer", "Outline")
    assert status == 0 and len(entry["corners"]) == 8
    os.remove(os.path.join(scratch, "part-relieved.dxf"))
    status, entry = report_of(scratch, part, "--tool-diameter", "6", "--layer", "POCKETS", "--layer", "CUTS")
    assert status == 1 and entry["corners"] == []
    assert "no layer named 'CUTS'" in capsys.readouterr().err
    assert not os.path.exists(os.path.join(scratch, "part-relieved.dxf"))


def test_the_end_radius_is_applied_where_there_is_an_end_corner_and_refused_elsewhere(scratch, capsys):
    part = os.path.join(scratch, "part.dxf")
    fixtures.finger_panel(part)
    assert cli.main([part, "--tool-diameter", "6", "--pattern", "square", "--end-radius", "1"]) == 2
    assert "square pattern has no end corner" in capsys.readouterr().err
    assert not os.path.exists(os.path.join(scratch, "part-relieved.dxf"))
    for pattern in ("square", "corner"):
        status, entry = report_of(scratch, part, "--tool-diameter", "6mm", "--pattern", pattern, "--end-radius", "0mm")
        assert status == 0 and entry["corners"] and all(c["C"] == 0 for c in entry["corners"])


def test_help_explains_every_option(capsys):
    assert cli.main(["--help"]) == 0
    text = capsys.readouterr().out
    for action in cli._parser()._actions:
        assert action.help and len(action.help) > 10, action.option_strings
        for option in action.option_strings:
            assert option in text
    assert "exit status" in text


def _readme_reason_codes():
    with open(os.path.join(REPO, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("reason_code` values"):]
    return set(re.findall(r"^\| `([^`]+)` \|", section[:section.index("\n\n", section.index("|"))], re.M))


def test_every_reason_the_engine_can_give_has_a_listed_identifier():
    listed = _readme_reason_codes()
    assert listed and all(reason_codes.checked(code) == code for code in listed)
    # Every short reason the engine's sources can skip a corner with, new ones included.
    found = set()
    for source in glob.glob(os.path.join(REPO, "batch", "*.cpp")):
        with open(source, encoding="utf-8") as f:
            found.update(re.findall(r'(?:Skip\([^,;]+,|Refusal\{)\s*"([^"]+)"', f.read()))
    assert found
    for engine_code in found:
        assert reason_codes.identifier(engine_code) in listed, engine_code


@pytest.mark.parametrize("engine_code, identifier", [
    ("no room", "no-room"), ("angle outside 0–120°", "angle-outside-window"), ("side too short", "side-too-short"),
    ("narrower than the tool", "narrower-than-the-tool"), ("Duplicate outline!", "duplicate-outline"),
])
def test_reason_codes_are_identifiers_of_letters_digits_and_hyphens(engine_code, identifier):
    assert reason_codes.identifier(engine_code) == identifier
    with pytest.raises(ValueError):
        reason_codes.checked("angle outside 0–120°")


def test_reports_carry_identifiers_and_the_window_in_the_reason(scratch):
    part = os.path.join(scratch, "part.dxf")
    fixtures.polygonised_circle(part)
    status, entry = report_of(scratch, part, "--tool-diameter", "6")
    assert {c["reason_code"] for c in entry["corners"]} == {"angle-outside-window"}
    assert all("0–120°" in c["reason"] for c in entry["corners"])


def with_what_is_left_alone(path):
    """The spline, ellipse and block fixture with an open chain beside it."""
    fixtures.splines_blocks_annotations(path)
    import ezdxf
    doc = ezdxf.readfile(path)
    doc.modelspace().add_line((10, 80), (40, 80))
    doc.modelspace().add_line((40, 80), (40, 90))
    doc.saveas(path)


def test_the_summary_line_tells_the_tool_and_what_was_left_alone(scratch, capsys):
    part = os.path.join(scratch, "part.dxf")
    with_what_is_left_alone(part)
    assert cli.main([part, "--tool-diameter", "3", "--dry-run"]) == 0
    line = capsys.readouterr().out.strip()
    assert line == (f"{part}: 4 inside corners, 4 relieved, tool 3 mm; left alone: 1 open chain, "
                    "2 outlines with splines or ellipses, 1 block reference with curves")
    inch = os.path.join(scratch, "inch.dxf")
    doc = fixtures.new_doc(units=1)
    doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 10, 6), close=True)
    doc.modelspace().add_lwpolyline(fixtures.rect(2, 2, 4, 0.3), close=True)
    doc.saveas(inch)
    assert cli.main([inch, "--tool-diameter", "6.35mm", "--dry-run"]) == 0
    line = capsys.readouterr().out.strip()
    assert line == f"{inch}: 4 inside corners, 4 relieved, tool 0.25 in"
    near = os.path.join(scratch, "near.dxf")
    fixtures.holes_both_sides_of_corner(near)
    assert cli.main([near, "--tool-diameter", "6", "--dry-run"]) == 0
    line = capsys.readouterr().out.strip()
    assert line == f"{near}: 4 inside corners, 3 relieved, 1 skipped (1 no-room), tool 6 mm"


def _boxes(svg_text):
    """The text elements' boxes, from generous glyph sizes."""
    boxes = []
    for element in ET.fromstring(svg_text).iter("{http://www.w3.org/2000/svg}text"):
        size = float(element.get("font-size"))
        width = len(element.text or "") * 0.6 * size
        x, y = float(element.get("x")), float(element.get("y"))
        x0 = x - width if element.get("text-anchor") == "end" else x
        boxes.append((x0, y - size, x0 + width, y + 0.25 * size, element.text))
    return boxes


@pytest.mark.parametrize("maker", [fixtures.polygonised_circle, fixtures.holes_both_sides_of_corner])
def test_svg_labels_never_overlap(scratch, maker):
    part = os.path.join(scratch, "part.dxf")
    maker(part)
    svg = os.path.join(scratch, "part.svg")
    assert cli.main([part, "--tool-diameter", "6", "--svg", svg, "--dry-run"]) == 0
    with open(svg) as f:
        boxes = _boxes(f.read())
    assert len(boxes) > 1
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            assert a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1], (a, b)


def test_the_svg_draws_what_was_left_alone_distinctly(scratch):
    part = os.path.join(scratch, "part.dxf")
    with_what_is_left_alone(part)
    svg = os.path.join(scratch, "part.svg")
    assert cli.main([part, "--tool-diameter", "3", "--svg", svg, "--dry-run"]) == 0
    root = ET.parse(svg).getroot()
    alone = [e for e in root.iter("{http://www.w3.org/2000/svg}polyline") if e.get("class") == "left-alone"]

    def near(x, y):  # any left-alone stroke through the drawing point (x, y)
        return any(_passes(e.get("points"), x, y, root) for e in alone)
    assert near(25, 80)        # the open chain
    assert near(140, 35)       # the outline closed by a spline
    assert near(170, 70 + 7.5)  # the ellipse's top
    assert near(165, 10)       # the pocket inside the block, inserted at (160, 10)
    assert not near(200, 50)   # the plate's side is drawn as an outline
    assert "left alone" in " ".join(t.text or "" for t in root.iter("{http://www.w3.org/2000/svg}text"))


_MAPPINGS = {}


def _passes(points, x, y, root):
    """Whether a polyline of screen points runs within 1 px of the drawing point, through the
    picture's own mapping (read back from the outline of the plate, a 200 x 100 rectangle)."""
    mapping = _MAPPINGS.get(id(root))
    if mapping is None:
        plate = [_parse(e.get("points")) for e in root.iter("{http://www.w3.org/2000/svg}polyline")
                 if e.get("class") == "outline"]
        xs = [p[0] for pts in plate for p in pts]
        ys = [p[1] for pts in plate for p in pts]
        scale = (max(xs) - min(xs)) / 200.0
        mapping = (min(xs), max(ys), scale)
        _MAPPINGS[id(root)] = mapping
    left, bottom, scale = mapping
    sx, sy = left + x * scale, bottom - y * scale
    pts = _parse(points)
    return any(_segment_distance(sx, sy, a, b) <= 1.0 for a, b in zip(pts, pts[1:]))


def _parse(points):
    return [tuple(float(v) for v in p.split(",")) for p in points.split()]


def _segment_distance(x, y, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    t = 0 if length2 == 0 else max(0.0, min(1.0, ((x - a[0]) * dx + (y - a[1]) * dy) / length2))
    return ((x - a[0] - t * dx) ** 2 + (y - a[1] - t * dy) ** 2) ** 0.5


def test_a_progress_bar_shows_on_a_terminal_only(scratch):
    names = [os.path.join(scratch, f"p{i}.dxf") for i in range(3)]
    for name in names:
        fixtures.finger_panel(name)
    arguments = [TOOL, *names, "--tool-diameter", "3", "--dry-run", "--jobs", "1"]
    piped = subprocess.run(arguments, capture_output=True, text=True)
    assert piped.returncode == 0 and piped.stderr == ""
    main, terminal = pty.openpty()
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=terminal, text=True)
    os.close(terminal)
    seen = b""
    while True:
        try:
            chunk = os.read(main, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    os.close(main)
    assert done.returncode == 0
    assert b"/3 [" in seen and b"file/s" in seen  # tqdm's counter and rate
    assert done.stdout == piped.stdout
