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
    this.element.querySelector(".caption").textContent = this.layout.caption;
    Object.assign(client.style, { width: `${this.layout.width * 1.75}px`, height: `${this.layout.height * 1.75}px` });
    for (const c of this.layout.controls) {
      let node;
      switch (c.kind) {
        case "label":
          node = document.createElement("div");
          node.textContent = c.text;
          break;
        case "button":
          node = document.createElement("button");
          node.type = "button";
          node.textContent = c.text;
          if (c.default) node.classList.add("default");
          node.addEventListener("click", () => this.send(`click ${c.id}`));
          break;
        case "edit":
          node = document.createElement("input");
          node.type = "text";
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
          node.append(box, document.createTextNode(c.text));
          break;
        }
        case "list":
          node = document.createElement("div");
          node.className = "list";
          node.addEventListener("click", (event) => {
            if (event.detail > 1) return; // the second click of a double click comes as dblclick
            this.send(`row ${c.id} ${this.rowAt(event, c.id)}`);
          });
          node.addEventListener("dblclick", (event) => this.send(`double-row ${c.id} ${this.rowAt(event, c.id)}`));
          break;
        case "picture":
          node = document.createElement("div");
          node.className = "picture";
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
        th.style.width = `${column.width}px`;
        th.style.textAlign = column.align;
        head.append(th);
      }
    }
    const body = table.createTBody();
    c.rows.forEach((cells, r) => {
      const tr = body.insertRow();
      tr.dataset.row = String(r);
      if (c.rowStates[r] && c.rowStates[r].selected) tr.classList.add("selected");
      cells.forEach((text, i) => {
        const td = tr.insertCell();
        td.textContent = text;
        if (c.columns[i]) td.style.textAlign = c.columns[i].align;
      });
    });
    node.replaceChildren(table);
  }
}

window.PatternDialog = PatternDialog;
