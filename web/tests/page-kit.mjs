// What every browser test of the page shares: the page opened fresh in chromium, its drawing
// and transcript read back, clicks at drawing points, screenshots, and the run of all cases
// against the page served on 127.0.0.1 (each from a fresh page and empty settings).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./browser.mjs";
import { serve } from "../tools/serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const site = path.resolve(process.argv[2] || path.join(here, "..", "..", "build", "web"));
export const shots = path.join(site, "screenshots");
fs.mkdirSync(shots, { recursive: true });

// A 10 x 6 rectangle with a dimension the user drew under it: in the change step a pick on that
// dimension, which is no temporary one, gets the host's message box.
const RECTANGLE_WITH_DIMENSION = JSON.stringify({
  segments: [{ id: 1, type: 1, layer: 0, closed: false, temporary: false, attributes: {},
    elements: [{ id: 2, kind: 12, p1: [0, -4], p2: [10, -4], offset: 0.0, value: 10.0 }] }],
  outlines: [{ closed: true, start: [0, 0], path: [{ line: [10, 0] }, { line: [10, 6] }, { line: [0, 6] }, { line: [0, 0] }] }],
});

// The rectangle with its drawn dimension opened, the command started, the bottom line picked and
// then the drawn dimension: the host's message box opens (the caller checks it).
export async function openDrawnDimensionBox(page, before = async () => {}) {
  await page.setInputFiles("#file-input", { name: "dimensioned.json", mimeType: "application/json", buffer: Buffer.from(RECTANGLE_WITH_DIMENSION) });
  await page.waitForSelector('body[data-drawing="dimensioned.json"]');
  await before();
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  await clickAt(page, 8, -4, [0, 0]);
  await idle(page);
  await page.waitForSelector("#message-box[open]");
}

export const EXAMPLE = { mMainItemNo: "1", mMainProtrude: "1.0", mMainWidth: "3.0", mMainCornerR: "0.1", mMainIsSettingCopy: "0" };

const cases = [];
export const test = (name, run) => cases.push({ name, run });

export const near = (actual, expected, what, tolerance = 1e-6) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not ${expected}`);
export const nearPoint = (p, q, what, tolerance = 1e-6) => {
  near(p[0], q[0], `${what} x`, tolerance);
  near(p[1], q[1], `${what} y`, tolerance);
};

// --- the page ------------------------------------------------------------------------------

// Requests that left the page's own server: the page must fetch nothing from elsewhere.
const foreign = [];

export async function openPage(context, base, settings = {}) {
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log(`  page error: ${e.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(base) && !url.startsWith("blob:") && !url.startsWith("data:")) foreign.push(url);
  });
  await page.goto(base);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForSelector("body[data-ready='1']");
  for (const [name, value] of Object.entries(settings)) {
    assert.ok(await page.evaluate(([n, v]) => window.kerfline.saveSetting(n, v), [name, value]), `setting ${name}`);
  }
  return page;
}

export const dump = (page) => page.evaluate(() => window.kerfline.dump());
export const idle = (page) => page.evaluate(() => window.kerfline.idle());

export async function sound(page) {
  assert.equal(await page.evaluate(() => window.kerfline.soundness()), "", "the simulated host's soundness check");
}

// A click at a drawing point, a few pixels off it as a hand would be.
export async function clickAt(page, x, y, offset = [0, -2]) {
  const [sx, sy] = await page.evaluate(([px, py]) => window.kerfline.toScreen(px, py), [x, y]);
  await page.mouse.click(sx + offset[0], sy + offset[1]);
}

export async function keyIn(page, text) {
  await page.fill("#keyin", text);
  await page.press("#keyin", "Enter");
  await idle(page);
}

// What the progress bar says from now on, each text in order (a quick run shows it only briefly).
export async function recordProgress(page) {
  await page.evaluate(() => {
    window.progressSaid = [];
    new MutationObserver((records) => {
      for (const r of records) for (const n of r.addedNodes) window.progressSaid.push(n.textContent);
    }).observe(document.querySelector("#batch-progress .count"), { childList: true });
  });
}
export const progressSaid = (page) => page.evaluate(() => window.progressSaid);

// The longest pause of the page's thread from now on (startPauses), from a timer ticking meanwhile.
export const startPauses = (page) => page.evaluate(() => {
  clearInterval(window.ticker);
  window.longestPause = 0;
  let last = performance.now();
  window.ticker = setInterval(() => {
    const now = performance.now();
    window.longestPause = Math.max(window.longestPause, now - last);
    last = now;
  }, 10);
});
export const longestPause = (page) => page.evaluate(() => { clearInterval(window.ticker); return window.longestPause; });

// A wheel turn over the middle of the drawing: it zooms in (the page answers while a run goes on).
export async function zoomWhileRunning(page) {
  const upp = (await page.evaluate(() => window.kerfline.view())).upp;
  const box = await page.locator("#canvas").boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, -300);
  assert.ok((await page.evaluate(() => window.kerfline.view())).upp < upp, "zoomed while the run goes on");
}

export async function shot(page, name) {
  await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// The figure elements of the drawing's outlines (own records), without the temporary ones.
export function figures(d) {
  return d.segments.filter((s) => s.type === 0 && !s.temporary);
}
export function arcsOf(d) {
  return figures(d).flatMap((s) => s.elements.filter((e) => e.kind === 3));
}
export function isRectangle(d) {
  const outlines = figures(d);
  if (outlines.length !== 1) return false;
  const lines = outlines[0].listing;
  const corners = [[0, 0], [10, 0], [10, 6], [0, 6]];
  return lines.length === 4 && lines.every((e) => e.kind === 1) &&
    corners.every((c) => lines.some((e) => Math.hypot(e.start[0] - c[0], e.start[1] - c[1]) < 1e-9));
}

// --- running them ----------------------------------------------------------------------------

export async function runAll() {
  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  let failed = 0;
  // KERFLINE_WEB_ONLY=TEXT runs only the cases whose name holds the text (while working on them).
  const only = process.env.KERFLINE_WEB_ONLY || "";
  const chosen = cases.filter((c) => c.name.includes(only));
  for (const c of chosen) {
    const started = Date.now();
    try {
      await c.run(browser.context, base);
      console.log(`ok    ${c.name} (${Date.now() - started} ms)`);
    } catch (e) {
      failed += 1;
      console.log(`FAIL  ${c.name}\n      ${String(e && e.stack ? e.stack : e).split("\n").join("\n      ")}`);
      for (const page of browser.context.pages()) await page.close().catch(() => {});
    }
  }
  await browser.close();
  server.close();
  if (foreign.length) {
    failed += 1;
    console.log(`FAIL  the page fetched from elsewhere than its own server: ${[...new Set(foreign)].join(", ")}`);
  }
  console.log(`${chosen.length - failed} of ${chosen.length} browser tests passed; screenshots in ${shots}`);
  process.exit(failed ? 1 : 0);
}
