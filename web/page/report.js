// The batch report beside the drawing: a summary that folds, the skipped corners first, and a
// long list shown a page at a time, so that the transcript under it stays in sight.
"use strict";

const KerflineReport = (() => {
  const PAGE = 25;

  // `tool`: the tool's diameter as the page says it (with its units); the notes of what was left
  // alone follow the list.
  function render(box, r, tool = `tool ⌀ ${Number(r.toolDiameter)}`) {
    const rows = (r.corners || []).map((c, i) => ({ ...c, i }));
    rows.sort((a, b) => Number(b.skipped) - Number(a.skipped) || a.i - b.i);
    const skipped = rows.filter((c) => c.skipped).length;
    const details = document.createElement("details");
    details.open = true;
    const summary = document.createElement("summary");
    summary.textContent = `${rows.length - skipped} of ${rows.length} inside corners relieved` +
      (skipped ? `, ${skipped} skipped` : "") + ` (pattern ${Number(r.pattern)}, ${tool}; ` +
      `${Number(r.parts)} parts, ${Number(r.holes)} holes)`;
    details.append(summary);
    const table = document.createElement("table");
    const pager = document.createElement("div");
    pager.className = "pager";
    details.append(table, pager);
    // What was left alone (outlines with splines, outlines inside blocks), and why.
    for (const note of r.notRelieved || []) {
      const p = document.createElement("p");
      p.className = "left-alone";
      p.textContent = `left alone: ${note}`;
      details.append(p);
    }
    let page = 0;
    const pages = Math.max(1, Math.ceil(rows.length / PAGE));
    function show() {
      table.replaceChildren();
      const head = table.insertRow();
      for (const h of ["corner", "result"]) {
        const th = document.createElement("th");
        th.textContent = h;
        head.append(th);
      }
      for (const c of rows.slice(page * PAGE, (page + 1) * PAGE)) {
        const tr = table.insertRow();
        if (c.skipped) tr.className = "skipped";
        // The texts come from the engine: set as text, not markup.
        tr.insertCell().textContent = c.at ? `(${c.at.map((v) => Number(v).toFixed(3)).join(", ")})` : "";
        tr.insertCell().textContent = c.skipped ? `skipped: ${c.reason || ""}` : c.result || "relieved";
      }
      pager.hidden = pages < 2;
      pager.replaceChildren();
      const button = (text, to, label) => {
        const b = document.createElement("button");
        b.type = "button";
        b.textContent = text;
        b.setAttribute("aria-label", label);
        b.disabled = to < 0 || to >= pages;
        b.addEventListener("click", () => { page = to; show(); });
        return b;
      };
      const where = document.createElement("span");
      where.textContent = `page ${page + 1} of ${pages}`;
      pager.append(button("‹", page - 1, "previous page"), where, button("›", page + 1, "next page"));
    }
    show();
    box.replaceChildren(details);
  }

  return { render, PAGE };
})();

window.KerflineReport = KerflineReport;
