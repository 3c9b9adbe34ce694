// Writes the web game's offline files into its site folder (the folder a static server serves), then a gzip and
// a brotli copy beside every file a server may send compressed:
//
//   build.json   the build's content hash, the code's size, and the version (content hash) of every tile set
//                and of the music, which the page puts on each address (assets/sets/setN?v=...,
//                assets/music/bgm.ogg?v=...), so a changed file is never taken from an older build's cache
//   sw.js        the service worker (tools/web/sw.template.js with this build's file list): precaches the shell,
//                the code, the start archive, the start set and the icons (each with its SHA-256), taking each
//                from what the page has just fetched rather than downloading it again; keeps every other tile
//                set, and the music, once fetched; answers from its caches when offline. A new build installs
//                beside the old one, takes over at once and drops the old build's precache; a game already
//                running keeps its code and data in memory and only ever fetches tile sets, which both builds
//                serve.
//   X.gz, X.br   for every file but the PNG icons (already compressed): what a server sends to a browser that
//                takes that encoding (scripts/run --web, tools/web/serve_site.py)
//
//   node build_sw.mjs --dir build/web/site
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const i = args.indexOf('--dir');
if (i < 0 || i + 1 >= args.length) {
  console.error('usage: node build_sw.mjs --dir <site folder>');
  process.exit(2);
}
const dir = path.resolve(args[i + 1]);
const here = path.dirname(new URL(import.meta.url).pathname);

// What the first board needs and the page loads before the game starts; the start set is also the set shown
// when no other has been fetched yet.
// The start set is the one level 1 of the first mode (Link) deals, as the catalogue says.
const setCount = 19;
const root = path.resolve(here, '../..');
const link = JSON.parse(fs.readFileSync(path.join(root, 'assets/levels/link.json'), 'utf8')).levelDataArr;
const startSet = (link[1] && link[1].assetType >= 0 && link[1].assetType < setCount) ? link[1].assetType + 1 : 1;
const icons = ['icons/icon-32.png', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-192.png',
               'icons/icon-maskable-512.png', 'icons/apple-touch-icon.png'];
const precached = ['index.html', 'manifest.webmanifest', 'build.json', 'tilepath.js', 'tilepath.wasm',
                   ...icons, 'assets/Videos/tutorialVideo.mp4', `assets/sets/set${startSet}`];

// The page's own text, rebuilt by the page on a first visit for the service worker: the markup before and after
// its first script, written into that script (`var PAGE_AROUND = ...;`, a line of its own). The browser keeps
// a script's text as it came but for line ends and NUL, which the page so must not hold.
{
  const pageFile = path.join(dir, 'index.html');
  const page = fs.readFileSync(pageFile, 'utf8');
  const line = /^  var PAGE_AROUND = (null|\[`(?:[^`\\]|\\.)*`, `(?:[^`\\]|\\.)*`\]);$/m.exec(page);
  const open = line && page.lastIndexOf('<script>', line.index);
  const close = line && page.indexOf('</script>', line.index);
  if (!line || open < 0 || close < 0 || page.slice(open, line.index).includes('</script>')) {
    console.error('build_sw: index.html has no line `  var PAGE_AROUND = null;` in a script of its own');
    process.exit(1);
  }
  if (/[\r\0]/.test(page) || page.charCodeAt(0) === 0xfeff) {
    console.error('build_sw: index.html holds a carriage return, a NUL or a byte order mark');
    process.exit(1);
  }
  // As template literals: the markup as it stands but for a backslash before each backtick, backslash and "${",
  // and in the "</script" and "<!--" that would end or bend the script; so the copy costs some 70 bytes as brotli
  // sends the page.
  const quote = (text) => '`' + text.replace(/[`\\]|\$\{/g, (m) => `\\${m}`)
    .replace(/<(\/script|!--)/gi, '<\\$1') + '`';
  const around = `[${quote(page.slice(0, open + '<script>'.length))}, ${quote(page.slice(close))}]`;
  fs.writeFileSync(pageFile, page.slice(0, line.index) + `  var PAGE_AROUND = ${around};` +
                   page.slice(line.index + line[0].length));
}

const hashOf = (file) => crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, file))).digest('hex');
const musicFile = 'assets/music/bgm.ogg';
const setFiles = Array.from({ length: setCount }, (_, k) => `assets/sets/set${k + 1}`);
for (const file of precached.filter((f) => f !== 'build.json').concat([musicFile], setFiles))
  if (!fs.existsSync(path.join(dir, file))) {
    console.error(`build_sw: ${path.join(dir, file)} is missing`);
    process.exit(1);
  }

const sets = {};
for (let n = 1; n <= setCount; n++) sets[n] = hashOf(`assets/sets/set${n}`).slice(0, 16);
const music = hashOf(musicFile).slice(0, 16);
const build = crypto.createHash('sha256');
for (const file of precached.filter((f) => f !== 'build.json')) build.update(`${file} ${hashOf(file)}\n`);
for (let n = 1; n <= setCount; n++) build.update(`set${n} ${sets[n]}\n`);
build.update(`music ${music}\n`);
const buildHash = build.digest('hex').slice(0, 16);
// codeBytes: the code's size, by which the page tells when it is nearly down (the start files follow it).
const codeBytes = fs.statSync(path.join(dir, 'tilepath.wasm')).size;
fs.writeFileSync(path.join(dir, 'build.json'),
                 JSON.stringify({ build: buildHash, startSet, codeBytes, sets, music }, null, 1) + '\n');

// `from`: the address the page fetched the file by, where that is another (the start set carries its version).
const files = precached.map((url) => Object.assign({ url, sha256: hashOf(url) },
  url === `assets/sets/set${startSet}` ? { from: `${url}?v=${sets[startSet]}` } : {}));
const template = fs.readFileSync(path.join(here, 'sw.template.js'), 'utf8');
// The line itself, not its mention in the template's opening comment.
const marker = /^const PRECACHE = null;$/m;
if (!marker.test(template)) {
  console.error('build_sw: the line `const PRECACHE = null;` is missing from sw.template.js');
  process.exit(1);
}
fs.writeFileSync(path.join(dir, 'sw.js'), template.replace(marker,
  () => `const PRECACHE = ${JSON.stringify({ build: buildHash, files })};`));

// The compressed copies, made anew for every file (a copied folder with one file changed is compressed right).
const served = [...precached, 'sw.js', musicFile, ...setFiles].filter((f) => !f.endsWith('.png'));
let plain = 0, gzipped = 0, brotli = 0;
for (const file of new Set(served)) {
  const body = fs.readFileSync(path.join(dir, file));
  const gz = zlib.gzipSync(body, { level: 9 });
  const br = zlib.brotliCompressSync(body, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
  fs.writeFileSync(path.join(dir, `${file}.gz`), gz);
  fs.writeFileSync(path.join(dir, `${file}.br`), br);
  plain += body.length;
  gzipped += gz.length;
  brotli += br.length;
}
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
console.log(`build_sw: build ${buildHash}: sw.js precaches ${files.length} files; ${served.length} files ` +
            `compressed: ${kb(plain)}, gzip ${kb(gzipped)}, brotli ${kb(brotli)}`);
