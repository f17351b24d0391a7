// "Relieve all" off the page's thread: a module of its own relieves the drawing it is sent and
// tells how far it has come, so the page stays responsive and can stop it (by ending this worker).
"use strict";
importScripts("kerfline.js");

self.onmessage = async (message) => {
  const { dump, diameter, pattern } = message.data;
  let shown = -1;
  const M = await createKerfline({
    onProgress: (done, total) => {
      // At most a few hundred messages, however many corners.
      const step = Math.floor((done / total) * 500);
      if (step === shown && done !== total) return;
      shown = step;
      self.postMessage({ progress: [done, total] });
    },
  });
  // The dump goes in on the module's heap: a drawing of megabytes does not fit on its stack.
  const size = M.lengthBytesUTF8(dump) + 1;
  const at = M._malloc(size);
  if (!at) {
    self.postMessage({ result: { error: `no memory for a drawing of ${size} bytes` } });
    return;
  }
  M.stringToUTF8(dump, at, size);
  let text;
  try {
    text = M.ccall("kf_relieve_dump", "string", ["number", "number", "number"], [at, diameter, pattern]);
  } finally {
    M._free(at);
  }
  self.postMessage({ result: JSON.parse(text) });
};
