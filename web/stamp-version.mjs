// Stamps the built site's version into its version.js: a hash of every
// other file of the site, so that the service worker caches a changed site
// anew and an unchanged one keeps its cache.
//   node web/stamp-version.mjs build-web/site

import { createHash } from 'node:crypto';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join, relative } from 'node:path';

async function files(folder) {
  const found = [];
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory())
      found.push(...await files(path));
    else
      found.push(path);
  }
  return found;
}

// Writes SITE/version.js and returns the version.
export async function stampVersion(site) {
  const hash = createHash('sha256');
  for (const path of (await files(site)).sort()) {
    const name = relative(site, path);
    if (name === 'version.js')
      continue;
    hash.update(name + '\0');
    hash.update(await readFile(path));
  }
  const version = hash.digest('hex').slice(0, 16);
  await writeFile(join(site, 'version.js'),
    `// The site's version, which names the service worker's cache (web/stamp-version.mjs).\nself.kSiteVersion = '${version}';\n`);
  return version;
}

if (process.argv[1]?.endsWith('stamp-version.mjs')) {
  const site = process.argv[2];
  if (!site) {
    console.error('usage: node web/stamp-version.mjs SITE_FOLDER');
    process.exit(2);
  }
  console.log(`${site}: version ${await stampVersion(site)}`);
}
