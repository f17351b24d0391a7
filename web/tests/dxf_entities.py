"""A DXF file as the browser tests compare it (python3 dxf_entities.py FILE.dxf): its version,
units, layers and every model-space entity with its handle, layer, colour, line type, line
weight and geometry, as JSON, read with ezdxf."""
import json
import sys

import ezdxf


def geometry(e):
    kind = e.dxftype()
    if kind == "LINE":
        return {"start": list(e.dxf.start)[:2], "end": list(e.dxf.end)[:2]}
    if kind in ("ARC", "CIRCLE"):
        g = {"center": list(e.dxf.center)[:2], "radius": e.dxf.radius}
        if kind == "ARC":
            g.update(start=list(e.start_point)[:2], end=list(e.end_point)[:2])
        return g
    if kind == "TEXT":
        return {"text": e.dxf.text, "insert": list(e.dxf.insert)[:2], "height": e.dxf.height}
    if kind == "POINT":
        return {"location": list(e.dxf.location)[:2]}
    if kind == "INSERT":
        return {"name": e.dxf.name, "insert": list(e.dxf.insert)[:2]}
    if kind == "SPLINE":
        return {"control_points": [list(p)[:2] for p in e.control_points], "closed": e.closed}
    if kind == "LWPOLYLINE":
        return {"points": [list(p) for p in e.get_points("xyb")], "closed": e.closed}
    return {}


doc = ezdxf.readfile(sys.argv[1])
print(json.dumps({
    "version": doc.dxfversion,
    "insunits": doc.header.get("$INSUNITS"),
    "layers": {l.dxf.name: {"color": l.dxf.color, "linetype": l.dxf.linetype} for l in doc.layers},
    "entities": [{"handle": e.dxf.handle, "type": e.dxftype(), "layer": e.dxf.layer, "color": e.dxf.color,
                  "linetype": e.dxf.linetype, "lineweight": e.dxf.lineweight, **geometry(e)} for e in doc.modelspace()],
}))
