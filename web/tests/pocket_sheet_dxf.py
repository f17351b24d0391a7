"""Writes the browser tests' big drawing (python3 pocket_sheet_dxf.py OUT.dxf [SIDE]), as a CAD
export has it: a plate with SIDE x SIDE square pockets 10 mm wide, 20 mm apart (40 by default),
every side a loose LINE on layer CUT, in a shuffled order and a third of them reversed; a TEXT on
NOTES; units millimetres ($INSUNITS 4). Each pocket has 4 inside corners."""
import random
import sys

import ezdxf

side = int(sys.argv[2]) if len(sys.argv) > 2 else 40
doc = ezdxf.new("R2010", setup=True, units=4)
doc.layers.add("CUT", color=1)
doc.layers.add("NOTES", color=3)
msp = doc.modelspace()
size = 20 * side + 10
squares = [[(0, 0), (size, 0), (size, size), (0, size)]]
squares += [[(x, y), (x + 10, y), (x + 10, y + 10), (x, y + 10)]
            for x in range(10, size - 10, 20) for y in range(10, size - 10, 20)]
lines = [(square[i], square[(i + 1) % 4]) for square in squares for i in range(4)]
rng = random.Random(7)
rng.shuffle(lines)
for n, (a, b) in enumerate(lines):
    if n % 3 == 0:
        a, b = b, a
    msp.add_line(a, b, dxfattribs={"layer": "CUT"})
msp.add_text(f"SHEET {side} x {side}", dxfattribs={"layer": "NOTES", "height": 5, "insert": (0, size + 5)})
doc.saveas(sys.argv[1])
