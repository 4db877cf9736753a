// Starts the browser game in WebKitGTK again and again, each time in a fresh
// MiniBrowser (a fresh engine: nothing compiled yet), on the play scene and
// then the menu, and counts the starts where the page reported an error.
// WebKitGTK 2.50's JavaScriptCore now and then traps at start-up inside
// WebAssembly that runs long loops on its first call (a tier-up in the
// middle of a loop): "Out of bounds memory access" or "Unreachable code
// should not be executed" in code that is sound, in a few starts of a
// hundred. This measures it, for a new WebKitGTK or a change of the build;
// it is not a test (a start that fails here is the engine's, not a check).
//
//   node web/tools/webkit_starts.mjs [STARTS] [--jsc NAME=VALUE ...]
// STARTS defaults to 30; --jsc hands JavaScriptCore an option through its
// environment (JSC_NAME=VALUE), e.g. --jsc useWasmOSR=0. BLADEFLING_BUNDLE
// names the bundle folder (default build/web/bundle).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { noting, sleep, startSound, startX, stopAll, webkit } from './headful.mjs';
import { startServer } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = resolve(process.env.BLADEFLING_BUNDLE || join(here, '../../build/web/bundle'));

let starts = 30;
const jsc = {};
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg === '--jsc' && process.argv[i + 1]?.includes('=')) {
    const [name, value] = process.argv[++i].split('=');
    jsc[`JSC_${name}`] = value;
  } else if (/^[0-9]+$/.test(arg)) {
    starts = Number(arg);
  } else {
    console.error(`webkit_starts: unknown argument ${arg}`);
    process.exit(2);
  }
}
process.on('SIGINT', () => process.exit(130));

const server = await startServer(bundle, { port: 0, host: '127.0.0.1', answer: noting(bundle) });
const base = `http://127.0.0.1:${server.address().port}`;
// An X server and a sound server of this run's own.
const folder = mkdtempSync(join(tmpdir(), 'bladefling-webkit-'));
const [display, sound] = await Promise.all([startX(), startSound(folder)]);
const env = { ...process.env, DISPLAY: display, PULSE_SERVER: sound, ...jsc };
delete env.WAYLAND_DISPLAY;

// Opens the page at `query` and waits for its frames, or for an error.
async function start(b, query) {
  await b.open(query);
  for (const end = Date.now() + 40000; Date.now() < end; await sleep(200)) {
    const frames = await b.run(() => (window.bladefling ? window.bladefling.dump().frames : 0)).catch(() => 0);
    const errors = await b.errors();
    if (errors.length) return errors;
    if (frames > 3) return [];
  }
  return ['no frames within 40 s'];
}

let failed = 0;
for (let n = 1; n <= starts; ++n) {
  const b = await webkit(env, base);
  const errors = [...await start(b, '?scene=Game&autoplay&ads=finish'), ...await start(b, '')];
  await b.close();
  if (errors.length) {
    ++failed;
    console.log(`start ${n}: ${errors.join(' / ')}`);
  }
}
console.log(`${failed} of ${starts} starts reported an error${Object.keys(jsc).length ? ` (${JSON.stringify(jsc)})` : ''}`);
server.close();
stopAll();
rmSync(folder, { recursive: true, force: true });
