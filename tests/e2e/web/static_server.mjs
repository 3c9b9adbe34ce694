// The static file server of the web end-to-end tests, as the hosting notes ask of a host (app/web/README.md):
// every file inside the folder that dir() names (asked anew per request, so a test can swap builds), its
// brotli or gzip copy beside it (X.br, X.gz) where the browser takes that encoding, gzip made on the fly for a
// file without a copy (not for PNG), and no-cache. Listens on 127.0.0.1 at a free port. `requests` counts the
// requests for each path that were answered with a body, `sent` the body bytes sent for each.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

export async function serve(dir) {
  const requests = new Map(), sent = new Map();
  const send = (res, name, headers, body) => {
    sent.set(name, (sent.get(name) || 0) + body.length);
    res.writeHead(200, headers);
    res.end(body);
  };
  const server = http.createServer((req, res) => {
    const root = dir();
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    requests.set(name, (requests.get(name) || 0) + 1);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    const accepts = req.headers['accept-encoding'] || '';
    const copy = [['br', '.br'], ['gzip', '.gz']].find(([name, suffix]) =>
      new RegExp(`\\b${name}\\b`).test(accepts) && fs.existsSync(file + suffix));
    if (copy) {
      headers['Content-Encoding'] = copy[0];
      send(res, name, headers, fs.readFileSync(file + copy[1]));
      return;
    }
    const body = fs.readFileSync(file);
    if (/\bgzip\b/.test(accepts) && path.extname(file) !== '.png') {
      headers['Content-Encoding'] = 'gzip';
      send(res, name, headers, zlib.gzipSync(body, { level: 9 }));
    } else {
      send(res, name, headers, body);
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}`, requests, sent };
}
