// The browser build in the engines players use besides Chromium: Firefox
// (Gecko; Debian's firefox-esr, driven over WebDriver BiDi) and WebKit (the
// engine of every iPhone browser; Debian's WebKitGTK MiniBrowser, driven by
// its WebKitWebDriver over plain W3C WebDriver). In each, against a loopback
// server: the menu renders, the bot wins a level and its gold, a reload reads
// both back, and a click starts the sound. Whatever the engine lacks (Web
// Locks, Wake Lock, installing, vibration) the page goes on without: any error
// the page reports fails the engine's tests.
//
// Both browsers run with a window (headless Firefox has no WebGL here) on an
// X server of their own, and play sound into a sound server of their own
// whose only output is a null sink (Firefox's audio never starts without an
// output device). Everything they start is stopped when the file ends.
//
//   node --test web/tests/engines.test.mjs   (ctest's web_browser runs it)
// BLADEFLING_BUNDLE names the bundle folder (default build/web/bundle) and
// BLADEFLING_SHOTS a folder to keep the screenshots in.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { noting, sleep, startSound, startX, stopAll, webkit, which } from '../tools/headful.mjs';
import { startServer } from '../tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = resolve(process.env.BLADEFLING_BUNDLE || join(here, '../../build/web/bundle'));
const shots = process.env.BLADEFLING_SHOTS || '';

// ---- The two drivers, behind one face ----------------------------------------
// open(query), run(fn, ...args) (fn runs in the page; a promise is awaited),
// click(x, y) (a real click at CSS pixels of the viewport), shot() (a PNG of
// the canvas), errors() (what the page reported so far), close().

async function firefox(env) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: which('firefox-esr'),
    headless: false,
    env,
    defaultViewport: { width: 800, height: 600 },
  });
  const version = await browser.version();
  const page = await browser.newPage();
  const reported = [];
  page.on('pageerror', (e) => reported.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') reported.push(m.text()); });
  return {
    version,
    async open(query) {
      await page.goto(`${base}/${query}`);
    },
    leaving: null,
    run: (fn, ...args) => page.evaluate(fn, ...args),
    click: (x, y) => page.mouse.click(x, y),
    shot: async () => Buffer.from(await (await page.$('#canvas')).screenshot()),
    errors: async () => reported.splice(0),
    close: () => browser.close(),
  };
}

// WebKitGTK 2.50's JavaScriptCore now and then traps at start-up when it
// tiers up WebAssembly in the middle of a long loop (about 1 start in 22 here;
// never with that tier-up off, in 185 starts; clean under the desktop's
// sanitizers): that is the engine's fault, not the game's, so the test runs
// WebKit without it (web/tools/webkit_starts.mjs measures the fault).
const webkitTested = (env) => webkit({ ...env, JSC_useWasmOSR: '0' }, base);

// ---- The checks, the same in every engine ----------------------------------

let server, base, folder, env;

before(async () => {
  for (const tool of ['Xvfb', 'pulseaudio', 'firefox-esr', 'WebKitWebDriver'])
    assert.ok(which(tool), `${tool} is missing: scripts/setup installs it`);
  folder = mkdtempSync(join(tmpdir(), 'bladefling-engines-'));
  server = await startServer(bundle, { port: 0, host: '127.0.0.1', answer: noting(bundle) });
  base = `http://127.0.0.1:${server.address().port}`;
  const [display, sound] = await Promise.all([startX(), startSound(folder)]);
  env = { ...process.env, DISPLAY: display, PULSE_SERVER: sound };
  delete env.WAYLAND_DISPLAY;
});

after(() => {
  stopAll();
  if (server) server.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The page's state once it holds; probe reads it (the game's dump, once it runs).
async function waitFor(b, predicate, what, timeout = 30000,
                       probe = () => (window.bladefling ? window.bladefling.dump() : null)) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await b.run(probe);
    } catch (e) {
      last = null;  // between two pages
    }
    if (last && predicate(last)) return last;
    await sleep(250);
  }
  // What the page shows and reported, to say why.
  const page = await b.run(() => ({ visibility: document.visibilityState, status: document.getElementById('status').textContent,
                                    log: window.bladefling ? window.bladefling.dump().log.slice(-5) : [] })).catch(String);
  const state = last && { scene: last.scene, frames: last.frames, store: last.store };
  assert.fail(`${what}: not within ${timeout / 1000} s (last ${JSON.stringify(state)}, page ${JSON.stringify(page)}, ` +
              `errors ${JSON.stringify(await b.errors())})`);
}

