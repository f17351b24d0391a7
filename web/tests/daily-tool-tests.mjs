// The page as a daily tool: undo and redo, a view that stays put, English beside Korean, small
// and large screens, the keyboard, the first visit, downloads named after the file, the Korean
// font served with the page and a server that sends each file once.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { EXAMPLE, arcsOf, clickAt, dump, figures, idle, isRectangle, keyIn, longestPause, near, nearPoint, openDrawnDimensionBox, openPage, shot, sound,
  startPauses, test, zoomWhileRunning } from "./page-kit.mjs";

const require = createRequire(import.meta.url);
const root = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

// Every Korean text of the plug-in's sources (its messages, prompts and the dialog's texts).
function pluginTexts() {
  const texts = new Set();
  for (const folder of ["command", "shapes", "annotate", "geometry", "dialog"]) {
    for (const name of fs.readdirSync(path.join(root, folder), { recursive: true })) {
      if (!/\.(cpp|h|rc)$/.test(name)) continue;
      const source = fs.readFileSync(path.join(root, folder, name), "utf8");
      for (const m of source.matchAll(/"((?:[^"\\\n]|\\.)*[가-힣](?:[^"\\\n]|\\.)*)"/g)) texts.add(m[1]);
    }
  }
  return [...texts];
}
const DxfWriter = require("dxf-writer");

const transcriptTexts = (page) => page.evaluate(() => window.kerfline.transcript().map((e) => e.text));
const ctrl = (page, key) => page.keyboard.press(`Control+${key}`);

// The figures only, for comparing drawings across undo and redo.
const outlines = async (page) => JSON.stringify(figures(await dump(page)).map((s) => s.listing));

// A plate of n × m square pockets 10 wide, 20 apart, as closed polylines: 4 inside corners each.
// A sheet of pockets as a drawing of our JSON (opened as DXF, saved as JSON): its Relieve all runs
// in the worker, where a DXF file's goes through the file's DXF layer.
async function openPocketsAsJson(page, name, n, m) {
  await page.setInputFiles("#file-input", { name: `${name}.dxf`, mimeType: "application/dxf", buffer: Buffer.from(pocketsDxf(n, m)) });
  await page.waitForSelector(`body[data-drawing="${name}.dxf"]`);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-json")]);
  const text = fs.readFileSync(await download.path(), "utf8");
  await page.setInputFiles("#file-input", { name: `${name}.json`, mimeType: "application/json", buffer: Buffer.from(text) });
  await page.waitForSelector(`body[data-drawing="${name}.json"]`);
}

function pocketsDxf(n, m) {
  const d = new DxfWriter();
  d.drawPolyline([[0, -10], [20 * n + 10, -10], [20 * n + 10, 20 * m + 10], [0, 20 * m + 10]], true);
  for (let i = 0; i < n; ++i) {
    for (let j = 0; j < m; ++j) {
      const x = 10 + 20 * i, y = 10 + 20 * j;
      d.drawPolyline([[x, y], [x + 10, y], [x + 10, y + 10], [x, y + 10]], true);
    }
  }
  // A slot narrower than the tool: its corners are skipped.
  d.drawPolyline([[10, -7], [30, -7], [30, -6], [10, -6]], true);
  return d.toDxfString();
}

// The B dimension of a fresh relief, picked by its value text.
async function pickValueText(page, nth) {
  const text = page.locator("#canvas g.annotation").nth(nth - 1).locator("text.value");
  const box = await text.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
}

