"""--jobs on one file: its corners dealt out to processes give the same file and report as one
process, with neighbouring outlines kept in one share."""
import json
import os

import ezdxf

import fixtures
from kerfline import cli, engine_loader, geometry_io, shared_run
from test_fixtures import entity_state


def pocket_grid(path):
    """A 300 x 200 plate with 8 x 5 pockets of three sizes, pairs of them 1 apart (their reliefs
    see each other), some as shuffled loose lines, and finger notches along the plate's top."""
    doc = fixtures.new_doc()
    msp = doc.modelspace()
    top = [(0, 0), (300, 0), (300, 200)]
    for x in range(280, 10, -40):
        top += [(x, 200), (x, 194), (x - 10, 194), (x - 10, 200)]
    msp.add_lwpolyline(top + [(0, 200)], close=True)
    for i in range(8):
        for j in range(5):
            x, y = 10 + 35 * i, 10 + 35 * j
            w, h = (12, 20, 16)[(i + j) % 3], (20, 12, 16)[(i * j) % 3]
            if (i + j) % 4 == 0:
                fixtures.add_loose_polygon(msp, fixtures.rect(x, y, w, h), shuffle_seed=i * 5 + j)
            else:
                msp.add_lwpolyline(fixtures.rect(x, y, w, h), close=True)
            if i == 5 and j == 3:  # exported twice: the copy follows the first's reliefs in any share
                msp.add_lwpolyline(fixtures.rect(x, y, w, h), close=True)
            if j == 2:  # a second pocket 1 beside it
                msp.add_lwpolyline(fixtures.rect(x + w + 1, y, 6, h), close=True)
    doc.saveas(path)


def test_one_file_over_several_processes_gives_the_same_file_and_report(scratch, monkeypatch):
    monkeypatch.setattr(shared_run, "PIECES_PER_JOB", 1)  # this small drawing too
    source = os.path.join(scratch, "grid.dxf")
    pocket_grid(source)
    results = {}
    for jobs in (1, 4):
        out, report = os.path.join(scratch, f"out{jobs}.dxf"), os.path.join(scratch, f"r{jobs}.json")
        assert cli.main([source, "--tool-diameter", "4", "--pattern", "corner", "-o", out, "--report", report,
                         "--jobs", str(jobs)]) == 0
        with open(report, encoding="utf-8") as f:
            entry = json.load(f)["files"][0]
        entry.pop("output")
        results[jobs] = entry, entity_state(ezdxf.readfile(out), "Model")
    assert results[4] == results[1]
    assert len(results[1][0]["duplicates"]) == 1
    corners = results[1][0]["corners"]
    assert sum(c["status"] == "relieved" for c in corners) > 150


def test_outlines_whose_reliefs_see_each_other_share_a_process(scratch):
    source = os.path.join(scratch, "grid.dxf")
    pocket_grid(source)
    engine = engine_loader.load()
    doc = ezdxf.readfile(source)
    paths = [p for p in (geometry_io.entity_path(engine, e, 1e-3) for e in doc.modelspace()) if p is not None]
    options = engine.Options()
    options.tool_diameter, options.part, options.parts = 4.0, 0, 4
    options.pattern = engine.Pattern.Arc  # its sides keep to the outline's box
    outlines = engine.relieve(paths, options).outlines
    shares = [o.part for o in outlines]
    assert sorted(set(shares) - {-1}) == [0, 1, 2, 3]

    def box(o):
        points = [q for p in o.pieces if not p.relief for q in (p.start, p.end)]
        return min(q.x for q in points), min(q.y for q in points), max(q.x for q in points), max(q.y for q in points)
    # The pockets 1 apart share a process (the plate, around them all, is far from them).
    pockets = [o for o in outlines if o.hole]
    pairs = 0
    for a in pockets:
        for b in pockets:
            ax0, ay0, ax1, ay1 = box(a)
            bx0, by0, bx1, by1 = box(b)
            if abs(bx0 - ax1 - 1) < 1e-9 and ay0 == by0:
                pairs += 1
                assert a.part == b.part
    assert pairs == 8
