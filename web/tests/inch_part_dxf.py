"""Writes the browser tests' inch drawing (python3 inch_part_dxf.py OUT.dxf), as a CAD export
has it: a 4 x 3 in plate with a slot 1 in wide and 1.5 in deep from the top, as loose LINEs in no
order, two of them reversed, on layer CUT (red, dashed); a drill hole (CIRCLE) on DRILL (blue); a
TEXT, a POINT and a block's INSERT on NOTES (green); an open LINE on MARK; a closed SPLINE
outline beside the plate; units inches ($INSUNITS 1)."""
import sys

import ezdxf

doc = ezdxf.new("R2010", setup=True, units=1)
doc.layers.add("CUT", color=1, linetype="DASHED")
doc.layers.add("DRILL", color=5)
doc.layers.add("NOTES", color=3)
doc.layers.add("MARK", color=6, linetype="CENTER")
msp = doc.modelspace()
plate = [(0, 0), (4, 0), (4, 3), (2.5, 3), (2.5, 1.5), (1.5, 1.5), (1.5, 3), (0, 3)]
for i in (3, 0, 6, 1, 5, 2, 7, 4):
    a, b = plate[i], plate[(i + 1) % len(plate)]
    if i in (1, 6):
        a, b = b, a
    msp.add_line(a, b, dxfattribs={"layer": "CUT"})
msp.add_circle((0.75, 0.75), 0.25, dxfattribs={"layer": "DRILL"})
msp.add_text("PLATE 7 - 1/4 in", dxfattribs={"layer": "NOTES", "height": 0.125, "insert": (0.2, 3.3)})
msp.add_line((5, 0), (5, 3), dxfattribs={"layer": "MARK", "color": 2})
msp.add_point((3.5, 0.5), dxfattribs={"layer": "NOTES"})
logo = doc.blocks.new("LOGO")
logo.add_line((0, 0), (0.3, 0.3))
msp.add_blockref("LOGO", (3.2, 3.3), dxfattribs={"layer": "NOTES"})
# Clamped, from (6, 0) back to (6, 0): a closed outline of one spline.
msp.add_open_spline([(6, 0), (7, 0), (7, 1), (6, 1), (6, 0)], dxfattribs={"layer": "CUT"})
doc.saveas(sys.argv[1])
