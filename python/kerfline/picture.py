"""The parts as relieved in SVG: outlines in dark grey, reliefs in orange, what was left alone
(open chains, outlines with splines or ellipses, curves inside blocks) dashed in blue, and each
skipped corner circled in red with its reason in a column beside the drawing, joined to it by a
leader line, so that no two labels overlap however close the corners are."""
import math
from xml.sax.saxutils import escape

FONT = 11         # label font size, px
LINE = 15         # label line pitch, px: more than the font's height
CHAR_WIDTH = 0.6  # a generous average advance of a sans-serif character, in ems
DRAWING = 900.0   # the drawing's larger side, px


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


def text_width(text, size=FONT):
    return len(text) * CHAR_WIDTH * size


def _stacked(wanted):
    """Label rows at least LINE apart, each as near its corner's height as the order allows."""
    rows, last = [], -math.inf
    for y in wanted:
        last = max(y, last + LINE)
        rows.append(last)
    return rows


def svg_text(report, title=None):
    pictures = report.pictures
    outlines = pictures.get("outlines", [])
    alone_flags = pictures.get("left_alone", [False] * len(outlines))
    blocks = pictures.get("blocks", [])
    strokes = []  # (points, style)
    for outline, alone in zip(outlines, alone_flags):
        for piece in outline:
            pts, relief = _points(piece)
            strokes.append((pts, "left-alone" if alone else "relief" if relief else "outline"))
    strokes += [(pts, "left-alone") for pts in blocks]
    xs = [p[0] for pts, _ in strokes for p in pts] + [c.point[0] for c in report.corners]
    ys = [p[1] for pts, _ in strokes for p in pts] + [c.point[1] for c in report.corners]
    if not xs:
        xs, ys = [0.0, 1.0], [0.0, 1.0]
    d = report.tool_diameter or 1.0
    margin = max(max(xs) - min(xs), max(ys) - min(ys)) * 0.05 + 2 * d
    x0, y0 = min(xs) - margin, min(ys) - margin
    w, h = max(xs) - min(xs) + 2 * margin, max(ys) - min(ys) + 2 * margin
    scale = DRAWING / max(w, h)
    width, height = w * scale, h * scale

    skipped = [c for c in report.corners if c.status == "skipped"]
    screen = [((c.point[0] - x0) * scale, (y0 + h - c.point[1]) * scale) for c in skipped]
    # Corners in the left half are labelled in a column left of the drawing, the others right.
    columns = {"left": [], "right": []}
    for c, (sx, sy) in zip(skipped, screen):
        columns["left" if sx < width / 2 else "right"].append((sy, sx, c.reason or c.reason_code or ""))
    gap = 12.0
    column_width = {side: (max(text_width(t) for _, _, t in items) + 2 * gap if items else gap)
                    for side, items in columns.items()}
    left = column_width["left"]

    def tx(p):
        return f"{(p[0] - x0) * scale + left:.2f},{(y0 + h - p[1]) * scale:.2f}"

    body = []
    styles = {"outline": 'stroke="#343a40" stroke-width="1.2"',
              "relief": 'stroke="#e8590c" stroke-width="2.5"',
              "left-alone": 'stroke="#1971c2" stroke-width="1.5" stroke-dasharray="6 3"'}
    for pts, style in strokes:
        body.append(f'<polyline class="{style}" fill="none" {styles[style]} points="{" ".join(tx(p) for p in pts)}"/>')
    radius = max(6.0, d * scale)
    bottom = height
    for side, items in columns.items():
        items.sort()
        rows = _stacked([sy + FONT / 3 for sy, _, _ in items])
        for (sy, sx, text), row in zip(items, rows):
            cx = sx + left
            body.append(f'<circle class="skipped" cx="{cx:.2f}" cy="{sy:.2f}" r="{radius:.2f}" fill="none" '
                        f'stroke="#c92a2a" stroke-width="1.5"/>')
            if side == "left":
                anchor, x = "end", left - gap
            else:
                anchor, x = "start", left + width + gap
            body.append(f'<line class="leader" x1="{cx:.2f}" y1="{sy:.2f}" x2="{x + (3 if side == "left" else -3):.2f}" '
                        f'y2="{row - FONT / 3:.2f}" stroke="#c92a2a" stroke-width="0.6"/>')
            body.append(f'<text class="label" x="{x:.2f}" y="{row:.2f}" font-family="sans-serif" font-size="{FONT}" '
                        f'text-anchor="{anchor}" fill="#c92a2a">{escape(text)}</text>')
            bottom = max(bottom, row + 4)

    total_width = left + width + column_width["right"]
    footer = [f"{title or report.input or ''}: {report.relieved} relieved, {report.skipped} skipped"]
    if any(style == "left-alone" for _, style in strokes):
        footer.append("dashed blue: left alone (open chains, outlines with splines or ellipses, curves in blocks)")
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{total_width:.0f}" '
           f'height="{bottom + 8 + 20 * len(footer):.0f}" viewBox="0 0 {total_width:.2f} {bottom + 8 + 20 * len(footer):.2f}">',
           '<rect width="100%" height="100%" fill="white"/>']
    out += body
    for i, line in enumerate(footer):
        out.append(f'<text class="footer" x="8" y="{bottom + 22 + 20 * i:.0f}" font-family="sans-serif" font-size="14">'
                   f'{escape(line)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"
