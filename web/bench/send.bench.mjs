// Sending Slime.8XP to the simulated TI-84 Plus from the page (goal: at most
// 1.2 x the time the calculator link library takes to the same simulated
// calculator), both in one run:
//  - the page: Send clicked in headless Chromium, the send over the fake
//    WebUSB to the simulator compiled to WebAssembly, timed in the page from
//    the click to the outcome in BuildStatus;
//  - the yardstick: the native benchmark's library send (bench_linkproto,
//    LinkLibrary/0) to the same simulated calculator on its dummy cable.
// Neither simulator delays. Both sides pause 50 ms after the variable, as
// the calculator needs (the library sleeps, the engine asks the page to wait).
//   node web/bench/send.bench.mjs [--runs N] [--native build/bin/palvorn_bench_linkproto]

import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

import { installFakeUsb, makeSlime } from '../test/page/fake-usb.mjs';
import { kTop, openPage, startBrowser, startSite } from '../test/page/harness.mjs';

const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const runs = Number(option('--runs')) || 20;
const kGoalRatio = 1.2;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeBench() {
  const given = option('--native');
  const candidates = given ? [given] : [join(kTop, 'build/bin/palvorn_bench_linkproto'), join(kTop, 'build/bench/palvorn_bench_linkproto')];
  const found = candidates.find((path) => existsSync(path));
  if (!found)
    throw new Error(`${candidates.join(' or ')} is missing: ./scripts/setup.sh palvorn_bench_linkproto`);
  return found;
}

// The library's median time (ms) for Slime.8XP to the simulated TI-84 Plus,
// from the benchmark's table (its reporter writes the table only).
function libraryMs() {
  const out = execFileSync(nativeBench(), ['--benchmark_filter=LinkLibrary/0', `--benchmark_repetitions=${runs}`,
    '--benchmark_report_aggregates_only=true'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const row = out.match(/^LinkLibrary\/0_median\s+([\d.]+) (ns|us|ms|s)\b/m);
  if (!row)
    throw new Error(`no median in the native benchmark's output:\n${out}`);
  return Number(row[1]) * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[row[2]];
}

// The page's times (ms), click to outcome, for `runs` sends.
async function pageMs() {
  const site = await startSite();
  const browser = await startBrowser({ serviceWorkers: 'block' });
  try {
    await installFakeUsb(browser.context);
    const page = await openPage(browser.context, site.url);
    await makeSlime(page);
    const times = [];
    for (let run = 0; run < runs + 1; ++run) {
      const result = await page.evaluate(() => new Promise((done) => {
        globalThis.fakeUsb.next = { model: 'TI84PlusUsb' };
        const status = document.getElementById('BuildStatus');
        status.textContent = '';
        const observer = new MutationObserver(() => {
          if (status.textContent === '')
            return;
          observer.disconnect();
          done({ ms: performance.now() - started, line: status.textContent.split('\n').at(-1) });
        });
        observer.observe(status, { childList: true, characterData: true, subtree: true });
        const started = performance.now();
        document.getElementById('SendBut').click();
      }));
      if (result.line !== 'Sent Slime.8XP to the TI-84 Plus')
        throw new Error(`the page's send failed: ${result.line}`);
      if (run > 0)  // the first loads the engines
        times.push(result.ms);
    }
    return times;
  } finally {
    await browser.close();
    site.server.close();
  }
}

const library = libraryMs();
const page = median(await pageMs());
const ratio = page / library;
console.log(`Slime.8XP to the simulated TI-84 Plus: page ${page.toFixed(1)} ms (median of ${runs}), ` +
  `library ${library.toFixed(1)} ms (yardstick, median of ${runs}); without the 50 ms pause: ` +
  `page ${(page - 50).toFixed(1)} ms, library ${(library - 50).toFixed(1)} ms`);
console.log(`ratio ${ratio.toFixed(2)} (goal at most ${kGoalRatio}: ${ratio <= kGoalRatio ? 'met' : 'NOT MET'})`);
process.exitCode = ratio <= kGoalRatio ? 0 : 1;
