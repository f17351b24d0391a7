// The page's side of its DXF layer (dxf-worker.js): the same calls, run in a Web Worker that
// keeps the open document between them, each under the progress bar with its Cancel button, so
// that opening, relieving and saving a big DXF file leave the page responsive.
//
// Cancel ends the worker: Pyodide cannot be stopped inside a Python or WebAssembly call without
// a shared-memory interrupt (which needs a cross-origin isolated page), and a call stopped
// half-way would leave the document half-relieved anyway. So the page keeps the document as a
// file (its bytes as opened, or as last relieved or saved with the command's changes), and a
// fresh worker opens those bytes again: the document is exactly as it was before the cancelled
// call. A worker that fails or dies is replaced the same way.
"use strict";

const KerflineDxfLayer = (() => {
  let worker = null;
  let holds = false;     // the worker has the kept document open
  let kept = null;       // {bytes, name}: the open document as a file; null when none is open
  let previous = null;   // kept as it was before the last open or relieve (for revert)
  let call = null;       // the call under way: {resolve, reject}
  let running = false;   // a call is under the bar and not cancelled

  // A fresh worker, loading Pyodide at once.
  function start() {
    const w = new Worker("dxf-worker.js");
    w.onmessage = (e) => {
      if (w !== worker || !call) return;
      const m = e.data;
      if (m.progress) KerflineProgress.count(...m.progress);
      else if (m.status) KerflineProgress.say(m.status);
      else if ("failed" in m) call.reject(new Error(m.failed));
      else call.resolve(m.result);
    };
    w.onerror = (e) => {
      e.preventDefault();
      if (w !== worker) return;
      const message = e.message || "an error in the worker";
      if (call) {
        call.reject(new Error(`its worker stopped (${message}); the file is opened again as it was`));
      } else {
        // Idle: the next call starts a fresh one (not at once, which could go round for good).
        w.terminate();
        worker = null;
        holds = false;
      }
    };
    worker = w;
    holds = false;
  }

  // The worker ended (its document lost); a fresh one starts while a document is kept.
  function stop() {
    if (worker) worker.terminate();
    worker = null;
    holds = false;
    if (kept) start();
  }

  function send(name, args, transfer = []) {
    // A cancelled call's body sends nothing more: it waits for good on the ended worker.
    if (!running) return new Promise(() => {});
    if (!worker) start();
    return new Promise((resolve, reject) => {
      call = { resolve, reject };
      worker.postMessage({ call: name, args }, transfer);
    }).finally(() => { call = null; });
  }

  // A fresh worker opens the kept document first; then the bar says text again.
  async function reopen(text) {
    if (!holds && kept) {
      KerflineProgress.say("reading the DXF file again…");
      const read = await send("open", [kept.bytes, kept.name]);
      if (read.error) throw new Error(`the file could not be opened again: ${read.error}`);
      holds = true;
    }
    KerflineProgress.say(text);
  }

  // A call under the bar: its result, or {cancelled: true} on Cancel, which ends the worker
  // (the document kept changes only once a call has answered, so it is as before the call). A
  // call that fails rejects, and the worker is replaced the same way.
  async function run(label, text, body) {
    let cancel;
    const cancelled = new Promise((resolve) => { cancel = resolve; });
    running = true;
    KerflineProgress.show(label, text, () => {
      running = false;
      call = null;
      stop();
      cancel({ cancelled: true });
    });
    try {
      return await Promise.race([cancelled, body(text)]);
    } catch (e) {
      stop();
      throw e;
    } finally {
      running = false;
      KerflineProgress.hide();
    }
  }

  // The file's bytes opened: {units, layout, paths, kept}, {error} with the document before
  // still open, or {cancelled: true}.
  function open(bytes, name) {
    return run("Opening…", "reading the DXF file…", async () => {
      const read = await send("open", [bytes, name]);
      if (!read.error) {
        previous = kept;
        kept = { bytes, name };
        holds = true;
      }
      return read;
    });
  }

  // Every inside corner of the open document relieved: {report, shown}, {error} or {cancelled: true}.
  function relieve(diameterText, pattern) {
    return run("Relieving…", "finding the corners…", async (text) => {
      await reopen(text);
      const { bytes, ...result } = await send("relieve", [diameterText, pattern]);
      if (!result.error) {
        previous = kept;
        kept = { ...kept, bytes };
      }
      return result;
    });
  }

  // The open document as a DXF file's bytes: {bytes} or {cancelled: true}.
  function save() {
    return run("Saving…", "writing the DXF file…", async (text) => {
      await reopen(text);
      return send("save", []);
    });
  }

  // The outlines the command changed ([{before, after}], pieces as the simulated host lists
  // them) written into the open document, then the document's bytes: {bytes}, {error} with
  // nothing written, or {cancelled: true}.
  function saveEdited(edits) {
    return run("Saving…", "writing the DXF file…", async (text) => {
      await reopen(text);
      const written = await send("saveEdited", [edits]);
      if (!written.error) kept = { ...kept, bytes: written.bytes };
      return written;
    });
  }

  // The document back as it was before the last open or relieve, whose result the page could
  // not take (the drawing changed meanwhile, or its outlines made no drawing): the worker is
  // sound, and its next call opens the kept file again first.
  function revert() {
    kept = previous;
    previous = null;
    holds = false;
    if (!kept) stop();
  }

  // No DXF file open any more: the worker and the kept document go.
  function close() {
    kept = previous = null;
    stop();
  }

  const busy = () => running;

  return { open, relieve, save, saveEdited, revert, close, busy };
})();

window.KerflineDxfLayer = KerflineDxfLayer;
