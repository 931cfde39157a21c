// The page's service worker: the build's files in a cache of their own
// version, so that after the first visit the player starts and plays with no
// network. A new build installs beside the running one and takes over at the
// page's next start (the page asks it to and says so); its cache then
// replaces the old one. BUILD and FILES are filled in at build time.
const BUILD = '@BUILD@';
const FILES = '@FILES@';
const CACHE = `beresta-${BUILD}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('beresta-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
  else if (event.data === 'build') event.source?.postMessage({ build: BUILD });
});

// The build's own files from the cache (the page whatever its query, as
// ?quest= adds one); anything else, a quest by its address among them, from
// the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    return hit || fetch(request);
  })());
});
