// The progress bar over the drawing (#batch-progress) for a run off the page's thread: what runs,
// how far it has come (indeterminate until it can count), and its Cancel button. While it shows,
// the body carries data-batch, and no other run starts.
"use strict";

const KerflineProgress = (() => {
  const bar = () => document.getElementById("batch-progress");
  const meter = () => bar().querySelector("progress");

  // Shown with what runs ("Relieving…") and what it does first; Cancel calls onCancel (no Cancel
  // button without one).
  function show(label, text, onCancel) {
    bar().querySelector(".label").textContent = label;
    say(text);
    bar().querySelector("button").onclick = onCancel;
    bar().querySelector("button").hidden = !onCancel;
    bar().hidden = false;
    document.body.dataset.batch = "running";
  }

  // A step that cannot be counted: the bar indeterminate, with the text.
  function say(text) {
    meter().removeAttribute("value");
    bar().querySelector(".count").textContent = text;
  }

  function count(done, total) {
    meter().max = total;
    meter().value = done;
    bar().querySelector(".count").textContent = `${done} of ${total} corners`;
  }

  function hide() {
    bar().hidden = true;
    bar().querySelector("button").onclick = null;
    delete document.body.dataset.batch;
  }

  const running = () => Boolean(document.body.dataset.batch);

  return { show, say, count, hide, running };
})();

window.KerflineProgress = KerflineProgress;
