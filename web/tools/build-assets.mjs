// Build step of the page: the pattern dialog's layout and texts read from the module's own
// resource script, its seven bitmaps converted to PNG, the npm DXF writer put beside the page as
// a browser script, and the DXF layer's Pyodide and Python files. Usage: node build-assets.mjs SOURCE_DIR OUTPUT_DIR
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [source, output] = process.argv.slice(2);
const dialogDir = path.join(source, "dialog");
fs.mkdirSync(path.join(output, "dialog"), { recursive: true });
fs.mkdirSync(path.join(output, "vendor"), { recursive: true });

// --- resource ids and the dialog template --------------------------------------------------
const ids = {};
for (const line of fs.readFileSync(path.join(dialogDir, "resource_ids.h"), "utf8").split("\n")) {
  const m = line.match(/^#define\s+(\w+)\s+\(?(-?\d+)\)?/);
  if (m) ids[m[1]] = Number(m[2]);
}
const idOf = (word) => (word in ids ? ids[word] : Number(word));

// One statement's words: quoted texts, names and numbers, split at commas.
function fields(text) {
  const out = [];
  let rest = text.trim();
  while (rest.length) {
    let m;
    if ((m = rest.match(/^"((?:[^"]|"")*)"\s*,?\s*/))) {
      out.push({ text: m[1].replace(/""/g, '"') });
    } else if ((m = rest.match(/^([^,]+?)\s*(,\s*|$)/))) {
      out.push(m[1].trim());
    } else {
      break;
    }
    rest = rest.slice(m[0].length);
  }
  return out;
}

const rc = fs.readFileSync(path.join(dialogDir, "kerfline.rc"), "utf8").split("\n");
const layout = { controls: [], bitmaps: {} };
let inside = false;
for (const raw of rc) {
  const line = raw.trim();
  let m;
  if ((m = line.match(/^(\w+)\s+DIALOGEX\s+(.*)$/)) && idOf(m[1]) === ids.KERFLINE_PATTERN_DIALOG) {
    const [, , w, h] = m[2].split(",").map((s) => Number(s.trim()));
    layout.width = w;
    layout.height = h;
  } else if ((m = line.match(/^CAPTION\s+"(.*)"$/))) {
    layout.caption = m[1];
  } else if (line === "BEGIN") {
    inside = true;
  } else if (line === "END") {
    inside = false;
  } else if (inside && (m = line.match(/^(\w+)\s+(.*)$/))) {
    const statement = m[1];
    const f = fields(m[2]);
    const text = (i) => (f[i] && f[i].text !== undefined ? f[i].text : "");
    const nums = (from) => f.slice(from, from + 4).map(Number);
    let control;
    if (statement === "EDITTEXT") {
      control = { kind: "edit", id: idOf(f[0]), box: nums(1) };
    } else if (statement === "CONTROL") {
      const cls = text(2);
      const style = f[3] || "";
      const kind =
        cls === "SysListView32" ? "list" : cls === "Static" ? "picture" : /CHECKBOX/.test(style) ? "check" : "label";
      control = { kind, id: idOf(f[1]), text: text(0), box: nums(4) };
    } else {
      const kind = statement === "LTEXT" ? "label" : "button";
      control = { kind, id: idOf(f[1]), text: text(0), box: nums(2), default: statement === "DEFPUSHBUTTON" };
    }
    layout.controls.push(control);
  } else if ((m = line.match(/^(\w+)\s+BITMAP\s+"(.*)"$/))) {
    const id = idOf(m[1]);
    const file = `bitmap-${id}.png`;
    fs.writeFileSync(path.join(output, "dialog", file), bmpToPng(fs.readFileSync(path.join(dialogDir, m[2]))));
    layout.bitmaps[id] = `dialog/${file}`;
  }
}
fs.writeFileSync(path.join(output, "dialog", "layout.json"), JSON.stringify(layout, null, 1));

