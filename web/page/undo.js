// Undo and redo on the page: the drawing's states as the simulated host dumps them, kept after
// every finished step of the command and every "Relieve all", and loaded back on request.
// A state holds the drawing's own figures; what lives only for a run (previews, the temporary
// dimensions the command adds, the blinking) is left out, so a state loads as a plain drawing.
"use strict";

class KerflineUndo {
  // dump(): the drawing as the host dumps it (an object); restore(text): loads a kept state,
  // "" or the message; changed(): called whenever what undo or redo can do has changed.
  constructor({ dump, restore, changed = () => {} }) {
    this.dump = dump;
    this.restore = restore;
    this.changed = changed;
    this.past = [];   // states up to the current one (the last)
    this.future = []; // states undone, the next redo last
    this.kept = new Set(); // ids of the opened drawing's own annotation segments
  }

  state() {
    const d = this.dump();
    const segments = (d.segments || []).filter((s) => !s.temporary && (s.type === 0 || this.kept.has(s.id)));
    const state = { ...d, segments };
    delete state.blink;
    return JSON.stringify(state);
  }

  // A drawing was opened: its state is the first, and nothing before it can be undone.
  reset() {
    const d = this.dump();
    this.kept = new Set((d.segments || []).filter((s) => s.type !== 0 && !s.temporary).map((s) => s.id));
    this.past = [this.state()];
    this.future = [];
    this.changed();
  }

  // After an event or a batch run: a new state when the drawing's figures changed.
  record() {
    const now = this.state();
    if (now === this.past[this.past.length - 1]) return false;
    this.past.push(now);
    this.future = [];
    this.changed();
    return true;
  }

  canUndo() { return this.past.length > 1; }
  canRedo() { return this.future.length > 0; }

  undo() {
    if (!this.canUndo()) return "";
    const error = this.restore(this.past[this.past.length - 2]);
    if (!error) this.future.push(this.past.pop());
    this.changed();
    return error;
  }

  redo() {
    if (!this.canRedo()) return "";
    const error = this.restore(this.future[this.future.length - 1]);
    if (!error) this.past.push(this.future.pop());
    this.changed();
    return error;
  }
}

window.KerflineUndo = KerflineUndo;
