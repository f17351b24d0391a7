"""The example sessions played in the real LibreCAD against kerfline-sim's result of the same
session: the same outline geometry, properties kept, everything else unchanged."""
import math
import os
import re
import subprocess
from pathlib import Path

import ezdxf
import pytest

import lcad

# Every example session: each starts from outlines of lines and arcs (the rounded rectangle's
# corners are arcs in the DXF, rounded corners again in the host); the corner relief's loads two
# drawings.
SESSIONS = sorted(p.stem for p in lcad.EXAMPLES.glob("*.session"))


def drawing_of(session):
    return drawings_of(lcad.EXAMPLES / f"{session}.session")[0]


def drawings_of(script):
    """The drawings a script loads, in order (relative to the examples)."""
    return [lcad.EXAMPLES / name for name in re.findall(r"^drawing (\S+)", Path(script).read_text(), re.M)]


def others(doc):
    return sorted((e.dxftype(), e.dxf.layer, e.dxf.get("text", "")) for e in doc.modelspace()
                  if e.dxftype() not in ("LINE", "ARC", "LWPOLYLINE"))


def comparable(transcript):
    lines = []
    for line in transcript.splitlines():
        if line.startswith(("note:", "saved:", "box acknowledged:", "host: no command is running")):
            continue
        line = re.sub(r"^event: (pick|point) \([^)]*\)", r"event: \1", line)
        line = re.sub(r'("%f %f": ).*', r"\1x, y", line)
        lines.append(re.sub(r"element \d+", "element N", line))
    return lines


def sim_results(sim, script, tmp_path):
    """kerfline-sim's transcript of the whole script, and its drawing at the end of each drawing
    the script loads (the script up to the next `drawing` line, played on its own)."""
    lines = Path(script).read_text().splitlines()
    starts = [i for i, line in enumerate(lines) if line.startswith("drawing ")]
    ends = starts[1:] + [len(lines)]
    dumps, transcript = [], None
    for k, end in enumerate(ends or [len(lines)]):
        part = tmp_path / f"sim-{k}.session"
        part.write_text("".join(re.sub(r"^drawing (\S+)", lambda m: f"drawing {lcad.EXAMPLES / m.group(1)}", line) + "\n"
                                for line in lines[:end]))
        dump, text = lcad.run_sim(sim, part, tmp_path / f"sim-{k}.json")
        dumps.append(dump)
        transcript = text  # the last part is the whole script
    return dumps, transcript


def check_against_sim(built, tmp_path, session, polyline=False, screenshot=None, script=None, clicks=False):
    """The session (an example's name, or a script beside its drawing) in both hosts: for each
    drawing the script loads, (its DXF's outline entities, those of LibreCAD's result)."""
    plugin, sim = built
    script = script or lcad.EXAMPLES / f"{session}.session"
    drawings = drawings_of(script) or [drawing_of(session)]
    sources = [tmp_path / f"in-{k}.dxf" for k in range(len(drawings))]
    outs = [tmp_path / f"out-{k}.dxf" for k in range(len(drawings))]
    for drawing, source in zip(drawings, sources):
        lcad.write_dxf(drawing, source, polyline=polyline)
    transcript = lcad.run_librecad(plugin, sources[0], script, outs[0], screenshot=screenshot, clicks=clicks,
                                   then=list(zip(sources[1:], outs[1:])))
    dumps, sim_transcript = sim_results(sim, script, tmp_path)
    # The same steps, prompts, messages and dialog states; a picked annotation is hit at a
    # point of LibreCAD's choosing, a click at a pixel's point, and each run numbers the
    # elements afresh.
    assert comparable(transcript) == comparable(sim_transcript)
    results = []
    for source, out, dump in zip(sources, outs, dumps):
        expected = lcad.sim_pieces(dump)
        before, before_doc = lcad.outline_entities(source)
        after, after_doc = lcad.outline_entities(out)
        got = [p for e in after for p in lcad.entity_pieces(e)]
        xs = [c for p in expected for c in (p[1][0], p[2][0])]
        ys = [c for p in expected for c in (p[1][1], p[2][1])]
        tol = 1e-6 * math.hypot(max(xs) - min(xs), max(ys) - min(ys))
        missing, extra = lcad.unmatched(expected, got, tol)
        assert not missing and not extra, f"{out.name}\n{transcript}\nmissing {missing}\nextra {extra}"
        assert others(after_doc) == others(before_doc)
        # The temporary dimensions are gone with the run (their layer stays, empty).
        assert [e for e in after_doc.modelspace() if e.dxf.layer == "kerfline-temporary"] == []
        # Each entity of the result draws with the properties of an entity it replaces or keeps.
        kept = {lcad.properties(e) for e in before}
        for e in after:
            assert lcad.properties(e) in kept, (e.dxftype(), lcad.properties(e))
        results.append((before, after))
    return results, transcript