test("undo and redo take back every finished step and every Relieve all, and bring them again", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  const rectangle = await outlines(page);
  assert.equal(await page.isDisabled("#undo"), true, "nothing to undo on opening");
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  const relieved = await outlines(page);
  nearPoint(arcsOf(await dump(page))[0].center, [Math.sqrt(5), 2], "arc center");
  // The value change: B = 2.5 (its arc's center (2, 1.5), as 2^2 + 1.5^2 = 2.5^2).
  await page.click("#fit");
  await pickValueText(page, 2);
  await keyIn(page, "2.5");
  nearPoint(arcsOf(await dump(page))[0].center, [2, 1.5], "arc center after B = 2.5");
  const changed = await outlines(page);
  await shot(page, "20-before-undo");

  // Ctrl+Z from the command line, while the command runs: the value change, then the relief.
  await page.focus("#keyin");
  await ctrl(page, "z");
  await idle(page);
  assert.equal(await outlines(page), relieved, "the value change undone");
  assert.equal(await page.evaluate(() => window.kerfline.transcript().length > 0), true);
  await sound(page);
  await page.click("#undo");
  await idle(page);
  assert.equal(await outlines(page), rectangle, "the relief undone");
  assert.ok(isRectangle(await dump(page)), "the rectangle is back");
  await sound(page);
  await shot(page, "21-undone");
  await ctrl(page, "y");
  await idle(page);
  assert.equal(await outlines(page), relieved, "redo: the relief");
  await ctrl(page, "Shift+Z");
  await idle(page);
  assert.equal(await outlines(page), changed, "redo: the value change");
  assert.equal(await page.isDisabled("#redo"), true, "nothing more to redo");
  await sound(page);

  // The restored relief keeps its marking: the delete step removes it, and undo brings it back.
  await page.click("#start");
  await idle(page);
  await page.click("#end");
  await page.waitForSelector("#pattern-dialog[open]");
  await page.click('#pattern-dialog [data-control="12001"]');
  await page.waitForFunction(() => !document.getElementById("pattern-dialog").open);
  await idle(page);
  await clickAt(page, 5, 6);
  await idle(page);
  assert.ok(isRectangle(await dump(page)), "the relief deleted");
  await ctrl(page, "z");
  await idle(page);
  assert.equal(await outlines(page), changed, "the deletion undone");
  await sound(page);

  // The angle undercut: previews are no step; the finished undercut is one.
  await page.evaluate(() => window.kerfline.saveSetting("mMainItemNo", "9"));
  await page.click("#undo");
  await page.click("#undo");
  await idle(page);
  assert.equal(await outlines(page), rectangle, "back to the rectangle");
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  await clickAt(page, 5, -1, [0, 0]);
  await idle(page);
  const undercut = await outlines(page);
  assert.notEqual(undercut, rectangle, "the undercut is built");
  await ctrl(page, "z");
  await idle(page);
  assert.equal(await outlines(page), rectangle, "the undercut undone in one step");
  await sound(page);

  // Relieve all is one step too, and so is what it undoes.
  await page.selectOption("#examples", "l-shape.json");
  await page.waitForSelector('body[data-drawing="l-shape.json"]');
  const lShape = await outlines(page);
  assert.equal(await page.isDisabled("#undo"), true, "a drawing opened starts the history afresh");
  await page.fill("#tool-diameter", "1");
  await page.click("#relieve-all");
  await page.waitForSelector("#report-box:not([hidden])");
  const batch = await outlines(page);
  assert.notEqual(batch, lShape, "relieved");
  await page.focus("#canvas");
  await ctrl(page, "z");
  await idle(page);
  assert.equal(await outlines(page), lShape, "Relieve all undone");
  await sound(page);
  await ctrl(page, "y");
  await idle(page);
  assert.equal(await outlines(page), batch, "Relieve all again");
  await sound(page);
  await page.close();
});

