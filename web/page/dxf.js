// DXF for a drawing that did not come from a DXF file (one of our JSON): its outlines written with
// the npm DXF writer as closed polylines whose arcs are bulges. A DXF file opened on the page is
// saved whole by the DXF layer (dxf-layer.js) instead.
"use strict";

const KerflineDxf = (() => {
  const TAU = 2 * Math.PI;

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

  return { writeOutlines };
})();

window.KerflineDxf = KerflineDxf;