// Distinct colours of a PNG, counted by the page's own image decoder.
const colours = (b, png) => b.run(async (b64) => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + b64;
  await img.decode();
  const canvas = document.createElement('canvas');
  canvas.width = img.width;
  canvas.height = img.height;
  const g = canvas.getContext('2d');
  g.drawImage(img, 0, 0);
  const d = g.getImageData(0, 0, img.width, img.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
}, png.toString('base64'));

const audioStates = (b) => b.run(() => Object.values(window.Module.AL.contexts).map((c) => c.audioCtx.state));

for (const [name, launch] of [['Firefox', firefox], ['WebKit', webkitTested]]) {
  describe(name, { timeout: 200000 }, () => {
    let b, began;
    before(async () => {
      began = Date.now();
      b = await launch(env);
    });
    after(async () => {
      if (b) await b.close();
      // For the record: which engine, and how long it took here.
      console.log(`${name}: ${b ? b.version : 'did not start'}, ${((Date.now() - began) / 1000).toFixed(0)} s`);
    });

    test('the menu renders (not a blank page) and its frames advance', async () => {
      await b.open('');
      const first = await waitFor(b, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames', 60000);
      await waitFor(b, (s) => s.frames > first.frames + 10, 'more menu frames');
      const png = await b.shot();
      if (shots) writeFileSync(join(shots, `${name.toLowerCase()}-menu.png`), png);
      const count = await colours(b, png);
      assert.ok(count > 300, `only ${count} colours: nothing drawn`);
      assert.deepEqual(await b.errors(), []);
    });

    test('a click starts the sound, again after the audio was held', async (t) => {
      await b.open('');
      await waitFor(b, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames', 60000);
      // The click lands on the border beside the game, where it presses nothing.
      const rect = await b.run(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { x: r.x, y: r.y, h: r.height };
      });
      assert.ok(rect.x > 20, 'a border beside the game');
      const border = [rect.x / 2, rect.y + rect.h / 2];
      // The page opens its audio at the player's first gesture: none before
      // it; the first click starts it, within the click.
      const before = await audioStates(b);
      t.diagnostic(`${name}: the audio is ${before[0] || 'not open'} before any click`);
      assert.deepEqual(before, [], 'no audio before any click');
      const clickStarts = async (when) => {
        await b.click(...border);
        const end = Date.now() + 10000;
        let states;
        while (!((states = await audioStates(b)).length === 1 && states[0] === 'running') && Date.now() < end)
          await sleep(100);
        assert.deepEqual(states, ['running'], when);
      };
      await clickStarts('the first click');
      // Held again (a phone's call, another app's sound): the next click resumes it.
      await b.run(() => Promise.all(Object.values(window.Module.AL.contexts).map((c) => c.audioCtx.suspend())));
      assert.deepEqual(await audioStates(b), ['suspended']);
      await clickStarts('a later click');
      assert.deepEqual(await b.errors(), []);
    });

    test('a level won is kept through a reload', async (t) => {
      const began = Date.now();
      await b.open('?scene=Game&autoplay&ads=finish');
      const start = (await waitFor(b, (s) => s.scene === 'Game', 'the play scene', 60000)).store;
      const won = await waitFor(b, (s) => (s.store.level ?? 0) > (start.level ?? 0) &&
                                          (s.store.goldsave ?? 0) > (start.goldsave ?? 0),
                                'a level won by the bot and its gold paid', 150000);
      t.diagnostic(`${name}: level ${start.level ?? 0} won in ${((Date.now() - began) / 1000).toFixed(0)} s`);
      if (b.leaving) await b.leaving();
      await b.run(() => { window.leftBehind = true; setTimeout(() => location.reload(), 0); });
      const reloaded = await waitFor(b, (s) => s.frames > 2, 'the page again', 60000,
                                     () => (!window.leftBehind && window.bladefling ? window.bladefling.dump() : null));
      assert.deepEqual([reloaded.store.level, reloaded.store.goldsave], [won.store.level, won.store.goldsave]);
      assert.deepEqual(await b.errors(), []);
    });
  });
}