@pytest.mark.parametrize("session", SESSIONS)
def test_session_gives_kerfline_sims_outline(built, tmp_path, session):
    results, _ = check_against_sim(built, tmp_path, session, screenshot=f"{session}.png")
    assert len(results) == len(drawings_of(lcad.EXAMPLES / f"{session}.session"))
    # A side the session leaves alone keeps its entity, properties and all.
    for before, after in results:
        for e in before:
            (p,) = lcad.entity_pieces(e)
            for f in after:
                if lcad.same_piece(p, lcad.entity_pieces(f)[0], 1e-9) and e.dxftype() == f.dxftype():
                    assert lcad.properties(f) == lcad.properties(e)


@pytest.mark.parametrize("session", ["arc-relief", "angle-undercut", "square-relief"])
def test_picks_as_mouse_clicks(built, tmp_path, session):
    """The picks, the angle step's point and the picked dimensions clicked with the mouse at the
    nearest pixel, with LibreCAD's free snap and an aperture of a few pixels: the same relief as
    typed points give."""
    _, transcript = check_against_sim(built, tmp_path, session, clicks=True, screenshot=f"{session}-clicks.png")
    assert "event: pick (1, 0.2)" not in transcript  # a pixel's point, not the typed one
    script = (lcad.EXAMPLES / f"{session}.session").read_text()
    pointed = len(re.findall(r"^(pick|point|pick-annotation) ", script, re.M))
    assert transcript.count("note: click at pixel") == pointed, transcript


def test_polyline_stays_one_polyline(built, tmp_path):
    [(_, after)], _ = check_against_sim(built, tmp_path, "arc-relief", polyline=True, screenshot="arc-relief-polyline.png")
    assert [e.dxftype() for e in after] == ["LWPOLYLINE"]
    assert after[0].closed
    assert lcad.properties(after[0]) == ("PART", 1, 50, "BYLAYER")


@pytest.mark.parametrize("script, later, message", [
    ("drawing a.json\nstart\nend\ndrawing b.json\n", 0, "drawing lines: 2, DXF files given: 1"),
    ("drawing a.json\nstart\nend\n", 1, "drawing lines: 1, DXF files given: 2"),
    ("drawing a.json\nstart\ndrawing b.json\nend\n", 1, "line 3: the drawing cannot be replaced while the command runs"),
])
def test_drawings_and_dxf_files_must_match(built, tmp_path, script, later, message):
    """Each `drawing` line after the first needs its --then DXF file, and comes while no command
    runs (as in kerfline-sim); otherwise the session fails with the reason, saving nothing."""
    plugin, _ = built
    source = tmp_path / "in.dxf"
    lcad.write_dxf(lcad.EXAMPLES / "rectangle.json", source)
    session = tmp_path / "two.session"
    session.write_text(script)
    args = [str(lcad.ROOT / "tools/librecad-session.sh"), str(source), str(session), str(tmp_path / "out.dxf")]
    args += ["--then", str(source), str(tmp_path / "out-2.dxf")] * later
    env = dict(os.environ, KERFLINE_LIBRECAD_PLUGIN=plugin, KERFLINE_LIBRECAD_TIME_LIMIT="60")
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=90)
    assert done.returncode == 1, done.stdout + done.stderr
    assert message in done.stderr
    assert not (tmp_path / "out.dxf").exists()


def mark_layers(doc):
    return [layer.dxf.name for layer in doc.layers if layer.dxf.name.startswith("kerfline-relief ")]


