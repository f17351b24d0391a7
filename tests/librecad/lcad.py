"""Helpers of the LibreCAD tests: example drawings written as DXF files, sessions played in
LibreCAD (tools/librecad-session.sh) and in kerfline-sim, and outlines read back as pieces."""
import json
import math
import os
import subprocess
from pathlib import Path

import ezdxf

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
SCREENSHOTS = ROOT / "build" / "librecad" / "screenshots"

# What the outline's sides draw with, side by side, so that a test sees which entity each
# piece of the result took its properties from; the text stands for everything else.
SIDE_PROPERTIES = [
    {"layer": "PART", "color": 1, "lineweight": 50},
    {"layer": "PART", "color": 256, "lineweight": -1},
    {"layer": "CUT", "color": 5, "lineweight": 25, "linetype": "DASHED"},
    {"layer": "PART", "color": 3, "lineweight": -1},
]


def build():
    """The plug-in and kerfline-sim, built once: (plugin, kerfline-sim)."""
    out = subprocess.run([str(ROOT / "tools/build-librecad-plugin.sh")], check=True, capture_output=True, text=True)
    return out.stdout.strip().splitlines()[-1], str(ROOT / "build/librecad/tools/kerfline-sim")


def filleted(outline):
    """An outline whose "round" steps round the vertex before them, as the pieces a DXF holds:
    each rounded vertex a fillet arc, the lines beside it trimmed to its ends."""
    vertices, radii = [tuple(outline["start"])], {}
    for step in outline["path"]:
        if "round" in step:
            radii[len(vertices) - 1] = step["round"]  # the vertex the last line ended at
        else:
            vertices.append(tuple(step["line"]))
    vertices = vertices[:-1]  # closed: the last line ends at the start
    n = len(vertices)
    corners = {}
    for i, r in radii.items():
        v, p, q = vertices[i % n], vertices[(i - 1) % n], vertices[(i + 1) % n]
        u1 = ((v[0] - p[0]) / math.dist(p, v), (v[1] - p[1]) / math.dist(p, v))
        u2 = ((q[0] - v[0]) / math.dist(v, q), (q[1] - v[1]) / math.dist(v, q))
        turn = u1[0] * u2[1] - u1[1] * u2[0]
        phi = math.acos(max(-1.0, min(1.0, -(u1[0] * u2[0] + u1[1] * u2[1]))))  # angle at the vertex
        t = r / math.tan(phi / 2)
        t1, t2 = (v[0] - u1[0] * t, v[1] - u1[1] * t), (v[0] + u2[0] * t, v[1] + u2[1] * t)
        left = (-u1[1], u1[0]) if turn > 0 else (u1[1], -u1[0])
        c = (t1[0] + left[0] * r, t1[1] + left[1] * r)
        corners[i % n] = (t1, t2, c, r, turn > 0)
    pieces = []
    for i in range(n):
        a = corners[i][1] if i in corners else vertices[i]
        b = corners[(i + 1) % n][0] if (i + 1) % n in corners else vertices[(i + 1) % n]
        pieces.append(("line", a, b))
        if (i + 1) % n in corners:
            t1, t2, c, r, ccw = corners[(i + 1) % n]
            pieces.append(("arc", t1, t2, c, r, ccw))
    return pieces


def outline_pieces(outline):
    """An outline of the JSON drawing form as pieces: ("line", a, b) or ("arc", a, b, c, r, ccw)."""
    if any("round" in step for step in outline["path"]):
        return filleted(outline)
    pieces = []
    at = tuple(outline["start"])
    for step in outline["path"]:
        if "line" in step:
            to = tuple(step["line"])
            pieces.append(("line", at, to))
        else:
            arc = step["arc"]
            to, c = tuple(arc["to"]), tuple(arc["center"])
            pieces.append(("arc", at, to, c, math.dist(c, at), arc.get("direction", 2) != 1))
        at = to
    return pieces


def write_dxf(drawing_json, path, polyline=False):
    """The example drawing as a DXF: each side a LINE or ARC with its own properties (or the
    whole outline one closed LWPOLYLINE), and a TEXT beside it."""
    doc = ezdxf.new("R2010")
    doc.layers.add("PART", color=3)
    doc.layers.add("CUT", color=2)
    msp = doc.modelspace()
    drawing = json.loads(Path(drawing_json).read_text())
    for outline in drawing["outlines"]:
        pieces = outline_pieces(outline)
        if polyline:
            points = []
            for p in pieces:
                bulge = 0.0
                if p[0] == "arc":
                    sweep = sweep_of(p)
                    bulge = math.tan(sweep / 4)
                points.append((p[1][0], p[1][1], 0, 0, bulge))
            msp.add_lwpolyline(points, format="xyseb", close=outline.get("closed", True),
                               dxfattribs={"layer": "PART", "color": 1, "lineweight": 50})
            continue
        for i, p in enumerate(pieces):
            attribs = dict(SIDE_PROPERTIES[i % len(SIDE_PROPERTIES)])
            if p[0] == "line":
                msp.add_line(p[1], p[2], dxfattribs=attribs)
            else:
                a, b, c, r, ccw = p[1:]
                if not ccw:
                    a, b = b, a
                msp.add_arc(c, r, math.degrees(math.atan2(a[1] - c[1], a[0] - c[0])),
                            math.degrees(math.atan2(b[1] - c[1], b[0] - c[0])), dxfattribs=attribs)
    msp.add_text("plate 1", dxfattribs={"insert": (1, -3), "height": 0.5, "layer": "NOTES"})
    doc.saveas(path)


