// The page's service worker: after the first visit the game plays without the network.
// It keeps every file of the folder in a cache named by the build's content hash and
// answers the folder's own requests from there first. Anything else (the analytics hits,
// which are POSTs, or another site's address) goes to the network untouched and is
// never kept or sent again.
// A new build installs beside the one running and waits: the page asks it to take over
// at its next start, never during a game. The caches of other builds go when it does.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PREFIX = 'frothwell-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', function (e) {
  // Each file from the server itself, not from the browser's HTTP cache, which may
  // still hold the last build's.
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).catch(function (err) {
    // A build kept whole or not at all: a half-filled cache would fail offline.
    return caches.delete(CACHE).then(function () { throw err; });
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (e) {
  if (e.data === 'take over') self.skipWaiting();
});

// The file of the folder a request asks for ("index.html" for the folder itself), or
// null when it is not one of the build's files.
function fileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url), scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.indexOf(file) >= 0 ? file : null;
}

self.addEventListener('fetch', function (e) {
  const file = fileOf(e.request);
  if (!file) return;
  e.respondWith(caches.open(CACHE).then(function (cache) { return cache.match(file); })
    .then(function (hit) { return hit || fetch(e.request); }));
});
