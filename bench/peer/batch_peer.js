// The peer of the batch engine's benchmark: maker.js chain.dogbone over every inside corner of
// the same drawings as bench/batch_scenarios.h (pocket plates and finger-jointed panels with a
// 3 mm tool, radius 1.5; 1000-gon pockets with a 6 mm tool, radius 3), at the corner counts given.
// Each round builds a fresh model untimed, then times finding its chains and dogboning the
// inside corners of each (the plate's own outline has none), as batch::Relieve chains and
// relieves; warmed first. Prints one line per drawing and size: drawing, n, corners, us per
// corner, ms in total (the median round).
//
//   node batch_peer.js 1000 5000 20000
//   node batch_peer.js --process PLATE.json OUT.dxf   # one whole run on a plate written by write_plate.py
'use strict';
const fs = require('fs');
const makerjs = require('makerjs');

function addPolygon(paths, name, points) {
  for (let k = 0; k < points.length; ++k) {
    paths[name + '_' + k] = new makerjs.paths.Line(points[k], points[(k + 1) % points.length]);
  }
}

function rect(x, y, w, h) {
  return [[x, y], [x + w, y], [x + w, y + h], [x, y + h]];
}

function pocketPlate(corners) {
  const pockets = Math.floor(corners / 4), columns = 50, rows = Math.ceil(pockets / columns);
  const models = {};
  for (let k = 0; k < pockets; ++k) {
    const paths = {};
    addPolygon(paths, 'p', rect(10 + 20 * (k % columns), 10 + 20 * Math.floor(k / columns), 10, 10));
    models['pocket' + k] = { paths };
  }
  const plate = {};
  addPolygon(plate, 'plate', rect(0, 0, columns * 20 + 10, rows * 20 + 10));
  models.plate = { paths: plate };
  return { model: { models }, radius: 1.5, panels: false };
}

function fingerPanel(x0, y0) {
  const w = 200, h = 150, depth = 6, notch = 10, pitch = 20;
  const points = [];
  const edge = (from, along, inward, length) => {
    points.push(from);
    for (let s = 15; s + notch <= length - 15 + 1e-9; s += pitch) {
      const a = [from[0] + along[0] * s, from[1] + along[1] * s];
      const b = [a[0] + along[0] * notch, a[1] + along[1] * notch];
      points.push(a, [a[0] + inward[0] * depth, a[1] + inward[1] * depth], [b[0] + inward[0] * depth, b[1] + inward[1] * depth], b);
    }
  };
  edge([x0, y0], [1, 0], [0, 1], w);
  edge([x0 + w, y0], [0, 1], [-1, 0], h);
  edge([x0 + w, y0 + h], [-1, 0], [0, -1], w);
  edge([x0, y0 + h], [0, -1], [1, 0], h);
  return points;
}

function fingerPanels(corners) {
  const panels = Math.ceil(corners / 60), models = {};
  for (let k = 0; k < panels; ++k) {
    const paths = {};
    addPolygon(paths, 'f', fingerPanel(220 * (k % 5), 170 * Math.floor(k / 5)));
    models['panel' + k] = { paths };
  }
  return { model: { models }, radius: 1.5, panels: true };
}

function ngonPockets(corners) {
  const n = 1000, tool = 6, pockets = Math.max(1, Math.floor(corners / n)), columns = 5;
  const radius = (5 * tool) / (2 * Math.sin(Math.PI / n)), pitch = 2 * radius + 8 * tool;
  const models = {};
  for (let k = 0; k < pockets; ++k) {
    const cx = pitch * ((k % columns) + 0.5), cy = pitch * (Math.floor(k / columns) + 0.5);
    const points = [];
    for (let i = 0; i < n; ++i) points.push([cx + radius * Math.cos((2 * Math.PI * i) / n), cy + radius * Math.sin((2 * Math.PI * i) / n)]);
    const paths = {};
    addPolygon(paths, 'n', points);
    models['pocket' + k] = { paths };
  }
  return { model: { models }, radius: 3, panels: false };
}

// Dogbones the inside corners of every chain but the plate's own outline: all corners of a
// pocket; of a panel those turning against its walk (right when it runs counter-clockwise).
// Returns the count.
function dogboneAll(model, radius, panels) {
  let corners = 0;
  for (const chain of makerjs.model.findChains(model)) {
    if (model.models.plate && chain.links[0].walkedPath.modelContext === model.models.plate) continue;
    const dogbone = !panels ? radius : makerjs.measure.isChainClockwise(chain) ? { left: radius } : { right: radius };
    const fillets = makerjs.chain.dogbone(chain, dogbone);
    corners += fillets ? Object.keys(fillets.paths).length : 0;
  }
  return corners;
}

function round(drawing, n) {
  const { model, radius, panels } = drawing(n);
  const start = process.hrtime.bigint();
  const corners = dogboneAll(model, radius, panels);
  return { ns: Number(process.hrtime.bigint() - start), corners };
}

if (process.argv[2] === '--process') {
  // A whole run: read the plate's pockets, dogbone them, write the DXF.
  const plate = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
  const models = {};
  plate.pockets.forEach((points, k) => {
    const paths = {};
    addPolygon(paths, 'p', points);
    models['pocket' + k] = { paths };
  });
  const outline = {};
  addPolygon(outline, 'plate', plate.outline);
  models.plate = { paths: outline };
  const model = { models };
  const corners = dogboneAll(model, plate.radius, false);
  fs.writeFileSync(process.argv[4], makerjs.exporter.toDXF(model));
  console.log(`${corners} corners`);
} else {
  const drawings = { pockets: pocketPlate, fingers: fingerPanels, ngon: ngonPockets };
  const sizes = process.argv.slice(2).map(Number).filter((n) => n > 0);
  for (const [name, drawing] of Object.entries(drawings)) {
    for (const n of sizes.length ? sizes : [1000, 5000, 20000]) {
      for (let i = 0; i < 3; ++i) round(drawing, n);  // warm the JIT
      const rounds = [];
      let spent = 0;
      while (rounds.length < 5 || (spent < 1e9 && rounds.length < 50)) {
        const r = round(drawing, n);
        rounds.push(r);
        spent += r.ns;
      }
      rounds.sort((a, b) => a.ns - b.ns);
      const median = rounds[Math.floor(rounds.length / 2)];
      const corners = median.corners;
      console.log(`${name} ${n} ${corners} ${(median.ns / 1e3 / Math.max(corners, 1)).toFixed(3)} ${(median.ns / 1e6).toFixed(3)}`);
    }
  }
}
