// The page: the real plug-in on the simulated host (kerfline.wasm), its drawing filling the
// window, clicks as picks, the command line as key-ins, the End button as the host's end button.
"use strict";

(async () => {
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas"), transcriptList = $("transcript"), keyin = $("keyin");
  const PICK_PIXELS = 6; // the pick aperture on screen, whatever the zoom
  // The batch engine's patterns: the overcut builders.
  const PATTERNS = [[2, "[패턴B] 코너 오버컷"], [1, "[패턴A] 원호 오버컷"], [3, "[패턴C] 사각 오버컷"]];

  const layout = await (await fetch("dialog/layout.json")).json();
  const dialog = new PatternDialog($("pattern-dialog"), layout);
  // The module (wasm-module.js): a failure is said once, and the page goes on with a fresh one.
  const kernel = await KerflineModule.start({ kerflineDialog: dialog.hooks() }, {
    onFailure: (text) => notice(text),
    onRecovered: () => { shown = 0; refresh(); },
  });
  const api = kernel.api;
  // Events may open the pattern dialog, which pauses the WebAssembly code: they are async calls,
  // one at a time.
  let busy = Promise.resolve();
  function event(name, types = [], args = []) {
    busy = busy.then(() => kernel.event(name, types, args)).then(refresh, (e) => { if (!kernel.isFailure(e)) notice(String(e)); });
    return busy;
  }
  // The DXF file the drawing came from, kept whole by the DXF layer (dxf-layer.js) for the save:
  // {name, units}; null for a drawing of our JSON.
  let dxfSource = null;

  // --- the view: a center in drawing units and a zoom, kept across redraws ---------------
  let frame = { scale: 1, ox: 0, oy: 0 };  // drawing -> picture units: x' = ox + x*scale, y' = oy - y*scale
  let picture = { w: 1, h: 1 };
  let view = null;                           // {cx, cy, upp}: drawing units per screen pixel
  let followDrawing = true;                  // fit after each change until the person zooms or pans
  let svgNode = null, shown = 0, report = null, shownSvg = null, markedReport = null;

  function fit() {
    followDrawing = true;
    const r = canvas.getBoundingClientRect();
    // The whole picture (drawing, dimensions and margins) in the window.
    const w = picture.w / frame.scale, h = picture.h / frame.scale;
    view = {
      cx: (picture.w / 2 - frame.ox) / frame.scale,
      cy: (frame.oy - picture.h / 2) / frame.scale,
      upp: Math.max(w / Math.max(r.width, 1), h / Math.max(r.height, 1)),
    };
    applyView();
  }

  function applyView() {
    if (!svgNode) return;
    const r = canvas.getBoundingClientRect();
    const s = frame.scale * view.upp; // picture units per pixel
    const x = frame.ox + view.cx * frame.scale - (r.width / 2) * s;
    const y = frame.oy - view.cy * frame.scale - (r.height / 2) * s;
    svgNode.setAttribute("viewBox", `${x} ${y} ${r.width * s} ${r.height * s}`);
  }

  function toDrawing(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return [view.cx + (clientX - r.left - r.width / 2) * view.upp, view.cy - (clientY - r.top - r.height / 2) * view.upp];
  }

  function refresh() {
    const svgText = api.svg();
    // The same picture with the same marks stays as it is: rebuilding thousands of outlines
    // takes seconds.
    if (svgText !== shownSvg || report !== markedReport || !svgNode) showPicture(svgText);
    if (!view || followDrawing) fit(); else applyView();
    readTranscript();
    $("start").disabled = api.running() === 1;
    $("end").disabled = api.running() !== 1;
    $("status").textContent = api.running() ? "command running" : "ready";
    // The picture tells cheaply whether the drawing changed (a dump of megabytes takes seconds).
    if (svgText !== shownSvg) {
      shownSvg = svgText;
      KerflineUnsaved.now(svgText);
      kernel.rememberSoon();
    }
  }

  function showPicture(svgText) {
    const doc = new DOMParser().parseFromString(svgText, "image/svg+xml");
    const node = document.importNode(doc.documentElement, true);
    const [scale, ox, oy] = (node.getAttribute("data-drawing-frame") || "1 0 0").split(" ").map(Number);
    frame = { scale, ox, oy };
    picture = { w: Number(node.getAttribute("width")), h: Number(node.getAttribute("height")) };
    node.removeAttribute("width");
    node.removeAttribute("height");
    node.setAttribute("preserveAspectRatio", "xMidYMid meet");
    if (report) markSkipped(node);
    markedReport = report;
    if (svgNode) svgNode.replaceWith(node); else canvas.append(node);
    svgNode = node;
  }

  function showUnits() {
    $("units").textContent = dxfSource ? `units: ${dxfSource.units || "none declared"}` : "units: drawing units";
  }

  // --- the transcript and the command line ----------------------------------------------
  function addLine(kind, text) {
    const li = document.createElement("li");
    li.className = kind;
    li.textContent = kind === "prompt" ? text : `${kind}: ${text}`;
    transcriptList.append(li);
    li.scrollIntoView({ block: "nearest" });
  }

  function readTranscript() {
    const entries = JSON.parse(api.transcript(shown));
    shown += entries.length;
    for (const e of entries) {
      addLine(e.kind, e.text);
      if (e.kind === "prompt") $("prompt").textContent = e.text;
      if (e.kind === "box") messageBox(e.text);
    }
    if (!api.running()) $("prompt").textContent = "Start the command, or open a drawing";
  }

  function messageBox(text) {
    const box = $("message-box");
    box.querySelector(".text").textContent = text;
    if (!box.open) box.showModal();
  }

  // A problem of the page's own (bad file, bad number): shown, and nothing open is lost.
  function notice(text, info = false) {
    const n = $("notice");
    n.textContent = text;
    n.className = info ? "info" : "";
    n.hidden = !text;
    if (text) addLine("page", text);
  }

  // --- files --------------------------------------------------------------------------------
  function openDrawingText(text, name) {
    const error = api.load(text, name);
    if (error) {
      notice(`${name} was not opened: ${error}`);
      return false;
    }
    report = null;
    $("report-box").hidden = true;
    notice("");
    view = null;
    dxfSource = null;
    KerflineDxfLayer.close();
    showUnits();
    refresh();
    KerflineUnsaved.kept(shownSvg);
    document.body.dataset.drawing = name;
    return true;
  }

  // A DXF file opened by the DXF layer: its chosen layout's curves shown and chained, the
  // document kept whole for the save.
  async function openDxf(bytes, name) {
    if (api.running()) {
      notice(`${name} was not opened: the command is running: end it before opening another drawing`);
      return false;
    }
    notice("the DXF layer is reading the file…", true);
    let read;
    try {
      read = await KerflineDxfLayer.open(bytes, name, (request) => api.engineRelieve(request));
    } catch (e) {
      if (!kernel.isFailure(e)) notice(`${name} was not opened: the DXF layer failed (${e.message})`);
      return false;
    }
    if (read.error) {
      notice(`${name} was not opened: ${read.error}`);
      return false;
    }
    const error = api.loadPaths(JSON.stringify(read.paths));
    if (error) {
      notice(`${name} was not opened: ${error}`);
      return false;
    }
    dxfSource = { name, units: read.units };
    report = null;
    $("report-box").hidden = true;
    showDxfRead(name, read);
    view = null;
    shown = 0;
    showUnits();
    refresh();
    dxfSource.shown = shownSvg;
    KerflineUnsaved.kept(shownSvg);
    document.body.dataset.drawing = name;
    return true;
  }

  function showDxfRead(name, read) {
    const kept = Object.entries(read.kept).map(([t, n]) => `${n} ${t}`).join(", ");
    notice(`${name}: ${read.paths.length} curves of ${read.layout} shown` + (kept ? `; kept in the file, not shown: ${kept}` : ""), true);
  }

  function openFile(file) {
    const reader = new FileReader();
    const dxf = /\.dxf$/i.test(file.name);
    reader.onload = () => {
      if (dxf) openDxf(new Uint8Array(reader.result), file.name);
      else openDrawingText(String(reader.result), file.name);
    };
    reader.onerror = () => notice(`${file.name} could not be read`);
    if (dxf) reader.readAsArrayBuffer(file); else reader.readAsText(file);
  }

  function download(name, type, data) {
    const url = URL.createObjectURL(new Blob([data], { type }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  function dxfText() { return KerflineDxf.writeOutlines(JSON.parse(kernel.saved())); }

  // --- relieving every inside corner ------------------------------------------------------
  function relieveAll() {
    const text = $("tool-diameter").value.trim();
    if (api.running()) {
      notice("the command is running: end it first");
      return;
    }
    if (dxfSource) return relieveDxf(text);
    // A drawing of our JSON declares no units: a bare number, in drawing units.
    const diameter = Number(text);
    if (/^[-+]?[0-9.]+(e[-+]?[0-9]+)?\s*[a-z"]+$/i.test(text)) {
      notice(`the tool diameter "${text}" has a unit, but the drawing declares no units: give it as a plain number in drawing units`);
      return;
    }
    if (!text || !Number.isFinite(diameter) || diameter <= 0) {
      notice(`the tool diameter "${text}" is no positive number`);
      return;
    }
    const result = JSON.parse(api.relieveAll(diameter, Number($("batch-pattern").value)));
    if (result.error) {
      notice(result.error);
      return;
    }
    notice("");
    shown = 0; // the engine's run started the host's transcript afresh
    report = result;
    showReport(result);
    refresh();
  }

  // The DXF file's document relieved by the DXF layer as kerfline-dxf does it; the page shows
  // its curves afterwards.
  function relieveDxf(text) {
    let result;
    try {
      result = KerflineDxfLayer.relieve(text, Number($("batch-pattern").value));
    } catch (e) {
      if (!kernel.isFailure(e)) notice(`the DXF layer failed: ${e.message}`);
      return;
    }
    if (result.error) {
      notice(result.error);
      return;
    }
    if (!result.report.corners.length) {
      notice("nothing to relieve: the drawing has no inside corners");
      return;
    }
    const error = api.loadPaths(JSON.stringify(result.shown.paths));
    if (error) {
      notice(error);
      return;
    }
    notice("");
    shown = 0;
    report = result.report;
    showReport(report);
    refresh();
    dxfSource.shown = shownSvg;
  }

  // The tool's diameter as the report gives it: in drawing units, and in which.
  function toolText(r) {
    const units = r.units === undefined ? "drawing units" : r.units ? `drawing units (${r.units})` : "drawing units (none declared)";
    const typed = r.toolText && Number(r.toolText) !== Number(r.toolDiameter) ? `, typed ${r.toolText}` : "";
    return `tool ⌀ ${Number(Number(r.toolDiameter).toPrecision(6))} ${units}${typed}`;
  }

  function showReport(r) {
    const box = $("report"), rows = r.corners || [];
    const relieved = rows.filter((c) => !c.skipped).length;
    let html = `<p>${relieved} of ${rows.length} inside corners relieved, pattern ${Number(r.pattern)}, ` +
      `${escapeText(toolText(r))}; ${Number(r.parts)} parts, ${Number(r.holes)} holes.</p>`;
    html += "<table><tr><th>corner</th><th>result</th></tr>";
    for (const c of rows) {
      const at = c.at ? `(${c.at.map((v) => Number(v).toFixed(3)).join(", ")})` : "";
      html += `<tr class="${c.skipped ? "skipped" : ""}"><td>${at}</td><td></td></tr>`;
    }
    // What the DXF layer left alone (outlines with splines, outlines inside blocks), and why.
    const notes = (r.notRelieved || []).map((note) => `<p class="left-alone">left alone: ${escapeText(note)}</p>`);
    box.innerHTML = html + "</table>" + notes.join("");
    // The texts may come from the engine: set them as text, not markup.
    box.querySelectorAll("tr:not(:first-child) td:last-child").forEach((td, i) => {
      td.textContent = rows[i].skipped ? `skipped: ${rows[i].reason || ""}` : rows[i].result || "relieved";
    });
    $("report-box").hidden = false;
  }

  function escapeText(text) {
    const span = document.createElement("span");
    span.textContent = text;
    return span.innerHTML;
  }

  // Skipped corners circled in the picture.
  function markSkipped(node) {
    for (const c of report.corners || []) {
      if (!c.skipped || !c.at) continue;
      const circle = document.createElementNS("http://www.w3.org/2000/svg", "circle");
      circle.setAttribute("cx", frame.ox + c.at[0] * frame.scale);
      circle.setAttribute("cy", frame.oy - c.at[1] * frame.scale);
      circle.setAttribute("r", 14);
      circle.setAttribute("class", "skipped-mark");
      node.append(circle);
    }
  }

  // --- wiring --------------------------------------------------------------------------------
  const examples = await (await fetch("examples/index.json")).json();
  for (const name of examples) $("examples").append(new Option(name, name));
  for (const [n, label] of PATTERNS) $("batch-pattern").append(new Option(`${n} ${label}`, String(n)));

  $("examples").addEventListener("change", async (e) => {
    const name = e.target.value;
    e.target.value = "";
    if (name) openDrawingText(await (await fetch(`examples/${name}`)).text(), name);
  });
  $("open-file").addEventListener("click", () => $("file-input").click());
  $("file-input").addEventListener("change", (e) => {
    if (e.target.files[0]) openFile(e.target.files[0]);
    e.target.value = "";
  });
  $("start").addEventListener("click", () => event("kf_start"));
  $("end").addEventListener("click", () => event("kf_end"));
  $("fit").addEventListener("click", fit);
  $("relieve-all").addEventListener("click", relieveAll);
  $("save-json").addEventListener("click", () => {
    download("drawing.json", "application/json", kernel.saved());
    KerflineUnsaved.kept(shownSvg);
  });
  $("save-svg").addEventListener("click", () => download("drawing.svg", "image/svg+xml", api.svg()));
  $("save-dxf").addEventListener("click", saveDxf);
  // A drawing from a DXF file is saved whole by the DXF layer; one of our JSON as its outlines.
  function saveDxf() {
    if (dxfSource) {
      const changed = shownSvg !== dxfSource.shown;
      if (changed) {
        notice(`the command changed the drawing since ${dxfSource.name} was opened or relieved; Save DXF writes the ` +
          "file as the DXF layer holds it, without those changes: save the drawing as JSON to keep them");
        return;
      }
      download(dxfSource.name.replace(/(\.dxf)?$/i, "-relieved.dxf"), "application/dxf", KerflineDxfLayer.save());
      KerflineUnsaved.kept(dxfSource.shown);
      return;
    }
    const { text, outlines } = dxfText();
    if (!outlines) notice("the drawing has no outlines to save as DXF");
    else download("drawing.dxf", "application/dxf", text);
  }
  keyin.addEventListener("keydown", (e) => {
    if (e.key === "Enter") {
      const text = keyin.value;
      keyin.value = "";
      event("kf_key", ["string"], [text]);
    } else if (e.key === "Escape") {
      endButton(e);
    }
  });
  // Esc as the end button: the dialog it may open must not take the same key press as its Cancel.
  function endButton(keyEvent) {
    keyEvent.preventDefault();
    setTimeout(() => event("kf_end"), 0);
  }
  document.addEventListener("keydown", (e) => {
    if (e.target === keyin || document.querySelector("dialog[open]")) return;
    if (e.key === "Escape") endButton(e);
    else if (e.key === "f" || e.key === "F") fit();
  });

  // Wheel zooms about the cursor; a drag pans; a click (no drag) picks.
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [x, y] = toDrawing(e.clientX, e.clientY);
    const factor = Math.exp(e.deltaY * 0.0015);
    followDrawing = false;
    view.upp *= factor;
    view.cx = x + (view.cx - x) * factor;
    view.cy = y + (view.cy - y) * factor;
    applyView();
  }, { passive: false });
  let drag = null;
  canvas.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    drag = { x: e.clientX, y: e.clientY, cx: view.cx, cy: view.cy, moved: false };
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener("pointermove", (e) => {
    if (!drag) return;
    const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
    if (!drag.moved && Math.hypot(dx, dy) < 4) return;
    drag.moved = true;
    followDrawing = false;
    canvas.classList.add("panning");
    view.cx = drag.cx - dx * view.upp;
    view.cy = drag.cy + dy * view.upp;
    applyView();
  });
  canvas.addEventListener("pointerup", (e) => {
    if (!drag) return;
    const click = !drag.moved;
    drag = null;
    canvas.classList.remove("panning");
    if (!click) return;
    const [x, y] = toDrawing(e.clientX, e.clientY);
    api.aperture(PICK_PIXELS * view.upp);
    event("kf_pick", ["number", "number"], [x, y]);
    keyin.focus();
  });
  window.addEventListener("resize", applyView);

  // For the tests and for people at the console: the drawing as data.
  window.kerfline = {
    ready: true,
    dump: () => JSON.parse(api.json()),
    svg: () => api.svg(),
    transcript: () => JSON.parse(api.transcript(0)),
    dxf: () => dxfText().text,
    module: () => kernel.module(),
    unsaved: () => KerflineUnsaved.changed,
    toScreen: (x, y) => {
      const r = canvas.getBoundingClientRect();
      return [r.left + r.width / 2 + (x - view.cx) / view.upp, r.top + r.height / 2 - (y - view.cy) / view.upp];
    },
    toDrawing: (clientX, clientY) => toDrawing(clientX, clientY),
    idle: () => busy,
    lastReport: () => report,
    soundness: () => api.soundness(),
    saveSetting: (name, value) => api.saveSetting(name, value) === 1,
    openDrawingText, openDxf,
  };

  api.init();
  dialog.onClosed = () => {};
  const first = new URLSearchParams(location.search).get("drawing") || "rectangle.json";
  openDrawingText(await (await fetch(`examples/${first}`)).text(), first);
  document.body.dataset.ready = "1";
})();