test("the view stays put: screen-size lines and texts at any zoom, numbers on request, resize keeps the centre", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  const toScreen = (x, y) => page.evaluate(([px, py]) => window.kerfline.toScreen(px, py), [x, y]);
  const before = [await toScreen(0, 0), await toScreen(10, 6)];
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  // The relief and its dimensions do not re-fit the view: the rectangle stays where it was.
  nearPoint(await toScreen(0, 0), before[0], "(0, 0) on screen after the pick", 0.01);
  nearPoint(await toScreen(10, 6), before[1], "(10, 6) on screen after the pick", 0.01);
  // No element numbers unless asked for.
  assert.equal(await page.locator("#canvas text.label:visible").count(), 0, "no element numbers");
  assert.equal(await page.locator("#canvas tspan.index:visible").count(), 0, "no annotation numbers");
  await page.click("#fit");
  const valueHeight = async () => (await page.locator("#canvas text.value").first().boundingBox()).height;
  const lineWidth = (selector) => page.evaluate((s) => {
    const node = document.querySelector(s);
    return [getComputedStyle(node).vectorEffect, Number(node.getAttribute("stroke-width"))];
  }, selector);
  const fitted = await valueHeight();
  // 20 times closer about the end corner R0.1 at (2 sqrt 5, 0).
  const corner = [2 * Math.sqrt(5), 0];
  const [sx, sy] = (await toScreen(...corner)).map(Math.round);
  await page.mouse.move(sx, sy);
  const upp = (await page.evaluate(() => window.kerfline.view())).upp;
  for (let i = 0; i < 20 && (await page.evaluate(() => window.kerfline.view())).upp > upp / 20; ++i) await page.mouse.wheel(0, -200);
  const zoom = upp / (await page.evaluate(() => window.kerfline.view())).upp;
  assert.ok(zoom >= 20, `zoomed ${zoom} times`);
  near(await valueHeight(), fitted, "the value text keeps its screen size", 1.5);
  assert.deepEqual(await lineWidth("#canvas path.corner"), ["non-scaling-stroke", 2.5], "the corner line: 2.5 pixels at any zoom");
  const cornerBox = await page.locator("#canvas path.corner").boundingBox();
  assert.ok(cornerBox.width > 20 && cornerBox.x > 0 && cornerBox.x < 940, `the R0.1 corner is in view and visible: ${JSON.stringify(cornerBox)}`);
  await shot(page, "22-corner-at-20x");
  await page.click("#fit");
  await page.click("#toggle-numbers");
  assert.ok(await page.locator("#canvas text.label:visible").count() > 0, "element numbers on request");
  assert.equal(await page.locator("#canvas text.label").first().evaluate((n) => getComputedStyle(n).pointerEvents), "none",
    "numbers take no clicks");
  assert.ok(await page.evaluate(() => {
    const svg = document.querySelector("#canvas svg");
    const first = svg.querySelector("path.element");
    return [...svg.querySelectorAll("text.label")].every((t) => t.compareDocumentPosition(first) & Node.DOCUMENT_POSITION_FOLLOWING);
  }), "the numbers lie under the lines");
  await shot(page, "23-element-numbers");
  await page.click("#toggle-numbers");
  // A smaller window keeps the drawing point at the view's centre.
  const centre = async () => page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return window.kerfline.toDrawing(r.left + r.width / 2, r.top + r.height / 2);
  });
  const [dx, dy] = await toScreen(3, 2);
  await page.mouse.move(dx, dy);
  await page.mouse.wheel(0, -300);
  const kept = await centre();
  const upp2 = (await page.evaluate(() => window.kerfline.view())).upp;
  await page.setViewportSize({ width: 1000, height: 640 });
  await page.waitForTimeout(100);
  nearPoint(await centre(), kept, "the centre after the resize", 1e-9);
  near((await page.evaluate(() => window.kerfline.view())).upp, upp2, "the zoom after the resize", 1e-15);
  await page.close();
});

test("a dimension is picked by its value text as by its lines", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await page.click("#start");
  await idle(page);
  await clickAt(page, 1, 0);
  await idle(page);
  await page.click("#fit");
  await pickValueText(page, 2);
  assert.ok(await page.locator("#canvas .blink").count() > 0, "B blinks");
  await shot(page, "24-b-picked-by-text");
  await keyIn(page, "2.5");
  near(arcsOf(await dump(page))[0].radius, 2.5, "B = 2.5");
  await sound(page);
  await page.close();
});

