// "Relieve all" off the page's thread: a module of its own relieves the drawing it is sent and
// tells how far it has come, so the page stays responsive and can stop it (by ending this worker).
"use strict";
importScripts("kerfline.js", "worker-kit.js");

self.onmessage = async (message) => {
  const { dump, diameter, pattern } = message.data;
  const M = await createKerfline({ onProgress: progressPoster() });
  let text;
  try {
    text = withTextOnHeap(M, dump, (at) =>
      M.ccall("kf_relieve_dump", "string", ["number", "number", "number"], [at, diameter, pattern]), "a drawing");
  } catch (e) {
    self.postMessage({ result: { error: e.message } });
    return;
  }
  self.postMessage({ result: JSON.parse(text) });
};