@pytest.mark.parametrize("session", ["arc-relief", "square-relief", "angle-undercut"])
def test_relief_deleted_after_save_and_reopen(built, tmp_path, session):
    plugin, _ = built
    source = tmp_path / "in.dxf"
    lcad.write_dxf(drawing_of(session), source)
    relieved = tmp_path / "relieved.dxf"
    lcad.run_librecad(plugin, source, lcad.EXAMPLES / f"{session}.session", relieved)
    _, relieved_doc = lcad.outline_entities(relieved)
    assert len(mark_layers(relieved_doc)) == 1
    delete = tmp_path / "delete.session"
    delete.write_text("start\ndialog delete\nend\npick 5 6\nend\n")
    plain = tmp_path / "plain.dxf"
    transcript = lcad.run_librecad(plugin, relieved, delete, plain, screenshot=f"{session}-deleted.png")
    before, _ = lcad.outline_entities(source)
    after, after_doc = lcad.outline_entities(plain)
    want = [p for e in before for p in lcad.entity_pieces(e)]
    got = [p for e in after for p in lcad.entity_pieces(e)]
    missing, extra = lcad.unmatched(want, got, 1e-9)
    assert not missing and not extra, f"{transcript}\nmissing {missing}\nextra {extra}"
    assert mark_layers(after_doc) == []


def test_dimensions_shown_while_the_run_waits(built, tmp_path):
    """A script that stops in the value step: the picture is taken with the dimensions up, the
    end button then ends the run and the saved drawing holds the relief and nothing temporary."""
    plugin, _ = built
    source = tmp_path / "in.dxf"
    lcad.write_dxf(lcad.EXAMPLES / "rectangle.json", source)
    session = tmp_path / "value.session"
    session.write_text("setting mMainItemNo 1\nsetting mMainProtrude 1.0\nsetting mMainWidth 3.0\n"
                       "setting mMainCornerR 0.1\nstart\npick 1 0.2\npick-annotation 2\n")
    out = tmp_path / "out.dxf"
    transcript = lcad.run_librecad(plugin, source, session, out, screenshot="dimensions.png")
    assert "host: element 13 blinks" in transcript
    assert "event: end -> 0" in transcript
    assert (lcad.SCREENSHOTS / "dimensions.png").stat().st_size > 0
    after, doc = lcad.outline_entities(out)
    assert len(after) == 6  # three sides left alone, the rest of the picked side, the arc, its end corner
    assert [e for e in doc.modelspace() if e.dxf.layer == "kerfline-temporary"] == []


def test_esc_in_the_first_step_opens_the_pattern_dialog(built, tmp_path):
    """Esc in the view at the pick prompt is the end button: the pattern dialog opens (its
    picture is taken as it opens), its Esc closes it, the run ends and the drawing is as it was."""
    script = tmp_path / "esc.session"
    script.write_text(f"drawing {lcad.EXAMPLES / 'rectangle.json'}\nstart\nend\nend\n")
    [(before, after)], transcript = check_against_sim(built, tmp_path, "smoke", script=script,
                                                      screenshot="esc-first-step.png")
    assert "event: end -> 0" in transcript
    assert "host: dialog: A=" in transcript
    assert (lcad.SCREENSHOTS / "esc-first-step-dialog.png").stat().st_size > 0
    assert "note: line 4: no command is running, not played" in transcript  # the run is over
    assert sorted(str(lcad.entity_pieces(e)) for e in after) == sorted(str(lcad.entity_pieces(e)) for e in before)


def test_esc_in_the_change_step_ends_the_run(built, tmp_path):
    """Esc in the view while the change step waits for a dimension: the run ends with the relief
    built, and the temporary dimensions (drawn while it waited) are gone from the saved drawing."""
    script = tmp_path / "esc.session"
    script.write_text("setting mMainItemNo 1\nsetting mMainProtrude 1.0\nsetting mMainWidth 3.0\n"
                      f"setting mMainCornerR 0.1\ndrawing {lcad.EXAMPLES / 'rectangle.json'}\nstart\npick 1 0.2\nend\n")
    [(_, after)], transcript = check_against_sim(built, tmp_path, "arc-relief", script=script,
                                                 screenshot="esc-change-step.png")
    assert "prompt: 수치변경하실 치수지시 :\nevent: end -> 0" in transcript
    # The dimensions were drawn on their layer, which stays, empty (check_against_sim).
    assert ezdxf.readfile(tmp_path / "out-0.dxf").layers.has_entry("kerfline-temporary")
    assert len(after) == 6  # three sides left alone, the rest of the picked side, the arc, its end corner


