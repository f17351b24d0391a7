// The page's DXF layer: python/kerfline with Debian's ezdxf, run in Pyodide, so that a DXF file
// is opened, relieved and saved exactly as kerfline-dxf does it and the saved file keeps
// everything of the opened one (units, layers, texts, blocks, handles, header). Everything it
// loads is served beside the page (vendor/pyodide/, python/files.json): nothing from elsewhere.
"use strict";

const KerflineDxfLayer = (() => {
  const FOLDER = "/kerfline-python";
  let loading = null, py = null;

  // Loads Pyodide and the Python files once; engineRelieve(text) -> text is the WebAssembly
  // engine the kerfline package's engine module hands its requests to.
  function load(engineRelieve) {
    loading = loading || (async () => {
      const pyodide = await loadPyodide({ indexURL: new URL("vendor/pyodide/", location.href).href });
      const files = await (await fetch("python/files.json")).json();
      for (const [name, text] of Object.entries(files)) {
        const file = `${FOLDER}/${name}`;
        pyodide.FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
        pyodide.FS.writeFile(file, text);
      }
      pyodide.registerJsModule("kerfline_wasm", { relieve: (request) => engineRelieve(request) });
      pyodide.runPython(`
import sys
sys.path.insert(0, ${JSON.stringify(FOLDER)})
import page_engine
sys.modules["kerfline._engine"] = page_engine
import page_dxf
`);
      py = pyodide;
      return pyodide;
    })();
    loading.catch(() => { loading = null; });
    return loading;
  }

  const dxf = () => py.pyimport("page_dxf");

  // The file's bytes opened: {units, layout, paths, kept} or {error}.
  async function open(bytes, name, engineRelieve) {
    await load(engineRelieve);
    py.FS.writeFile("/opened.dxf", bytes);
    return JSON.parse(dxf().open_file("/opened.dxf", name));
  }

  // Every inside corner of the open document relieved: {report, shown} or {error}.
  function relieve(diameterText, pattern) {
    return JSON.parse(dxf().relieve(diameterText, pattern));
  }

  // The open document as a DXF file's bytes.
  function save() {
    dxf().save("/saved.dxf");
    return py.FS.readFile("/saved.dxf");
  }

  // The outlines the command changed ([{before, after}], pieces as the simulated host lists
  // them) written into the open document, then the document's bytes: {bytes} or {error} with
  // nothing written.
  function saveEdited(edits) {
    const error = dxf().save_edited(JSON.stringify(edits), "/saved.dxf");
    return error ? { error } : { bytes: py.FS.readFile("/saved.dxf") };
  }

  function close() {
    if (py) dxf().close();
  }

  return { load, open, relieve, save, saveEdited, close };
})();

window.KerflineDxfLayer = KerflineDxfLayer;
