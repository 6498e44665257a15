// The static server of scripts/web/serve.sh: the types browsers insist on
// (a module, a worker and WebAssembly are refused under any other), the
// site under a sub-path, and nothing outside the site's folder served.

import assert from 'node:assert/strict';
import { request } from 'node:http';
import { after, before, test } from 'node:test';

import { serve } from '../../serve.mjs';
import { kSite } from './harness.mjs';

let server;
let port;
before(async () => {
  server = await serve({ root: kSite, port: 0, base: '/sub/path/' });
  port = server.address().port;
});
after(() => server?.close());

// {status, type, location} of a GET of path, sent as written (no "..").
function get(path) {
  return new Promise((done, fail) => {
    request({ host: '127.0.0.1', port, path }, (response) => {
      response.resume();
      done({ status: response.statusCode, type: response.headers['content-type'], location: response.headers.location });
    }).on('error', fail).end();
  });
}

test('each file with its type, under the sub-path', async () => {
  const cases = [
    ['/sub/path/', 200, 'text/html; charset=utf-8'],
    ['/sub/path/core.wasm', 200, 'application/wasm'],
    ['/sub/path/worker.mjs', 200, 'text/javascript; charset=utf-8'],
    ['/sub/path/core.js', 200, 'text/javascript; charset=utf-8'],
    ['/sub/path/manifest.webmanifest', 200, 'application/manifest+json'],
    ['/sub/path/icon-192.png', 200, 'image/png'],
    ['/sub/path/missing.js', 404, 'text/plain; charset=utf-8'],
    ['/core.wasm', 404, 'text/plain; charset=utf-8'],
  ];
  for (const [path, status, type] of cases)
    assert.deepEqual(await get(path), { status, type, location: undefined }, path);
  assert.deepEqual(await get('/sub/path'), { status: 301, type: undefined, location: '/sub/path/' });
});

test('nothing outside the site', async () => {
  for (const path of ['/sub/path/../../../etc/passwd', '/sub/path/..%2f..%2f..%2fetc%2fpasswd', '/sub/path/%2e%2e/%2e%2e/etc/passwd'])
    assert.notEqual((await get(path)).status, 200, path);
});
