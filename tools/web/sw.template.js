// The web game's service worker; tools/web/build_sw.mjs writes it as sw.js with this build's file list in place
// of the line `const PRECACHE = null;` ({ build, files: [{ url, sha256, from }] }, addresses relative to the
// scope; `from`, where given, is the address the page fetches the file by).
//
// Install: every listed file goes into this build's precache. The page has just fetched all of them (the worker
// registers once the first board is up), so each is taken from the browser's own HTTP cache and kept when its
// SHA-256 is this build's; only a file that is not there, or is another build's, is downloaded. The page itself
// is not in that cache where a fetch finds it (Chromium keeps a navigation's response apart): on a first visit
// the page puts its own text into PAGE_CACHE before it registers the worker, and it is taken from there.
// Activate: takes over the open pages at once and drops the precaches of other builds and the handed page.
// Fetch: a precached file from the precache (a page's own parameters, ?mode= or ?seed=, change nothing); a tile
// set or the music from its cache, else from the network into that cache (the page also puts what it fetched
// there itself, so a set fetched before this worker took over is kept too).
'use strict';
const PRECACHE = null;
const PRECACHE_NAME = `tilepath-precache-${PRECACHE.build}`;
const PRECACHE_PREFIX = 'tilepath-precache-';
const SET_CACHE = 'tilepath-sets';
const MUSIC_CACHE = 'tilepath-music';
const PAGE_CACHE = 'tilepath-page';
const scope = new URL(self.registration.scope);
const absolute = (url) => new URL(url, scope).href;
const precachedUrls = new Set(PRECACHE.files.map((f) => absolute(f.url)));

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
// The response's body when its SHA-256 is `sha256`, else null.
const bodyIfHash = async (response, sha256) => {
  if (!response || response.status !== 200) return null;
  const body = await response.arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', body)) === sha256 ? body : null;
};
const keep = (cache, url, response, body) => cache.put(url, new Response(body, {
  status: 200, headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' },
}));

const precacheOne = async (cache, file) => {
  const url = absolute(file.url);
  if (await cache.match(url)) return;
  const fetchedAs = file.from ? absolute(file.from) : url;
  const handed = file.url === 'index.html' ? await caches.match(url, { cacheName: PAGE_CACHE }) : null;
  const cached = handed || await fetch(fetchedAs, { cache: 'force-cache', credentials: 'same-origin' })
    .catch(() => null);
  const body = await bodyIfHash(cached, file.sha256);
  if (body) return keep(cache, url, cached, body);
  const fresh = await fetch(url, { cache: 'reload', credentials: 'same-origin' });
  const freshBody = await bodyIfHash(fresh, file.sha256);
  // The server holds another build's file already: that build's worker installs instead.
  if (!freshBody) throw new Error(`${file.url} is not this build's (HTTP ${fresh.status})`);
  return keep(cache, url, fresh, freshBody);
};

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil(caches.open(PRECACHE_NAME)
    .then((cache) => Promise.all(PRECACHE.files.map((file) => precacheOne(cache, file)))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => (n.startsWith(PRECACHE_PREFIX) && n !== PRECACHE_NAME) ||
      n === PAGE_CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// From `cacheName` by the full address (a set's or the music's version is in it), else from the network into it.
const cacheFirst = async (cacheName, request) => {
  const cache = await caches.open(cacheName);
  const hit = await cache.match(request);
  if (hit) return hit;
  // Offline (or the server gone), the page gets "204 No Content" rather than a network error or an error
  // status, which the browser would log as an error; the page takes 204 for "not here" and gives the file up
  // with one warning of its own.
  const response = await fetch(request).catch(() => null);
  if (!response) return new Response(null, { status: 204, statusText: 'Offline' });
  if (response.status === 200) await cache.put(request, response.clone()).catch(() => {});
  return response;
};

const fromPrecache = async (url, request) => {
  const hit = await caches.open(PRECACHE_NAME).then((cache) => cache.match(url));
  return hit || fetch(request);
};

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const bare = url.origin + url.pathname;
  const page = request.mode === 'navigate' && bare === scope.href ? absolute('index.html') : bare;
  if (precachedUrls.has(page)) event.respondWith(fromPrecache(page, request));
  else if (/\/assets\/sets\/set\d+$/.test(url.pathname)) event.respondWith(cacheFirst(SET_CACHE, request));
  else if (/\/assets\/music\/bgm\.ogg$/.test(url.pathname)) event.respondWith(cacheFirst(MUSIC_CACHE, request));
});
