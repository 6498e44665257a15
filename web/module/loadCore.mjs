// Makes an instance of the core module: `const core = await loadCore();`.
// The WebAssembly is fetched beside this file and handed over whole, so the
// module starts in a page, a classic or module Web Worker, and under any
// static host, whatever type it serves .wasm files with. In node, pass the
// bytes: loadCore({ wasmBinary: readFileSync('core.wasm') }).

import createCore from './core.js';

export async function loadCore(options = {}) {
  const wasmBinary = options.wasmBinary ??
    new Uint8Array(await (await fetch(new URL('core.wasm', import.meta.url))).arrayBuffer());
  return createCore({ wasmBinary });
}
