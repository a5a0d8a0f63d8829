// Keeps the page's own files for use without a network, and serves the last
// cost sheet at sheet/<n>/1.htm as the bytes the engine wrote, under its own
// headers (the sheet carries its own style, which the page's policy would
// refuse). The build names the cache by the files' contents.
const kSite = 'site-@SITE_VERSION@';
const kSheets = 'sheets';
const kFiles = ['./', 'index.html', 'style.css', 'icon.svg', 'app.js', 'engine.js', 'worker.js', 'engine.wasm'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kSite).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== kSite && n !== kSheets).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin || event.request.method !== 'GET') return;
  const scope = new URL(self.registration.scope);
  if (url.pathname.startsWith(scope.pathname + 'sheet/')) {
    event.respondWith(
      caches.open(kSheets).then((cache) => cache.match(event.request))
        .then((sheet) => sheet ?? new Response('', { status: 404 })),
    );
    return;
  }
  // The page's files: the kept copy first, the network for anything else.
  event.respondWith(
    caches.open(kSite).then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((kept) => kept ?? fetch(event.request)),
  );
});
