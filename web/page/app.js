// The page: the real plug-in on the simulated host (kerfline.wasm), its drawing filling the
// window, clicks as picks, the command line as key-ins, the End button as the host's end button.
"use strict";

(async () => {
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas"), transcriptList = $("transcript"), keyin = $("keyin");
  const PICK_PIXELS = 6; // the pick aperture on screen, whatever the zoom
  // The batch engine's patterns: the overcut builders.
  const PATTERNS = [[2, "[패턴B] 코너 오버컷"], [1, "[패턴A] 원호 오버컷"], [3, "[패턴C] 사각 오버컷"]];

  // The Korean font first, so that the layout is final when the drawing is first fitted.
  await document.fonts.load('1em "Kerfline Nanum"', "가").catch(() => {});
  const layout = await (await fetch("dialog/layout.json")).json();
  const dialog = new PatternDialog($("pattern-dialog"), layout);
  // The module (wasm-module.js): a failure is said once, and the page goes on with a fresh one.
  const kernel = await KerflineModule.start({ kerflineDialog: dialog.hooks() }, {
    onFailure: (text) => notice(text),
    onRecovered: () => { shown = 0; refresh(); },
  });
  const api = kernel.api;
  const undo = new KerflineUndo({
    dump: () => JSON.parse(api.dump()),
    restore: (text) => api.restore(text),
    changed: () => {
      $("undo").disabled = !undo.canUndo();
      $("redo").disabled = !undo.canRedo();
    },
  });
  // Events may open the pattern dialog, which pauses the WebAssembly code: they are async calls,
  // one at a time.
  let busy = Promise.resolve();
  function event(name, types = [], args = []) {
    busy = busy.then(() => kernel.event(name, types, args))
      .then(() => { refresh(); undo.record(); }, (e) => { if (!kernel.isFailure(e)) notice(String(e)); });
    return busy;
  }
  // The DXF file the drawing came from, kept whole by the DXF layer (dxf-layer.js) for the save:
  // {name, units}; null for a drawing of our JSON.
  let dxfSource = null;

  // --- the view: a center in drawing units and a zoom, kept across redraws ---------------
  let frame = { scale: 1, ox: 0, oy: 0 };  // drawing -> picture units: x' = ox + x*scale, y' = oy - y*scale
  let picture = { w: 1, h: 1 };
  let view = null;                           // {cx, cy, upp}: drawing units per screen pixel
  let svgNode = null, shown = 0, report = null, shownSvg = null, markedReport = null;
  // Fitted and untouched since: a change of the window's size fits again. Once the person zooms,
  // pans or picks, the view stays put (a resize keeps its centre and zoom).
  let untouched = true;

  function fit() {
    untouched = true;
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
    KerflineView.keepScreenSizes(svgNode, s);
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
    if (!view) fit(); else applyView();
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
    KerflineView.layer(node);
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
    KerflineGlosses.attach(li, text);
    transcriptList.append(li);
    li.scrollIntoView({ block: "nearest" });
  }

  function readTranscript() {
    const entries = JSON.parse(api.transcript(shown));
    shown += entries.length;
    for (const e of entries) {
      addLine(e.kind, e.text);
      if (e.kind === "prompt") showPrompt(e.text);
      if (e.kind === "error") commandLineError(e.text);
      if (e.kind === "box") messageBox(e.text);
    }
    if (!api.running()) showPrompt("Start the command, or open a drawing");
  }

  function showPrompt(text) {
    $("prompt").textContent = text;
    $("prompt-gloss").textContent = KerflineGlosses.meaning(text);
  }

  // The plug-in's errors show at the command line too, until the next thing typed or picked.
  function commandLineError(text) {
    const line = $("command-error");
    line.hidden = !text;
    line.querySelector(".text").textContent = text || "";
    line.querySelector(".gloss").textContent = text ? KerflineGlosses.meaning(text) : "";
  }

  function messageBox(text) {
    const box = $("message-box");
    box.querySelector(".text").textContent = text;
    box.querySelector(".gloss").textContent = KerflineGlosses.meaning(text);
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
  // The progress bar's run (Relieve all, or the DXF layer reading or writing a file) goes first.
  const BUSY = "wait for the run under the progress bar to end, or cancel it";

  function openDrawingText(text, name) {
    if (KerflineDxfLayer.busy()) {
      notice(`${name} was not opened: ${BUSY}`);
      return false;
    }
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
    opened(name);
    return true;
  }

  // A DXF file opened by the DXF layer: its chosen layout's curves shown and chained, the
  // document kept whole for the save.
  async function openDxf(bytes, name) {
    if (api.running()) {
      notice(`${name} was not opened: the command is running: end it before opening another drawing`);
      return false;
    }
    if (KerflineProgress.running()) {
      notice(`${name} was not opened: ${BUSY}`);
      return false;
    }
    notice("the DXF layer is reading the file…", true);
    let read;
    try {
      read = await KerflineDxfLayer.open(bytes, name);
    } catch (e) {
      notice(`${name} was not opened: the DXF layer failed (${e.message})`);
      return false;
    }
    if (read.cancelled) {
      notice(`${name} was not opened: cancelled; the drawing is as it was`, true);
      return false;
    }
    if (read.error) {
      notice(`${name} was not opened: ${read.error}`);
      return false;
    }
    return onPageThread("Opening…", () => {
      // The page's drawing stays where it cannot take the file's: the DXF layer goes back to the
      // document it had, which Save DXF writes.
      const error = api.loadPaths(JSON.stringify(read.paths));
      if (error) {
        KerflineDxfLayer.revert();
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
      keepDxfState();
      KerflineUnsaved.kept(shownSvg);
      opened(name);
      return true;
    });
  }

  // The page's own share of a DXF step, the outlines chained and drawn on its thread: under the
  // bar (without Cancel, as nothing answers meanwhile), painted before the work holds the thread.
  async function onPageThread(label, work) {
    KerflineProgress.show(label, "drawing the outlines…", null);
    await new Promise((resolve) => {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      setTimeout(resolve, 100); // a hidden tab draws no frames
    });
    try {
      return work();
    } finally {
      KerflineProgress.hide();
    }
  }

  // The drawing as the DXF layer's document now holds it: its picture, and its outlines' listings
  // by segment id, against which a later change by the command is written into the file.
  function keepDxfState() {
    dxfSource.shown = shownSvg;
    dxfSource.outlines = figureListings(JSON.parse(api.dump()));
  }

  // The figure segments of a dump: id -> listing.
  function figureListings(dump) {
    const listings = new Map();
    for (const s of dump.segments) if (s.type === 0 && !s.temporary) listings.set(s.id, s.listing);
    return listings;
  }

  // A listing record as the DXF layer's piece: lines (and chamfers), arcs (and rounds), the rest opaque.
  function listedPiece(r) {
    if (r.kind === 1 || r.kind === 8) return { kind: "line", start: r.start, end: r.end };
    if (r.kind === 3 || r.kind === 7) return { kind: "arc", start: r.start, end: r.end, center: r.center, radius: r.radius, ccw: r.direction !== 1 };
    return { kind: "opaque", start: r.start || [0, 0], end: r.end || [0, 0] };
  }

  // The outlines changed between two states, each as its pieces before and after; {error} where
  // an outline came or went (split or joined), which the file's entities cannot follow.
  function dxfEdits(before, after) {
    const edits = [];
    for (const id of after.keys()) if (!before.has(id)) return { error: "an outline was made that the file does not have" };
    for (const [id, listing] of before) {
      if (!after.has(id)) return { error: "an outline of the file was taken apart or joined to another" };
      const now = after.get(id);
      if (!listing || !now) return { error: "an outline that cannot be listed" };
      if (JSON.stringify(now) === JSON.stringify(listing)) continue;
      edits.push({ before: listing.map(listedPiece), after: now.map(listedPiece) });
    }
    return edits;
  }

  function showDxfRead(name, read) {
    const kept = Object.entries(read.kept).map(([t, n]) => `${n} ${t}`).join(", ");
    notice(`${name}: ${read.paths.length} curves of ${read.layout} shown` + (kept ? `; kept in the file, not shown: ${kept}` : ""), true);
  }

  // A drawing was opened: its name names the downloads, and undo starts from it.
  function opened(name) {
    document.body.dataset.drawing = name;
    undo.reset();
  }

  // Downloads are named after the opened file: bracket.dxf saves as bracket-relieved.dxf once changed.
  function downloadName(extension) {
    const base = (document.body.dataset.drawing || "drawing").replace(/\.[^.]*$/, "") || "drawing";
    return `${base}${undo.canUndo() ? "-relieved" : ""}.${extension}`;
  }

  function undoOrRedo(back) {
    if (document.querySelector("dialog[open]")) return;
    busy = busy.then(() => {
      const error = back ? undo.undo() : undo.redo();
      if (error) notice(`could not ${back ? "undo" : "redo"}: ${error}`);
      report = null;
      $("report-box").hidden = true;
      refresh();
    }).catch((e) => notice(String(e)));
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
  async function relieveAll() {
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
    if (KerflineProgress.running()) return;
    if (api.running()) {
      notice("the command is running: end it first");
      return;
    }
    // The engine works on its own module in a worker; the page goes on meanwhile, so the
    // drawing is taken now and the result is applied only to that same drawing.
    const before = api.dump();
    const result = await KerflineRelieve.run(before, diameter, Number($("batch-pattern").value));
    if (result.cancelled) {
      notice("Relieve all was cancelled: the drawing is as it was", true);
      return;
    }
    if (result.error) {
      notice(result.error);
      return;
    }
    if (api.dump() !== before || api.running()) {
      notice("the drawing changed while the corners were being relieved: nothing was changed, relieve again");
      return;
    }
    const error = api.load(JSON.stringify(result.drawing), "the relieved drawing");
    if (error) {
      notice(`the relieved outlines do not make a drawing: ${error}`);
      return;
    }
    notice("");
    report = result.report;
    showReport(report);
    refresh();
    undo.record();
  }

  // The DXF file's document relieved by the DXF layer as kerfline-dxf does it, off the page's
  // thread; the page shows its curves afterwards. As for a drawing of our JSON, the page goes on
  // meanwhile, so the result is taken only onto the drawing the run started from; where it is
  // not taken, the DXF layer's document goes back to what the page shows.
  async function relieveDxf(text) {
    if (KerflineProgress.running()) return;
    const before = api.dump();
    let result;
    try {
      result = await KerflineDxfLayer.relieve(text, Number($("batch-pattern").value));
    } catch (e) {
      notice(`the DXF layer failed: ${e.message}`);
      return;
    }
    if (result.cancelled) {
      notice("Relieve all was cancelled: the drawing is as it was", true);
      return;
    }
    if (result.error) {
      notice(result.error);
      return;
    }
    if (!result.report.corners.length) {
      KerflineDxfLayer.revert();
      notice("nothing to relieve: the drawing has no inside corners");
      return;
    }
    await onPageThread("Relieving…", () => {
      if (api.dump() !== before || api.running()) {
        KerflineDxfLayer.revert();
        notice("the drawing changed while the corners were being relieved: nothing was changed, relieve again");
        return;
      }
      const error = api.loadPaths(JSON.stringify(result.shown.paths));
      if (error) {
        KerflineDxfLayer.revert();
        notice(error);
        return;
      }
      notice("");
      shown = 0;
      report = result.report;
      showReport(report);
      refresh();
      keepDxfState();
      undo.record();
    });
  }

  // The tool's diameter as the report gives it: in drawing units, and in which.
  function toolText(r) {
    const units = r.units === undefined ? "drawing units" : r.units ? `drawing units (${r.units})` : "drawing units (none declared)";
    const typed = r.toolText && Number(r.toolText) !== Number(r.toolDiameter) ? `, typed ${r.toolText}` : "";
    return `tool ⌀ ${Number(Number(r.toolDiameter).toPrecision(6))} ${units}${typed}`;
  }

  function showReport(r) {
    KerflineReport.render($("report"), r, toolText(r));
    $("report-box").hidden = false;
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
  for (const name of examples) $("examples").append(new Option(name.replace(/\.json$/, ""), name));
  for (const [n, label] of PATTERNS) $("batch-pattern").append(new Option(`${n} ${label}`, String(n)));

  $("examples").addEventListener("change", async (e) => {
    const name = e.target.value;
    e.target.value = "";
    if (!name) return;
    const answer = await fetch(`examples/${name}`);
    if (/\.dxf$/i.test(name)) openDxf(new Uint8Array(await answer.arrayBuffer()), name);
    else openDrawingText(await answer.text(), name);
  });
  $("open-file").addEventListener("click", () => $("file-input").click());
  $("file-input").addEventListener("change", (e) => {
    if (e.target.files[0]) openFile(e.target.files[0]);
    e.target.value = "";
  });
  $("start").addEventListener("click", () => {
    KerflineWelcome.dismiss();
    event("kf_start").then(() => keyin.focus());
  });
  $("undo").addEventListener("click", () => undoOrRedo(true));
  $("redo").addEventListener("click", () => undoOrRedo(false));
  $("end").addEventListener("click", () => event("kf_end"));
  $("fit").addEventListener("click", fit);
  $("relieve-all").addEventListener("click", relieveAll);
  $("save-json").addEventListener("click", () => {
    download(downloadName("json"), "application/json", kernel.saved());
    KerflineUnsaved.kept(shownSvg);
  });
  $("save-svg").addEventListener("click", () => download(downloadName("svg"), "image/svg+xml", KerflineView.cleanSvg(api.svg())));
  $("save-dxf").addEventListener("click", saveDxf);
  // A drawing from a DXF file is saved whole by the DXF layer; one of our JSON as its outlines.
  async function saveDxf() {
    if (dxfSource) {
      if (KerflineProgress.running()) {
        notice(`Save DXF: ${BUSY}`);
        return;
      }
      const source = dxfSource, shownNow = shownSvg, name = downloadName("dxf");
      let written, outlines = null;
      try {
        if (shownNow === source.shown) {
          written = await KerflineDxfLayer.save();
        } else {
          // What the command changed since is written into the file's entities first.
          outlines = figureListings(JSON.parse(api.saved(0)));
          const edits = dxfEdits(source.outlines, outlines);
          written = edits.error ? edits : await KerflineDxfLayer.saveEdited(edits);
        }
      } catch (e) {
        notice(`${source.name} was not saved: the DXF layer failed (${e.message})`);
        return;
      }
      if (written.cancelled) {
        notice("Save DXF was cancelled", true);
        return;
      }
      if (written.error) {
        notice(`the command changed the drawing since ${source.name} was opened or relieved; Save DXF writes the ` +
          `file as the DXF layer holds it, without those changes (${written.error}): save the drawing as JSON to keep them`);
        return;
      }
      if (outlines) {
        source.outlines = outlines;
        source.shown = shownNow;
      }
      download(name, "application/dxf", written.bytes);
      KerflineUnsaved.kept(shownNow);
      return;
    }
    const { text, outlines } = dxfText();
    if (!outlines) notice("the drawing has no outlines to save as DXF");
    else download(downloadName("dxf"), "application/dxf", text);
  }
  keyin.addEventListener("keydown", (e) => {
    if (e.key === "Enter") {
      const text = keyin.value;
      keyin.value = "";
      commandLineError("");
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
    if (document.querySelector("dialog[open]")) return;
    // Ctrl+Z undoes, Ctrl+Y or Ctrl+Shift+Z redoes, from anywhere but a text being edited.
    const key = e.key.toLowerCase();
    if ((e.ctrlKey || e.metaKey) && (key === "z" || key === "y") && !(e.target !== keyin && e.target.matches("input, select"))) {
      if (e.target === keyin && keyin.value) return;
      e.preventDefault();
      undoOrRedo(key === "z" && !e.shiftKey);
      return;
    }
    if (e.target === keyin || e.target.matches("input, select")) return;
    if (e.key === "Escape") endButton(e);
    else if (e.key === "f" || e.key === "F") fit();
  });

  // Wheel zooms about the cursor; a drag pans; a click (no drag) picks.
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [x, y] = toDrawing(e.clientX, e.clientY);
    const factor = Math.exp(e.deltaY * 0.0015);
    untouched = false;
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
    untouched = false;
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
    commandLineError("");
    untouched = false;
    // A dimension's value text picks that dimension, as a click on its lines does.
    const nth = KerflineView.annotationAt(svgNode, e.clientX, e.clientY);
    if (nth) {
      event("kf_pick_annotation", ["number"], [nth]);
      keyin.focus();
      return;
    }
    const [x, y] = toDrawing(e.clientX, e.clientY);
    api.aperture(PICK_PIXELS * view.upp);
    event("kf_pick", ["number", "number"], [x, y]);
    keyin.focus();
  });
  // A resized window or a folded panel keeps the view's centre and zoom.
  new ResizeObserver(() => {
    if (untouched && svgNode) fit(); else if (view) applyView();
  }).observe(canvas);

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
    view: () => ({ ...view }),
  };
  KerflineToggles.wire(canvas);

  api.init();
  dialog.onClosed = () => {};
  const first = new URLSearchParams(location.search).get("drawing") || "rectangle.json";
  openDrawingText(await (await fetch(`examples/${first}`)).text(), first);
  document.body.dataset.ready = "1";
})();
