// Changes not saved yet: leaving or reloading the page asks first (beforeunload). The drawing
// counts as changed when its picture differs from the one it had when last opened or saved.
"use strict";

const KerflineUnsaved = (() => {
  let baseline = null, changed = false;
  window.addEventListener("beforeunload", (e) => {
    if (!changed) return;
    e.preventDefault();
    e.returnValue = "";
  });
  return {
    // The drawing's picture as it stands now.
    now(drawing) { changed = baseline !== null && drawing !== baseline; },
    // The picture of the drawing as opened or saved: nothing to lose.
    kept(drawing) { baseline = drawing; changed = false; },
    get changed() { return changed; },
  };
})();

window.KerflineUnsaved = KerflineUnsaved;