test("English under every Korean text, the dialog's labels likewise; errors at the command line", async (context, base) => {
  let page = await openPage(context, base, EXAMPLE);
  await page.click("#start");
  await idle(page);
  const prompt = "오버컷을 작성할 라인선택(종료버튼-설정창OPEN) :";
  assert.equal(await page.textContent("#prompt"), prompt, "the prompt as the plug-in gives it");
  assert.equal(await page.isVisible("#prompt-gloss"), false, "no English unless asked for");
  await page.click("#toggle-english");
  assert.equal(await page.textContent("#prompt"), prompt, "the Korean text unchanged");
  assert.equal(await page.textContent("#prompt-gloss"), "select the line on which to create the overcut; end button opens the settings window");
  assert.ok(await page.isVisible("#prompt-gloss"));
  const first = page.locator("#transcript li.prompt").first();
  assert.equal(await first.evaluate((li) => li.firstChild.textContent), prompt, "the transcript keeps the Korean text");
  assert.equal(await first.locator(".gloss").textContent(), "select the line on which to create the overcut; end button opens the settings window");
  // An error: in the transcript and at the command line, with its meaning.
  await clickAt(page, 1, 0);
  await idle(page);
  await page.click("#fit");
  await pickValueText(page, 2);
  await keyIn(page, "2,5x");
  assert.equal(await page.textContent("#command-error .text"), "숫자를 입력하셔야 합니다.");
  assert.equal(await page.textContent("#command-error .gloss"), "a number must be entered");
  assert.ok(await page.isVisible("#command-error"), "the error at the command line");
  assert.equal(await page.locator("#transcript li.error .gloss").last().textContent(), "a number must be entered");
  await shot(page, "25-english-error");
  await keyIn(page, "2.5");
  assert.equal(await page.isVisible("#command-error"), false, "gone with the next key-in");
  // A numbered text: its meaning with its number.
  assert.equal(await page.evaluate(() => KerflineGlosses.meaning("직선요소를 수정할 수 없습니다.(101)")),
    "the line element cannot be modified (101)");
  assert.equal(await page.evaluate(() => KerflineGlosses.meaning("결합할 수 없습니다(103).")), "cannot join (103)");
  assert.equal(await page.evaluate(() => KerflineGlosses.meaning("작성방향지시/각도량입력 [각도:15.00] :")),
    "indicate the direction / enter the angle [angle: 15.00]");
  // Every Korean text of the plug-in has a meaning (the angle prompt as the plug-in formats it).
  const angle = "작성방향지시/각도량입력 [각도:";
  const texts = pluginTexts().map((t) => (t.startsWith(angle) ? `${angle}15.00] :` : t));
  assert.ok(texts.length > 60, `the plug-in's texts: ${texts.length}`);
  const unexplained = await page.evaluate((all) => all.filter((t) => !KerflineGlosses.meaning(t)), texts);
  assert.deepEqual(unexplained, [], "Korean texts without their English meaning");
  // Every Korean text the plug-in can show has a meaning.
  const missing = await page.evaluate(() => window.kerfline.transcript().filter((e) => /[가-힣]/.test(e.text) && !KerflineGlosses.meaning(e.text)));
  assert.deepEqual(missing, [], "texts without a meaning");
  // The dialog's labels.
  await page.click("#end");
  await idle(page);
  await page.click("#start");
  await idle(page);
  await page.click("#end");
  await page.waitForSelector("#pattern-dialog[open]");
  const glosses = await page.locator("#pattern-dialog .gloss:visible").allTextContents();
  for (const text of ["overcut·undercut", "protrusion (A)", "R amount·width (B)", "end corner R amount (C)", "OK", "Cancel",
    "save the setting automatically when a value is changed", "delete overcut shape", "category", "arc overcut", "angle undercut"]) {
    assert.ok(glosses.includes(text), `the dialog shows "${text}": ${JSON.stringify(glosses)}`);
  }
  assert.equal(await page.locator('#pattern-dialog [data-control="1"]').evaluate((b) => b.firstChild.textContent), "확인");
  await shot(page, "26-english-dialog");
  await page.close();
  // A message box with its meaning: in the change step, a pick on a dimension the user drew.
  page = await openPage(context, base, EXAMPLE);
  await openDrawnDimensionBox(page, () => page.click("#toggle-english"));
  assert.equal(await page.textContent("#message-box .text"), "임시작성된 치수를 선택하셔야 합니다.");
  assert.equal(await page.textContent("#message-box .gloss"), "a temporarily created dimension must be selected");
  await shot(page, "27-english-box");
  await page.click("#message-box button");
  await page.close();
});

