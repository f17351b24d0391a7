// The page's own choices, kept in local storage: English under the Korean texts, element
// numbers in the picture, the side panel folded away, the toolbar as a menu on a small
// screen; and the first visit's word on what to do.
"use strict";

const KerflineWelcome = (() => {
  const KEY = "kerfline.welcomed";
  function show() {
    const box = document.getElementById("welcome");
    box.hidden = welcomed();
    box.querySelector("button").addEventListener("click", dismiss);
  }
  const welcomed = () => localStorage.getItem(KEY) === "1";
  function dismiss() {
    const first = !welcomed();
    localStorage.setItem(KEY, "1");
    document.getElementById("welcome").hidden = true;
    if (first && KerflineWelcome.onDismissed) KerflineWelcome.onDismissed();
  }
  return { show, dismiss, welcomed };
})();

const KerflineToggles = (() => {
  function pressed(button, on) {
    button.setAttribute("aria-pressed", on ? "true" : "false");
  }

  function wire(canvas) {
    const $ = (id) => document.getElementById(id);
    const english = $("toggle-english"), numbers = $("toggle-numbers");
    KerflineGlosses.setShown(KerflineGlosses.shown());
    pressed(english, KerflineGlosses.shown());
    english.addEventListener("click", () => {
      KerflineGlosses.setShown(!KerflineGlosses.shown());
      pressed(english, KerflineGlosses.shown());
    });
    KerflineView.showNumbers(canvas, KerflineView.numbersShown());
    pressed(numbers, KerflineView.numbersShown());
    numbers.addEventListener("click", () => {
      KerflineView.showNumbers(canvas, !KerflineView.numbersShown());
      pressed(numbers, KerflineView.numbersShown());
    });
    // The side panel folds away (on a small screen it starts folded); the menu button opens
    // the toolbar's tools over the drawing there.
    const side = $("toggle-side"), menu = $("toggle-menu");
    const small = window.matchMedia("(max-width: 700px)");
    const fold = (on) => {
      document.body.classList.toggle("side-folded", on);
      pressed(side, !on);
    };
    // On a first visit the panel stays open for its word on what to do, folding once read.
    fold(small.matches && KerflineWelcome.welcomed());
    KerflineWelcome.onDismissed = () => fold(small.matches);
    small.addEventListener("change", (e) => fold(e.matches));
    side.addEventListener("click", () => fold(!document.body.classList.contains("side-folded")));
    menu.addEventListener("click", () => {
      const open = !document.body.classList.contains("menu-open");
      document.body.classList.toggle("menu-open", open);
      menu.setAttribute("aria-expanded", open ? "true" : "false");
    });
    // A tool chosen from the menu closes it.
    $("tools").addEventListener("click", (e) => {
      if (small.matches && e.target.closest("button") && e.target !== menu) {
        document.body.classList.remove("menu-open");
        menu.setAttribute("aria-expanded", "false");
      }
    });
    KerflineWelcome.show();
  }

  return { wire };
})();

window.KerflineWelcome = KerflineWelcome;
window.KerflineToggles = KerflineToggles;
