"""DXF fixtures drawn the way real exports look: outlines and sides drawn twice, tiny gaps beside
tiny pieces, holes barely larger than the tool, shared sides, crossings and softened corners.
Each maker writes the file and returns what a person counts on the drawing."""
import math

from fixtures import add_loose_polygon, new_doc, rect


def _shifted(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def drawn_twice(path):
    """A 200 x 120 plate exported twice (a polyline and, 0.0003 off, loose lines); a pocket drawn
    twice (the copy reversed, from another vertex, 0.0002 off); an engraved border on another
    layer exactly over a pocket, drawn before it; a pocket of loose lines whose bottom side is
    drawn twice and whose top side is two overlapping lines; and a round-ended slot with an end
    arc drawn twice. 3 pockets and the slot: 12 inside corners."""
    doc = new_doc()
    msp = doc.modelspace()
    plate = rect(0, 0, 200, 120)
    msp.add_lwpolyline(plate, close=True, dxfattribs={"layer": "OUTLINE"})
    add_loose_polygon(msp, _shifted(plate[2:] + plate[:2], 0.0003, -0.0003), layer="0")
    pocket = rect(20, 20, 50, 30)
    msp.add_lwpolyline(pocket, close=True, dxfattribs={"layer": "POCKETS"})
    msp.add_lwpolyline(_shifted(list(reversed(pocket[1:] + pocket[:1])), -0.0002, 0.0002), close=True,
                       dxfattribs={"layer": "POCKETS"})
    border = rect(100, 30, 60, 40)
    msp.add_lwpolyline(border, close=True, dxfattribs={"layer": "ENGRAVE", "color": 1})
    msp.add_lwpolyline(border, close=True, dxfattribs={"layer": "POCKETS"})
    for a, b in (((30, 70), (80, 70)), ((80, 70), (30, 70)),  # the bottom side twice, once reversed
                 ((80, 70), (80, 100)), ((30, 100), (30, 70)),
                 ((80, 100), (52, 100)), ((58, 100), (30, 100))):  # the top side as two lines overlapping by 6
        msp.add_line(a, b, dxfattribs={"layer": "POCKETS"})
    # A slot with round ends of loose lines and arcs, one end arc drawn twice: no corners.
    msp.add_line((120, 90), (160, 90))
    msp.add_line((160, 100), (120, 100))
    msp.add_arc((160, 95), 5, -90, 90)
    msp.add_arc((120, 95), 5, 90, 270)
    msp.add_arc((120, 95), 5, 90, 270, dxfattribs={"layer": "POCKETS"})
    doc.saveas(path)
    return {"corners": 12, "outlines": 5, "holes": 4, "open_chains": 0, "copies": 3, "overlaps": 3}


def panel_exported_twice(path):
    """A finger panel (10 inside corners) as a polyline and again, 0.0002 off, as shuffled loose
    lines on another layer: one part, whose reliefs both copies show."""
    doc = new_doc()
    msp = doc.modelspace()
    pts = [(0, 0), (120, 0), (120, 60)]
    for x in (100, 80, 60, 40, 20):
        pts += [(x, 60), (x, 54), (x - 10, 54), (x - 10, 60)]
    pts += [(0, 60)]
    msp.add_lwpolyline(pts, close=True)
    add_loose_polygon(msp, _shifted(pts, 0.0002, 0.0002), shuffle_seed=2, layer="EXPORT2")
    doc.saveas(path)
    return {"corners": 10, "outlines": 1, "holes": 0, "copies": 1}


def gaps_beside_a_tiny_piece(path):
    """A plate (size 233, so joins up to 0.0023 are allowed) with a pocket of loose lines whose
    ends are 0.0005 apart at every vertex, and another pocket of loose lines whose lower right
    corner is followed by a 0.0004 long piece of its right side (its two ends stay two vertices)."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 200, 120), close=True)
    g = 0.0005
    for a, b in (((20, 20), (80 - g, 20)), ((80, 20), (80, 60 - g)), ((80, 60), (20 + g, 60)),
                 ((20, 60), (20, 20 + g))):
        msp.add_line(a, b, dxfattribs={"layer": "CUT"})
    t = 0.0004
    for a, b in (((120, 30), (170, 30)), ((170, 30), (170, 30 + t)), ((170, 30 + t), (170, 70)),
                 ((170, 70), (120, 70)), ((120, 70), (120, 30))):
        msp.add_line(a, b, dxfattribs={"layer": "CUT"})
    doc.saveas(path)
    return {"corners": 8, "outlines": 3, "holes": 2, "open_chains": 0}


def small_square_holes(path):
    """Square holes of 8, 10 and 12 in a plate, for a tool of 6: every side too short for two
    reliefs, long enough for one; and a T-slot whose head is 24 x 10 on a stem 8 wide. 18 inside
    corners (the stem meets the head at two convex corners)."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 160, 60), close=True)
    for x, size in ((10, 8), (38, 10), (68, 12)):
        msp.add_lwpolyline(rect(x, 10, size, size), close=True)
    msp.add_lwpolyline([(126, 10), (134, 10), (134, 25), (142, 25), (142, 35), (118, 35), (118, 25), (126, 25)], close=True)
    doc.saveas(path)
    return {"corners": 18, "relieved": 18}


def shared_sides(path):
    """Pockets drawn side by side: two sharing a whole side (a polyline and loose lines), two
    sharing part of a side, and a pocket whose bottom lies on the plate's edge (a notch). Where
    they meet the opening is straight or wider: 4 + 6 + 2 inside corners."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 200, 120), close=True)
    msp.add_lwpolyline(rect(20, 20, 30, 30), close=True)
    add_loose_polygon(msp, rect(50, 20, 40, 30), shuffle_seed=3)
    msp.add_lwpolyline(rect(20, 70, 30, 30), close=True)
    msp.add_lwpolyline(rect(50, 80, 30, 30), close=True)
    msp.add_lwpolyline(rect(140, 0, 30, 25), close=True)
    doc.saveas(path)
    return {"corners": 12, "joined": [(50, 20), (50, 50), (50, 80), (50, 100), (140, 0), (170, 0)]}


def crossings(path):
    """A bow-tie pocket (its outline crosses itself), pockets drawn across the plate's right edge
    and, through two vertices on it, its left edge, and a plain pocket beside them: only the
    plain pocket's 4 corners are inside corners."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 200, 120), close=True)
    msp.add_lwpolyline([(20, 20), (50, 50), (50, 20), (20, 50)], close=True)
    add_loose_polygon(msp, rect(180, 40, 40, 30), shuffle_seed=5)
    # Across the left edge through two vertices that lie on it.
    msp.add_lwpolyline([(-10, 80), (0, 80), (10, 80), (10, 100), (0, 100), (-10, 100)], close=True)
    msp.add_lwpolyline(rect(90, 30, 40, 30), close=True)
    doc.saveas(path)
    return {"corners": 4, "relieved": 4, "issues": {"crosses itself": 1, "crosses outline": 3}}


def softened_corners(path):
    """Pockets whose corners an export softened: 0.01 chamfers (a polyline), 0.01 fillets (bulges
    of a quarter circle), and 0.01 chamfers as loose LINEs; and one chamfer of 2, which is a side
    of its own. 12 corners, each relieved as the sharp corner it rounds, and the big chamfer's two
    135° junctions outside the window."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 200, 120), close=True)
    c = 0.01

    def softened(x, y, w, h):
        return [(x + c, y), (x + w - c, y), (x + w, y + c), (x + w, y + h - c), (x + w - c, y + h), (x + c, y + h),
                (x, y + h - c), (x, y + c)]

    msp.add_lwpolyline(softened(20, 20, 40, 30), close=True)
    bulge = math.tan(math.radians(90) / 4)
    points = softened(80, 20, 40, 30)
    msp.add_lwpolyline([(x, y, bulge if i % 2 == 1 else 0) for i, (x, y) in enumerate(points)], format="xyb", close=True)
    points = softened(140, 20, 40, 30)
    add_loose_polygon(msp, points, shuffle_seed=11, layer="CUT")
    msp.add_lwpolyline([(20, 70), (60, 70), (60, 98), (58, 100), (20, 100)], close=True)
    doc.saveas(path)
    return {"corners": 12 + 3 + 2, "relieved": 15, "sharp": [(20, 20), (120, 50), (180, 20), (140, 50)]}


def pockets_shorter_than_two_reliefs(path):
    """Pockets of 10 x 6 (a polyline), 6 x 10 (loose lines, shuffled) and 8 x 8 (a polyline drawn
    from its middle vertex, clockwise) for a tool of 6, and a finger-jointed edge whose notches are
    10 wide and 6 deep: every side too short for two reliefs side by side. 4 + 4 + 4 + 3 x 2 = 18
    inside corners."""
    doc = new_doc()
    msp = doc.modelspace()
    edge = [(0, 0), (120, 0), (120, 60)]
    for x in (100, 70, 40):
        edge += [(x, 60), (x, 54), (x - 10, 54), (x - 10, 60)]
    edge += [(0, 60)]
    msp.add_lwpolyline(edge, close=True)
    msp.add_lwpolyline(rect(10, 10, 10, 6), close=True)
    add_loose_polygon(msp, rect(40, 10, 6, 10), shuffle_seed=7)
    square = list(reversed(rect(70, 10, 8, 8)))
    msp.add_lwpolyline(square[2:] + square[:2], close=True)
    doc.saveas(path)
    return {"corners": 18, "relieved": 18, "outlines": 4, "holes": 3}


def small_pockets_side_by_side(path):
    """Two 6 x 6 pockets sharing a side (a polyline and shuffled loose lines, the shared side drawn
    by each) in a plate, for a tool of 6: one 12 x 6 opening with 4 corners. Its long sides run
    on across the shared side, so the left corners' reliefs (6 along) fit on them; the right
    corners' sides are then each exactly 6 to a relief or a corner: 2 relieved."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 60, 40), close=True)
    msp.add_lwpolyline(rect(20, 10, 6, 6), close=True)
    add_loose_polygon(msp, rect(26, 10, 6, 6), shuffle_seed=4)
    doc.saveas(path)
    return {"corners": 4, "relieved": 2, "outlines": 3, "holes": 2}


def overlap_inside_a_relief(path):
    """A 40 x 20 pocket of loose lines whose bottom side is two lines overlapping by 1.5, the
    second only 3 long: trimmed to 1.5, it lies wholly within the arc relief (3 along, D = 6) of
    the lower right corner, which takes its place."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 60), close=True)
    for a, b in (((20, 20), (58.5, 20)), ((57, 20), (60, 20)), ((60, 20), (60, 40)), ((60, 40), (20, 40)),
                 ((20, 40), (20, 20))):
        msp.add_line(a, b, dxfattribs={"layer": "CUT"})
    doc.saveas(path)
    return {"corners": 4, "relieved": 4, "outlines": 2, "holes": 1}


def side_drawn_twice_under_reliefs(path):
    """A 40 x 20 pocket of loose lines whose bottom side is drawn twice again on layer DUP, once
    reversed and once a little short of one end: the reliefs of both lower corners are built along
    it (the longer side), and the lines drawn again must follow, not close them off."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 60), close=True)
    add_loose_polygon(msp, rect(20, 20, 40, 20), shuffle_seed=6, layer="CUT")
    msp.add_line((60, 20), (20, 20), dxfattribs={"layer": "DUP"})
    msp.add_line((20, 20), (59.9, 20), dxfattribs={"layer": "DUP"})
    doc.saveas(path)
    return {"corners": 4, "relieved": 4, "outlines": 2, "holes": 1}


def chamfer_shorter_than_the_gaps(path):
    """A 200 x 120 plate (ends up to 0.0023 apart join) with a 40 x 30 pocket of loose lines whose
    lower right corner is cut by a chamfer 0.0028 long: its sides are lengthened by 0.002 to the
    sharp corner, less than the gaps that close, and the relief there starts at that corner."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 200, 120), close=True)
    for a, b in (((20, 20), (59.998, 20)), ((59.998, 20), (60, 20.002)), ((60, 20.002), (60, 50)), ((60, 50), (20, 50)),
                 ((20, 50), (20, 20))):
        msp.add_line(a, b, dxfattribs={"layer": "CUT"})
    doc.saveas(path)
    return {"corners": 4, "relieved": 4, "outlines": 2, "holes": 1}


def copies_with_softened_corners(path):
    """Two 40 x 20 pockets, each drawn twice in a plate: sharp on ENGRAVE (one a closed polyline,
    the other loose lines) and again as loose lines on CUT whose lower right corner is a 0.01
    chamfer and upper right corner a 0.01 fillet (an arc). Each pocket is handled as one: both
    copies, each alone on its layer, show the same 4 reliefs, their lines meeting the reliefs'
    arcs end to end."""
    doc = new_doc()
    msp = doc.modelspace()
    msp.add_lwpolyline(rect(0, 0, 100, 100), close=True, dxfattribs={"layer": "CUT"})
    msp.add_lwpolyline(rect(30, 20, 40, 20), close=True, dxfattribs={"layer": "ENGRAVE"})
    add_loose_polygon(msp, rect(30, 60, 40, 20), shuffle_seed=8, layer="ENGRAVE")
    c = 0.01
    for y in (20, 60):
        # In an exporter's order, some reversed: the fillet between the right and top sides.
        for start, end in (((70, y + 20 - c), (70, y + c)), ((30, y + 20), (70 - c, y + 20)), ((30, y), (70 - c, y)),
                           ((30, y), (30, y + 20)), ((70, y + c), (70 - c, y))):
            msp.add_line(start, end, dxfattribs={"layer": "CUT"})
        msp.add_arc((70 - c, y + 20 - c), c, 0, 90, dxfattribs={"layer": "CUT"})
    doc.saveas(path)
    return {"corners": 8, "relieved": 8, "outlines": 3, "holes": 2, "layers": ("CUT", "ENGRAVE")}

ALL = {
    "drawn_twice": drawn_twice,
    "gaps_beside_a_tiny_piece": gaps_beside_a_tiny_piece,
    "panel_exported_twice": panel_exported_twice,
    "small_square_holes": small_square_holes,
    "shared_sides": shared_sides,
    "crossings": crossings,
    "softened_corners": softened_corners,
    "pockets_shorter_than_two_reliefs": pockets_shorter_than_two_reliefs,
    "small_pockets_side_by_side": small_pockets_side_by_side,
    "overlap_inside_a_relief": overlap_inside_a_relief,
    "side_drawn_twice_under_reliefs": side_drawn_twice_under_reliefs,
    "chamfer_shorter_than_the_gaps": chamfer_shorter_than_the_gaps,
    "copies_with_softened_corners": copies_with_softened_corners,
}
