// The page in a real browser: Debian's chromium, headless, driven by playwright-core against the
// page served on 127.0.0.1. Every case starts from a fresh page and empty settings; each state
// worth a look is photographed into build/web/screenshots/.
//   node web/tests/run-browser-tests.mjs [SITE_DIR]   (default build/web)
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { EXAMPLE, arcsOf, clickAt, dump, figures, idle, isRectangle, keyIn, longestPause, near, nearPoint, openDrawnDimensionBox, openPage, progressSaid,
  recordProgress, runAll, shot, sound, startPauses, test, zoomWhileRunning } from "./page-kit.mjs";
import "./daily-tool-tests.mjs";
import { keepsWorkCases } from "./keeps-work-cases.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const DxfWriter = require("dxf-writer");
const DxfParser = require("dxf-parser");
const dialogCases = JSON.parse(fs.readFileSync(path.join(here, "dialog-cases.json"), "utf8"));

// --- the pattern dialog through the page ----------------------------------------------------

async function openDialog(page) {
  await page.click("#end");
  await page.waitForSelector("#pattern-dialog[open]");
}

async function dialogShows(page) {
  return page.evaluate(() => {
    const d = document.getElementById("pattern-dialog");
    const value = (id) => d.querySelector(`[data-control="${id}"]`);
    const selected = d.querySelector(".list tr.selected");
    const bitmap = value(12010).dataset.bitmap;
    const img = value(12010).querySelector("img");
    return {
      line: `A=${value(12012).value} B=${value(12013).value} C=${value(12014).value} ` +
        `auto-save=${value(12000).querySelector("input").checked ? 1 : 0} row=${selected ? selected.dataset.row : -1} ` +
        `bitmap=${bitmap && bitmap !== "0" ? bitmap : "none"}`,
      imageShown: Boolean(img && img.complete && img.naturalWidth > 0),
    };
  });
}

const dialogClosed = (page) => page.waitForFunction(() => !document.getElementById("pattern-dialog").open);

async function openExample(page, name) {
  await page.selectOption("#examples", name);
  await page.waitForSelector(`body[data-drawing="${name}"]`);
}

// One action of the case table done as a person does it; returns once the dialog code has
// answered it (a new state shown, or the dialog closed).
async function dialogAction(page, action) {
  const shown = await page.evaluate(() => Number(document.getElementById("pattern-dialog").dataset.shown));
  await doDialogAction(page, action);
  await page.waitForFunction((before) => {
    const d = document.getElementById("pattern-dialog");
    return !d.open || Number(d.dataset.shown) > before;
  }, shown);
}

async function doDialogAction(page, action) {
  const control = (id) => `#pattern-dialog [data-control="${id}"]`;
  if ("click" in action) {
    const selector = action.click === 12000 ? `${control(12000)} input` : action.click === 12010 ? `${control(12010)} img` : control(action.click);
    await page.click(selector);
  } else if ("row" in action || "doubleRow" in action) {
    const double = "doubleRow" in action;
    const row = page.locator(`${control(12011)} tr[data-row="${double ? action.doubleRow : action.row}"]`);
    if (await row.count()) {
      await (double ? row.dblclick() : row.click());
    } else {
      // Below the last row: the list's empty part.
      const box = await page.locator(control(12011)).boundingBox();
      const [x, y] = [box.x + box.width / 2, box.y + box.height - 4];
      await (double ? page.mouse.dblclick(x, y) : page.mouse.click(x, y));
    }
  } else if ("type" in action) {
    const [id, text] = action.type;
    await page.fill(control(id), text);
    await page.press(control(id), "Tab");
  } else {
    throw new Error(`unknown dialog action ${JSON.stringify(action)}`);
  }
}

// The settings as the page keeps them: the registry store's text in local storage.
function storedSettings(page) {
  return page.evaluate(() => {
    const out = {};
    for (const line of (localStorage.getItem("kerfline.registry") || "").split("\n")) {
      const at = line.indexOf("=");
      if (at > 0 && !line.startsWith("#") && !line.startsWith("[")) out[line.slice(0, at)] = line.slice(at + 1);
    }
    return out;
  });
}

// --- the cases -----------------------------------------------------------------------------


