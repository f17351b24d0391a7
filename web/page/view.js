// The picture on screen: lines and texts keep their screen size at any zoom, element numbers
// show only when asked for, a dimension is picked by its value text too, and the picture saved
// as SVG is a clean one (no element numbers, legend, blinking or pick marks).
"use strict";

const KerflineView = (() => {
  // Called whenever the view changes: s is picture units per screen pixel.
  function keepScreenSizes(svg, s) {
    svg.style.setProperty("--ppx", String(s));
  }

  // Element numbers go under the drawing's lines, so that when shown they never hide one.
  function layer(svg) {
    const background = svg.querySelector("rect.background");
    const labels = [...svg.querySelectorAll("text.label")];
    if (background) background.after(...labels);
  }

  // The n-th annotation (1 = the first created) whose value text is at a screen point, or 0.
  function annotationAt(svg, clientX, clientY) {
    const hit = document.elementFromPoint(clientX, clientY);
    const group = hit && hit.closest && hit.closest("g.annotation");
    if (!group || !svg.contains(group) || !hit.closest("text")) return 0;
    return [...svg.querySelectorAll("g.annotation")].indexOf(group) + 1;
  }

  // The picture as a file: the drawing and its dimensions' values only.
  function cleanSvg(text) {
    const doc = new DOMParser().parseFromString(text, "image/svg+xml");
    doc.querySelectorAll(".legend, text.label, tspan.index, .blink, g.pick, text.title").forEach((n) => n.remove());
    return new XMLSerializer().serializeToString(doc);
  }

  const NUMBERS = "kerfline.numbers";
  const numbersShown = () => localStorage.getItem(NUMBERS) === "1";
  function showNumbers(canvas, on) {
    localStorage.setItem(NUMBERS, on ? "1" : "0");
    canvas.classList.toggle("numbers", on);
  }

  return { layer, keepScreenSizes, annotationAt, cleanSvg, numbersShown, showNumbers };
})();

window.KerflineView = KerflineView;
