// The service worker: the site's own files from a versioned cache first, so
// that the page works offline after the first visit. version.js names the
// version (a hash of the site's files, stamped when the site is built); a new
// version caches the new files whole and takes over once no page runs the old
// one (a page never mixes files of two versions), then drops the old caches.

importScripts('version.js');

const kCache = `palvorn-site-${self.kSiteVersion}`;
const kFiles = [
  './', 'index.html', 'style.css', 'manifest.webmanifest', 'version.js',
  'app.mjs', 'core-client.mjs', 'dialogs.mjs', 'draw.mjs', 'editor.mjs', 'i18n.mjs', 'intake.mjs',
  'settings.mjs', 'sprites.mjs', 'send-dialog.mjs', 'send.mjs', 'signals.mjs', 'platform.mjs', 'link.js', 'link.wasm', 'worker.mjs',
  'picture-size.mjs', 'gif-frames.mjs', 'png16.mjs', 'store.mjs', 'fr.mjs',
  'core.js', 'core.wasm', 'buildChain.mjs', 'pasmo.js', 'pasmo.wasm',
  'clipboard.svg', 'icon-32.png', 'icon-192.png', 'icon-512.png', 'icon.svg',
];

self.addEventListener('install', (event) => {
  // A file the build did not make is left out, rather than failing the install.
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(kFiles.map((file) =>
    fetch(file, { cache: 'no-cache' })
      .then((response) => (response.ok ? cache.put(file, response) : undefined))
      .catch(() => undefined)))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('palvorn-site-') && n !== kCache)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept)
      return kept;
    const response = await fetch(request);
    if (response.ok && new URL(request.url).pathname.startsWith(new URL(self.registration.scope).pathname))
      cache.put(request, response.clone());
    return response;
  }));
});
