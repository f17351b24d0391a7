"""DXF fixtures written with ezdxf: parts whose inside corners are counted by hand."""
import math
import random

import ezdxf


def new_doc(units=4, version="R2010"):
    doc = ezdxf.new(version)
    if units is not None:
        doc.header["$INSUNITS"] = units
    return doc


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def add_loose_polygon(layout, points, shuffle_seed=None, **attribs):
    """The polygon as loose LINEs, in a shuffled order and with random directions when seeded."""
    segments = [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
    if shuffle_seed is not None:
        rng = random.Random(shuffle_seed)
        rng.shuffle(segments)
        segments = [(b, a) if rng.random() < 0.5 else (a, b) for a, b in segments]
    return [layout.add_line(a, b, dxfattribs=dict(attribs)) for a, b in segments]


def plate_with_pockets(path):
    """A 200 x 120 plate (LWPOLYLINE) with a pocket as an LWPOLYLINE, one as shuffled loose lines
    of another layer and colour, and a round hole: 8 inside corners, all 90°."""
    doc = new_doc()
    msp = doc.modelspace()
    doc.layers.add("POCKETS", color=5)
    msp.add_lwpolyline(rect(0, 0, 200, 120), close=True, dxfattribs={"layer": "OUTLINE", "const_width": 0.0})
    msp.add_lwpolyline(rect(20, 20, 50, 30), close=True, dxfattribs={"layer": "POCKETS", "elevation": 2.5})
    add_loose_polygon(msp, rect(100, 30, 60, 40), shuffle_seed=7, layer="POCKETS", color=3, linetype="DASHED")
    msp.add_circle((50, 90), 10, dxfattribs={"layer": "HOLES"})
    doc.saveas(path)
    return {"corners": 8}


def slot_and_tab(path):
    """A part whose boundary has a slot (two reflex corners) and a tab (two more): 4 inside corners."""
    doc = new_doc()
    pts = [(0, 0), (30, 0), (30, -10), (70, -10), (70, 0), (100, 0), (100, 40), (60, 40), (60, 25), (40, 25),
           (40, 40), (0, 40)]
    doc.modelspace().add_lwpolyline(pts, close=True)
    doc.saveas(path)
    return {"corners": 4}


def finger_panel(path):
    """A 120 x 60 panel with five finger notches 10 wide and 6 deep on its top edge: 10 inside corners."""
    doc = new_doc()
    pts = [(0, 0), (120, 0), (120, 60)]
    for x in (100, 80, 60, 40, 20):
        pts += [(x, 60), (x, 54), (x - 10, 54), (x - 10, 60)]
    pts += [(0, 60)]
    doc.modelspace().add_lwpolyline(pts, close=True)
    doc.saveas(path)
    return {"corners": 10}


def hole_near_corner(path):
    """A pocket whose lower left corner has a small hole just below it: the relief there goes up
    the left side instead."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 80), close=True)
    msp.add_lwpolyline(rect(20, 20, 50, 30), close=True)
    msp.add_circle((23, 16.5), 1.5)
    doc.saveas(path)
    return {"corners": 4, "relieved": 4}


def holes_both_sides_of_corner(path):
    """The pocket with a second hole just left of that corner: too close for a relief on either side."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 80), close=True)
    msp.add_lwpolyline(rect(20, 20, 50, 30), close=True)
    msp.add_circle((23, 16.5), 1.5)
    msp.add_circle((16.5, 23), 1.5)
    doc.saveas(path)
    return {"corners": 4, "no_room": 1}


def touching_notch(path):
    """For a 4 mm tool: a notch 10 wide and 3.8 deep in a plate's edge, drawn as loose lines.
    The corner reliefs along its 10 long bottom are circles of radius 2.5 centred 2.5 from each
    corner, 5 apart: they would touch at the notch's middle."""
    doc = new_doc()
    add_loose_polygon(doc.modelspace(), [(0, 0), (60, 0), (60, 40), (35, 40), (35, 36.2), (25, 36.2), (25, 40), (0, 40)],
                      shuffle_seed=11)
    doc.saveas(path)
    return {"corners": 2}


def narrow_slot(path):
    """For a 6 mm tool: a 5.8 mm slot with round ends (where the tool cannot enter) beside a
    6.4 mm rectangular slot as shuffled loose lines, and a 5.8 mm
    rectangular slot as a polyline on a layer of its own."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 120, 80), close=True)
    # 5.8 wide with round ends: no corners, but the tool fits nowhere in it either.
    msp.add_lwpolyline([(20, 10, 0), (50, 10, 1), (50, 15.8, 0), (20, 15.8, 1)], format="xyb", close=True)
    add_loose_polygon(msp, rect(20, 30, 30, 6.4), shuffle_seed=5)
    msp.add_lwpolyline(rect(20, 50, 30, 5.8), close=True, dxfattribs={"layer": "SLOTS"})
    doc.saveas(path)
    return {"corners": 8, "relieved": 4, "narrower": 4}


def thin_web(path):
    """Two 15 x 40 pockets 2 mm apart: for a 6 mm tool the reliefs on the long sides facing the
    web would cut through it; on the short sides they leave the 2 mm web whole."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 80), close=True)
    msp.add_lwpolyline(rect(20, 20, 15, 40), close=True)
    add_loose_polygon(msp, rect(37, 20, 15, 40), shuffle_seed=3)
    doc.saveas(path)
    return {"corners": 8, "relieved": 8, "web": 0.6}


def polygonised_circle(path):
    """A hole drawn as a 72-sided LWPOLYLINE and a pocket whose corners are fillets of six short
    lines each: their vertices turn by 5° and 15°, outside the default window."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 150, 100), close=True)
    msp.add_lwpolyline([(40 + 20 * math.cos(2 * math.pi * i / 72), 50 + 20 * math.sin(2 * math.pi * i / 72))
                        for i in range(72)], close=True)
    pts = []
    for cx, cy, a0 in ((120, 70, 0), (90, 70, 90), (90, 30, 180), (120, 30, 270)):
        for k in range(7):
            a = math.radians(a0 + 15 * k)
            pts.append((cx + 5 * math.cos(a), cy + 5 * math.sin(a)))
    msp.add_lwpolyline(pts, close=True)
    doc.saveas(path)
    return {"corners": 72 + 4 * 7, "relieved": 0}


def narrow_triangle(path):
    """A triangular pocket with a 30° corner and two 75° corners."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(-20, -40, 160, 120), close=True)
    h = 60 * math.tan(math.radians(15))
    msp.add_lwpolyline([(0, 0), (60, -h), (60, h)], close=True)
    doc.saveas(path)
    return {"corners": 3}


def collinear_and_gaps(path):
    """Loose lines with a side split into collinear pieces (one short one at a corner), ends apart
    by tiny gaps, and a step of 0.05 whose vertices a loose tolerance would merge."""
    doc = new_doc()
    msp = doc.modelspace()
    gap = 2e-7
    msp.add_lwpolyline(rect(-10, -10, 140, 80), close=True)
    lines = [((0, 0), (1.5, 0)), ((1.5 + gap, 0), (40, 0)), ((40, 0), (80 - gap, 0)),  # bottom, three pieces
             ((80, 0), (80, 30)), ((80, 30 + gap), (50, 30)), ((50, 30), (50, 30.05)),  # a step of 0.05
             ((50, 30.05), (0, 30.05)), ((0, 30.05), (0, gap))]
    for a, b in reversed(lines):
        msp.add_line(a, b, dxfattribs={"layer": "CUT"})
    doc.saveas(path)
    return {"outlines": 2}


def extruded_arc(path):
    """A pocket of lines whose top side is an ARC drawn with extrusion (0, 0, -1)."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(-20, -20, 120, 100), close=True)
    for a, b in (((0, 0), (60, 0)), ((60, 0), (60, 30)), ((0, 30), (0, 0))):
        msp.add_line(a, b)
    # The arc through (60, 30) and (0, 30) bulging up to y = 40, centre (30, -5) in the world;
    # in its OCS (x mirrored) the centre is (-30, -5).
    r = math.hypot(30, 35)
    a_right = math.degrees(math.atan2(35, -30))  # world (60, 30) seen in the mirrored OCS
    a_left = math.degrees(math.atan2(35, 30))
    msp.add_arc((-30, -5), r, a_left, a_right, dxfattribs={"extrusion": (0, 0, -1), "layer": "ARCS"})
    doc.saveas(path)
    return {"corners": 4}


def splines_blocks_annotations(path):
    """Parts beside an outline with a spline side, an ellipse hole, a block holding a pocket, and
    dimensions, texts and points."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 200, 100), close=True)
    msp.add_lwpolyline(rect(20, 20, 40, 30), close=True)
    msp.add_line((100, 20), (140, 20))
    msp.add_line((140, 20), (140, 50))
    msp.add_line((100, 50), (100, 20))
    msp.add_spline([(140, 50), (125, 60), (115, 45), (100, 50)])
    msp.add_ellipse((170, 70), major_axis=(15, 0), ratio=0.5)
    block = doc.blocks.new("POCKET")
    block.add_lwpolyline(rect(0, 0, 10, 10), close=True)
    msp.add_blockref("POCKET", (160, 10))
    msp.add_text("PLATE 7", dxfattribs={"insert": (5, 5), "height": 3, "layer": "TEXT", "color": 2})
    msp.add_point((190, 90), dxfattribs={"layer": "MARKS"})
    dim = msp.add_linear_dim(base=(20, 60), p1=(20, 50), p2=(60, 50), dxfattribs={"layer": "DIMS"})
    dim.render()
    doc.saveas(path)
    return {"corners": 4}


def paper_space_only(path):
    """Model space empty, the part in the paper-space layout 'Layout1'."""
    doc = new_doc()
    layout = doc.layouts.get("Layout1")
    layout.add_lwpolyline(rect(0, 0, 100, 60), close=True)
    layout.add_lwpolyline(rect(20, 20, 30, 20), close=True)
    doc.saveas(path)
    return {"corners": 4, "layout": "Layout1"}


def bad_extents(path):
    """Header extents far from the geometry."""
    doc = new_doc()
    doc.header["$EXTMIN"] = (1e6, 1e6, 0)
    doc.header["$EXTMAX"] = (1e6 + 1, 1e6 + 1, 0)
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 60), close=True)
    msp.add_lwpolyline(rect(20, 20, 30, 20), close=True)
    doc.saveas(path)
    return {"corners": 4}