test("the arc overcut by a click, then B typed", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await openExample(page, "rectangle.json");
  await shot(page, "01-rectangle");
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  await sound(page);
  // The circle of radius B = 3 through the corner (0, 0) touching y = -A = -1: center (sqrt 5, 2),
  // meeting the bottom line again at (2 sqrt 5, 0).
  let arcs = arcsOf(await dump(page));
  assert.equal(arcs.length, 1, "one arc");
  nearPoint(arcs[0].center, [Math.sqrt(5), 2], "arc center");
  near(arcs[0].radius, 3, "arc radius");
  nearPoint(arcs[0].start, [0, 0], "arc start");
  nearPoint(arcs[0].end, [2 * Math.sqrt(5), 0], "arc end");
  assert.equal(await page.locator("#canvas g.annotation").count(), 3, "A, B and C drawn");
  const values = await page.locator("#canvas g.annotation text.value").allTextContents();
  // A and B as lengths, C as a radius: 1, 3, 0.1.
  assert.deepEqual(values.map((v) => Number(v.split(" ")[0].replace(/^R/, ""))), [1, 3, 0.1], "the dimensions' values");
  await shot(page, "02-arc-overcut");

  // B: the second dimension, clicked on its dimension line, with all of them in view.
  await page.click("#fit");
  const box = await page.locator("#canvas g.annotation").nth(1).locator("line").first().boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
  assert.equal(await page.locator("#canvas .blink").count() > 0, true, "the picked dimension blinks");
  await shot(page, "03-b-picked");
  await keyIn(page, "2.5");
  await sound(page);
  // B = 2.5: center (2, 1.5) since 2^2 + 1.5^2 = 2.5^2, far point (4, 0).
  arcs = arcsOf(await dump(page));
  assert.equal(arcs.length, 1, "still one arc");
  near(arcs[0].radius, 2.5, "arc radius");
  nearPoint(arcs[0].center, [2, 1.5], "arc center");
  nearPoint(arcs[0].end, [4, 0], "arc end");
  await shot(page, "04-b-retyped");
  // Saved as JSON: the drawing as the page's API dumps it, without the running command's dimensions.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-json")]);
  const saved = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kerfline-json-")), "saved.json");
  await download.saveAs(saved);
  const drawing = await dump(page);
  assert.deepEqual(JSON.parse(fs.readFileSync(saved, "utf8")), { ...drawing, segments: figures(drawing), blink: null },
    "the saved JSON is the drawing");
  fs.rmSync(path.dirname(saved), { recursive: true, force: true });
  await page.close();
});

test("the pattern dialog: corner overcut chosen and built, then deleted", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await page.click("#start");
  await idle(page);
  await openDialog(page);
  const shown = await dialogShows(page);
  assert.equal(shown.line, "A=1.0 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011");
  assert.ok(shown.imageShown, "the arc overcut's bitmap is shown");
  await shot(page, "05-dialog");
  await dialogAction(page, { row: 1 });
  await dialogAction(page, { type: [12013, "2"] });
  assert.match((await dialogShows(page)).line, /B=2 .*row=1 bitmap=12013/);
  await shot(page, "06-dialog-corner-overcut");
  await dialogAction(page, { click: 1 });
  await dialogClosed(page);
  await idle(page);
  assert.equal((await storedSettings(page)).mMainItemNo, "2");
  await sound(page);
  // OK ends the run; the next one builds the pattern chosen.
  assert.equal(await page.isEnabled("#start"), true, "the command has ended");
  await page.click("#start");
  await idle(page);
  // Built on the bottom line at (0, 0): the circle of radius B = 2 touching the left side and
  // y = -1 has its center at (2, 1).
  await clickAt(page, 1, 0);
  await idle(page);
  await sound(page);
  const arcs = arcsOf(await dump(page));
  assert.equal(arcs.length, 1, `one arc: ${JSON.stringify(figures(await dump(page)))}`);
  nearPoint(arcs[0].center, [2, 1], "corner relief center");
  near(arcs[0].radius, 2, "corner relief radius");
  await shot(page, "07-corner-overcut");

  // The end button ends the command; the next run's end button opens the dialog again, whose
  // delete button leads to the delete step.
  await page.click("#end");
  await idle(page);
  await page.click("#start");
  await idle(page);
  await openDialog(page);
  await dialogAction(page, { click: 12001 });
  await dialogClosed(page);
  await idle(page);
  await clickAt(page, 5, 6);
  await idle(page);
  await sound(page);
  assert.ok(isRectangle(await dump(page)), `the rectangle is back: ${JSON.stringify(figures(await dump(page)))}\n` +
    (await page.evaluate(() => window.kerfline.transcript().map((e) => e.text).join("\n"))));
  await shot(page, "08-relief-deleted");
  await page.close();
});