// --- BMP to PNG ------------------------------------------------------------------------------
function bmpToPng(bmp) {
  if (bmp.toString("latin1", 0, 2) !== "BM") throw new Error("not a BMP file");
  const offset = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18);
  const rawHeight = bmp.readInt32LE(22);
  const bits = bmp.readUInt16LE(28);
  const compression = bmp.readUInt32LE(30);
  if ((bits !== 24 && bits !== 32) || compression !== 0) throw new Error(`BMP of ${bits} bits, compression ${compression}`);
  const height = Math.abs(rawHeight);
  const stride = Math.ceil((width * bits) / 32) * 4;
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    const from = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
    const to = y * (width * 3 + 1);
    for (let x = 0; x < width; ++x) {
      const p = from + (x * bits) / 8;
      rows[to + 1 + x * 3] = bmp[p + 2];
      rows[to + 2 + x * 3] = bmp[p + 1];
      rows[to + 3 + x * 3] = bmp[p];
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// --- the example drawings' menu --------------------------------------------------------------
fs.mkdirSync(path.join(output, "examples"), { recursive: true });
// Drawings only: the sessions' expected dumps are test data, not drawings to open.
const examples = fs.readdirSync(path.join(source, "examples"))
  .filter((f) => (f.endsWith(".json") && !f.endsWith(".expected.json")) || f.endsWith(".dxf")).sort();
fs.writeFileSync(path.join(output, "examples", "index.json"), JSON.stringify(examples));

// --- the npm DXF writer as a browser script ----------------------------------------------------
const modules = path.join(source, "web", "node_modules");

// dxf-writer is CommonJS in plain files: each file becomes one entry of a small module table.
const writerDir = path.join(modules, "dxf-writer");
const files = ["index.js", ...fs.readdirSync(path.join(writerDir, "src")).map((f) => `src/${f}`)];
let bundle = "// dxf-writer " + JSON.parse(fs.readFileSync(path.join(writerDir, "package.json"))).version +
  " (MIT, see dxf-writer.LICENSE), its CommonJS files in one script: window.DxfWriter.\n(function () {\nconst files = {\n";
for (const file of files) {
  bundle += `${JSON.stringify(file)}: function (module, exports, require) {\n${fs.readFileSync(path.join(writerDir, file), "utf8")}\n},\n`;
}
bundle += `};
const cache = {};
function load(name) {
  if (cache[name]) return cache[name].exports;
  const module = { exports: {} };
  cache[name] = module;
  const folder = name.includes("/") ? name.slice(0, name.lastIndexOf("/") + 1) : "";
  files[name](module, module.exports, (wanted) => {
    let file = wanted.startsWith("./") ? folder + wanted.slice(2) : wanted;
    if (!file.endsWith(".js")) file += ".js";
    return load(file);
  });
  return module.exports;
}
window.DxfWriter = load("index.js");
})();
`;
fs.writeFileSync(path.join(output, "vendor", "dxf-writer.js"), bundle);
fs.copyFileSync(path.join(writerDir, "LICENSE"), path.join(output, "vendor", "dxf-writer.LICENSE"));

// --- the DXF layer: Pyodide, and ezdxf with its pure-Python dependencies from Debian ----------
// The page runs python/kerfline with Debian's ezdxf in the npm Pyodide (its Python 3.11 is
// Debian's), all served from here: vendor/pyodide/ and one JSON of the Python files.
const pyodideDir = path.join(modules, "pyodide");
fs.mkdirSync(path.join(output, "vendor", "pyodide"), { recursive: true });
for (const file of ["pyodide.js", "pyodide.asm.js", "pyodide.asm.wasm", "python_stdlib.zip", "pyodide-lock.json", "package.json"]) {
  fs.copyFileSync(path.join(pyodideDir, file), path.join(output, "vendor", "pyodide", file));
}
const debianPython = process.env.KERFLINE_DEBIAN_PYTHON || "/usr/lib/python3/dist-packages";
const pythonFiles = {};
function addPython(from, as) {
  const stat = fs.statSync(from);
  if (stat.isDirectory()) {
    for (const name of fs.readdirSync(from).sort()) {
      if (name !== "__pycache__") addPython(path.join(from, name), `${as}/${name}`);
    }
  } else if (from.endsWith(".py")) {
    pythonFiles[as] = fs.readFileSync(from, "utf8");
  }
}
for (const name of ["ezdxf", "pyparsing", "typing_extensions.py"]) {
  const from = path.join(debianPython, name);
  if (!fs.existsSync(from)) throw new Error(`${from} is missing: the page's DXF layer needs Debian's python3-ezdxf`);
  addPython(from, name);
}
addPython(path.join(source, "python", "kerfline"), "kerfline");
for (const name of fs.readdirSync(path.join(source, "web", "python"))) addPython(path.join(source, "web", "python", name), name);
fs.mkdirSync(path.join(output, "python"), { recursive: true });
fs.writeFileSync(path.join(output, "python", "files.json"), JSON.stringify(pythonFiles));
