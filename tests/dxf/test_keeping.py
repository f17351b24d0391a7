"""What the output keeps of the input: a damaged input is refused whole; new pieces keep the
elevation, thickness, extrusion, XDATA and groups of the side they replace; the header stays as
the file had it; the version stays where ezdxf can write it."""
import math
import os
import struct

import ezdxf
import pytest

import fixtures
from kerfline import cli


def relieve_file(scratch, maker, *extra, pattern="corner"):
    source = os.path.join(scratch, "part.dxf")
    maker(source)
    output = os.path.join(scratch, "out.dxf")
    assert cli.main([source, "--tool-diameter", "6", "--pattern", pattern, "-o", output, *extra]) == 0
    return source, output


def _damaged(text, how):
    entities = text.index("ENTITIES")
    if how == "cut off inside its entities":
        return text[:text.index("LWPOLYLINE", entities) + 200]
    if how == "no EOF":
        return text[:text.rindex("EOF")].rstrip().rsplit("\n", 1)[0] + "\n"
    if how == "an unreadable group code":
        at = text.index("\n 10\n", text.index("LWPOLYLINE", entities))
        return text[:at] + "\n1O\n" + text[at + 5:]
    if how == "an unreadable value":
        at = text.index("\n 10\n", text.index("LWPOLYLINE", entities)) + 5
        return text[:at] + "ten" + text[text.index("\n", at):]
    raise AssertionError(how)


@pytest.mark.parametrize("how", ["cut off inside its entities", "no EOF", "an unreadable group code",
                                 "an unreadable value"])
def test_a_damaged_input_is_an_error_never_a_drawing_with_less_in_it(scratch, capsys, how):
    whole = os.path.join(scratch, "whole.dxf")
    fixtures.plate_with_pockets(whole)
    with open(whole) as f:
        text = f.read()
    part = os.path.join(scratch, "part.dxf")
    with open(part, "w") as f:
        f.write(_damaged(text, how))
    assert cli.main([part, "--tool-diameter", "6"]) == 1
    captured = capsys.readouterr()
    assert captured.out.startswith(f"{part}: error: damaged DXF file")
    assert "inside corners" not in captured.out
    assert not os.path.exists(os.path.join(scratch, "part-relieved.dxf"))


def test_new_pieces_keep_elevation_thickness_xdata_and_groups_of_their_side(scratch):
    source, output = relieve_file(scratch, fixtures.elevated_pocket)
    doc = ezdxf.readfile(output)
    pocket = [e for e in doc.modelspace() if e.dxf.layer == "POCKET"]
    assert sum(e.dxftype() == "ARC" for e in pocket) >= 4  # every corner relieved
    for e in pocket:
        assert e.dxf.thickness == 1.5 and tuple(e.dxf.extrusion) == (0, 0, -1), e
        if e.dxftype() == "LINE":
            assert e.dxf.start.z == 2.0 and e.dxf.end.z == 2.0, e
        else:  # in the mirrored OCS of (0, 0, -1) the plane z = 2 is at elevation -2
            assert e.dxf.center.z == -2.0 and math.isclose(e.ocs().to_wcs(e.dxf.center).z, 2.0), e
    group = doc.groups.get("POCKET")
    assert {e.dxf.handle for e in group} == {e.dxf.handle for e in pocket}
    # The bottom side (y = 0) carries XDATA: so does every piece that replaces part of it, and
    # no piece of the other sides.
    for e in pocket:
        if e.dxftype() == "LINE":
            on_bottom = abs(e.dxf.start.y) < 1e-9 and abs(e.dxf.end.y) < 1e-9
        else:
            on_bottom = False  # corner reliefs take the side they are built along
        if on_bottom:
            assert list(e.get_xdata("KERFCAM")) == [(1000, "finish pass"), (1040, 0.2)]
    assert any(e.has_xdata("KERFCAM") for e in pocket if e.dxftype() == "ARC")
    assert sum(e.has_xdata("KERFCAM") for e in pocket) > 1
    assert not any(e.has_xdata("KERFCAM") for e in pocket if e.dxftype() == "LINE"
                   and abs(e.dxf.start.x - e.dxf.end.x) < 1e-9)  # the upright sides carry none


