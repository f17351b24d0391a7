"""The command line: outputs, exit status, messages, units, the report's schema, several files
in parallel, and the Python API."""
import json
import os
import subprocess

import ezdxf
import pytest

import fixtures
from kerfline import cli, relieve

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(REPO, "tools", "kerfline-dxf")


def write(scratch, name, maker=fixtures.plate_with_pockets):
    path = os.path.join(scratch, name)
    maker(path)
    return path


def test_the_tool_relieves_a_file_beside_itself_and_prints_one_line(scratch):
    part = write(scratch, "part.dxf")
    done = subprocess.run([TOOL, part, "--tool-diameter", "6mm", "--pattern", "arc"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    out = os.path.join(scratch, "part-relieved.dxf")
    assert done.stdout == f"{part}: 8 inside corners, 8 relieved, tool 6 mm -> {out}\n"
    assert os.path.exists(out)


def test_several_files_run_in_parallel_and_report_in_input_order(scratch):
    names = [write(scratch, f"p{i}.dxf", maker) for i, maker in
             enumerate([fixtures.plate_with_pockets, fixtures.finger_panel, fixtures.slot_and_tab, fixtures.hole_near_corner])]
    bad = os.path.join(scratch, "notes.dxf")
    with open(bad, "w") as f:
        f.write("this is no drawing\n")
    outdir = os.path.join(scratch, "out")
    report = os.path.join(scratch, "r.json")
    done = subprocess.run([TOOL, *names[:2], bad, *names[2:], "--tool-diameter", "4", "--out-dir", outdir,
                           "--jobs", "3", "--report", report, "--svg-dir", outdir], capture_output=True, text=True)
    assert done.returncode == 1
    lines = done.stdout.splitlines()
    assert [line.split(":")[0] for line in lines] == [*names[:2], bad, *names[2:]]
    assert lines[2] == f"{bad}: error: not a DXF file"
    assert f"{bad}: not a DXF file" in done.stderr
    assert sorted(os.listdir(outdir)) == sorted([f"p{i}.dxf" for i in range(4)] + [f"p{i}.svg" for i in range(4)])
    with open(report) as f:
        document = json.load(f)
    assert [entry["input"] for entry in document["files"]] == [*names[:2], bad, *names[2:]]
    assert document["files"][2]["output"] is None


@pytest.mark.parametrize("arguments, message", [
    (["--tool-diameter", "-3"], "greater than 0"),
    (["--tool-diameter", "6parsecs"], "unknown unit"),
    (["--tool-diameter", "6", "--pattern", "dovetail"], "invalid choice"),
    (["--tool-diameter", "6", "--min-angle", "100", "--max-angle", "90"], "angle window"),
    ([], "required"),
])
def test_bad_options_exit_with_2(scratch, capsys, arguments, message):
    part = write(scratch, "part.dxf")
    assert cli.main([part, *arguments]) == 2
    assert message in capsys.readouterr().err
    assert not os.path.exists(os.path.join(scratch, "part-relieved.dxf"))


def test_an_input_is_never_overwritten_and_two_inputs_never_share_an_output(scratch, capsys):
    part = write(scratch, "part.dxf")
    assert cli.main([part, "--tool-diameter", "6", "-o", part]) == 2
    os.makedirs(os.path.join(scratch, "b"))
    other = write(os.path.join(scratch, "b"), "part.dxf")
    assert cli.main([part, other, "--tool-diameter", "6", "--out-dir", os.path.join(scratch, "o")]) == 2
    assert cli.main([part, other, "--tool-diameter", "6", "-o", os.path.join(scratch, "x.dxf")]) == 2
    err = capsys.readouterr().err
    assert "would overwrite an input" in err and "would both write" in err and "-o takes one input" in err


def test_a_unit_on_the_tool_is_converted_by_the_files_units(scratch):
    doc = fixtures.new_doc(units=1)  # inches
    doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 10, 6), close=True)
    doc.modelspace().add_lwpolyline(fixtures.rect(2, 2, 4, 2), close=True)
    part = os.path.join(scratch, "inch.dxf")
    doc.saveas(part)
    report = os.path.join(scratch, "r.json")
    assert cli.main([part, "--tool-diameter", "6.35mm", "--pattern", "arc", "--report", report]) == 0
    with open(report) as f:
        entry = json.load(f)["files"][0]
    assert entry["units"] == "in"
    assert entry["tool_diameter"] == pytest.approx(0.25)
    assert all(c["B"] == pytest.approx(0.125) for c in entry["corners"])


def test_a_hand_written_file_without_header_declares_no_units(scratch, capsys):
    raw = os.path.join(scratch, "raw.dxf")
    with open(raw, "w", newline="") as f:
        f.write(fixtures.raw_r12_text())
    assert cli.main([raw, "--tool-diameter", "6mm"]) == 1
    captured = capsys.readouterr()
    assert "declares no units" in captured.err
    assert not os.path.exists(os.path.join(scratch, "raw-relieved.dxf"))
    report = os.path.join(scratch, "r.json")
    assert cli.main([raw, "--tool-diameter", "3", "--report", report]) == 0
    with open(report) as f:
        entry = json.load(f)["files"][0]
    assert entry["units"] is None and entry["outlines"] == 2 and entry["holes"] == 1
    assert [c["status"] for c in entry["corners"]] == ["relieved"] * 4
    assert ezdxf.readfile(os.path.join(scratch, "raw-relieved.dxf")).dxfversion == "AC1009"


