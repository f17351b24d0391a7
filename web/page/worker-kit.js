// What the page's workers share (loaded with importScripts): a text handed to the WebAssembly
// module on its heap, and the engine's progress as at most a few hundred messages a run.
"use strict";

// run(pointer) with the text on the module's heap (a drawing of megabytes does not fit on its
// stack); the text is freed after it. what names the text in the error when memory runs out.
function withTextOnHeap(M, text, run, what = "a text") {
  const size = M.lengthBytesUTF8(text) + 1;
  const at = M._malloc(size);
  if (!at) throw new Error(`no memory for ${what} of ${size} bytes`);
  M.stringToUTF8(text, at, size);
  try {
    return run(at);
  } finally {
    M._free(at);
  }
}

// The module's onProgress(done, total), posting {progress: [done, total]} at most 500 times a run
// and always at its end.
function progressPoster() {
  let shown = -1;
  return (done, total) => {
    const step = Math.floor((done / total) * 500);
    if (step === shown && done !== total) return;
    shown = step;
    self.postMessage({ progress: [done, total] });
  };
}
