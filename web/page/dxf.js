// DXF on the page: a file read with the npm DXF reader becomes paths of lines and arcs (each
// with both end points) for the batch engine to chain; the drawing's outlines are written back
// with the npm DXF writer as closed polylines whose arcs are bulges.
"use strict";

const KerflineDxf = (() => {
  const TAU = 2 * Math.PI;

  const line = (p, q) => ({ kind: "line", start: [p.x, p.y], end: [q.x, q.y] });

  // An arc piece from its center, radius and angles (radians, counter-clockwise from a0 to a1).
  function arcPiece(cx, cy, r, a0, a1) {
    return {
      kind: "arc", start: [cx + r * Math.cos(a0), cy + r * Math.sin(a0)], end: [cx + r * Math.cos(a1), cy + r * Math.sin(a1)],
      center: [cx, cy], radius: r, ccw: true,
    };
  }

  // The arc a polyline's bulge puts between two vertices.
  function bulgePiece(p, q, bulge) {
    const sweep = 4 * Math.atan(bulge);
    const chord = Math.hypot(q.x - p.x, q.y - p.y);
    const r = chord / (2 * Math.sin(Math.abs(sweep) / 2));
    const mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    const d = Math.sqrt(Math.max(r * r - (chord / 2) ** 2, 0));
    // The center lies left of p->q for a counter-clockwise arc under half a turn.
    const ux = -(q.y - p.y) / chord, uy = (q.x - p.x) / chord;
    const side = (Math.abs(sweep) < Math.PI ? 1 : -1) * Math.sign(sweep);
    return { kind: "arc", start: [p.x, p.y], end: [q.x, q.y], center: [mx + side * d * ux, my + side * d * uy], radius: r, ccw: sweep > 0 };
  }

  // The paths of a DXF text, one an entity: {paths: [{closed, pieces}], ignored: {TYPE: count}};
  // throws with a clear message for a text that is no DXF.
  function readPaths(text) {
    let dxf;
    try {
      dxf = new DxfParser().parseSync(text);
    } catch (e) {
      throw new Error(`not a DXF file (${e && e.message ? e.message : e})`);
    }
    if (!dxf || !Array.isArray(dxf.entities)) throw new Error("not a DXF file: no ENTITIES section");
    const paths = [], ignored = {};
    for (const e of dxf.entities) {
      if (e.type === "LINE" && e.vertices && e.vertices.length >= 2) {
        paths.push({ closed: false, pieces: [line(e.vertices[0], e.vertices[1])] });
      } else if (e.type === "ARC") {
        paths.push({ closed: false, pieces: [arcPiece(e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle)] });
      } else if (e.type === "CIRCLE") {
        const { x, y } = e.center;
        paths.push({ closed: true, pieces: [arcPiece(x, y, e.radius, 0, Math.PI), arcPiece(x, y, e.radius, Math.PI, TAU)] });
      } else if ((e.type === "LWPOLYLINE" || e.type === "POLYLINE") && e.vertices && e.vertices.length >= 2) {
        const v = e.vertices, pieces = [];
        const count = e.shape ? v.length : v.length - 1;
        for (let i = 0; i < count; ++i) {
          const p = v[i], q = v[(i + 1) % v.length];
          pieces.push(p.bulge ? bulgePiece(p, q, p.bulge) : line(p, q));
        }
        paths.push({ closed: Boolean(e.shape), pieces });
      } else {
        ignored[e.type] = (ignored[e.type] || 0) + 1;
      }
    }
    return { paths, ignored };
  }

  function angle(c, p) { return Math.atan2(p[1] - c[1], p[0] - c[0]); }

  // The bulge of a listed arc: tan of a quarter of its signed sweep.
  function bulgeOf(entry) {
    const a0 = angle(entry.center, entry.start), a1 = angle(entry.center, entry.end);
    const clockwise = entry.direction === 1;
    let sweep = clockwise ? a0 - a1 : a1 - a0;
    sweep = ((sweep % TAU) + TAU) % TAU;
    if (sweep < 1e-12) sweep = TAU;
    return Math.tan(sweep / 4) * (clockwise ? -1 : 1);
  }

  // The outlines of a drawing dump (its figures' listings) as DXF text.
  function writeOutlines(dump) {
    const drawing = new DxfWriter();
    drawing.setUnits("Millimeters");
    let outlines = 0;
    for (const segment of dump.segments || []) {
      if (segment.type !== 0 || segment.temporary || !segment.listing || !segment.listing.length) continue;
      const points = segment.listing.map((entry) => {
        const arc = entry.kind === 3 || entry.kind === 7;
        return arc ? [entry.start[0], entry.start[1], bulgeOf(entry)] : [entry.start[0], entry.start[1]];
      });
      if (!segment.closed) {
        const last = segment.listing[segment.listing.length - 1];
        points.push([last.end[0], last.end[1]]);
      }
      drawing.drawPolyline(points, segment.closed);
      ++outlines;
    }
    return { text: drawing.toDxfString(), outlines };
  }

  return { readPaths, writeOutlines };
})();

window.KerflineDxf = KerflineDxf;