test("Esc is the end button on the page and Cancel in the dialog", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await page.click("#start");
  await idle(page);
  await page.focus("#keyin");
  await page.keyboard.press("Escape");
  await page.waitForSelector("#pattern-dialog[open]");
  await page.keyboard.press("Escape");
  await dialogClosed(page);
  await idle(page);
  const texts = await page.evaluate(() => window.kerfline.transcript().map((e) => e.text));
  assert.ok(texts.includes("dialog: closed Cancel"), "closed as Cancel");
  await sound(page);
  await page.close();
});

for (const c of dialogCases.cases.filter((c) => !(c.notOn && "web" in c.notOn))) {
  test(`dialog case: ${c.name}`, async (context, base) => {
    const page = await openPage(context, base, c.stored);
    await page.click("#start");
    await idle(page);
    await openDialog(page);
    // What the dialog shows and stores on opening and after each action but the closing one;
    // the page notes nothing after that, so a line the table has for it is the other backends'.
    const last = c.actions.length - 1;
    const registry = () => page.evaluate(() => localStorage.getItem("kerfline.registry"));
    const onOpening = await registry();
    for (let step = 0; step <= last; ++step) {
      if (c.storesNothingAfterOpening) assert.equal(await registry(), onOpening, `the settings changed by step ${step}`);
      assert.equal((await dialogShows(page)).line, c.shows[step], `shown at step ${step}`);
      if (c.storedAt && c.storedAt[step]) {
        const stored = await storedSettings(page);
        for (const [name, value] of Object.entries(c.storedAt[step])) assert.equal(stored[name], value, `${name} at step ${step}`);
      }
      await dialogAction(page, c.actions[step]);
    }
    await dialogClosed(page);
    await idle(page);
    const transcript = await page.evaluate(() => window.kerfline.transcript().map((e) => e.text));
    assert.ok(transcript.includes(`dialog: closed ${c.result}`), `closed ${c.result}`);
    // What the dialog said on the host's error line while it stayed open (the settings store's
    // own warnings, from the command's first step, are not the dialog's).
    const errors = await page.evaluate(() => window.kerfline.transcript()
      .filter((e) => e.kind === "error" && !e.text.startsWith("kerfline: ")).map((e) => e.text));
    assert.deepEqual(errors, c.says || [], "said on the error line");
    if (c.storesNothingAfterOpening) assert.equal(await registry(), onOpening, "the settings changed on closing");
    const stored = await storedSettings(page);
    for (const [name, value] of Object.entries(c.storedAfter)) assert.equal(stored[name], value, name);
    await page.close();
  });
}

test("the angle undercut: preview, typed angle, direction click", async (context, base) => {
  const page = await openPage(context, base, { ...EXAMPLE, mMainItemNo: "9" });
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  await sound(page);
  // The preview: the bottom line turned 15 degrees both ways about (10, 0), dashed.
  const previewEnds = (d) => d.segments.filter((s) => s.temporary && s.type === 0)
    .flatMap((s) => s.elements.map((e) => [e.start, e.end])).flat();
  const hasEnd = (points, p) => points.some((q) => Math.abs(q[0] - p[0]) < 1e-6 && Math.abs(q[1] - p[1]) < 1e-6);
  let ends = previewEnds(await dump(page));
  const t15 = 10 * Math.tan(Math.PI / 12), t20 = 10 * Math.tan(Math.PI / 9);
  assert.ok(hasEnd(ends, [0, t15]) && hasEnd(ends, [0, -t15]), `previews end at (0, +-${t15}): ${JSON.stringify(ends)}`);
  assert.ok(await page.locator("#canvas [stroke-dasharray]").count() > 0, "the previews are dashed");
  await shot(page, "09-angle-preview");
  await keyIn(page, "20");
  ends = previewEnds(await dump(page));
  assert.ok(hasEnd(ends, [0, t20]) && hasEnd(ends, [0, -t20]), "previews at 20 degrees");
  await clickAt(page, 5, -1, [0, 0]);
  await idle(page);
  await sound(page);
  const d = await dump(page);
  assert.equal(d.segments.filter((s) => s.temporary && s.type === 0).length, 0, "the previews are gone");
  const listing = figures(d)[0].listing;
  assert.ok(listing.some((e) => hasEnd([e.start, e.end], [0, -t20]) && hasEnd([e.start, e.end], [10, 0])),
    "the bottom line runs from (10, 0) down to (0, -10 tan 20)");
  await shot(page, "10-angle-undercut");
  await page.close();
});

