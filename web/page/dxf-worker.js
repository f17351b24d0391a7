// The page's DXF layer off its thread: python/kerfline with Debian's ezdxf in Pyodide, so that a
// DXF file is opened, relieved and saved exactly as kerfline-dxf does it and the saved file keeps
// everything of the opened one. The open document lives here between the page's calls, and a
// WebAssembly module of its own is the engine the kerfline package hands its requests to.
// Everything it loads is served beside the page (vendor/pyodide/, python/files.json).
"use strict";
importScripts("vendor/pyodide/pyodide.js", "kerfline.js", "worker-kit.js");

const FOLDER = "/kerfline-python";
let onProgress = () => {};

// Pyodide, the Python files and the engine's module, from the worker's start (so that a fresh
// worker is ready sooner); a failed load is tried again by the next call.
let loading = null;
function load() {
  loading = loading || (async () => {
    const [pyodide, M] = await Promise.all([
      loadPyodide({ indexURL: new URL("vendor/pyodide/", location.href).href }),
      createKerfline({ onProgress: (done, total) => onProgress(done, total) }),
    ]);
    const files = await (await fetch("python/files.json")).json();
    for (const [name, text] of Object.entries(files)) {
      const file = `${FOLDER}/${name}`;
      pyodide.FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
      pyodide.FS.writeFile(file, text);
    }
    pyodide.registerJsModule("kerfline_wasm", {
      relieve: (request) => withTextOnHeap(M, request, (at) => M.ccall("kf_engine_relieve", "string", ["number"], [at])),
    });
    pyodide.runPython(`
import sys
sys.path.insert(0, ${JSON.stringify(FOLDER)})
import page_engine
sys.modules["kerfline._engine"] = page_engine
import page_dxf
`);
    return { py: pyodide, dxf: pyodide.pyimport("page_dxf") };
  })();
  loading.catch(() => { loading = null; });
  return loading;
}
load().catch(() => {});

const say = (text) => self.postMessage({ status: text });

// The open document as a DXF file's bytes.
function saved({ py, dxf }) {
  dxf.save("/saved.dxf");
  return py.FS.readFile("/saved.dxf");
}

// The page's calls; each answers a result object, bytes among it as `bytes`.
const CALLS = {
  // The file's bytes opened: {units, layout, paths, kept} or {error} (the document before stays).
  async open(bytes, name) {
    const { py, dxf } = await load();
    py.FS.writeFile("/opened.dxf", bytes);
    return JSON.parse(dxf.open_file("/opened.dxf", name));
  },

  // Every inside corner of the open document relieved: {report, shown, bytes} (the relieved
  // document as a file) or {error} with the document unchanged.
  async relieve(diameterText, pattern) {
    const layer = await load();
    const post = progressPoster();
    onProgress = (done, total) => {
      post(done, total);
      // The reliefs then go into the document's entities, which takes longer than the engine.
      if (done === total) say("writing the reliefs into the DXF document…");
    };
    const result = JSON.parse(layer.dxf.relieve(diameterText, pattern));
    if (result.error) return result;
    say("writing the DXF file…");
    return { ...result, bytes: saved(layer) };
  },

  async save() {
    return { bytes: saved(await load()) };
  },

  // The outlines the command changed ([{before, after}], pieces as the simulated host lists
  // them) written into the open document, then its bytes: {bytes} or {error} with nothing written.
  async saveEdited(edits) {
    const { py, dxf } = await load();
    const error = dxf.save_edited(JSON.stringify(edits), "/saved.dxf");
    return error ? { error } : { bytes: py.FS.readFile("/saved.dxf") };
  },
};

// {call, args} in; {result} or {failed: message} out, with {progress} and {status} news meanwhile.
self.onmessage = async ({ data: { call, args } }) => {
  try {
    const result = await CALLS[call](...args);
    self.postMessage({ result }, result.bytes ? [result.bytes.buffer] : []);
  } catch (e) {
    self.postMessage({ failed: e && e.message ? e.message : String(e) });
  }
};