def raw_r12_text():
    """A hand-written DXF without HEADER, with a leading 999 comment, unpadded group codes and
    CRLF line ends: a 60 x 40 plate with a 20 x 10 pocket, all loose lines."""
    lines = ["999", "written by hand", "0", "SECTION", "2", "ENTITIES"]
    def line(a, b):
        return ["0", "LINE", "8", "0", "10", str(a[0]), "20", str(a[1]), "11", str(b[0]), "21", str(b[1])]
    for poly in (rect(0, 0, 60, 40), rect(20, 15, 20, 10)):
        for i in range(4):
            lines += line(poly[i], poly[(i + 1) % 4])
    lines += ["0", "ENDSEC", "0", "EOF"]
    return "\r\n".join(lines) + "\r\n"


def polyline_2d_and_closing_arc(path):
    """An R12 file: a plate with a pocket as a 2-D POLYLINE, and a pocket as an LWPOLYLINE-like
    2-D POLYLINE whose closing segment is an arc (bulge on the last vertex)."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    msp.add_polyline2d(rect(0, 0, 160, 80), close=True)
    msp.add_polyline2d(rect(20, 20, 40, 30), close=True, dxfattribs={"layer": "POCKETS"})
    pocket = msp.add_polyline2d([(90, 20), (140, 20), (140, 50), (90, 50)], format="xy", close=True)
    pocket.vertices[-1].dxf.bulge = 0.4  # the closing segment (90, 50) -> (90, 20) bulges outwards
    doc.saveas(path)
    return {"corners": 8}


def lwpolyline_closing_arc(path):
    """A pocket LWPOLYLINE whose closing segment is an arc."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(-20, -20, 100, 80), close=True)
    msp.add_lwpolyline([(0, 0, 0), (50, 0, 0), (50, 30, 0), (0, 30, 0.4)], format="xyb", close=True)
    doc.saveas(path)
    return {"corners": 4}


