// A small static server for the built site: the right MIME types for the
// module, the scripts and the manifest, nothing cached by the browser, and
// optionally the site under a sub-path, as a static host may put it.
//
// node web/serve.mjs [--root DIR] [--port N] [--host H] [--base /sub/path/]
// Prints "Serving DIR at URL" once listening. Port 0 takes a free one.

import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const kMimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves root under base ("/" or "/sub/path/"). Resolves to the listening
// server once it listens; its address() gives the port taken.
export function serve({ root, port = 0, host = '127.0.0.1', base = '/' }) {
  const top = resolve(root);
  const prefix = base.endsWith('/') ? base : base + '/';
  const server = createServer(async (request, response) => {
    const send = (status, text) => {
      response.writeHead(status, { 'content-type': 'text/plain; charset=utf-8' });
      response.end(text);
    };
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      return send(400, 'Bad address\n');
    }
    if (path + '/' === prefix) {
      response.writeHead(301, { location: prefix });
      return response.end();
    }
    if (!path.startsWith(prefix))
      return send(404, 'Not found\n');
    // Never a file outside the root, whatever ".." the address holds.
    const file = normalize(join(top, path.slice(prefix.length) || 'index.html'));
    if (file !== top && !file.startsWith(top + sep))
      return send(403, 'Forbidden\n');
    let info;
    try {
      info = await stat(file);
    } catch {
      return send(404, 'Not found\n');
    }
    const target = info.isDirectory() ? join(file, 'index.html') : file;
    try {
      info = await stat(target);
    } catch {
      return send(404, 'Not found\n');
    }
    response.writeHead(200, {
      'content-type': kMimeTypes[extname(target).toLowerCase()] ?? 'application/octet-stream',
      'content-length': info.size,
      'cache-control': 'no-cache',
    });
    if (request.method === 'HEAD')
      return response.end();
    createReadStream(target).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

function options(argv) {
  const given = { root: 'build-web/site', port: 8080, host: '127.0.0.1', base: '/' };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in given) || argv[i + 1] === undefined)
      throw new Error(`unknown option ${argv[i]}; usage: serve.mjs [--root DIR] [--port N] [--host H] [--base /sub/]`);
    given[key] = key === 'port' ? Number(argv[i + 1]) : argv[i + 1];
  }
  return given;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const given = options(process.argv.slice(2));
    const server = await serve(given);
    const { port } = server.address();
    const base = given.base.endsWith('/') ? given.base : given.base + '/';
    console.log(`Serving ${resolve(given.root)} at http://${given.host}:${port}${base}`);
  } catch (error) {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(1);
  }
}