def test_bad_picks_change_nothing(built, tmp_path):
    """A pick on an open outline gets the command's message and ends the run; picks on nothing,
    a text or a spline hit nothing; the drawing is saved as it was."""
    plugin, _ = built
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for a, b in [((0, 0), (10, 0)), ((10, 0), (10, 6)), ((10, 6), (0, 6)), ((0, 6), (0, 0))]:
        msp.add_line(a, b)
    # An outline left open: a gap of 0.1 at its last corner, far more than the chaining closes.
    for a, b in [((20, 0), (30, 0)), ((30, 0), (30, 6)), ((30, 6), (20, 6)), ((20, 6), (20, 0.1))]:
        msp.add_line(a, b)
    msp.add_text("label", dxfattribs={"insert": (40, 1), "height": 1})
    msp.add_spline([(40, 5), (42, 7), (44, 5), (46, 7)])
    source = tmp_path / "in.dxf"
    doc.saveas(source)
    session = tmp_path / "bad.session"
    session.write_text("setting mMainItemNo 1\nstart\npick 25 0\nstart\npick 15 3\npick 40.5 1.2\n"
                       "pick 42 6.5\nend\n")
    out = tmp_path / "out.dxf"
    transcript = lcad.run_librecad(plugin, source, session, out, screenshot="bad-picks.png")
    assert "error: 닫힌 연결선 형상을 선택하셔야 합니다." in transcript
    assert transcript.count("hit nothing") == 3, transcript
    def content(path):
        return sorted((e.dxftype(), e.dxf.layer, str(lcad.entity_pieces(e)), e.dxf.text if e.dxftype() == "TEXT" else "")
                      for e in ezdxf.readfile(path).modelspace())
    assert content(out) == content(source)
    # (LibreCAD writes a spline through its own points as it read it; the plug-in leaves it alone.)
    assert len(ezdxf.readfile(out).modelspace().query("SPLINE")) == 1


def test_value_that_is_no_number_is_refused(built, tmp_path):
    script = tmp_path / "value.session"
    script.write_text((lcad.EXAMPLES / "arc-relief.session").read_text().replace(
        "key 2.5", "key abc\nkey 1-2\nkey 1e3\nkey 2.5").replace("drawing rectangle.json",
                                                                     f"drawing {lcad.EXAMPLES / 'rectangle.json'}"))
    _, transcript = check_against_sim(built, tmp_path, "arc-relief", script=script)
    assert transcript.count("error: 숫자를 입력하셔야 합니다.") == 3


def test_one_run_is_one_undo_step(built, tmp_path):
    """Edit > Undo once after a run (relief, value changed, end) gives the drawing back; the
    run's temporary dimensions come back with it on their layer (LibreCAD's undo flips every
    entity the run touched), and the next run clears them and the mark of the undone relief."""
    plugin, _ = built
    source = tmp_path / "in.dxf"
    lcad.write_dxf(lcad.EXAMPLES / "rectangle.json", source)
    undone = tmp_path / "undone.dxf"
    lcad.run_librecad(plugin, source, lcad.EXAMPLES / "arc-relief.session", undone, undo=True)
    def outline(path):
        return sorted((lcad.properties(e), str(lcad.entity_pieces(e))) for e in lcad.outline_entities(path)[0]
                      if e.dxf.layer != "kerfline-temporary")
    assert outline(undone) == outline(source)
    noop = tmp_path / "noop.session"
    noop.write_text("start\nend\n")
    again = tmp_path / "again.dxf"
    lcad.run_librecad(plugin, undone, noop, again)
    assert outline(again) == outline(source)
    doc = ezdxf.readfile(again)
    assert [e for e in doc.modelspace() if e.dxf.layer == "kerfline-temporary"] == []
    assert mark_layers(doc) == []
