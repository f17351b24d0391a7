"""Writes the benchmark's pocket plate for the whole-process runs: 10 x 10 pockets 20 apart, 50
a row, corners/4 of them, in a plate; as DXF (LWPOLYLINEs, millimetres) for kerfline-dxf and as
JSON (the same outlines) for the peer's node process.

    python3 bench/write_plate.py CORNERS PLATE.dxf PLATE.json
"""
import json
import sys

import ezdxf


def main(corners, dxf_path, json_path):
    pockets, columns = corners // 4, 50
    rows = -(-pockets // columns)
    outline = [(0, 0), (columns * 20 + 10, 0), (columns * 20 + 10, rows * 20 + 10), (0, rows * 20 + 10)]
    squares = []
    for k in range(pockets):
        x, y = 10 + 20 * (k % columns), 10 + 20 * (k // columns)
        squares.append([(x, y), (x + 10, y), (x + 10, y + 10), (x, y + 10)])
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    msp.add_lwpolyline(outline, close=True)
    for square in squares:
        msp.add_lwpolyline(square, close=True)
    doc.saveas(dxf_path)
    with open(json_path, "w", encoding="utf-8") as f:
        json.dump({"outline": outline, "pockets": squares, "radius": 1.5}, f)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3])