def sweep_of(p):
    _, a, b, c, r, ccw = p
    a0 = math.atan2(a[1] - c[1], a[0] - c[0])
    a1 = math.atan2(b[1] - c[1], b[0] - c[0])
    s = (a1 - a0) % (2 * math.pi)
    if s == 0:
        s = 2 * math.pi
    return s if ccw else s - 2 * math.pi


def run_librecad(plugin, dxf, session, out, screenshot=None, time_limit=60, undo=False, clicks=False, then=()):
    """The session in LibreCAD on the DXF, saved as out; `then` gives the (DXF, out) of each later
    drawing the script loads."""
    env = dict(os.environ, KERFLINE_LIBRECAD_PLUGIN=plugin, KERFLINE_LIBRECAD_TIME_LIMIT=str(time_limit))
    args = [str(ROOT / "tools/librecad-session.sh"), str(dxf), str(session), str(out)]
    for later, later_out in then:
        args += ["--then", str(later), str(later_out)]
    if screenshot:
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        args += ["--screenshot", str(SCREENSHOTS / screenshot)]
    if undo:
        args.append("--undo")
    if clicks:
        args.append("--clicks")
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=time_limit + 30)
    assert done.returncode == 0, done.stdout + done.stderr
    return done.stdout


def run_sim(sim, session, out_json):
    # A settings store of its own, as LibreCAD's fresh HOME has.
    settings = Path(out_json).with_suffix(".settings.txt")
    done = subprocess.run([sim, "--json", str(out_json), "--settings", str(settings), str(session)],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stdout + done.stderr
    return json.loads(Path(out_json).read_text()), done.stdout


def sim_pieces(dump):
    """The listing of every figure segment of a kerfline-sim dump as pieces."""
    pieces = []
    for s in dump["segments"]:
        if s["type"] != 0:
            continue
        for e in s["listing"]:
            a, b = tuple(e["start"]), tuple(e["end"])
            if e["kind"] in (1, 8):
                pieces.append(("line", a, b))
            else:
                pieces.append(("arc", a, b, tuple(e["center"]), e["radius"], e["direction"] != 1))
    return pieces


def entity_pieces(e):
    """The pieces of a LINE, ARC or LWPOLYLINE of the saved DXF."""
    t = e.dxftype()
    if t == "LINE":
        return [("line", tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2])]
    if t == "ARC":
        c, r = tuple(e.dxf.center)[:2], e.dxf.radius
        a0, a1 = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
        return [("arc", (c[0] + r * math.cos(a0), c[1] + r * math.sin(a0)),
                 (c[0] + r * math.cos(a1), c[1] + r * math.sin(a1)), c, r, True)]
    if t == "LWPOLYLINE":
        pts = list(e.get_points("xyb"))
        n = len(pts)
        out = []
        for i in range(n if e.closed else n - 1):
            (x0, y0, bulge), (x1, y1, _) = pts[i], pts[(i + 1) % n]
            a, b = (x0, y0), (x1, y1)
            if abs(bulge) < 1e-12:
                out.append(("line", a, b))
            else:
                c, _, _, r = ezdxf.math.bulge_to_arc(a, b, bulge)
                out.append(("arc", a, b, (c[0], c[1]), r, bulge > 0))
        return out
    return []


def same_piece(p, q, tol):
    if p[0] != q[0]:
        return False
    close = lambda u, v: math.dist(u, v) <= tol
    forward = close(p[1], q[1]) and close(p[2], q[2])
    backward = close(p[1], q[2]) and close(p[2], q[1])
    if p[0] == "line":
        return forward or backward
    if not close(p[3], q[3]) or abs(p[4] - q[4]) > tol:
        return False
    return (forward and p[5] == q[5]) or (backward and p[5] != q[5])


def unmatched(ours, theirs, tol):
    """The pieces of `ours` with no partner in `theirs`, and the partners left over."""
    left = list(theirs)
    missing = []
    for p in ours:
        for i, q in enumerate(left):
            if same_piece(p, q, tol):
                del left[i]
                break
        else:
            missing.append(p)
    return missing, left


def outline_entities(dxf_path):
    doc = ezdxf.readfile(dxf_path)
    return [e for e in doc.modelspace() if e.dxftype() in ("LINE", "ARC", "LWPOLYLINE")], doc


def properties(e):
    return (e.dxf.layer, e.dxf.get("color", 256), e.dxf.get("lineweight", -1), e.dxf.get("linetype", "BYLAYER").upper())
