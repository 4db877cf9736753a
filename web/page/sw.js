// The page's service worker: the game as an app that starts without a
// network. The build writes VERSION (a hash of every file of the bundle) and
// FILES (each file with its own content hash as the `v` of its address), so a
// new build is a new cache and every file in it is the one the page asks for.
//
// - install: the whole bundle is fetched into the version's cache, in the
//   background of a page that already plays. The new version then waits:
//   the browser starts it once no page runs the one before (the next start),
//   or sooner when a page of the old version asks it to take over (the
//   player said yes to the menu's "new version" notice, or a page started
//   again while it waited, alone, as a reload does; that page then starts
//   on it). Nothing changes under a level being played: a running game has
//   everything it needs in memory.
// - activate: the caches of older versions are deleted.
// - fetch: the page (any address inside the scope, whatever its query) and
//   the bundle's files are answered from the cache first. The network clock's
//   default address (clock.txt beside the page) always goes to the server,
//   past the browser's cache too: its answer's date must be the real time.
//   Anything else goes to the network untouched.
// Addresses are relative to the worker's scope, so the bundle works from any
// folder of any static server.
'use strict';

const VERSION = '/*@VERSION@*/';
const FILES = [/*@FILES@*/];
const CACHE = 'bladefling-' + VERSION;
const PREFIX = 'bladefling-';

const scope = new URL(self.registration.scope);
const inScope = (url) => url.origin === scope.origin && url.pathname.startsWith(scope.pathname);
const page = new URL('index.html', scope).href;
const precached = new Set(FILES.map((f) => new URL(f, scope).href));
const clock = new URL('clock.txt', scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page itself under one address whatever query it was opened with,
    // asked for again; the files as the page asks for them: a file's address
    // names its content, so the copy the browser already holds is that file.
    await cache.addAll([new Request(page, { cache: 'no-cache' }), ...precached]);
  })());
});

// A page of the scope asks the waiting version to take over now ('take
// over'), or only if it is the one page of the app ('take over if alone'),
// and hears whether it does.
self.addEventListener('message', (event) => {
  const from = event.source;
  if (!from || from.type !== 'window' || !inScope(new URL(from.url))) return;
  if (event.data !== 'take over' && event.data !== 'take over if alone') return;
  event.waitUntil((async () => {
    let taking = true;
    if (event.data === 'take over if alone') {
      const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
      taking = pages.filter((p) => inScope(new URL(p.url))).length === 1;
    }
    if (event.ports[0]) event.ports[0].postMessage(taking);
    if (taking) await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (!inScope(url)) return;
  if (url.href.split('?')[0] === clock) {
    event.respondWith(fetch(request, { cache: 'no-store' }));
    return;
  }
  let key = null;
  if (request.mode === 'navigate' && (url.pathname === scope.pathname || url.href.split('?')[0] === page)) key = page;
  else if (precached.has(url.href)) key = url.href;
  if (!key) return;  // the network's
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    return hit || fetch(request);
  })());
});
