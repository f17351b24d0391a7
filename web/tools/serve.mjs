// A static file server for the page on 127.0.0.1: node serve.mjs FOLDER [PORT]; port 0 (the
// default) takes a free one. Prints the address once it listens. Text and WebAssembly go out
// gzip-compressed to a browser that takes it; every answer carries an ETag, and a browser that
// has the file already gets 304 Not Modified instead of the file again.
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".json": "application/json; charset=utf-8", ".wasm": "application/wasm",
  ".png": "image/png", ".svg": "image/svg+xml", ".dxf": "application/dxf", ".session": "text/plain; charset=utf-8",
  ".woff2": "font/woff2",
};
// PNG and WOFF2 are compressed already.
const COMPRESSED = new Set([".png", ".woff2"]);

// A file's bytes, tag and gzip form, kept while the file is unchanged.
const kept = new Map();
function entry(file, stat, data) {
  const known = kept.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
  const tag = `"${crypto.createHash("sha1").update(data).digest("base64url")}"`;
  const fresh = { mtimeMs: stat.mtimeMs, size: stat.size, data, tag, gzip: null };
  kept.set(file, fresh);
  return fresh;
}

export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    // Only files under the folder, whatever the request says.
    const file = path.resolve(root, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (statError, stat) => {
      if (statError || !stat.isFile()) {
        response.writeHead(404, { "content-type": "text/plain" }).end("not found");
        return;
      }
      fs.readFile(file, (error, data) => {
        if (error) {
          response.writeHead(404, { "content-type": "text/plain" }).end("not found");
          return;
        }
        const e = entry(file, stat, data);
        // Asked again on every visit (no-cache), answered by the tag: a browser keeps the page
        // and fetches only what changed.
        const headers = { "cache-control": "no-cache", etag: e.tag, vary: "accept-encoding" };
        if (request.headers["if-none-match"] === e.tag) {
          response.writeHead(304, headers).end();
          return;
        }
        headers["content-type"] = TYPES[path.extname(file)] || "application/octet-stream";
        let body = e.data;
        if (!COMPRESSED.has(path.extname(file)) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
          e.gzip = e.gzip || zlib.gzipSync(e.data, { level: 9 });
          body = e.gzip;
          headers["content-encoding"] = "gzip";
        }
        headers["content-length"] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === "HEAD" ? undefined : body);
      });
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = "build/web", port = "0"] = process.argv.slice(2);
  const server = await serve(folder, Number(port));
  console.log(`Kerfline's page: http://127.0.0.1:${server.address().port}/`);
}