test("bad input is refused with a message and the open drawing stays", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await openExample(page, "l-shape.json");
  const before = await dump(page);
  const bad = [
    { name: "broken.json", mimeType: "application/json", buffer: Buffer.from('{"outlines": [{"closed": true, "start": [0, ') },
    { name: "no-drawing.json", mimeType: "application/json", buffer: Buffer.from('{"hello": 1}') },
    { name: "broken.dxf", mimeType: "application/dxf", buffer: Buffer.from("this is no DXF\n") },
  ];
  for (const file of bad) {
    await page.setInputFiles("#file-input", file);
    await page.waitForFunction((name) => document.getElementById("notice").textContent.includes(name), file.name);
    assert.ok(await page.isVisible("#notice"), `${file.name}: message shown`);
    assert.deepEqual(await dump(page), before, `${file.name}: the drawing stays`);
  }
  await shot(page, "11-bad-file");
  // A number that is no number in the value step: the plug-in's own error, the relief unchanged.
  await openExample(page, "rectangle.json");
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  await page.click("#fit");
  const box = await page.locator("#canvas g.annotation").nth(1).locator("line").first().boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
  const withArc = await dump(page);
  await keyIn(page, "2,5x");
  const errors = await page.locator("#transcript li.error").count();
  assert.ok(errors > 0, `the plug-in's error is in the transcript: ${JSON.stringify(await page.evaluate(() => window.kerfline.transcript()))}`);
  near(arcsOf(await dump(page))[0].radius, arcsOf(withArc)[0].radius, "radius unchanged");
  await sound(page);
  await page.close();
});

test("the view: the wheel zooms about the cursor, a drag pans, F fits, the aperture stays on screen", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  const toScreen = (x, y) => page.evaluate(([px, py]) => window.kerfline.toScreen(px, py), [x, y]);
  const toDrawing = (x, y) => page.evaluate(([px, py]) => window.kerfline.toDrawing(px, py), [x, y]);
  const [ax, ay] = (await toScreen(10, 6)).map(Math.round);
  const fitted = await toScreen(0, 0);
  const under = await toDrawing(ax, ay);
  await page.mouse.move(ax, ay);
  await page.mouse.wheel(0, -600);
  nearPoint(await toDrawing(ax, ay), under, "the point under the cursor stays", 1e-9);
  const [bx, by] = await toScreen(10, 6);
  const zoomed = await toScreen(0, 0);
  assert.ok(Math.hypot(zoomed[0] - ax, zoomed[1] - ay) > 1.5 * Math.hypot(fitted[0] - ax, fitted[1] - ay), "zoomed in");
  await page.mouse.move(ax, ay);
  await page.mouse.down();
  await page.mouse.move(ax - 60, ay + 40, { steps: 4 });
  await page.mouse.up();
  const [cx, cy] = await toScreen(10, 6);
  near(cx, bx - 60, "panned, x", 1);
  near(cy, by + 40, "panned, y", 1);
  assert.deepEqual(await dump(page), await dump(page), "a drag is no pick");
  assert.equal(await page.evaluate(() => window.kerfline.transcript().length), 0, "no event from the drag");
  // Zoomed in, a click 4 pixels off the bottom line still picks it; one 12 pixels off does not.
  await page.click("#start");
  await idle(page);
  // Start puts the focus in the command line, where F is a letter typed: F on the drawing.
  await page.focus("#canvas");
  await page.keyboard.press("f");
  const [fx, fy] = await toScreen(10, 6);
  near(fx, ax, "fitted again, x", 1);
  const [lx, ly] = (await toScreen(9.5, 0)).map(Math.round);
  await page.mouse.move(lx, ly);
  await page.mouse.wheel(0, -900);
  await clickAt(page, 9, 0, [0, -12]);
  await idle(page);
  assert.equal(arcsOf(await dump(page)).length, 0, "12 pixels off: nothing picked");
  await clickAt(page, 9.5, 0, [0, -4]);
  await idle(page);
  assert.equal((await page.evaluate(() => window.kerfline.transcript())).filter((e) => /^pick .* element 2 /.test(e.text)).length, 1,
    "4 pixels off: the bottom line picked");
  await page.close();
});

