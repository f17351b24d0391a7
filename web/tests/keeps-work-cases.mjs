// Browser cases for what the page must never lose of a user's work: a DXF file saved whole
// (read back with ezdxf and compared entity by entity), also after a cancelled Relieve all or a
// dead DXF worker, a drawing of megabytes opened and worked in, a module failure recovered, the
// command's temporary dimensions kept out of the saved JSON, changes not saved guarded on
// leaving, and settings of two tabs kept together.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const DxfWriter = createRequire(import.meta.url)("dxf-writer");
// Debian's Python, which has ezdxf (a python3 earlier on PATH may not).
const PYTHON = fs.existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
const python = (script, ...args) => execFileSync(PYTHON, [path.join(here, script), ...args], { encoding: "utf8" });

const near = (actual, expected, what, tolerance = 1e-9) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not ${expected}`);

async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kerfline-saved-")), download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

const removeFolder = (file) => fs.rmSync(path.dirname(file), { recursive: true, force: true });

// Save DXF's file as dxf_entities.py reads it.
async function savedDxf(page) {
  const saved = await downloaded(page, "#save-dxf");
  const entities = JSON.parse(python("dxf_entities.py", saved));
  removeFolder(saved);
  return entities;
}


export function keepsWorkCases(test, { openPage, dump, idle, sound, clickAt, keyIn, shot, figures, arcsOf, EXAMPLE, recordProgress, progressSaid,
  startPauses, longestPause, zoomWhileRunning }) {
  // The DXF file a fixture script (web/tests/<name with _>_dxf.py) writes, opened on a page with
  // those settings (beforeOpening(page) first); before: the file as dxf_entities.py reads it.
  async function openDxfFixture(context, base, name, settings = {}, beforeOpening = async () => {}) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), `kerfline-${name}-`));
    const input = path.join(folder, `${name}.dxf`);
    python(`${name.replace(/-/g, "_")}_dxf.py`, input);
    const before = JSON.parse(python("dxf_entities.py", input));
    const page = await openPage(context, base, settings);
    await beforeOpening(page);
    await page.setInputFiles("#file-input", input);
    await page.waitForSelector(`body[data-drawing="${name}.dxf"]`, { timeout: 60000 });
    return { page, folder, before };
  }

  test("an inch DXF with layers, a text, a circle, a line on another layer, a block and a spline: relieved and saved whole", async (context, base) => {
    const { page, folder, before } = await openDxfFixture(context, base, "inch-part");
    assert.equal(await page.textContent("#units"), "units: in", "the units shown");
    assert.match(await page.textContent("#notice"), /kept in the file, not shown: 1 TEXT, 1 POINT, 1 INSERT/);
    await sound(page);

    // 3 mm in an inch drawing: 3 / 25.4 in; the arc relief's arc is the tool circle, radius D / 2.
    await page.fill("#tool-diameter", "3mm");
    await page.selectOption("#batch-pattern", "1");
    await recordProgress(page);
    await page.click("#relieve-all");
    await page.waitForSelector("#report-box:not([hidden])");
    await sound(page);
    const report = await page.evaluate(() => window.kerfline.lastReport());
    const all = report.corners.length;
    assert.ok((await progressSaid(page)).includes(`${all} of ${all} corners`), `the bar counted the corners: ${await progressSaid(page)}`);
    assert.ok(await page.isHidden("#batch-progress"), "the bar gone at the end");
    const diameter = 3 / 25.4;
    near(report.toolDiameter, diameter, "the tool diameter in drawing units");
    assert.match(await page.textContent("#report"), /tool ⌀ 0\.11811 drawing units \(in\), typed 3mm/);
    assert.equal(report.corners.filter((c) => !c.skipped).length, 2, `the slot's two corners: ${JSON.stringify(report.corners)}`);
    assert.match(await page.textContent("#report"), /left alone: outline \d+: holds SPLINE curves/, "the spline outline left alone, and said");
    await shot(page, "20-inch-dxf-relieved");

    const saved = await downloaded(page, "#save-dxf");
    const after = JSON.parse(python("dxf_entities.py", saved));
    removeFolder(saved);
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();

    assert.equal(after.version, before.version, "the DXF version");
    assert.equal(after.insunits, 1, "$INSUNITS stays inches");
    assert.deepEqual(after.layers, before.layers, "the layers with their colours and line types");
    const byHandle = new Map(after.entities.map((e) => [e.handle, e]));
    // The slot's bottom and its two sides meet the relieved corners; everything else is as it was.
    const corners = [[1.5, 1.5], [2.5, 1.5]];
    const touches = (e) => e.type === "LINE" && corners.some((c) => [e.start, e.end].some((p) => Math.hypot(p[0] - c[0], p[1] - c[1]) < 1e-9));
    for (const e of before.entities) {
      const kept = byHandle.get(e.handle);
      assert.ok(kept, `${e.type} ${e.handle} on ${e.layer} is still there`);
      if (touches(e)) {
        assert.deepEqual([kept.type, kept.layer, kept.color, kept.linetype], [e.type, e.layer, e.color, e.linetype], `${e.handle} keeps its kind and layer`);
      } else {
        assert.deepEqual(kept, e, `${e.type} ${e.handle} on ${e.layer} unchanged`);
      }
    }
    const added = after.entities.filter((e) => !before.entities.some((b) => b.handle === e.handle));
    assert.equal(added.length, 2, `two relief arcs added: ${JSON.stringify(added)}`);
    for (const arc of added) {
      assert.deepEqual([arc.type, arc.layer], ["ARC", "CUT"], "a relief arc on the side's layer");
      near(arc.radius, diameter / 2, "the relief arc's radius", 1e-9);
      // The tool circle runs through the corner it reliefs.
      assert.ok(corners.some((c) => Math.abs(Math.hypot(c[0] - arc.center[0], c[1] - arc.center[1]) - diameter / 2) < 1e-9),
        `the arc centred at ${arc.center} runs through a slot corner`);
    }
  });

  // picked_part_dxf.py's drawing opened on a page with those settings, and the command started
  // with a pick on the plate's bottom near its corner (0, 0).
  async function openPickedPart(context, base, settings) {
    const { page, folder, before } = await openDxfFixture(context, base, "picked-part", settings);
    await page.click("#start");
    await idle(page);
    await clickAt(page, 1, 0);
    await idle(page);
    return { page, folder, before };
  }

  test("an inch DXF changed by the command (picked reliefs, a value retyped, an undo) saved with the changes in its entities", async (context, base) => {
    const { page, folder, before } = await openPickedPart(context, base, EXAMPLE);
    // The plate's corner (0, 0) relieved by a pick, its B retyped as 2.5 (picked by its value text).
    await page.click("#fit");
    const value = await page.locator("#canvas g.annotation").nth(1).locator("text.value").boundingBox();
    await page.mouse.click(value.x + value.width / 2, value.y + value.height / 2);
    await idle(page);
    await keyIn(page, "2.5");
    await sound(page);
    // The pocket's corner (6, 2) relieved with B = 1.
    await page.click("#end");
    await idle(page);
    assert.ok(await page.evaluate(() => window.kerfline.saveSetting("mMainWidth", "1.0")));
    await page.click("#start");
    await idle(page);
    await clickAt(page, 6.5, 2);
    await idle(page);
    await sound(page);
    await shot(page, "22-picked-dxf-changed");
    const after = await savedDxf(page);

    assert.equal(after.version, before.version, "the DXF version");
    assert.equal(after.insunits, 1, "$INSUNITS stays inches");
    assert.deepEqual(after.layers, before.layers, "the layers with their colours and line types");
    // The arc relief: the circle of radius B through the corner reaching 1 (the protrusion) past
    // the picked side, so its centre is B - 1 off that side and sqrt(B^2 - (B - 1)^2) along it;
    // a round of 0.1 joins it to the side, tangent to both (centres 0.1 + B apart).
    const relief = ([cx, cy], b) => {
      const c = [cx + Math.sqrt(2 * b - 1), cy + b - 1];
      const dy = b - 1 + 0.1, dx = Math.sqrt((b + 0.1) ** 2 - dy ** 2);
      const round = [c[0] + dx, cy - 0.1];
      const touch = [c[0] + (b * dx) / (b + 0.1), c[1] - (b * dy) / (b + 0.1)];
      return { c, round, touch, sideEnd: [round[0], cy], tilt: Math.atan2(dy, dx) };
    };
    const plate = relief([0, 0], 2.5);
    const pocket = relief([6, 2], 1);
    const byHandle = new Map(after.entities.map((e) => [e.handle, e]));
    const nearAll = (actual, expected, what) => {
      assert.equal(actual.length, expected.length, `${what}: ${JSON.stringify(actual)}`);
      expected.forEach((v, i) => (Array.isArray(v) ? nearAll(actual[i], v, what) : near(actual[i], v, what, 1e-9)));
    };
    const corner = { type: "LINE", layer: "CUT", color: 4, linetype: "CENTER", lineweight: 35 };
    for (const e of before.entities) {
      const kept = byHandle.get(e.handle);
      assert.ok(kept, `${e.type} ${e.handle} on ${e.layer} is still there`);
      if (e.type === "LINE" && e.color === 4 && e.start[1] === 0 && e.end[1] === 0) {
        // The bottom side, reversed in the file, keeps its sense and is cut back to the round.
        const { start, end, ...rest } = kept;
        assert.deepEqual(rest, { handle: e.handle, ...corner }, "the bottom side keeps its kind, layer and properties");
        nearAll([start, end], [[10, 0], plate.sideEnd], "the bottom side cut back");
      } else if (e.type === "LWPOLYLINE") {
        const { points, ...rest } = kept;
        assert.deepEqual(rest, { handle: e.handle, type: "LWPOLYLINE", layer: "POCKET", color: 256, linetype: "BYLAYER", lineweight: -1, closed: true },
          "the pocket stays one closed polyline on its layer");
        // Bulges: tan(sweep / 4); the relief arc runs counter-clockwise from the corner round to its
        // touch point, the round clockwise from there up to the side.
        const t = pocket.tilt;
        nearAll(points, [[...pocket.sideEnd, 0], [9, 2, 0], [9, 4, 1], [6, 4, 0], [6, 2, Math.tan((Math.PI - t) / 4)],
          [...pocket.touch, Math.tan(-(Math.PI / 2 - t) / 4)]], "the pocket's vertices and bulges");
      } else {
        assert.deepEqual(kept, e, `${e.type} ${e.handle} on ${e.layer} unchanged`);
      }
    }
    const added = after.entities.filter((e) => !before.entities.some((b) => b.handle === e.handle));
    assert.equal(added.length, 2, `the relief's arc and round added: ${JSON.stringify(added)}`);
    const [arc, round] = added.sort((a, b) => b.radius - a.radius);
    for (const a of added) assert.deepEqual([a.type, a.layer, a.color, a.linetype, a.lineweight], ["ARC", ...Object.values(corner).slice(1)], "a new piece takes the side's properties");
    nearAll([arc.center, [arc.radius], arc.start, arc.end], [plate.c, [2.5], [0, 0], plate.touch], "the relief arc (counter-clockwise)");
    nearAll([round.center, [round.radius], round.start, round.end], [plate.round, [0.1], plate.sideEnd, plate.touch], "the round");

    // Undo takes the pocket's relief back; the next Save DXF writes that too.
    await page.click("#undo");
    await idle(page);
    const undone = await savedDxf(page);
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
    const pocketBefore = before.entities.find((e) => e.type === "LWPOLYLINE");
    const { points: undonePoints, ...undoneRest } = undone.entities.find((e) => e.handle === pocketBefore.handle);
    const { points: pointsBefore, ...restBefore } = pocketBefore;
    assert.deepEqual(undoneRest, restBefore, "the pocket as it was");
    nearAll(undonePoints, pointsBefore, "the pocket's vertices as they were (its bulges written again)");
    assert.deepEqual(undone.entities.length, after.entities.length, "the plate's relief stays");
  });

  test("an inch DXF with an angle undercut by the command: the turned side keeps its entity", async (context, base) => {
    const { page, folder, before } = await openPickedPart(context, base, { ...EXAMPLE, mMainItemNo: "9" });
    await clickAt(page, 5, -1, [0, 0]);
    await idle(page);
    await sound(page);
    const after = await savedDxf(page);
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
    // The bottom side turned by the undercut's 15 degrees about its far end (10, 0), the left side
    // run down to meet it at x = 0.
    const low = [0, -10 * Math.tan(Math.PI / 12)];
    assert.deepEqual(after.entities.map((e) => e.handle), before.entities.map((e) => e.handle), "no entity made or lost");
    for (const [e, kept] of before.entities.map((e, i) => [e, after.entities[i]])) {
      const { start, end, ...rest } = kept;
      if (e.type === "LINE" && e.color === 4) {
        assert.deepEqual(rest, (({ start: _s, end: _e, ...r }) => r)(e), `${e.handle} keeps its layer and properties`);
        const [a, b] = e.start[1] === 0 ? [[10, 0], low] : [[0, 6], low];
        for (const [p, q] of [[start, a], [end, b]]) p.forEach((v, i) => near(v, q[i], `${e.handle}'s ends`, 1e-9));
      } else {
        assert.deepEqual(kept, e, `${e.type} ${e.handle} on ${e.layer} unchanged`);
      }
    }
  });

  test("an inch DXF relieved, the Relieve all undone, saved as it was opened", async (context, base) => {
    const { page, folder, before } = await openDxfFixture(context, base, "inch-part");
    await page.fill("#tool-diameter", "3mm");
    await page.click("#relieve-all");
    await page.waitForSelector("#report-box:not([hidden])");
    await page.click("#undo");
    await idle(page);
    await sound(page);
    // The relief arcs go again and the slot's sides run to their corners, each in its own entity.
    assert.deepEqual(await savedDxf(page), before, "the file as it was opened");
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
  });

  test("a DXF sheet of 1600 pockets relieved under the progress bar, the page responsive: Cancel saves it as it was, a pick meanwhile keeps the run out", async (context, base) => {
    const { page, folder, before } = await openDxfFixture(context, base, "pocket-sheet", EXAMPLE, recordProgress);
    page.setDefaultTimeout(120000);
    assert.ok((await progressSaid(page)).includes("reading the DXF file…"), "the bar said the file was being read");
    const outlines = async () => JSON.stringify(figures(await dump(page)).map((s) => s.listing));
    const shown = await outlines();
    await page.fill("#tool-diameter", "3");
    await page.click("#relieve-all");
    // The engine counts the corners on the bar; the longer part, the reliefs written into the
    // document's entities, follows.
    await page.waitForFunction(() => /into the DXF document/.test(document.querySelector("#batch-progress .count").textContent));
    const said = await progressSaid(page);
    assert.ok(said.includes("6400 of 6400 corners") && said.some((t) => /^[1-9]\d* of 6400 corners$/.test(t) && t !== "6400 of 6400 corners"),
      `the bar counted the pockets' corners: ${said.slice(0, 5)}…`);
    // The page's thread stays free meanwhile: the drawing zooms, and a timer ticks on.
    await startPauses(page);
    await zoomWhileRunning(page);
    await page.waitForTimeout(500);
    await shot(page, "40-dxf-relieve-progress");
    assert.ok(await page.isVisible("#batch-progress"), "still running");
    await page.click("#batch-progress button");
    await page.waitForSelector("#batch-progress", { state: "hidden" });
    const pause = await longestPause(page);
    assert.ok(pause < 300, `the page's thread paused at most ${pause} ms`);
    assert.match(await page.textContent("#notice"), /Relieve all was cancelled/);
    assert.equal(await outlines(), shown, "the drawing as it was");
    assert.equal(await page.isDisabled("#undo"), true, "nothing to undo");
    await sound(page);
    // The DXF layer opens the file again in a fresh worker: Save DXF writes it as it was opened.
    assert.deepEqual(await savedDxf(page), before, "the file as it was opened");

    // Relieve all again, and a corner of the pocket at (410, 410) relieved by the command
    // meanwhile: the run's result is not taken, and the file gets the command's relief alone (its
    // arc and the round that joins it to the side).
    await page.click("#relieve-all");
    await page.waitForFunction(() => /into the DXF document/.test(document.querySelector("#batch-progress .count").textContent));
    await page.click("#start");
    await idle(page);
    await clickAt(page, 411, 410);
    await idle(page);
    await page.waitForSelector("#batch-progress", { state: "hidden" });
    assert.match(await page.textContent("#notice"), /the drawing changed while the corners were being relieved/);
    assert.equal(arcsOf(await dump(page)).length, 1, "the command's relief alone");
    await sound(page);
    const after = await savedDxf(page);
    const handles = new Set(after.entities.map((e) => e.handle));
    assert.ok(before.entities.every((e) => handles.has(e.handle)), "every entity still there");
    assert.deepEqual(after.entities.filter((e) => e.type === "ARC").length, 2, "the command's arc and round added, no more");
    assert.equal(after.entities.length, before.entities.length + 2);
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
  });

  test("the DXF layer's worker dying is said once; the drawing stays and the next Relieve all works", async (context, base) => {
    const { page, folder, before } = await openDxfFixture(context, base, "inch-part");
    const shown = await dump(page);
    // The worker's next call ends in an error it does not catch, as when it runs out of memory.
    const worker = page.workers().find((w) => w.url().endsWith("/dxf-worker.js"));
    await worker.evaluate(() => { self.onmessage = () => { throw new RangeError("Out of memory"); }; });
    await page.fill("#tool-diameter", "3mm");
    await page.click("#relieve-all");
    await page.waitForFunction(() => /worker stopped/.test(document.getElementById("notice").textContent));
    assert.match(await page.textContent("#notice"), /^the DXF layer failed: its worker stopped \(.*Out of memory\); the file is opened again as it was$/);
    assert.deepEqual(await dump(page), shown, "the drawing stays");
    await page.click("#relieve-all");
    await page.waitForSelector("#report-box:not([hidden])");
    await sound(page);
    assert.equal((await page.evaluate(() => window.kerfline.lastReport())).corners.filter((c) => !c.skipped).length, 2, "the slot's corners relieved");
    const after = await savedDxf(page);
    assert.equal(after.entities.length, before.entities.length + 2, "saved with the two relief arcs");
    assert.equal(await page.locator("#transcript li.page", { hasText: "worker stopped" }).count(), 1, "said once");
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
  });

  test("a bare number and a unit on drawings without units", async (context, base) => {
    const page = await openPage(context, base);
    assert.equal(await page.textContent("#units"), "units: drawing units");
    await page.selectOption("#examples", "l-shape.json");
    await page.waitForSelector('body[data-drawing="l-shape.json"]');
    const before = await dump(page);
    await page.fill("#tool-diameter", "3mm");
    await page.click("#relieve-all");
    await page.waitForFunction(() => /declares no units/.test(document.getElementById("notice").textContent));
    assert.deepEqual(await dump(page), before, "the drawing stays");
    await page.fill("#tool-diameter", "1");
    await page.click("#relieve-all");
    await page.waitForSelector("#report-box:not([hidden])");
    assert.match(await page.textContent("#report"), /tool ⌀ 1 drawing units;/);
    // A DXF file whose $INSUNITS is 0 (unitless): the same, through the DXF layer.
    const part = new DxfWriter();
    part.drawPolyline([[0, 0], [8, 0], [8, 4], [4, 4], [4, 8], [0, 8]], true);
    await page.setInputFiles("#file-input", { name: "unitless.dxf", mimeType: "application/dxf", buffer: Buffer.from(part.toDxfString()) });
    await page.waitForSelector('body[data-drawing="unitless.dxf"]', { timeout: 60000 });
    assert.equal(await page.textContent("#units"), "units: none declared");
    const opened = await dump(page);
    await page.fill("#tool-diameter", "0.125in");
    await page.click("#relieve-all");
    await page.waitForFunction(() => /declares no units/.test(document.getElementById("notice").textContent));
    assert.deepEqual(await dump(page), opened, "the DXF drawing stays");
    await page.fill("#tool-diameter", "1");
    await page.click("#relieve-all");
    await page.waitForFunction(() => /drawing units \(none declared\)/.test(document.getElementById("report").textContent));
    await page.close();
  });

  test("a JSON drawing of 3 MB opens, and a pick in it builds the relief", async (context, base) => {
    // 110 x 110 rectangles of 10 x 6, with coordinates as an export writes them (full precision).
    const outlines = [];
    for (let i = 0; i < 110; ++i) {
      for (let j = 0; j < 110; ++j) {
        const x = i * 20 + 0.1 / 3, y = j * 12 + 0.2 / 3;
        outlines.push({ closed: true, start: [x, y], path: [{ line: [x + 10, y] }, { line: [x + 10, y + 6] }, { line: [x, y + 6] }, { line: [x, y] }] });
      }
    }
    const text = JSON.stringify({ instance: 1, outlines });
    assert.ok(text.length > 3e6, `the drawing is ${text.length} bytes`);
    const page = await openPage(context, base, EXAMPLE);
    // Painting twelve thousand outlines in a headless browser without a GPU takes seconds.
    page.setDefaultTimeout(180000);
    await page.setInputFiles("#file-input", { name: "big.json", mimeType: "application/json", buffer: Buffer.from(text) });
    await page.waitForSelector('body[data-drawing="big.json"]');
    assert.equal((await dump(page)).segments.length, outlines.length, "every outline opened");
    // Zoomed in on the rectangle at (20, 12) + offset, its bottom line picked near the left end.
    const [x0, y0] = [20 + 0.1 / 3, 12 + 0.2 / 3];
    const [sx, sy] = await page.evaluate(([x, y]) => window.kerfline.toScreen(x, y), [x0 + 1, y0]);
    await page.mouse.move(sx, sy);
    await page.mouse.wheel(0, -3000);
    await page.click("#start");
    await idle(page);
    await clickAt(page, x0 + 1, y0);
    await idle(page);
    await sound(page);
    const arcs = arcsOf(await dump(page));
    assert.equal(arcs.length, 1, "one relief");
    // The arc overcut of B = 3, A = 1 at the corner: centre (sqrt 5, 2) from the corner.
    near(arcs[0].center[0], x0 + Math.sqrt(5), "arc centre x", 1e-6);
    near(arcs[0].center[1], y0 + 2, "arc centre y", 1e-6);
    await page.close();
  });

  test("saving JSON while the command runs leaves out its temporary dimensions", async (context, base) => {
    const page = await openPage(context, base, EXAMPLE);
    await page.click("#start");
    await idle(page);
    await clickAt(page, 1, 0);
    await idle(page);
    const running = await dump(page);
    assert.equal(running.segments.filter((s) => s.type === 1).length, 3, "the command shows A, B and C");
    const file = await downloaded(page, "#save-json");
    const saved = JSON.parse(fs.readFileSync(file, "utf8"));
    assert.equal(saved.segments.filter((s) => s.type === 1 || s.temporary).length, 0, "no dimension of the command saved");
    assert.deepEqual(saved.segments, figures(running), "every figure of the drawing saved");
    assert.equal(saved.blink, null, "nothing blinks in the saved drawing");
    // It opens again once the command has ended, with its relief.
    await page.click("#end");
    await idle(page);
    await page.setInputFiles("#file-input", file);
    await page.waitForSelector(`body[data-drawing="${path.basename(file)}"]`);
    removeFolder(file);
    await sound(page);
    assert.equal(arcsOf(await dump(page)).length, 1, "the relief is in the saved drawing");
    await page.close();
  });

  test("leaving or reloading with changes not saved asks first", async (context, base) => {
    const page = await openPage(context, base, EXAMPLE);
    await page.selectOption("#examples", "l-shape.json");
    await page.waitForSelector('body[data-drawing="l-shape.json"]');
    const asked = [];
    page.on("dialog", (d) => { asked.push(d.type()); d.dismiss(); });
    // Nothing changed yet: a reload asks nothing.
    await page.click("#fit");
    await page.reload();
    await page.waitForSelector("body[data-ready='1']");
    assert.deepEqual(asked, [], "no question for a drawing as opened");
    await page.selectOption("#examples", "l-shape.json");
    await page.waitForSelector('body[data-drawing="l-shape.json"]');
    await page.fill("#tool-diameter", "1");
    await page.click("#relieve-all");
    await page.waitForSelector("#report-box:not([hidden])");
    const relieved = await dump(page);
    assert.equal(await page.evaluate(() => window.kerfline.unsaved()), true, "the change is noted");
    // Reload, answered Stay: the page and its drawing stay.
    const question = page.waitForEvent("dialog");
    await page.evaluate(() => { setTimeout(() => location.reload(), 0); });
    await question;
    assert.deepEqual(asked, ["beforeunload"], "asked before the reload");
    assert.deepEqual(await dump(page), relieved, "the drawing stays");
    // Saved: leaving asks nothing more.
    removeFolder(await downloaded(page, "#save-json"));
    const closed = page.waitForEvent("close");
    await page.close({ runBeforeUnload: true });
    await closed;
    assert.deepEqual(asked, ["beforeunload"], "no question once saved");
  });

  test("settings written in one tab are not undone by another", async (context, base) => {
    const first = await openPage(context, base);
    const second = await openPage(context, base);
    // A listener set up before the other tab writes, after the module's own: once it has heard
    // the change, the module has too.
    const listen = (page) => page.evaluate(() => {
      window.heardStorage = new Promise((r) => window.addEventListener("storage", r, { once: true }));
    });
    const heard = (page) => page.evaluate(() => window.heardStorage.then(() => true));
    const stored = (page) => page.evaluate(() => localStorage.getItem("kerfline.registry") || "");
    await listen(second);
    assert.ok(await first.evaluate(() => window.kerfline.saveSetting("mMainWidth", "5.5")));
    assert.ok(await heard(second));
    await listen(first);
    assert.ok(await second.evaluate(() => window.kerfline.saveSetting("mMainProtrude", "2.5")));
    assert.ok(await heard(first));
    assert.ok(await first.evaluate(() => window.kerfline.saveSetting("mMainCornerR", "0.25")));
    const text = await stored(first);
    for (const line of ["mMainWidth=5.5", "mMainProtrude=2.5", "mMainCornerR=0.25"]) {
      assert.ok(text.split("\n").includes(line), `${line} kept: ${JSON.stringify(text)}`);
    }
    await first.close();
    await second.close();
  });

  test("a failure of the module is said once and the page goes on with the drawing", async (context, base) => {
    const page = await openPage(context, base, EXAMPLE);
    await page.selectOption("#examples", "l-shape.json");
    await page.waitForSelector('body[data-drawing="l-shape.json"]');
    const before = await dump(page);
    // The module dies as it does on a trap: this call traps, every later one fails.
    await page.evaluate(() => {
      const M = window.kerfline.module();
      for (const name of Object.keys(M).filter((k) => k.startsWith("_kf_"))) {
        M[name] = () => { throw new WebAssembly.RuntimeError("memory access out of bounds"); };
      }
    });
    await page.fill("#tool-diameter", "1");
    await page.click("#relieve-all");
    await page.waitForFunction(() => /engine failed/.test(document.getElementById("notice").textContent));
    // Calls fail while the fresh module starts: wait until they answer again.
    await page.waitForFunction(() => { try { return window.kerfline.module() && window.kerfline.transcript().length >= 0; } catch { return false; } });
    await page.waitForFunction(() => { try { return window.kerfline.dump().segments.length > 0; } catch { return false; } });
    assert.deepEqual((await dump(page)).segments, before.segments, "the drawing is back");
    // Later actions work: the command builds a relief on the drawing.
    await page.click("#start");
    await idle(page);
    await clickAt(page, 1, 0);
    await idle(page);
    await sound(page);
    assert.equal(arcsOf(await dump(page)).length, 1, "a relief built after the failure");
    const said = await page.locator("#transcript li.page", { hasText: "engine failed" }).count();
    assert.equal(said, 1, "the failure said once");
    await page.close();
  });
}