test("a phone's screen: the drawing gets most of it, the toolbar is a menu, the dialog scrolls; a 4K screen scales", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await page.setViewportSize({ width: 375, height: 667 });
  await page.reload();
  await page.waitForSelector("body[data-ready='1']");
  // A first visit: the word on what to do shows, and the panel folds away once it is read.
  assert.ok(await page.isVisible("#welcome"), "the first visit's word on a phone");
  await shot(page, "29-phone-first-visit");
  await page.click("#welcome button");
  const canvas = await page.locator("#canvas").boundingBox();
  assert.ok(canvas.width * canvas.height > 0.7 * 375 * 667, `the drawing's share: ${JSON.stringify(canvas)}`);
  assert.equal(await page.isVisible("#side"), false, "the side panel folded away");
  assert.equal(await page.isVisible("#relieve-all"), false, "the tools in the menu");
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 375, `nothing wider than the screen: ${width}`);
  await shot(page, "30-phone");
  await page.click("#toggle-menu");
  assert.ok(await page.isVisible("#relieve-all"), "the menu shows the tools");
  await shot(page, "31-phone-menu");
  await page.click("#toggle-side");
  assert.ok(await page.isVisible("#transcript"), "the panel on request");
  await page.click("#toggle-menu");
  await page.click("#toggle-side");
  await page.click("#start");
  await idle(page);
  await page.click("#end");
  await page.waitForSelector("#pattern-dialog[open]");
  const dialog = await page.locator("#pattern-dialog").boundingBox();
  assert.ok(dialog.x >= 0 && dialog.x + dialog.width <= 375 && dialog.y >= 0 && dialog.y + dialog.height <= 667,
    `the dialog within the screen: ${JSON.stringify(dialog)}`);
  await page.locator('#pattern-dialog [data-control="1"]').scrollIntoViewIfNeeded();
  assert.ok(await page.locator('#pattern-dialog [data-control="1"]').isVisible(), "OK reachable");
  await shot(page, "32-phone-dialog");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.getElementById("pattern-dialog").open);
  await idle(page);

  await page.setViewportSize({ width: 3840, height: 2160 });
  await page.waitForTimeout(100);
  const size = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById("start")).fontSize));
  assert.ok(size >= 18, `the toolbar's text scales: ${size}px`);
  const big = await page.locator("#canvas").boundingBox();
  assert.ok(big.width > 2800 && big.height > 1800, `the drawing fills the screen: ${JSON.stringify(big)}`);
  await shot(page, "33-4k");
  await page.close();
});

test("the report folds, lists the skipped corners first and pages a long list; the transcript stays in sight", async (context, base) => {
  const page = await openPage(context, base);
  await page.setInputFiles("#file-input", { name: "pockets.dxf", mimeType: "application/dxf", buffer: Buffer.from(pocketsDxf(8, 5)) });
  await page.waitForSelector('body[data-drawing="pockets.dxf"]');
  await page.fill("#tool-diameter", "3");
  await page.click("#relieve-all");
  await page.waitForSelector("#report-box:not([hidden])");
  const report = await page.evaluate(() => window.kerfline.lastReport());
  const skipped = report.corners.filter((c) => c.skipped).length;
  assert.equal(report.corners.length, 8 * 5 * 4 + 4, "every pocket's corners and the slot's");
  assert.ok(skipped > 0 && skipped < report.corners.length, `some skipped: ${skipped}`);
  const rows = page.locator("#report tr:not(:first-child)");
  assert.equal(await rows.count(), 25, "a page of 25");
  const classes = await rows.evaluateAll((trs) => trs.map((tr) => tr.className));
  assert.deepEqual(classes.slice(0, skipped), Array(Math.min(skipped, 25)).fill("skipped"), "the skipped corners first");
  assert.match(await page.textContent("#report summary"), new RegExp(`${report.corners.length - skipped} of ${report.corners.length} .*${skipped} skipped`));
  const transcript = await page.locator("#transcript").boundingBox();
  assert.ok(transcript.height >= 100 && transcript.y + 100 <= 800, `the transcript in sight: ${JSON.stringify(transcript)}`);
  await shot(page, "34-report");
  await page.click('#report button[aria-label="next page"]');
  assert.match(await page.textContent("#report .pager"), /page 2 of 7/);
  await page.click("#report summary");
  assert.equal(await rows.first().isVisible(), false, "folded");
  await page.close();
});

