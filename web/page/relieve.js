// "Relieve all" in a Web Worker (relieve-worker.js) with a progress bar and a Cancel button: the
// page stays responsive while the engine runs, and Cancel stops it with the drawing as it was.
"use strict";

const KerflineRelieve = (() => {
  // Runs the engine on the dump; resolves with {report, drawing}, {error} or {cancelled: true}.
  function run(dump, diameter, pattern) {
    const worker = new Worker("relieve-worker.js");
    return new Promise((resolve) => {
      const finish = (result) => {
        worker.terminate();
        KerflineProgress.hide();
        resolve(result);
      };
      KerflineProgress.show("Relieving…", "finding the corners…", () => finish({ cancelled: true }));
      worker.onmessage = (e) => {
        if (e.data.progress) KerflineProgress.count(...e.data.progress);
        else if (e.data.result) finish(e.data.result);
      };
      worker.onerror = (e) => {
        e.preventDefault();
        finish({ error: `the engine stopped: ${e.message || "an error in the worker"}` });
      };
      worker.postMessage({ dump, diameter, pattern });
    });
  }

  return { run };
})();

window.KerflineRelieve = KerflineRelieve;
