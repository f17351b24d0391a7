// The pattern dialog on the page: an HTML dialog laid out from the module's own dialog template
// (dialog/layout.json, made from kerfline.rc at build time) and run by the plug-in's dialog code.
// The WebAssembly side hands over the dialog's state and waits; each thing the person does here
// becomes one action text ("click ID", "row ID N", "double-row ID N", "type ID TEXT").
"use strict";

class PatternDialog {
  constructor(element, layout) {
    this.element = element;
    this.layout = layout;
    this.pending = [];   // actions not yet taken by the dialog code
    this.waiting = null; // resolves the dialog code's wait
    this.state = null;
    this.controls = new Map(); // id -> element
    this.element.addEventListener("cancel", (event) => {
      event.preventDefault(); // Esc is the Cancel button, which the dialog code answers
      this.send("click 2");
    });
    this.element.querySelector("form").addEventListener("submit", (event) => event.preventDefault());
    // Tab stays in the dialog: after the last field it starts again at the first (A).
    this.element.addEventListener("keydown", (event) => {
      if (event.key !== "Tab") return;
      const stops = [...this.element.querySelectorAll("input, button, [tabindex]")].filter((n) => !n.disabled && n.tabIndex >= 0);
      const at = stops.indexOf(document.activeElement);
      const to = event.shiftKey ? (at <= 0 ? stops.length - 1 : -1) : (at === stops.length - 1 ? 0 : -1);
      if (to < 0 || !stops.length) return;
      event.preventDefault();
      stops[to].focus();
    });
  }

  // The hooks the WebAssembly backend calls (platform/dialog_web.h).
  hooks() {
    return {
      next: (stateJson) => this.next(JSON.parse(stateJson)),
      closed: (result) => this.closed(result),
    };
  }

  next(state) {
    const first = !this.element.open;
    this.state = state;
    // How many states the dialog has shown: a test waits for the next one after an action.
    this.element.dataset.shown = String(first ? 1 : Number(this.element.dataset.shown || 0) + 1);
    if (first) this.build();
    this.render(state, first);
    if (this.pending.length) return Promise.resolve(this.pending.shift());
    return new Promise((resolve) => { this.waiting = resolve; });
  }

  closed() {
    this.pending = [];
    this.waiting = null;
    if (this.element.open) this.element.close();
    if (this.onClosed) this.onClosed();
  }

