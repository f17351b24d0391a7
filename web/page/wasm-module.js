// The page's WebAssembly module behind one set of calls. Texts go in on the module's heap, not
// its stack (a drawing of megabytes does not fit there). A module that fails (a trap, an abort,
// memory exhausted) is said once and replaced by a fresh one holding the last drawing it showed,
// so that later actions work instead of failing one after another.
"use strict";

const KerflineModule = (() => {
  class Failed extends Error {}

  // A failure already said: nothing more to report where it surfaces.
  const quiet = (e) => e instanceof Failed;
  window.addEventListener("error", (e) => { if (quiet(e.error)) e.preventDefault(); });
  window.addEventListener("unhandledrejection", (e) => { if (quiet(e.reason)) e.preventDefault(); });

  async function start(moduleOptions, { onFailure, onRecovered }) {
    const api = {};
    let M = null, lastDrawing = null, recovering = null, pending = null;

    // Texts copied onto the module's heap for a call (pointers in place of the texts); the
    // caller frees them after it.
    function onHeap(types, args, pointers) {
      return args.map((value, i) => {
        if (types[i] !== "string") return value;
        const size = M.lengthBytesUTF8(value) + 1;
        const p = M._malloc(size);
        if (!p) throw new Error(`no memory for a text of ${size} bytes`);
        pointers.push(p);
        M.stringToUTF8(value, p, size);
        return p;
      });
    }
    const heapTypes = (types) => types.map((t) => (t === "string" ? "number" : t));

    function call(name, returns, types, args) {
      const pointers = [];
      try {
        return M.ccall(name, returns, heapTypes(types), onHeap(types, args, pointers));
      } finally {
        for (const p of pointers) M._free(p);
      }
    }

    function failed(e) {
      if (recovering) return new Failed("the module is being started again");
      onFailure(`the page's engine failed (${e && e.message ? e.message : e}); it is started again with the drawing as it was`);
      recovering = (async () => {
        await bind(await createKerfline(moduleOptions));
        call("kf_init", "number", [], []);
        if (lastDrawing !== null) call("kf_load_drawing", "string", ["string", "string"], [lastDrawing, "the drawing as it was"]);
        recovering = null;
        onRecovered();
      })();
      return new Failed(String(e));
    }

    const guarded = (run) => (...args) => {
      if (recovering) throw new Failed("the module is being started again");
      try {
        return run(...args);
      } catch (e) {
        throw failed(e);
      }
    };

    async function bind(module) {
      M = module;
      const fn = (name, returns, types = []) => guarded((...args) => call(name, returns, types, args));
      Object.assign(api, {
        init: fn("kf_init", "number"),
        load: fn("kf_load_drawing", "string", ["string", "string"]),
        loadPaths: fn("kf_load_paths", "string", ["string"]),
        relieveAll: fn("kf_relieve_all", "string", ["number", "number"]),
        saveSetting: fn("kf_save_setting", "number", ["string", "string"]),
        running: fn("kf_running", "number"),
        aperture: fn("kf_set_aperture", null, ["number"]),
        json: fn("kf_drawing_json", "string"),
        dump: fn("kf_drawing_dump", "string"),
        restore: fn("kf_restore_drawing", "string", ["string"]),
        saved: fn("kf_saved_drawing_json", "string", ["number"]),
        svg: fn("kf_drawing_svg", "string"),
        transcript: fn("kf_transcript", "string", ["number"]),
        soundness: fn("kf_soundness", "string"),
      });
    }

    await bind(await createKerfline(moduleOptions));
    return {
      api,
      // An event of the command, which may pause in the pattern dialog: an async call, its
      // texts (a key-in) on the heap until it has returned.
      event: (name, types, args) => {
        if (recovering) return Promise.reject(new Failed("the module is being started again"));
        const pointers = [];
        return Promise.resolve()
          .then(() => M.ccall(name, null, heapTypes(types), onHeap(types, args, pointers), { async: true }))
          .catch((e) => { throw failed(e); })
          .finally(() => { if (!recovering) for (const p of pointers) M._free(p); });
      },
      // The drawing to come back to after a failure, and to save as JSON.
      // Soon, once: a drawing of megabytes takes seconds to dump, so changes in a row share one.
      rememberSoon: () => {
        if (pending) return;
        pending = setTimeout(() => {
          pending = null;
          if (!recovering) lastDrawing = api.saved(0);
        }, 0);
      },
      // Without the running command's temporary dimensions: they are the command's, not the drawing's.
      saved: () => api.saved(1),
      module: () => M,
      isFailure: quiet,
    };
  }

  return { start };
})();

window.KerflineModule = KerflineModule;
