// The service worker: keeps the game's files, so that after one visit the game starts
// without a network. scripts/web fills in the version (a hash of the files) and the list;
// a new version fetches them all again and drops the old copy.
var VERSION = '__VERSION__';
var FILES = __FILES__;
var CACHE = 'sharp-eyes-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
      .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches.keys().then(function (names) {
      return Promise.all(names.filter(function (name) {
        return name.indexOf('sharp-eyes-') === 0 && name !== CACHE;
      }).map(function (name) { return caches.delete(name); }));
    }).then(function () { return self.clients.claim(); }));
});

// The kept copy first (the flags in the page's address do not change the file), the
// network for anything else.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(event.request, { ignoreSearch: true }).then(function (kept) {
        return kept || fetch(event.request);
      });
    }));
});