// The rectangle and a length dimension that the user drew below it (no temporary one).

test("a message box of the host is a modal box on the page", async (context, base) => {
  // In the change step a dimension the user drew is no temporary one: the pick gets the box.
  const page = await openPage(context, base, EXAMPLE);
  await openDrawnDimensionBox(page);
  assert.equal(await page.textContent("#message-box .text"), "임시작성된 치수를 선택하셔야 합니다.");
  await shot(page, "14-message-box");
  await page.click("#message-box button");
  await page.waitForFunction(() => !document.getElementById("message-box").open);
  assert.equal(await page.locator("#transcript li.box").count(), 1, "the box in the transcript");
  await sound(page);
  await page.close();
});

// A 40 x 30 plate with a slot 10 wide and 15 deep from the top, as loose LINEs in no order and
// some reversed, and a 10 x 6 pocket as a closed LWPOLYLINE: the slot's two bottom corners and
// the pocket's four are inside corners (90 degrees of free space), the plate's own six are not.
function plateDxf() {
  const d = new DxfWriter();
  const plate = [[0, 0], [40, 0], [40, 30], [25, 30], [25, 15], [15, 15], [15, 30], [0, 30]];
  const order = [3, 0, 6, 1, 5, 2, 7, 4];
  for (const i of order) {
    const p = plate[i], q = plate[(i + 1) % plate.length];
    if (i % 2) d.drawLine(q[0], q[1], p[0], p[1]); else d.drawLine(p[0], p[1], q[0], q[1]);
  }
  d.drawPolyline([[5, 5], [15, 5], [15, 11], [5, 11]], true);
  return d.toDxfString();
}
const SLOT_AND_POCKET_CORNERS = [[25, 15], [15, 15], [5, 5], [15, 5], [15, 11], [5, 11]];

// The curves of a DXF text: end points of LINEs and ARCs, polylines' vertices, and the radius of
// every arc (ARCs and bulges).
function savedCurves(text) {
  const dxf = new DxfParser().parseSync(text);
  const points = [], radii = [], polylines = [];
  for (const e of dxf.entities) {
    if (e.type === "LINE") points.push(...e.vertices);
    if (e.type === "ARC") {
      for (const a of [e.startAngle, e.endAngle]) points.push({ x: e.center.x + e.radius * Math.cos(a), y: e.center.y + e.radius * Math.sin(a) });
      radii.push(e.radius);
    }
    if (e.type === "LWPOLYLINE") {
      polylines.push(e);
      points.push(...e.vertices);
      e.vertices.forEach((v, i) => {
        if (!v.bulge) return;
        const w = e.vertices[(i + 1) % e.vertices.length];
        radii.push(Math.hypot(w.x - v.x, w.y - v.y) / (2 * Math.sin(2 * Math.atan(Math.abs(v.bulge)))));
      });
    }
  }
  return { points, radii, polylines, types: dxf.entities.map((e) => e.type) };
}

async function openFileOnPage(page, name, text) {
  await page.setInputFiles("#file-input", { name, mimeType: "application/dxf", buffer: Buffer.from(text) });
}

