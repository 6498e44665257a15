// NAME.asm to NAME.8XP in the page, as the Linux build script does it: the
// core's copy of the source in pasmo's dialect, pasmo (Debian's, compiled to
// WebAssembly, a fresh instance for every assembly), and the project's own
// program file writer in the core.
//
//   import { buildProgram } from './buildChain.mjs';
//   const result = await buildProgram(core, asmBytes, name);
//   result: { bytes: Uint8Array }            NAME.8XP
//         | { error: string, log: string }   what failed, and pasmo's messages
//
// core: an instance of core.js. name: the enemy's name as Create took it
// (its calculator name is derived by the core). options.wasmBinary: pasmo.wasm's
// bytes where they cannot be fetched beside this file (node).

import createPasmo from './pasmo.js';

let compiled = null;  // pasmo.wasm compiled once; each assembly instantiates it afresh

async function pasmoModule(options) {
  if (!compiled) {
    compiled = (async () => {
      const bytes = options.wasmBinary ??
        new Uint8Array(await (await fetch(new URL('pasmo.wasm', import.meta.url))).arrayBuffer());
      return WebAssembly.compile(bytes);
    })();
    compiled.catch(() => { compiled = null; });
  }
  return compiled;
}

// Assembles source (pasmo's dialect) into the raw program; pasmo is judged
// by what it leaves, not by its exit status: a binary and no message.
async function assemble(source, options) {
  const module = await pasmoModule(options);
  const messages = [];
  const pasmo = await createPasmo({
    print: (line) => messages.push(line),
    printErr: (line) => messages.push(line),
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
  pasmo.FS.writeFile('/source.asm', source);
  try {
    pasmo.callMain(['--bin', '/source.asm', '/program.bin']);
  } catch (e) {
    // exit() and uncaught errors both end up here; the output decides.
    if (!(e && e.name === 'ExitStatus')) messages.push(String(e));
  }
  let binary = null;
  try {
    binary = pasmo.FS.readFile('/program.bin');
  } catch {
    binary = null;
  }
  const log = messages.join('\n');
  return { binary: log === '' ? binary : null, log };
}

// Fetches and compiles pasmo ahead of the first assembly, so that Create
// does not wait for it; a failure here is left for the assembly to report.
export function prepareBuildChain(options = {}) {
  pasmoModule(options).catch(() => {});
}

export async function buildProgram(core, asmBytes, name, options = {}) {
  const source = core.pasmoCopy(asmBytes);
  const { binary, log } = await assemble(source, options);
  if (!binary) {
    return {
      error: `pasmo rejected ${name}.asm (line numbers are those of ${name}.asm).`,
      log,
    };
  }
  const wrapped = core.wrapProgram(name, binary);
  if (wrapped.error) return { error: wrapped.error, log };
  return { bytes: wrapped.bytes };
}
