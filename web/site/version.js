// The site's version, which names the service worker's cache; the build
// stamps a hash of the site's files here (web/stamp-version.mjs).
self.kSiteVersion = 'unbuilt';