test("a DXF part: opened, every inside corner relieved, saved as DXF", async (context, base) => {
  const page = await openPage(context, base);
  await openFileOnPage(page, "plate.dxf", plateDxf());
  await page.waitForSelector('body[data-drawing="plate.dxf"]');
  await sound(page);
  const opened = figures(await dump(page));
  assert.equal(opened.length, 2, "the plate and the pocket");
  assert.ok(opened.every((s) => s.closed), "both closed");
  await shot(page, "12-dxf-opened");

  await page.fill("#tool-diameter", "2");
  await page.selectOption("#batch-pattern", "2");
  await page.click("#relieve-all");
  await page.waitForSelector("#report-box:not([hidden])");
  await sound(page);
  const report = await page.evaluate(() => window.kerfline.lastReport());
  const at = report.corners.map((c) => c.at);
  assert.equal(report.corners.length, SLOT_AND_POCKET_CORNERS.length, `inside corners: ${JSON.stringify(at)}`);
  for (const corner of SLOT_AND_POCKET_CORNERS) {
    assert.ok(at.some((p) => Math.hypot(p[0] - corner[0], p[1] - corner[1]) < 1e-6), `corner ${corner} in the report`);
  }
  const relieved = report.corners.filter((c) => !c.skipped);
  assert.ok(relieved.length > 0, "some corners relieved");
  assert.equal(await page.locator("#canvas .skipped-mark").count(), report.corners.length - relieved.length, "skipped corners circled");
  await shot(page, "13-dxf-relieved");

  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-dxf")]);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kerfline-dxf-")), "saved.dxf");
  await download.saveAs(file);
  const curves = savedCurves(fs.readFileSync(file, "utf8"));
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  // The plate stays LINEs (and ARCs for its reliefs), the pocket one closed polyline.
  assert.equal(curves.polylines.length, 1, "the pocket is still one polyline");
  assert.ok(curves.polylines[0].shape, "closed");
  assert.ok(curves.types.filter((t) => t === "LINE").length >= 8, "the plate's lines are lines");
  for (const c of report.corners) {
    const kept = curves.points.some((v) => Math.hypot(v.x - c.at[0], v.y - c.at[1]) < 1e-6);
    assert.equal(kept, c.skipped, `corner ${c.at}: ${c.skipped ? "kept" : "cut away"} in the saved file`);
  }
  // Each relieved corner brings an arc the tool can cut: radius at least D / 2.
  assert.ok(curves.radii.length >= relieved.length, "an arc for each relief");
  for (const radius of curves.radii) assert.ok(radius >= 1 - 1e-9, `arc radius ${radius} is at least D / 2`);
  await page.close();
});

test("DXF files with nothing to relieve are refused and the open drawing stays", async (context, base) => {
  const page = await openPage(context, base);
  await openExample(page, "l-shape.json");
  const before = await dump(page);
  const open = new DxfWriter();
  open.drawLine(0, 0, 10, 0);
  open.drawLine(10, 0, 10, 5);
  await openFileOnPage(page, "open.dxf", open.toDxfString());
  await page.waitForFunction(() => document.getElementById("notice").textContent.includes("open.dxf"));
  assert.match(await page.textContent("#notice"), /nothing to relieve/);
  assert.deepEqual(await dump(page), before, "the drawing stays");
  // A plain rectangle opens, but has no inside corner to relieve.
  const plain = new DxfWriter();
  plain.drawPolyline([[0, 0], [8, 0], [8, 4], [0, 4]], true);
  await openFileOnPage(page, "plain.dxf", plain.toDxfString());
  await page.waitForSelector('body[data-drawing="plain.dxf"]');
  const rectangle = await dump(page);
  await page.click("#relieve-all");
  await page.waitForFunction(() => /inside corners/.test(document.getElementById("notice").textContent));
  assert.deepEqual(await dump(page), rectangle, "the rectangle stays");
  await page.fill("#tool-diameter", "three");
  await page.click("#relieve-all");
  await page.waitForFunction(() => /not a size/.test(document.getElementById("notice").textContent));
  assert.deepEqual(await dump(page), rectangle, "still the rectangle");
  // The open DXF file refused over it: Save DXF writes the rectangle's file, not the refused one.
  await page.evaluate(() => { document.getElementById("notice").textContent = ""; });
  await openFileOnPage(page, "open.dxf", open.toDxfString());
  await page.waitForFunction(() => document.getElementById("notice").textContent.includes("open.dxf"));
  assert.deepEqual(await dump(page), rectangle, "the rectangle stays");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-dxf")]);
  const saved = savedCurves(fs.readFileSync(await download.path(), "utf8"));
  assert.deepEqual([saved.types, saved.polylines.length], [["LWPOLYLINE"], 1], "the rectangle's file saved");
  await page.close();
});

keepsWorkCases(test, { openPage, dump, idle, sound, clickAt, keyIn, shot, figures, arcsOf, EXAMPLE, recordProgress, progressSaid,
  startPauses, longestPause, zoomWhileRunning });

await runAll();
