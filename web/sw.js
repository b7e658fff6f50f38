// The service worker: keeps the game's files, so that after one visit the game starts
// without a network. scripts/web fills in the build's version (a hash of its files) and
// the list of files, each one's SHA-256 and the other addresses it is kept under.
//
// Installed once the page has fetched them, it takes its copy through the browser's HTTP
// cache: every file is revalidated (the server answers 304), so a first visit downloads
// each file once. A copy whose bytes are not this build's (the server holds a newer
// build already) fails the install: the kept set is always one build's, whole. A new
// build's worker takes charge as soon as it has kept its set and drops the old one; a page
// still starting then loads again from the new set, one already running keeps the build
// it holds in memory, and its next start is the new build's.
var VERSION = '__VERSION__';
var FILES = __FILES__;
// The same for the files a page fetches only some of (the pictures' package of its screen's
// density): kept when the page fetched them, never fetched for the worker alone.
var FETCHED_ONLY = __FETCHED_ONLY__;
var CACHE = 'sharp-eyes-' + VERSION;

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return ('0' + b.toString(16)).slice(-2);
  }).join('');
}

// One file into the cache, after its bytes are checked against the build's list; kept
// under its other addresses too (the folder's own address is its index.html).
// `ifFetched`: only from the browser's HTTP cache, and nothing when it is not there.
function keep(cache, file, ifFetched) {
  var url = file[0];
  var sha = file[1];
  var alsoAt = file.slice(2);
  var request = ifFetched ? new Request(url, { cache: 'only-if-cached', mode: 'same-origin' })
    : new Request(url, { cache: 'no-cache' });
  return fetch(request).catch(function (error) {
    if (ifFetched) return null;
    throw error;
  }).then(function (response) {
    if (ifFetched && (!response || !response.ok)) return null;
    if (!response.ok) throw new Error(url + ': ' + response.status);
    return response.clone().arrayBuffer().then(function (bytes) {
      return crypto.subtle.digest('SHA-256', bytes);
    }).then(function (digest) {
      if (hex(digest) !== sha) throw new Error(url + ' is not this build\'s');
      return Promise.all(alsoAt.map(function (other) { return cache.put(other, response.clone()); }))
        .then(function () { return cache.put(url, response); });
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      return Promise.all(FILES.map(function (file) { return keep(cache, file); }).concat(
        FETCHED_ONLY.map(function (file) { return keep(cache, file, true); })));
    }).then(function () {
      return self.skipWaiting();
    }, function (error) {
      return caches.delete(CACHE).then(function () { throw error; });
    }));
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
  // Matched in this build's cache without opening it: an older worker still answering a
  // page that is on its way to the new build must not make its deleted cache again.
  event.respondWith(
    caches.match(event.request, { cacheName: CACHE, ignoreSearch: true }).then(function (kept) {
      return kept || fetch(event.request);
    }));
});
