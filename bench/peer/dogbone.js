// The peer of the corner relief batch: maker.js chain.dogbone over every corner of a regular
// n-gon with sides of 10 (the same outlines as the Kerfline batch), radius 1. Each round builds a
// fresh model and finds its chain untimed, then times the one dogbone call; warmed first. Prints
// one line per size: n, corners relieved, microseconds per corner and milliseconds in total
// (the median round).
'use strict';
const makerjs = require('makerjs');

function polygon(n) {
  const side = 10;
  const radius = side / (2 * Math.sin(Math.PI / n));
  const paths = {};
  const at = (k) => [radius * Math.cos((2 * Math.PI * k) / n), radius * Math.sin((2 * Math.PI * k) / n)];
  for (let k = 0; k < n; ++k) paths['side' + k] = new makerjs.paths.Line(at(k), at((k + 1) % n));
  return { paths };
}

function round(n) {
  const model = polygon(n);
  const chain = makerjs.model.findSingleChain(model);
  const start = process.hrtime.bigint();
  const fillets = makerjs.chain.dogbone(chain, 1);
  const ns = Number(process.hrtime.bigint() - start);
  return { ns, corners: fillets ? Object.keys(fillets.paths).length : 0 };
}

const sizes = process.argv.slice(2).map(Number).filter((n) => n >= 3);
for (const n of sizes.length ? sizes : [16, 64, 256, 1000]) {
  for (let i = 0; i < 20; ++i) round(n);  // warm the JIT
  const rounds = [];
  let spent = 0;
  while (rounds.length < 5 || (spent < 0.3e9 && rounds.length < 200)) {
    const r = round(n);
    rounds.push(r);
    spent += r.ns;
  }
  rounds.sort((a, b) => a.ns - b.ns);
  const median = rounds[Math.floor(rounds.length / 2)];
  const corners = median.corners;
  console.log(`${n} ${corners} ${(median.ns / 1e3 / Math.max(corners, 1)).toFixed(3)} ${(median.ns / 1e6).toFixed(4)}`);
}
