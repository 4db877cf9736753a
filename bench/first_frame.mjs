// The page's first frame on a slow phone network: headless Chromium at a
// phone's size (412 x 915, pixel ratio 2.6, touch), the network at 1.6 Mbit/s
// down, 750 kbit/s up and 150 ms round trips, the CPU four times slower, a
// cold cache and no service worker (a fresh browser context each run). It
// times navigation start to the page's "first-frame" mark, served by the
// bundle's server as hosts usually serve (precompressed files, else gzip on
// the fly) and by a server that compresses nothing (serve.mjs --plain), and
// prints the median of the runs and the bytes each file moved.
//
//   node bench/first_frame.mjs [BUNDLE] [--runs N] [--before DIR] [--json]
//
// BUNDLE defaults to build/web/bundle. --before DIR measures that bundle as
// well, its runs taken in turns with BUNDLE's so that the machine's load
// falls on both alike, and prints them side by side. --json prints one JSON
// object (scripts/bench reads it) in place of the table.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../web/tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(join(here, '../web/package.json'))('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const valued = ['--runs', '--before'];
const positional = args.filter((a, i) => !a.startsWith('--') && !(i > 0 && valued.includes(args[i - 1])));
const runs = Number(option('--runs', '3'));
const json = args.includes('--json');
const bundles = [['after', resolve(positional[0] || join(here, '../build/web/bundle'))]];
if (option('--before', null)) bundles.unshift(['before', resolve(option('--before'))]);

const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const CPU_SLOWDOWN = 4;
const FILES = /\/(index\.html|bladefling\.(?:js|wasm|data))$/;

// One cold start: the time to the first frame, what each file moved (bytes on
// the wire, coding) and the console's warnings.
async function firstFrame(browser, url) {
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    const warnings = [];
    // The service worker is kept out (each run is a first visit): its own
    // warning about that is no news.
    page.on('console', (m) => {
      if ((m.type() === 'warning' || m.type() === 'error') && !/blocked by Playwright/.test(m.text()))
        warnings.push(m.text());
    });
    page.on('pageerror', (e) => warnings.push(String(e)));
    const cdp = await context.newCDPSession(page);
    const requests = new Map();
    await cdp.send('Network.enable');
    cdp.on('Network.responseReceived', ({ requestId, response }) => {
      const headers = Object.fromEntries(Object.entries(response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      requests.set(requestId, { url: response.url, coding: headers['content-encoding'] || 'none', bytes: 0 });
    });
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      if (requests.has(requestId)) requests.get(requestId).bytes = encodedDataLength;
    });
    await cdp.send('Network.emulateNetworkConditions', NETWORK);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    await page.goto(url, { waitUntil: 'commit' });
    const handle = await page.waitForFunction(() => {
      const mark = performance.getEntriesByName('first-frame')[0];
      return mark ? mark.startTime : null;
    }, null, { timeout: 120000, polling: 100 });
    const ms = await handle.jsonValue();
    const files = {};
    for (const r of requests.values()) {
      const path = new URL(r.url).pathname;
      const m = FILES.exec(path.endsWith('/') ? path + 'index.html' : path);
      if (m) files[m[1]] = { bytes: (files[m[1]]?.bytes || 0) + r.bytes, coding: r.coding };
    }
    return { ms, files, warnings };
  } finally {
    await context.close();
  }
}

const modes = [['compressing', false], ['plain', true]];
const servers = [];
const targets = [];  // { bundle, mode, url, runs: [] }
for (const [name, folder] of bundles) {
  for (const [mode, plain] of modes) {
    const server = await startServer(folder, { port: 0, host: '127.0.0.1', plain });
    servers.push(server);
    targets.push({ bundle: name, mode, url: `http://127.0.0.1:${server.address().port}/`, runs: [] });
  }
}
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true,
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run'],
});
try {
  for (let i = 0; i < runs; ++i) {
    for (const target of targets) {
      const run = await firstFrame(browser, target.url);
      target.runs.push(run);
      if (!json) console.error(`${target.bundle} ${target.mode} run ${i + 1}: ${Math.round(run.ms)} ms`);
    }
  }
} finally {
  await browser.close();
  for (const server of servers) server.close();
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const out = {};
for (const t of targets) {
  const last = t.runs[t.runs.length - 1];
  out[`${t.bundle}-${t.mode}`] = {
    median: median(t.runs.map((r) => r.ms)), runs: t.runs.map((r) => Math.round(r.ms)), files: last.files,
    warnings: [...new Set(t.runs.flatMap((r) => r.warnings))],
  };
}
if (json) {
  console.log(JSON.stringify(out));
} else {
  const names = ['index.html', 'bladefling.js', 'bladefling.wasm', 'bladefling.data'];
  const columns = Object.keys(out);
  const kb = (f) => (f ? `${(f.bytes / 1024).toFixed(0)} KB ${f.coding}` : '-');
  const rows = [['', ...columns],
                ['first frame, median', ...columns.map((c) => `${(out[c].median / 1000).toFixed(2)} s`)],
                ['runs', ...columns.map((c) => out[c].runs.map((ms) => (ms / 1000).toFixed(2)).join(' '))],
                ...names.map((n) => [n, ...columns.map((c) => kb(out[c].files[n]))]),
                ['total moved', ...columns.map((c) => `${(Object.values(out[c].files).reduce((s, f) => s + f.bytes, 0) /
                                                        1024).toFixed(0)} KB`)]];
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
  for (const r of rows) console.log(r.map((cell, i) => cell.padEnd(widths[i])).join('  '));
  for (const c of columns) for (const w of out[c].warnings) console.log(`${c}: console: ${w}`);
}
