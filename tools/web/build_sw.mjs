// Writes the web game's offline files into its built folder (the folder a static server serves):
//
//   build.json   the build's content hash and the version (content hash) of every tile set and of the music,
//                which the page puts on each address (assets/sets/setN?v=..., assets/music/bgm.ogg?v=...), so
//                a changed file is never taken from an older build's cache
//   sw.js        the service worker, made by workbox-build: precaches the shell, the code, the start archive,
//                the start set and the icons (each by its content hash); caches every other tile set, and the
//                music, when it is first fetched; answers everything from the caches when offline. The music
//                is fetched only when the player switches it on. A new build installs beside
//                the old one, takes over at once and drops the old build's precache; a game already running
//                keeps its code and data in memory and only ever fetches tile sets, which both builds serve.
//
//   node build_sw.mjs --dir build/web/app/web
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { generateSW } from 'workbox-build';

const args = process.argv.slice(2);
const i = args.indexOf('--dir');
if (i < 0 || i + 1 >= args.length) {
  console.error('usage: node build_sw.mjs --dir <built web folder>');
  process.exit(2);
}
const dir = path.resolve(args[i + 1]);

// What the first board needs and the page loads before the game starts; the start set is also the set shown
// when no other has been fetched yet.
// The start set is the one level 1 of the first mode (Link) deals, as the catalogue says.
const setCount = 19;
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const link = JSON.parse(fs.readFileSync(path.join(root, 'assets/levels/link.json'), 'utf8')).levelDataArr;
const startSet = (link[1] && link[1].assetType >= 0 && link[1].assetType < setCount) ? link[1].assetType + 1 : 1;
const precached = ['index.html', 'manifest.webmanifest', 'build.json', 'tilepath.js', 'tilepath.wasm',
                   'icons/icon-32.png', 'icons/icon-192.png', 'icons/icon-512.png',
                   'assets/Videos/tutorialVideo.mp4', `assets/sets/set${startSet}`];

const hashOf = (file) => crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, file))).digest('hex');
const musicFile = 'assets/music/bgm.ogg';
for (const file of precached.filter((f) => f !== 'build.json').concat([musicFile]))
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
fs.writeFileSync(path.join(dir, 'build.json'),
                 JSON.stringify({ build: buildHash, startSet, sets, music }, null, 1) + '\n');

const { count, size, warnings } = await generateSW({
  globDirectory: dir,
  globPatterns: precached,
  swDest: path.join(dir, 'sw.js'),
  mode: 'production',
  sourcemap: false,
  inlineWorkboxRuntime: true,
  skipWaiting: true,
  clientsClaim: true,
  cleanupOutdatedCaches: true,
  // The page's own parameters (?mode=, ?seed=, a set's ?v=) never change what a precached file is.
  ignoreURLParametersMatching: [/.*/],
  directoryIndex: 'index.html',
  maximumFileSizeToCacheInBytes: 16 * 1024 * 1024,
  runtimeCaching: [{
    urlPattern: /\/assets\/sets\/set\d+(\?|$)/,
    handler: 'CacheFirst',
    options: {
      cacheName: 'tilepath-sets',
      cacheableResponse: { statuses: [200] },
      // Every set of two builds at most; the page also drops the entries of versions it does not know.
      expiration: { maxEntries: 2 * setCount },
    },
  }, {
    urlPattern: /\/assets\/music\/bgm\.ogg(\?|$)/,
    handler: 'CacheFirst',
    options: { cacheName: 'tilepath-music', cacheableResponse: { statuses: [200] }, expiration: { maxEntries: 2 } },
  }],
});
for (const w of warnings) console.warn(`build_sw: ${w}`);
console.log(`build_sw: build ${buildHash}: sw.js precaches ${count} files (${(size / 1024).toFixed(1)} KB)`);