  send(action) {
    if (this.waiting) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve(action);
    } else {
      this.pending.push(action);
    }
  }

  // Dialog units to pixels, as Windows does it for an 8-point dialog font.
  px(box) {
    const [x, y, w, h] = box;
    return { left: `${x * 1.75}px`, top: `${y * 1.75}px`, width: `${w * 1.75}px`, height: `${h * 1.75}px` };
  }

  build() {
    const client = this.element.querySelector(".client");
    client.replaceChildren();
    this.controls.clear();
    const caption = this.element.querySelector(".caption");
    caption.textContent = this.layout.caption;
    KerflineGlosses.attach(caption, this.layout.caption);
    // Tab goes through the controls as they stand, top to bottom and left to right.
    const controls = [...this.layout.controls].sort((a, b) => a.box[1] - b.box[1] || a.box[0] - b.box[0]);
    const labels = this.layout.controls.filter((c) => c.kind === "label");
    Object.assign(client.style, { width: `${this.layout.width * 1.75}px`, height: `${this.layout.height * 1.75}px` });
    for (const c of controls) {
      let node;
      switch (c.kind) {
        case "label":
          node = document.createElement("div");
          node.textContent = c.text;
          node.id = `pattern-label-${labels.indexOf(c)}`;
          KerflineGlosses.attach(node, c.text);
          break;
        case "button":
          node = document.createElement("button");
          node.type = "button";
          node.textContent = c.text;
          KerflineGlosses.attach(node, c.text);
          if (c.default) node.classList.add("default");
          node.addEventListener("click", () => this.send(`click ${c.id}`));
          break;
        case "edit":
          node = document.createElement("input");
          node.type = "text";
          // Labelled by the text on its left, on the same line.
          node.setAttribute("aria-labelledby", `pattern-label-${labels.findIndex((l) => Math.abs(l.box[1] + l.box[3] / 2 - (c.box[1] + c.box[3] / 2)) < c.box[3] / 2)}`);
          node.addEventListener("blur", () => this.editLeft(c.id, node));
          node.addEventListener("keydown", (event) => {
            if (event.key !== "Enter") return;
            event.preventDefault();
            this.editLeft(c.id, node);
            this.send("click 1"); // Enter is the default button
          });
          break;
        case "check": {
          node = document.createElement("label");
          node.className = "check";
          const box = document.createElement("input");
          box.type = "checkbox";
          // The box toggles itself as the dialog code's own state does; the next state shown
          // sets it as that says.
          box.addEventListener("click", () => this.send(`click ${c.id}`));
          const text = document.createElement("span");
          text.textContent = c.text;
          KerflineGlosses.attach(text, c.text);
          node.append(box, text);
          break;
        }
        case "list":
          node = document.createElement("div");
          node.className = "list";
          // A list box: reachable with Tab, moved with the arrow keys, Enter is the default button.
          node.tabIndex = 0;
          node.setAttribute("role", "listbox");
          node.setAttribute("aria-label", "패턴 (pattern)");
          node.addEventListener("keydown", (event) => this.listKey(event, c.id));
          node.addEventListener("click", (event) => {
            if (event.detail > 1) return; // the second click of a double click comes as dblclick
            this.send(`row ${c.id} ${this.rowAt(event, c.id)}`);
          });
          node.addEventListener("dblclick", (event) => this.send(`double-row ${c.id} ${this.rowAt(event, c.id)}`));
          break;
        case "picture":
          node = document.createElement("div");
          node.className = "picture";
          node.setAttribute("role", "button");
          node.setAttribute("aria-label", "그림 (picture): OK");
          node.addEventListener("click", () => this.send(`click ${c.id}`));
          break;
        default:
          continue;
      }
      Object.assign(node.style, this.px(c.box));
      if (c.kind === "picture") Object.assign(node.style, { width: "auto", height: "auto" });
      if (c.kind === "check") node.style.height = "auto";
      node.dataset.control = String(c.id);
      client.append(node);
      if (c.id > 0) this.controls.set(c.id, node);
    }
  }

  listKey(event, id) {
    const list = this.state && this.state.controls.find((c) => c.id === id);
    if (!list) return;
    const rows = list.rows.length;
    const at = list.rowStates.findIndex((r) => r.selected);
    const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: rows - 1, PageDown: rows - 1, PageUp: 0 }[event.key];
    if (event.key === "Enter") {
      event.preventDefault();
      this.send("click 1");
    } else if (to !== undefined) {
      event.preventDefault();
      const row = Math.max(0, Math.min(rows - 1, at < 0 && to < 0 ? 0 : to));
      if (row !== at) this.send(`row ${id} ${row}`);
    }
  }

  // The row under a click on the list; a click below the last row hits none (past the end).
  rowAt(event, id) {
    const row = event.target.closest("tr[data-row]");
    if (row) return Number(row.dataset.row);
    const list = this.state.controls.find((c) => c.id === id);
    return list ? list.rows.length : 0;
  }

  // Leaving an edit hands its text to the dialog code, as typing and tabbing away would.
  editLeft(id, node) {
    const control = this.state && this.state.controls.find((c) => c.id === id);
    if (!control || !this.element.open) return;
    if (node.value !== control.text) this.send(`type ${id} ${node.value}`);
  }

  render(state, first) {
    for (const c of state.controls) {
      const node = this.controls.get(c.id);
      if (!node) continue;
      if (c.kind === "edit") {
        node.value = c.text;
        node.name = c.name;
      } else if (c.kind === "check") {
        node.querySelector("input").checked = c.check === 1;
      } else if (c.kind === "picture") {
        const src = this.layout.bitmaps[c.bitmap];
        node.replaceChildren();
        node.dataset.bitmap = String(c.bitmap);
        if (src) {
          const img = document.createElement("img");
          img.src = src;
          img.alt = `bitmap ${c.bitmap}`;
          node.append(img);
        }
      } else if (c.kind === "list") {
        this.renderList(node, c);
      }
    }
    if (first) this.element.showModal();
    // The dialog code moves the focus too (to a field OK refused), not only on opening.
    if (first || state.focus !== this.focused) {
      const focus = this.controls.get(state.focus);
      if (focus && focus.focus) focus.focus();
    }
    this.focused = state.focus;
  }

  renderList(node, c) {
    const table = document.createElement("table");
    node.classList.toggle("grid", c.grid);
    if (c.columns.length) {
      const head = table.createTHead().insertRow();
      for (const column of c.columns) {
        const th = document.createElement("th");
        th.textContent = column.heading;
        KerflineGlosses.attach(th, column.heading);
        th.style.width = `${column.width}px`;
        th.style.textAlign = column.align;
        head.append(th);
      }
    }
    table.setAttribute("role", "presentation");
    const body = table.createTBody();
    c.rows.forEach((cells, r) => {
      const tr = body.insertRow();
      tr.dataset.row = String(r);
      const selected = Boolean(c.rowStates[r] && c.rowStates[r].selected);
      if (selected) tr.classList.add("selected");
      tr.setAttribute("role", "option");
      tr.setAttribute("aria-selected", selected ? "true" : "false");
      cells.forEach((text, i) => {
        const td = tr.insertCell();
        td.textContent = text;
        KerflineGlosses.attach(td, text);
        if (c.columns[i]) td.style.textAlign = c.columns[i].align;
      });
    });
    const focused = node.contains(document.activeElement) || document.activeElement === node;
    node.replaceChildren(table);
    const row = node.querySelector("tr.selected");
    if (row) {
      node.setAttribute("aria-activedescendant", row.id = `pattern-row-${row.dataset.row}`);
      row.scrollIntoView({ block: "nearest" });
    }
    if (focused) node.focus();
  }
}

window.PatternDialog = PatternDialog;
