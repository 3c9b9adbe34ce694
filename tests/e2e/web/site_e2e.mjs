// The site folder as a host gets it and scripts/run --web serves it (tools/web/serve_site.py):
//   - it holds the game's files and their compressed copies only: nothing of the build's own (CMakeFiles,
//     object files, cmake_install.cmake), and every file the service worker or the page names is there
//   - every file but the PNG icons has a brotli and a gzip copy that unpacks to the file itself
//   - the server sends the brotli copy to a browser that takes brotli, the gzip copy to one that takes only
//     gzip, the plain file otherwise, each with its type; a path outside the folder, a folder or a missing
//     file is 404; a revalidation of an unchanged file is 304
//
//   node site_e2e.mjs --dir build/web/site
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { scriptKit } from './script.mjs';

const { option, log, fail, requireBuilt } = scriptKit('web-site-e2e');
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const dir = path.resolve(option('--dir', 'build/web/site'));
requireBuilt(dir, ['index.html', 'tilepath.js', 'tilepath.wasm', 'sw.js', 'build.json']);

const files = [];
const walk = (folder) => {
  for (const entry of fs.readdirSync(path.join(dir, folder), { withFileTypes: true })) {
    const name = folder ? `${folder}/${entry.name}` : entry.name;
    if (entry.isDirectory()) walk(name);
    else files.push(name);
  }
};
walk('');
const served = files.filter((f) => !/\.(br|gz)$/.test(f));
const expected = new RegExp('^(index\\.html|manifest\\.webmanifest|tilepath\\.(js|wasm)|build\\.json|sw\\.js|' +
  'icons/[\\w-]+\\.png|assets/Videos/tutorialVideo\\.mp4|assets/sets/set\\d+|assets/music/bgm\\.ogg)$');
const strangers = served.filter((f) => !expected.test(f));
if (strangers.length) fail(`the site folder holds files that are not the game's: ${strangers.join(', ')}`);
const named = JSON.parse(/^const PRECACHE = (.*);$/m.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1]).files;
const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.webmanifest'), 'utf8'));
const missing = [...named.map((f) => f.url), ...manifest.icons.map((i) => i.src)].filter((f) => !served.includes(f));
if (missing.length) fail(`named but not in the site folder: ${missing.join(', ')}`);
for (const file of served.filter((f) => !f.endsWith('.png'))) {
  const body = fs.readFileSync(path.join(dir, file));
  const unpack = { br: zlib.brotliDecompressSync, gz: zlib.gunzipSync };
  for (const [suffix, open] of Object.entries(unpack)) {
    const copy = path.join(dir, `${file}.${suffix}`);
    if (!fs.existsSync(copy)) fail(`${file} has no .${suffix} copy`);
    if (!open(fs.readFileSync(copy)).equals(body)) fail(`${file}.${suffix} does not unpack to ${file}`);
  }
}
log(`${served.length} files, the game's only; every one but the icons with a brotli and a gzip copy of itself`);

const port = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});
const server = spawn('python3', [path.join(root, 'tools/web/serve_site.py'), '--dir', dir, '--port', String(port)],
                     { stdio: ['ignore', 'pipe', 'ignore'] });
try {
  await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { if (/serves/.test(String(d))) resolve(); });
    server.on('exit', (code) => reject(new Error(`serve_site.py exited (${code})`)));
  });
  const get = (url, headers = {}) => new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: url, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
  // (path, Accept-Encoding, encoding sent, type)
  const cases = [['/tilepath.wasm', 'gzip, deflate, br', 'br', 'application/wasm'],
                 ['/tilepath.wasm', 'gzip', 'gzip', 'application/wasm'],
                 ['/tilepath.wasm', 'br;q=0, gzip', 'gzip', 'application/wasm'],
                 ['/tilepath.wasm', '', undefined, 'application/wasm'],
                 ['/', 'br', 'br', 'text/html; charset=utf-8'],
                 ['/manifest.webmanifest', 'br', 'br', 'application/manifest+json'],
                 ['/sw.js', 'gzip', 'gzip', 'text/javascript'],
                 ['/icons/icon-192.png', 'br, gzip', undefined, 'image/png']];
  const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
  for (const [url, accepts, encoding, type] of cases) {
    const r = await get(url, accepts ? { 'Accept-Encoding': accepts } : {});
    const file = fs.readFileSync(path.join(dir, url === '/' ? 'index.html' : url.slice(1)));
    const body = encoding ? unpack[encoding](r.body) : r.body;
    if (r.status !== 200 || r.headers['content-encoding'] !== encoding || r.headers['content-type'] !== type ||
        !body.equals(file) || !/Accept-Encoding/.test(r.headers.vary || ''))
      fail(`${url} (Accept-Encoding "${accepts}"): ${r.status}, ${r.headers['content-encoding']}, ` +
           `${r.headers['content-type']}, ${body.length} bytes of ${file.length}`);
  }
  for (const url of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/assets/', '/nothing.js'])
    if ((await get(url)).status !== 404) fail(`${url} is not 404`);
  const first = await get('/build.json');
  const again = await get('/build.json', { 'If-Modified-Since': first.headers['last-modified'] });
  if (again.status !== 304 || again.body.length) fail(`an unchanged build.json revalidated gives ${again.status}`);
  log(`serve_site.py: ${cases.length} requests got the encoding the browser takes, with their types; outside ` +
      'paths, folders and missing files 404; an unchanged file revalidates with 304');
  log('passed');
} finally {
  server.kill();
}