test("keyboard and accessibility: focus after Start, the list box, labels, Tab order, contrast", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await page.click("#start");
  await idle(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), "keyin", "the command line has the focus");
  await page.keyboard.press("Escape");
  await page.waitForSelector("#pattern-dialog[open]");
  const list = page.locator('#pattern-dialog [data-control="12011"]');
  assert.equal(await list.getAttribute("role"), "listbox");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.control), "12011", "the list has the focus");
  const shown = () => page.evaluate(() => Number(document.getElementById("pattern-dialog").dataset.shown));
  for (const [key, row] of [["ArrowDown", 1], ["ArrowDown", 2], ["ArrowUp", 1], ["End", 8]]) {
    const before = await shown();
    await page.keyboard.press(key);
    await page.waitForFunction((b) => Number(document.getElementById("pattern-dialog").dataset.shown) > b, before);
    assert.equal(await list.locator("tr.selected").getAttribute("data-row"), String(row), `${key}: row ${row}`);
    assert.equal(await list.locator('[aria-selected="true"]').getAttribute("data-row"), String(row));
  }
  assert.equal(await page.evaluate(() => localStorage.getItem("kerfline.registry").match(/mMainItemNo=(\d+)/)[1]), "9", "stored");
  // Every field has a label.
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll("input, select, [role=listbox]")]
    .filter((n) => n.type !== "hidden" && n.type !== "file" && n.getClientRects().length)
    .filter((n) => {
      const by = n.getAttribute("aria-labelledby");
      const label = by ? document.getElementById(by) : n.labels && n.labels[0];
      return !((label && label.textContent.trim()) || n.getAttribute("aria-label"));
    }).map((n) => n.outerHTML.slice(0, 80)));
  assert.deepEqual(unlabelled, [], "fields without a label");
  assert.equal(await page.locator('#pattern-dialog [data-control="12012"]').evaluate((n) => document.getElementById(n.getAttribute("aria-labelledby")).firstChild.textContent),
    "●. 돌출량(A) :", "A is labelled by its text");
  // Tab goes through the fields in reading order, the edits first.
  const order = await page.evaluate(() => [...document.querySelectorAll("#pattern-dialog input, #pattern-dialog button, #pattern-dialog [tabindex]")]
    .map((n) => n.closest("[data-control]").dataset.control));
  assert.deepEqual(order.slice(0, 6), ["12012", "12013", "12014", "12000", "12001", "12011"], "the fields in reading order");
  await page.focus('#pattern-dialog [data-control="12012"]');
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.control), "12013", "Tab from A goes to B");
  await page.focus('#pattern-dialog [data-control="2"]');
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.control), "12012", "after Cancel, Tab starts again at A");
  await page.keyboard.press("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.control), "2", "and Shift+Tab goes back");
  await shot(page, "35-dialog-keyboard");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.getElementById("pattern-dialog").open);
  await idle(page);
  await page.click("#toggle-numbers");
  // Text contrast: every visible text of the page against what is behind it, and the placeholder.
  const low = await page.evaluate(() => {
    const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
    const lum = ([r, g, b]) => [r, g, b].map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
      .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
    const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
    const background = (n) => {
      for (let e = n; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c.length === 3 || (c.length === 4 && c[3] > 0.5)) return c.slice(0, 3);
      }
      return [255, 255, 255];
    };
    const out = [];
    const check = (n, fg, what) => {
      const r = ratio(rgb(fg).slice(0, 3), background(n));
      if (r < 4.5) out.push(`${what}: ${r.toFixed(2)}`);
    };
    for (const n of document.querySelectorAll("body *")) {
      if (!n.getClientRects().length || n.closest("svg, button:disabled, option") || getComputedStyle(n).visibility === "hidden") continue;
      if ([...n.childNodes].some((c) => c.nodeType === 3 && c.textContent.trim())) check(n, getComputedStyle(n).color, n.outerHTML.slice(0, 60));
    }
    for (const n of document.querySelectorAll("#canvas text.label, #canvas text.value, #canvas tspan.index")) check(n, n.getAttribute("fill") && getComputedStyle(n).fill, `${n.getAttribute("class")} ${n.textContent}`);
    const keyin = document.getElementById("keyin");
    check(keyin, getComputedStyle(keyin, "::placeholder").color, "the placeholder");
    return out;
  });
  assert.deepEqual(low, [], "texts below 4.5:1");
  await page.close();
});

