// "Relieve all" in a Web Worker (relieve-worker.js) with a progress bar and a Cancel button: the
// page stays responsive while the engine runs, and Cancel stops it with the drawing as it was.
"use strict";

const KerflineRelieve = (() => {
  // Runs the engine on the dump; resolves with {report, drawing}, {error} or {cancelled: true}.
  function run(dump, diameter, pattern) {
    const bar = document.getElementById("batch-progress");
    const meter = bar.querySelector("progress"), count = bar.querySelector(".count");
    meter.removeAttribute("value"); // indeterminate until the corners are counted
    count.textContent = "finding the corners…";
    bar.hidden = false;
    document.body.dataset.batch = "running";
    const worker = new Worker("relieve-worker.js");
    return new Promise((resolve) => {
      const finish = (result) => {
        worker.terminate();
        bar.hidden = true;
        delete document.body.dataset.batch;
        resolve(result);
      };
      worker.onmessage = (e) => {
        if (e.data.progress) {
          const [done, total] = e.data.progress;
          meter.max = total;
          meter.value = done;
          count.textContent = `${done} of ${total} corners`;
        } else if (e.data.result) {
          finish(e.data.result);
        }
      };
      worker.onerror = (e) => {
        e.preventDefault();
        finish({ error: `the engine stopped: ${e.message || "an error in the worker"}` });
      };
      bar.querySelector("button").onclick = () => finish({ cancelled: true });
      worker.postMessage({ dump, diameter, pattern });
    });
  }

  return { run };
})();

window.KerflineRelieve = KerflineRelieve;
