"""Writes the browser tests' drawing for the command's own changes (python3 picked_part_dxf.py
OUT.dxf), as a CAD export has it: a 10 x 6 in plate as loose LINEs in no order, one reversed, on
layer CUT (red, dashed), the two at the corner (0, 0) in colour 4, line type CENTER and a line
weight of their own; a pocket as one closed LWPOLYLINE with a bulged side on POCKET (blue); a drill hole
(CIRCLE) on DRILL; a TEXT on NOTES; units inches ($INSUNITS 1)."""
import sys

import ezdxf

doc = ezdxf.new("R2010", setup=True, units=1)
doc.layers.add("CUT", color=1, linetype="DASHED")
doc.layers.add("POCKET", color=5)
doc.layers.add("DRILL", color=3)
doc.layers.add("NOTES", color=2)
msp = doc.modelspace()
corner = {"color": 4, "linetype": "CENTER", "lineweight": 35}
msp.add_line((10, 6), (0, 6), dxfattribs={"layer": "CUT"})
msp.add_line((10, 0), (0, 0), dxfattribs={"layer": "CUT", **corner})  # reversed against the others
msp.add_line((10, 0), (10, 6), dxfattribs={"layer": "CUT"})
msp.add_line((0, 6), (0, 0), dxfattribs={"layer": "CUT", **corner})
# The pocket: a 3 x 2 in slot whose top side bulges up in a half circle.
msp.add_lwpolyline([(6, 2, 0), (9, 2, 0), (9, 4, 1), (6, 4, 0)], format="xyb", close=True,
                   dxfattribs={"layer": "POCKET"})
msp.add_circle((2, 5), 0.25, dxfattribs={"layer": "DRILL"})
msp.add_text("PLATE 9 - PICKED", dxfattribs={"layer": "NOTES", "height": 0.125, "insert": (0.2, 6.3)})
doc.saveas(sys.argv[1])