test("a first visit says what to do; the Examples menu lists drawings, the DXF part too", async (context, base) => {
  const page = await openPage(context, base);
  assert.ok(await page.isVisible("#welcome"), "the word for a first visit");
  assert.match(await page.textContent("#welcome"), /Start.*click a line.*near the corner.*DXF.*Relieve all/s);
  await shot(page, "36-first-visit");
  const options = await page.locator("#examples option").evaluateAll((os) => os.map((o) => o.value).filter(Boolean));
  assert.deepEqual(options, ["arc-side.json", "bracket.dxf", "l-shape.json", "rectangle.json", "rounded-rectangle.json"]);
  await page.click("#welcome button");
  assert.equal(await page.isVisible("#welcome"), false);
  await page.reload();
  await page.waitForSelector("body[data-ready='1']");
  assert.equal(await page.isVisible("#welcome"), false, "said once");
  await page.selectOption("#examples", "bracket.dxf");
  await page.waitForSelector('body[data-drawing="bracket.dxf"]');
  assert.ok(figures(await dump(page)).length >= 2, "the bracket and its holes");
  await sound(page);
  await page.close();
});

test("downloads are named after the opened file; the SVG is a clean picture", async (context, base) => {
  const page = await openPage(context, base);
  await page.selectOption("#examples", "bracket.dxf");
  await page.waitForSelector('body[data-drawing="bracket.dxf"]');
  const saved = async (button) => {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
    return download;
  };
  assert.equal((await saved("#save-json")).suggestedFilename(), "bracket.json", "unchanged: the file's own name");
  await page.fill("#tool-diameter", "6");
  await page.click("#relieve-all");
  await page.waitForSelector("#report-box:not([hidden])");
  await page.click("#toggle-english");
  await page.click("#start");
  await idle(page);
  await shot(page, "39-bracket-relieved");
  assert.equal((await saved("#save-dxf")).suggestedFilename(), "bracket-relieved.dxf");
  assert.equal((await saved("#save-json")).suggestedFilename(), "bracket-relieved.json");
  const svg = await saved("#save-svg");
  assert.equal(svg.suggestedFilename(), "bracket-relieved.svg");
  const text = await new Promise((resolve, reject) => svg.createReadStream().then((stream) => {
    const parts = [];
    stream.on("data", (c) => parts.push(c)).on("end", () => resolve(Buffer.concat(parts).toString("utf8"))).on("error", reject);
  }, reject));
  assert.match(text, /<svg[^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.ok(/<path class="element/.test(text), "the drawing is in it");
  for (const unwanted of ['class="label"', 'class="legend"', 'class="index"', 'class="pick"']) {
    assert.ok(!text.includes(unwanted), `no ${unwanted} in the saved picture`);
  }
  await page.close();
});

test("the Korean font is served with the page; the favicon; the server compresses and answers 304", async (context, base) => {
  const page = await openPage(context, base, EXAMPLE);
  await page.click("#start");
  await idle(page);
  // The prompt is drawn with the page's own font, whatever the machine has.
  const cdp = await context.newCDPSession(page);
  await cdp.send("DOM.enable");
  await cdp.send("CSS.enable");
  const { root } = await cdp.send("DOM.getDocument");
  const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#prompt" });
  const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
  const korean = fonts.filter((f) => f.isCustomFont);
  assert.ok(korean.length && korean.every((f) => /Nanum/i.test(f.familyName)), `the prompt's fonts: ${JSON.stringify(fonts)}`);
  await cdp.detach();
  const font = await page.evaluate(async () => {
    const r = await fetch("fonts/kerfline-nanum.woff2");
    return [r.status, r.headers.get("content-type"), (await r.arrayBuffer()).byteLength];
  });
  assert.deepEqual(font.slice(0, 2), [200, "font/woff2"]);
  assert.ok(font[2] < 150000, `a subset, not the whole font: ${font[2]} bytes`);
  assert.equal(await page.evaluate(async () => (await fetch(document.querySelector("link[rel=icon]").href)).status), 200, "the favicon");
  await shot(page, "37-korean-font");
  // The server: gzip for text and WebAssembly, an ETag, and 304 for a file the browser has.
  const wasm = await fetch(`${base}kerfline.wasm`, { headers: { "accept-encoding": "gzip" } });
  assert.equal(wasm.headers.get("content-encoding"), "gzip");
  await wasm.arrayBuffer();
  const tag = wasm.headers.get("etag");
  assert.ok(tag, "an ETag");
  const again = await fetch(`${base}kerfline.wasm`, { headers: { "if-none-match": tag } });
  assert.equal(again.status, 304, "not sent again");
  assert.equal(again.headers.get("cache-control"), "no-cache");
  const plain = await fetch(`${base}index.html`, { headers: { "accept-encoding": "gzip" } });
  assert.equal(plain.headers.get("content-encoding"), "gzip");
  await page.close();
});

test("Relieve all runs in a worker: a progress bar, a responsive page, Cancel keeps the drawing", async (context, base) => {
  const page = await openPage(context, base);
  // A sheet large enough that the run is still going when Cancel is pressed at its first news.
  const side = 30;
  await openPocketsAsJson(page, "sheet", side, side);
  const before = await outlines(page);
  await page.fill("#tool-diameter", "3");
  await page.click("#relieve-all");
  await page.waitForSelector("#batch-progress:not([hidden])");
  await page.waitForFunction(() => document.querySelector("#batch-progress progress").value > 0);
  const [done, total] = await page.evaluate(() => [document.querySelector("#batch-progress progress").value, document.querySelector("#batch-progress progress").max]);
  assert.equal(total, side * side * 4 + 4, "the bar counts the corners");
  assert.ok(done < total, `still running: ${done} of ${total}`);
  // From here the engine runs: the page's thread stays free (the drawing was taken at the click).
  await startPauses(page);
  // The drawing zooms meanwhile.
  await zoomWhileRunning(page);
  await shot(page, "38-relieve-progress");
  await page.click("#batch-progress button");
  await page.waitForSelector("#batch-progress", { state: "hidden" });
  assert.match(await page.textContent("#notice"), /cancelled/);
  const pause = await longestPause(page);
  // The bar moving while the drawing zooms shows the engine is off the page's thread; this bound
  // only keeps the page from stalling, with room for a loaded machine's scheduling.
  assert.ok(pause < 300, `the page's thread paused at most ${pause} ms`);
  assert.equal(await outlines(page), before, "the drawing as it was");
  assert.equal(await page.isDisabled("#undo"), true, "nothing to undo");
  await sound(page);
  // And to the end on a small sheet: the report and one step to undo.
  await openPocketsAsJson(page, "small", 2, 1);
  await page.click("#relieve-all");
  await page.waitForSelector("#report-box:not([hidden])");
  assert.equal((await page.evaluate(() => window.kerfline.lastReport())).corners.length, 2 * 4 + 4);
  assert.equal(await page.isDisabled("#undo"), false, "one step to undo");
  await sound(page);
  await page.close();
});