ALL = {
    "polyline_2d_and_closing_arc": polyline_2d_and_closing_arc,
    "lwpolyline_closing_arc": lwpolyline_closing_arc,
    "plate_with_pockets": plate_with_pockets,
    "slot_and_tab": slot_and_tab,
    "finger_panel": finger_panel,
    "hole_near_corner": hole_near_corner,
    "holes_both_sides_of_corner": holes_both_sides_of_corner,
    "narrow_slot": narrow_slot,
    "touching_notch": touching_notch,
    "thin_web": thin_web,
    "polygonised_circle": polygonised_circle,
    "narrow_triangle": narrow_triangle,
    "collinear_and_gaps": collinear_and_gaps,
    "extruded_arc": extruded_arc,
    "splines_blocks_annotations": splines_blocks_annotations,
    "paper_space_only": paper_space_only,
    "bad_extents": bad_extents,
}


def elevated_pocket(path):
    """A plate with a pocket of loose LINEs at z = 2 with thickness 1.5 downwards (extrusion
    (0, 0, -1)), as CAM programs draw a pocket's depth: the bottom side carries XDATA, and the
    four sides form the GROUP 'POCKET'."""
    doc = new_doc()
    msp = doc.modelspace()
    doc.appids.add("KERFCAM")
    msp.add_lwpolyline(rect(-20, -20, 120, 100), close=True)
    corners = rect(0, 0, 60, 30)
    sides = []
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        sides.append(msp.add_line((*a, 2.0), (*b, 2.0), dxfattribs={"layer": "POCKET", "thickness": 1.5,
                                                                               "extrusion": (0, 0, -1)}))
    sides[0].set_xdata("KERFCAM", [(1000, "finish pass"), (1040, 0.2)])
    doc.groups.new("POCKET").set_data(sides)
    doc.saveas(path)
    return {"corners": 4}


ALL["elevated_pocket"] = elevated_pocket


def strip_header_variables(path, names):
    """Removes header variables from a DXF file as written, as other programs leave them out."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out, i, in_header, skipping = [], 0, False, False
    while i + 1 < len(lines):
        code, value = lines[i].strip(), lines[i + 1]
        if code == "2" and value.strip() == "HEADER":
            in_header = True
        elif code == "0" and value.strip() == "ENDSEC":
            in_header = skipping = False
        if in_header and code == "9":
            skipping = value.strip() in names
        if not skipping:
            out += [lines[i], lines[i + 1]]
        i += 2
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def set_header_version(path, version):
    """Rewrites $ACADVER, as a file of another release names itself."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.index("$ACADVER")
    value = text.index("\n", text.index("\n", start) + 1) + 1
    end = text.index("\n", value)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:value] + version + text[end:])