def test_the_report_keeps_its_schema(scratch):
    part = write(scratch, "part.dxf", fixtures.hole_near_corner)
    report = os.path.join(scratch, "r.json")
    assert cli.main([part, "--tool-diameter", "6", "--report", report, "--end-radius", "0.5"]) == 0
    with open(report) as f:
        document = json.load(f)
    assert document["tool_diameter"] == 6.0 and document["pattern"] == "corner"
    entry = document["files"][0]
    for key in ("input", "output", "units", "error", "outlines", "holes", "open_chains", "corners"):
        assert key in entry
    assert entry["outlines"] == 3 and entry["holes"] == 2 and entry["open_chains"] == 0
    for corner in entry["corners"]:
        assert set(corner) >= {"outline", "point", "angle", "status", "reason", "A", "B", "C"}
        assert corner["C"] == 0.5
        assert (corner["reason"] is None) == (corner["status"] == "relieved")


def test_a_dry_run_writes_no_drawing(scratch, capsys):
    part = write(scratch, "part.dxf")
    assert cli.main([part, "--tool-diameter", "6", "--dry-run"]) == 0
    assert capsys.readouterr().out.strip() == f"{part}: 8 inside corners, 8 relieved, tool 6 mm"
    assert os.listdir(scratch) == ["part.dxf"]


def test_a_file_without_inside_corners_comes_back_with_its_geometry(scratch):
    doc = fixtures.new_doc()
    doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 10, 6), close=True)
    doc.modelspace().add_circle((5, 3), 1)
    part = os.path.join(scratch, "plain.dxf")
    doc.saveas(part)
    assert cli.main([part, "--tool-diameter", "1"]) == 0
    out = ezdxf.readfile(os.path.join(scratch, "plain-relieved.dxf"))
    assert [list(e.get_points()) for e in out.modelspace().query("LWPOLYLINE")] == \
           [list(e.get_points()) for e in doc.modelspace().query("LWPOLYLINE")]


def test_the_python_api_relieves_a_document_in_place(scratch):
    doc = fixtures.new_doc()
    doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 100, 60), close=True)
    doc.modelspace().add_lwpolyline(fixtures.rect(20, 20, 30, 20), close=True)
    report = relieve(doc, tool_diameter=6, pattern="corner")
    assert report.relieved == 4 and report.skipped == 0
    assert {c.status for c in report.corners} == {"relieved"}
    pocket = list(doc.modelspace().query("LWPOLYLINE"))[1]
    assert len(pocket) > 4
    with pytest.raises(ValueError):
        relieve(doc, tool_diameter=6, pattern="dovetail")


def test_the_users_settings_are_left_alone(scratch, monkeypatch):
    own = os.path.join(scratch, "own-settings.txt")
    with open(own, "w") as f:
        f.write("[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainItemNo=7\n")
    monkeypatch.setenv("KERFLINE_SETTINGS_FILE", own)
    doc = fixtures.new_doc()
    doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 100, 60), close=True)
    doc.modelspace().add_lwpolyline(fixtures.rect(20, 20, 30, 20), close=True)
    relieve(doc, tool_diameter=6, pattern="arc")
    assert os.environ["KERFLINE_SETTINGS_FILE"] == own
    with open(own) as f:
        assert f.read() == "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainItemNo=7\n"


def test_layers_choose_the_outlines_and_along_chooses_the_side(scratch):
    part = write(scratch, "part.dxf")
    report = os.path.join(scratch, "r.json")
    # The polyline pocket is on POCKETS, the plate on OUTLINE: without the plate the pockets are
    # parts of their own, whose corners are not inside corners; with it they are holes.
    assert cli.main([part, "--tool-diameter", "6", "--layer", "POCKETS", "--report", report]) == 0
    with open(report) as f:
        assert json.load(f)["files"][0]["corners"] == []
    assert cli.main([part, "--tool-diameter", "6", "--layer", "POCKETS", "--layer", "OUTLINE", "--report", report]) == 0
    with open(report) as f:
        assert len(json.load(f)["files"][0]["corners"]) == 8

    # A 50 x 30 pocket with arc reliefs of radius 3: centered 3 along the 30 long sides when
    # asked for the shorter side, along the 50 long ones otherwise.
    for along, centers in (("shorter", {(20, 23), (70, 23), (70, 47), (20, 47)}),
                           ("longer", {(23, 20), (67, 20), (67, 50), (23, 50)})):
        doc = fixtures.new_doc()
        doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 100, 80), close=True)
        doc.modelspace().add_lwpolyline(fixtures.rect(20, 20, 50, 30), close=True)
        relieve(doc, tool_diameter=6, pattern="arc", along=along)
        pocket = list(doc.modelspace().query("LWPOLYLINE"))[1]
        found = set()
        points = list(pocket.get_points("xyb"))
        for i, (x, y, b) in enumerate(points):
            if abs(b) > 1e-9:
                nx, ny, _ = points[(i + 1) % len(points)]
                found.add((round((x + nx) / 2, 6), round((y + ny) / 2, 6)))
        assert found == centers, along