def header_variables(path):
    """The header variables as the file holds them (ezdxf adds some while loading)."""
    with open(path) as f:
        text = f.read()
    if "HEADER" not in text[:100]:
        return {}
    lines = text[:text.index("ENDSEC")].split("\n")
    return {lines[i].strip(): lines[i + 2].strip() for i in range(len(lines) - 2)
            if lines[i].startswith("$") and lines[i - 1].strip() == "9"}


def test_a_file_without_a_header_gains_none(scratch):
    def raw(path):
        with open(path, "w", newline="") as f:
            f.write(fixtures.raw_r12_text())
    source, output = relieve_file(scratch, raw, pattern="arc")
    # ezdxf always names the version; nothing else is made up (no extents, dates, units, handles).
    assert header_variables(output) == {"$ACADVER": "AC1009"}
    assert ezdxf.readfile(output).dxfversion == "AC1009"


def test_the_header_keeps_what_the_file_had_and_gains_no_made_up_variables(scratch):
    left_out = {"$EXTMIN", "$EXTMAX", "$PEXTMIN", "$PEXTMAX", "$VERSIONGUID", "$FINGERPRINTGUID", "$ACADMAINTVER",
                "$LIMMIN", "$LIMMAX"}

    def sparse(path):
        doc = fixtures.new_doc()
        doc.header["$TDCREATE"] = 2450000.25  # 1995
        doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 100, 60), close=True)
        doc.modelspace().add_lwpolyline(fixtures.rect(20, 20, 30, 20), close=True)
        doc.saveas(path)
        fixtures.strip_header_variables(path, left_out)
    source, output = relieve_file(scratch, sparse)
    before, after = header_variables(source), header_variables(output)
    assert set(after) == set(before) and not left_out & set(after)
    changed = {name for name in after if after[name] != before[name]}
    assert changed <= {"$HANDSEED", "$TDUPDATE", "$TDUUPDATE"}
    assert after["$TDCREATE"] == "2450000.25" and after["$INSUNITS"] == "4"


@pytest.mark.parametrize("version, written", [
    ("R12", "AC1009"), ("R2000", "AC1015"), ("R2004", "AC1018"), ("R2007", "AC1021"), ("R2010", "AC1024"),
    ("R2013", "AC1027"), ("R2018", "AC1032"),
    ("AC1014", "AC1015"),  # R14: ezdxf reads it and writes no R13/R14, so as R2000
    ("AC1012", "AC1015"),  # R13 likewise
    ("AC1006", "AC1009"),  # R10: before R12, written as R12
])
def test_the_version_stays_where_ezdxf_can_write_it(scratch, version, written):
    def drawing(path):
        base = version if version.startswith("R") else ("R12" if version == "AC1006" else "R2000")
        doc = fixtures.new_doc(version=base)
        add = doc.modelspace().add_polyline2d if base == "R12" else doc.modelspace().add_lwpolyline
        add(fixtures.rect(0, 0, 100, 60), close=True)
        add(fixtures.rect(20, 20, 30, 20), close=True)
        doc.saveas(path)
        if not version.startswith("R"):
            fixtures.set_header_version(path, version)
    source, output = relieve_file(scratch, drawing)
    assert ezdxf.readfile(output).dxfversion == written


def test_a_binary_dxf_stays_binary_with_its_header(scratch):
    def binary(path):
        doc = fixtures.new_doc()
        doc.header["$TDCREATE"] = 2450000.25
        doc.header["$LASTSAVEDBY"] = "Jürgen"
        doc.modelspace().add_lwpolyline(fixtures.rect(0, 0, 100, 60), close=True)
        doc.modelspace().add_lwpolyline(fixtures.rect(20, 20, 30, 20), close=True)
        doc.saveas(path, fmt="bin")
    source, output = relieve_file(scratch, binary)
    with open(output, "rb") as f:
        assert f.read(22) == b"AutoCAD Binary DXF\r\n\x1a\x00"
    doc = ezdxf.readfile(output)
    assert len(list(doc.modelspace().query("LWPOLYLINE"))[1]) > 4  # relieved
    assert doc.header["$LASTSAVEDBY"] == "Jürgen"
    with open(output, "rb") as f:
        raw = f.read()
    # $TDCREATE as the file holds it (ezdxf's loader would show a new date).
    at = raw.index(b"$TDCREATE\x00")
    assert raw[at + 10:at + 12] == (40).to_bytes(2, "little")
    assert struct.unpack("<d", raw[at + 12:at + 20])[0] == 2450000.25
