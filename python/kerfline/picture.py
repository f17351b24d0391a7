"""The parts as relieved in SVG: outlines in dark grey, reliefs in orange, each skipped corner
circled in red and labelled with its reason."""
import math
from xml.sax.saxutils import escape


def _arc_points(start, end, center, radius, ccw, steps_per_turn=96):
    a0 = math.atan2(start[1] - center[1], start[0] - center[0])
    a1 = math.atan2(end[1] - center[1], end[0] - center[0])
    sweep = a1 - a0
    if ccw:
        while sweep <= 1e-12:
            sweep += 2 * math.pi
    else:
        while sweep >= -1e-12:
            sweep -= 2 * math.pi
    n = max(2, int(abs(sweep) / (2 * math.pi) * steps_per_turn) + 1)
    return [(center[0] + radius * math.cos(a0 + sweep * i / n), center[1] + radius * math.sin(a0 + sweep * i / n))
            for i in range(n + 1)]


def _points(piece):
    if piece[0] == "line":
        return [piece[1], piece[2]], piece[3]
    if piece[0] == "arc":
        return _arc_points(piece[1], piece[2], piece[3], piece[4], piece[5]), piece[6]
    return piece[1], piece[2]


def svg_text(report, title=None):
    outlines = report.pictures.get("outlines", [])
    xs, ys = [], []
    for outline in outlines:
        for piece in outline:
            pts, _ = _points(piece)
            xs += [p[0] for p in pts]
            ys += [p[1] for p in pts]
    for c in report.corners:
        xs.append(c.point[0])
        ys.append(c.point[1])
    if not xs:
        xs, ys = [0.0, 1.0], [0.0, 1.0]
    d = report.tool_diameter or 1.0
    margin = max(max(xs) - min(xs), max(ys) - min(ys)) * 0.05 + 2 * d
    x0, y0 = min(xs) - margin, min(ys) - margin
    w, h = max(xs) - min(xs) + 2 * margin, max(ys) - min(ys) + 2 * margin
    scale = 900.0 / max(w, h)
    width, height = w * scale, h * scale

    def tx(p):
        return f"{(p[0] - x0) * scale:.2f},{(y0 + h - p[1]) * scale:.2f}"

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:.0f}" height="{height + 30:.0f}" '
           f'viewBox="0 0 {width:.2f} {height + 30:.2f}">',
           f'<rect width="100%" height="100%" fill="white"/>',
           f'<text x="8" y="{height + 20:.0f}" font-family="sans-serif" font-size="14">'
           f'{escape(title or report.input or "")}: {report.relieved} relieved, {report.skipped} skipped</text>']
    for outline in outlines:
        for piece in outline:
            pts, relief = _points(piece)
            colour, stroke = ("#e8590c", 2.5) if relief else ("#343a40", 1.2)
            out.append(f'<polyline fill="none" stroke="{colour}" stroke-width="{stroke}" points="{" ".join(tx(p) for p in pts)}"/>')
    for c in report.corners:
        if c.status != "skipped":
            continue
        cx, cy = tx(c.point).split(",")
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{max(6.0, d * scale):.2f}" fill="none" stroke="#c92a2a" stroke-width="1.5"/>')
        # Labels right of the middle run to the left, so that they stay in the picture.
        left = float(cx) > width / 2
        x = float(cx) - 8 if left else float(cx) + 8
        out.append(f'<text x="{x:.2f}" y="{float(cy) - 8:.2f}" font-family="sans-serif" font-size="11" '
                   f'text-anchor="{"end" if left else "start"}" fill="#c92a2a">{escape(c.reason or "")}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"
