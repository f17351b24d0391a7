"""Tool reach and removal checked with shapely, independently of the engine: the parts' material
is rebuilt from the DXF entities (ezdxf's own flattening), the free region eroded by D/2."""
import ezdxf
from ezdxf import path as ezpath
from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import polygonize, unary_union
from shapely.validation import make_valid

CURVES = ("LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE", "SPLINE", "ELLIPSE")
# The width `faces_like` gives every curve: more than the gaps a CAM program closes (5e-4 here).
LINE_WIDTH = 1e-3


def material(filename, layout_name=None, sagitta=1e-4, reference=None, sliver=1e-2):
    """The material as the drawing shows it, even-odd over its rings: each closed entity is a
    ring, and the loose curves (lines, arcs, open polylines) are made into rings by shapely's
    polygonize. A ring that is another drawn again (all but a sliver the same) counts once.
    With a `reference` (the material the drawing was made from) it is `faces_like` instead."""
    doc = ezdxf.readfile(filename)
    layout = doc.layouts.get(layout_name) if layout_name else doc.modelspace()
    if reference is not None:
        return faces_like(layout, reference, sagitta, sliver=sliver)
    rings, strings, ends = [], [], []
    for e in layout:
        if e.dxftype() not in CURVES:
            continue
        pts = [(round(v.x, 6), round(v.y, 6)) for v in ezpath.make_path(e).flattening(sagitta)]
        if len(pts) < 2:
            continue
        closed = e.dxftype() == "CIRCLE" or (e.dxftype() in ("LWPOLYLINE", "POLYLINE") and e.is_closed) or \
            (len(pts) > 3 and pts[0] == pts[-1])
        if closed:
            # A ring that crosses itself fills even-odd (a bow tie: both of its triangles).
            rings.append(make_valid(Polygon(pts)))
        else:
            # Ends apart by less than a micrometre are one point, as in any CAM program.
            pts[0], pts[-1] = _joined(ends, pts[0]), _joined(ends, pts[-1])
            strings.append(LineString(pts))
    if strings:
        rings += [Polygon(face.exterior) for face in polygonize(unary_union(strings))]
    distinct = []
    for ring in rings:
        if ring.area > 0 and not any(_same_ring(ring, other) for other in distinct):
            distinct.append(ring)
    region = Polygon()
    for ring in distinct:
        region = region.symmetric_difference(ring)
    return region


def faces_like(layout, reference, sagitta=1e-4, width=LINE_WIDTH, sliver=1e-2):
    """The material of a drawing whose outlines share sides, overlap or run on as loose lines at
    slight angles (where even-odd over rings fails): every curve is a line of the given width
    (wider than the gaps a CAM program closes), the regions between them are the drawing's
    faces, and a face is free where any of it thicker than twice `sliver` (the noise: softened
    corners, copies drawn a little off) is free in the reference: reliefs only remove material, so a face of material never reaches into the
    reference's free region (while a relief larger than a small pocket puts most of the pocket's
    face in the reference's material)."""
    lines = []
    for e in layout:
        if e.dxftype() in CURVES:
            pts = [(v.x, v.y) for v in ezpath.make_path(e).flattening(sagitta)]
            if len(pts) >= 2:
                lines.append(LineString(pts))
    drawn = unary_union(lines).buffer(width / 2, resolution=2)
    minx, miny, maxx, maxy = drawn.bounds
    faces = parts(box(minx - 1, miny - 1, maxx + 1, maxy + 1).difference(drawn))
    free = box(minx - 2, miny - 2, maxx + 2, maxy + 2).difference(reference)
    solid = [f for f in faces if f.intersection(free).buffer(-sliver).is_empty]
    grown = unary_union(solid).buffer(width / 2, resolution=2)
    # Growing the faces back leaves specks where three of them met, and a copy's sharp corner
    # crossing its first's chamfer closes one a sliver across: pieces and holes of the noise, not
    # of the drawing (which one merges with the material and which stands alone is a matter of
    # the overlay's rounding, not the same in two drawings that differ elsewhere).
    speck = max(width, sliver) ** 2
    return unary_union([Polygon(p.exterior, [r for r in p.interiors if Polygon(r).area > speck])
                        for p in parts(grown) if p.area > speck])


def _same_ring(ring, other, sliver=1e-3):
    """Whether two rings are one drawn twice: all but a sliver the same (a copy drawn a little off
    differs by slivers along its sides, no wider than the offset)."""
    if max(abs(a - b) for a, b in zip(ring.bounds, other.bounds)) > 2 * sliver:
        return False
    difference = ring.symmetric_difference(other)
    return difference.area < 1e-4 * max(ring.area, other.area) or difference.buffer(-sliver).is_empty


def _joined(ends, point, tolerance=1e-3):
    for other in ends:
        if abs(other[0] - point[0]) <= tolerance and abs(other[1] - point[1]) <= tolerance:
            return other
    ends.append(point)
    return point


def reach_distance(material_region, point, diameter, tolerance=1e-3, centers=None):
    """How far the corner point lies from where a tool of the diameter can have its center
    (`tool_centers`, which a caller checking many corners works out once)."""
    if centers is None:
        centers = tool_centers(material_region, diameter, tolerance)
    return centers.distance(Point(point))


def tool_centers(material_region, diameter, tolerance=1e-3):
    """Where a tool of the diameter can have its center. The tool is taken a little smaller (by
    the relative tolerance), for the arcs' chords and for reliefs that are exactly the tool's
    circle, whose centers erode to a single point."""
    minx, miny, maxx, maxy = material_region.bounds
    frame = box(minx - 4 * diameter, miny - 4 * diameter, maxx + 4 * diameter, maxy + 4 * diameter)
    free = frame.difference(material_region)
    return free.buffer(-diameter / 2 * (1 - tolerance), resolution=64)


def parts(region):
    """The separate pieces of material (a relief that pinches one off makes two)."""
    return list(getattr(region, "geoms", [region]))


def rings(region):
    """Every outline of the material: the exteriors and holes of its polygons."""
    found = []
    for polygon in parts(region):
        if polygon.is_empty:
            continue
        found.append(polygon.exterior)
        found.extend(polygon.interiors)
    return found


def web_near(before, after, point, diameter, removed=None):
    """What a relief at the point removed, and the least distance from it to any outline but its
    own (the one it touches): (touching outlines, least web). `removed` is before less after,
    for a caller checking many corners."""
    if removed is None:
        removed = before.difference(after)
    near = removed.intersection(Point(point).buffer(1.5 * diameter * (1 + 1e-3)))
    # Without hairlines along sides that were written again (their material rebuilt a little
    # differently, or a side's end moved onto a closed gap's vertex: up to the gap, 5e-4), which
    # would join the relief to sides it never reaches.
    near = near.buffer(-1e-4 * diameter).buffer(1e-4 * diameter)
    # The corner point is the chained vertex, which lies up to half a closed gap off the lines.
    removed = unary_union([p for p in parts(near) if p.distance(Point(point)) < 2e-4 * diameter])
    touching, web = 0, float("inf")
    for ring in rings(after):
        d = ring.distance(removed)
        if d < 1e-6 * diameter:
            touching += 1
        else:
            web = min(web, d)
    return touching, web
