// The browser build as an app a phone keeps, in headless Chromium at a
// phone's size, on a loopback server of its own: it is installable (the
// manifest and its icons as the browser reads them), it starts and plays with
// the network off after the first visit, a repeat visit moves only a few
// kilobytes, a new version is taken at the next start and never under a
// level being played (or at once from the menu's notice of it), the network
// clock's request is small and always reaches the server, and full screen
// follows the Display panel's switch.
//
// BLADEFLING_BUNDLE names the bundle folder (default build/web/bundle).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = resolve(process.env.BLADEFLING_BUNDLE || join(here, '../../build/web/bundle'));
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };

// The bundle is served from a folder of the test's own, below a path (the app
// must work from any folder of a server), so that a test can put a new
// version in its place.
const SUB = '/games/bladefling/';
let served, server, base, profile, context;
const sent = [];  // what the server answered: { path, bytes }

const executablePath = () => execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const quiet = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];

before(async () => {
  served = mkdtempSync(join(tmpdir(), 'bladefling-served-'));
  cpSync(bundle, join(served, SUB), { recursive: true });
  server = await startServer(served, { port: 0, host: '127.0.0.1' });
  server.on('request', (request, response) => {
    // The body's bytes as they go out (compressed or not), and the head's.
    let body = 0;
    const write = response.write.bind(response), end = response.end.bind(response);
    response.write = (chunk, ...rest) => { if (chunk) body += chunk.length; return write(chunk, ...rest); };
    response.end = (chunk, ...rest) => {
      if (chunk && typeof chunk !== 'function') body += chunk.length;
      return end(chunk, ...rest);
    };
    response.on('finish', () => {
      // The head as it went out (Node keeps the text it sent).
      const head = typeof response._header === 'string' ? response._header.length : 300;
      sent.push({ path: new URL(request.url, 'http://x').pathname, status: response.statusCode, bytes: body + head });
    });
  });
  base = `http://127.0.0.1:${server.address().port}${SUB}`;
  profile = mkdtempSync(join(tmpdir(), 'bladefling-app-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: executablePath(),
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...quiet],
    ...phone,
  });
});

after(async () => {
  if (context) await context.close();
  if (server) server.close();
  for (const dir of [profile, served]) if (dir) rmSync(dir, { recursive: true, force: true });
});

async function open(query = '', page = null) {
  page = page || context.pages()[0] || await context.newPage();
  await page.goto(`${base}${query}`);
  await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
  return page;
}

const dump = (page) => page.evaluate(() => window.bladefling.dump());

async function waitFor(page, predicate, what, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const state = await dump(page);
    if (predicate(state)) return state;
    await page.waitForTimeout(200);
  }
  assert.fail(`${what}: not within ${timeout / 1000} s`);
}

// Polls `probe` in the page (it may return a promise) until it is true.
async function until(page, probe, arg, what, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await page.evaluate(probe, arg)) return;
    await page.waitForTimeout(200);
  }
  assert.fail(`${what}: not within ${timeout / 1000} s`);
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// Taps the on-screen control whose dump path matches `path` (a regular
// expression), at its centre.
async function tapControl(page, path, what = String(path)) {
  const seen = (s) => s.objects.find((o) => path.test(o.path) && o.activeInHierarchy && o.screenRect);
  await waitFor(page, seen, `${what} on screen`);
  await page.waitForTimeout(800);  // a panel just shown takes no tap in its first moments
  const [x, y, w, h] = seen(await dump(page)).screenRect;
  const c = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  await page.mouse.click(c.x + (x + w / 2) / 540 * c.w, c.y + (y + h / 2) / 960 * c.h);
}

// The service worker of the page's version is in charge of the page.
async function workerReady(page) {
  await until(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && navigator.serviceWorker.controller &&
              (await caches.keys()).includes('bladefling-' + window.bladefling.version));
  }, null, 'the service worker in charge');
}

// A PNG's width and height, from its header.
function pngSize(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG');
  assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test('the app is installable: its manifest as the browser reads it, real icons of their sizes', async () => {
  const page = await open();
  await workerReady(page);
  const cdp = await context.newCDPSession(page);
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, [], 'the manifest parses');
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'nothing keeps the browser from installing it');
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'bladefling');
  assert.ok(manifest.short_name && manifest.description, 'short name and description');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(manifest.background_color, manifest.theme_color);
  // The start address and the scope are the folder the app is served from.
  assert.equal(new URL(manifest.start_url, url).href, base);
  assert.equal(new URL(manifest.scope, url).href, base);
  const want = [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']];
  assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.purpose]), want);
  for (const icon of manifest.icons) {
    const response = await page.request.get(new URL(icon.src, url).href);
    assert.equal(response.status(), 200);
    const [w, h] = pngSize(await response.body());
    assert.equal(`${w}x${h}`, icon.sizes, icon.src);
  }
  // iOS reads its own tags.
  const ios = await page.evaluate(() => ({
    touch: document.querySelector('link[rel="apple-touch-icon"]')?.href,
    capable: document.querySelector('meta[name="apple-mobile-web-app-capable"]')?.content,
  }));
  assert.equal(ios.capable, 'yes');
  assert.deepEqual(pngSize(await (await page.request.get(ios.touch)).body()), [180, 180]);
});

test('a repeat visit moves a few kilobytes, and the clock still asks the server', async () => {
  const page = await open();
  await workerReady(page);
  sent.length = 0;
  await open('', page);
  await waitFor(page, (s) => s.scene === 'Menu' && s.store.oldtime, 'the menu, with the network time');
  await page.waitForTimeout(500);
  const total = sent.reduce((sum, r) => sum + r.bytes, 0);
  assert.ok(!sent.some((r) => /bladefling\.(js|wasm|data)$/.test(r.path)), JSON.stringify(sent));
  assert.ok(total < 4000, `${total} bytes: ${JSON.stringify(sent)}`);
  const clock = sent.filter((r) => r.path.endsWith('/clock.txt'));
  assert.equal(clock.length, 1, 'the clock asked the server itself, past every cache');
  assert.ok(clock[0].bytes < 1000, `the clock's answer: ${clock[0].bytes} bytes`);
});

test('with the network off the game starts and plays', async () => {
  const page = await open();
  await workerReady(page);
  await context.setOffline(true);
  try {
    await open('?scene=Game&autoplay', page);
    const state = await waitFor(page, (s) => s.scene === 'Game' && s.frames > 120, 'the level playing offline', 60000);
    assert.ok(state.frames > 120);
    // The font faces fetched after the first frame come from the app's copy too.
    for (const name of ['DejaVuSans-Oblique.ttf', 'DejaVuSans-BoldOblique.ttf']) {
      await until(page, (p) => window.Module.FS.analyzePath(p).exists, '/data/fonts/' + name, `${name} offline`, 30000);
      const size = await page.evaluate((p) => window.Module.FS.stat(p).size, '/data/fonts/' + name);
      assert.equal(size, readFileSync(join(bundle, name)).length, name);
    }
  } finally {
    await context.setOffline(false);
  }
});

test('a new version is fetched in the background and taken at the next start, not under a level', async () => {
  const page = await open('?scene=Game&autoplay');
  await workerReady(page);
  await open('?scene=Game&autoplay', page);  // a later visit, to a kept version
  const old = await page.evaluate(() => window.bladefling.version);
  // A new build in the old one's place: the same files, another version of the whole.
  const folder = join(served, SUB);
  const putInPlace = (version) => {
    for (const name of ['index.html', 'sw.js'])
      writeFileSync(join(folder, name), readFileSync(join(bundle, name), 'utf8').replaceAll(old, version));
  };
  const next = [...old].reverse().join('') === old ? 'f' + old.slice(1) : [...old].reverse().join('');
  putInPlace(next);
  const playing = await dump(page);

  // The next start, in another tab while the level goes on in this one. The
  // browser is asked to look for the new version as the tab opens rather
  // than after a delay of its own.
  const other = await context.newPage();
  const cdp = await context.newCDPSession(other);
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.setForceUpdateOnPageLoad', { forceUpdateOnPageLoad: true });
  await open('', other);
  assert.equal(await other.evaluate(() => window.bladefling.version), next, 'the new version at the next start');
  await until(other, (v) => caches.keys().then((k) => k.length === 1 && k[0] === 'bladefling-' + v), next,
              'the old version\'s cache deleted');

  // The level went on in the tab that was playing it, on the version it started.
  const during = await waitFor(page, (s) => s.frames > playing.frames + 60, 'the level going on');
  assert.equal(during.scene, 'Game');
  assert.equal(await page.evaluate(() => window.bladefling.version), old);
  await other.close();

  // The menu's notice of a new version: nothing of it under the level.
  const notice = (s) => s.objects.find((o) => o.path === 'UpdateNotice');
  await page.waitForTimeout(500);
  assert.ok(!notice(await dump(page))?.activeInHierarchy, 'no notice under the level');

  // A new version put in place while the menu shows, then taken: the one
  // waiting takes over, and the page starts again on it.
  await open('', page);
  assert.equal(await page.evaluate(() => window.bladefling.version), next);
  await workerReady(page);
  const third = 'a' + next.slice(1) === next ? 'b' + next.slice(1) : 'a' + next.slice(1);
  putInPlace(third);
  const check = () => navigator.serviceWorker.getRegistration().then((r) => r.update());
  await page.evaluate(check);
  const menu = await waitFor(page, (s) => s.scene === 'Menu' && notice(s)?.activeInHierarchy, 'the notice in the menu');
  assert.equal(menu.objects.find((o) => o.path === 'UpdateNotice/text').label?.text, 'A new version is ready');
  assert.equal(menu.focus, 'menu/play', 'the focus stays on the menu');
  await tapControl(page, /^UpdateNotice\/update$/);
  // (Across the page's start: waitForFunction outlives a navigation.)
  await page.waitForFunction((v) => window.bladefling?.version === v, third, { timeout: 60000 });
  await workerReady(page);

  // One put in place during a level: shown once the player is back in the
  // menu; left (Later), it is taken at the next start, be it a reload.
  await open('?scene=Game', page);
  const fourth = 'c' + third.slice(1) === third ? 'd' + third.slice(1) : 'c' + third.slice(1);
  putInPlace(fourth);
  await page.evaluate(check);
  await until(page, () => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting), null, 'a version waiting');
  await page.waitForTimeout(500);
  assert.ok(!notice(await dump(page))?.activeInHierarchy, 'no notice under the level');
  await page.keyboard.press('Escape');
  await tapControl(page, /^pausePanel\/card\/menu$/, 'the pause panel\'s Menu');
  await waitFor(page, (s) => s.scene === 'Menu' && notice(s)?.activeInHierarchy, 'the notice back in the menu');
  await tapControl(page, /^UpdateNotice\/later$/);
  await waitFor(page, (s) => !notice(s).activeInHierarchy, 'the notice put away');
  assert.equal(await page.evaluate(() => window.bladefling.version), third, 'nothing taken under the player');
  await page.goto(base);  // started again (in the menu), as a reload does
  await page.waitForFunction((v) => window.bladefling?.version === v, fourth, { timeout: 60000 });
  // With two pages, the one in the menu is told, and the next start
  // after both have closed takes it.
  const fifth = 'e' + fourth.slice(1) === fourth ? 'f' + fourth.slice(1) : 'e' + fourth.slice(1);
  await workerReady(page);
  const beside = await open('', await context.newPage());
  putInPlace(fifth);
  await page.evaluate(check);
  await until(page, () => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting), null, 'a version waiting');
  await beside.reload();
  await beside.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
  await waitFor(beside, (s) => notice(s)?.activeInHierarchy, 'the notice in the tab started beside');
  assert.equal(await beside.evaluate(() => window.bladefling.version), fourth, 'not taken under the other tab');
  await beside.close();
  await page.close();
  // The next start: with no page left on the version before, the browser
  // puts the waiting one in charge (watched from a page outside the app).
  const outside = await context.newPage();
  await outside.goto(new URL('/', base).href);
  await until(outside, (scope) => navigator.serviceWorker.getRegistration(scope).then((r) => !!r && !r.waiting), base,
              'the waiting version in charge once no page runs the one before');
  await outside.close();
  const again = await open('', await context.newPage());
  assert.equal(await again.evaluate(() => window.bladefling.version), fifth, 'the next start takes it');
  await again.close();

  // Put back for what follows.
  cpSync(bundle, folder, { recursive: true });
  assert.deepEqual(readdirSync(folder).sort(), readdirSync(bundle).sort());
});

test('the page speaks Turkish to a Turkish browser, before the game has loaded and after', async () => {
  const browser = await chromium.launch({ executablePath: executablePath(), headless: true,
                                          args: ['--headless=new', '--use-angle=swiftshader',
                                                 '--enable-unsafe-swiftshader', ...quiet] });
  try {
    const page = await browser.newPage({ ...phone, locale: 'tr-TR' });
    // What the page says before any of the game has arrived.
    await page.route(/bladefling\.wasm/, (route) => new Promise((done) => setTimeout(() => done(route.continue()), 1500)));
    await page.goto(base);
    const early = await page.evaluate(() => ({ lang: document.documentElement.lang, title: document.title,
                                               status: document.getElementById('status').textContent }));
    assert.equal(early.lang, 'tr');
    assert.match(early.title, /atari oyunu/);
    assert.match(early.status, /^Yükleniyor…( %\d+)?$/);
    await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'tr');
    assert.match(await page.evaluate(() => document.querySelector('[data-text=turn]').textContent), /Telefonunu dik/);
    // Without WebGL, the page's message in Turkish too.
    const bare = await browser.newPage({ ...phone, locale: 'tr-TR' });
    await bare.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; });
    await bare.goto(base);
    await bare.waitForFunction(() => /WebGL 2/.test(document.getElementById('status').textContent));
    assert.match(await bare.evaluate(() => document.getElementById('status').textContent), /tarayıcı oyunu gösteremiyor/);
  } finally {
    await browser.close();
  }
});

test('the screen is kept on during a level and let go in the menu and the pause panel', async () => {
  const page = await context.newPage();
  // The browser's wake lock, stood in for: headless Chromium has no screen to keep on.
  await page.addInitScript(() => {
    window.wakeLocks = [];
    const wakeLock = {
      request(type) {
        const lock = { type, released: false, listeners: [],
                       addEventListener(name, f) { this.listeners.push(f); },
                       release() { this.released = true; return Promise.resolve(); } };
        window.wakeLocks.push(lock);
        return Promise.resolve(lock);
      },
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => wakeLock });
  });
  const held = () => page.evaluate(() => window.wakeLocks.filter((l) => !l.released).length);
  await open('', page);
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 90, 'the menu a while');
  assert.equal(await held(), 0, 'no lock in the menu');
  await open('?scene=Game', page);
  await until(page, () => window.wakeLocks.some((l) => !l.released), null, 'the lock taken in the level');
  assert.equal(await held(), 1);
  // Paused: the back key opens the pause panel, and the screen may dim.
  await page.keyboard.press('Escape');
  await waitFor(page, (s) => s.objects.some((o) => /(^|\/)pausePanel$/.test(o.path) && o.activeInHierarchy), 'the pause panel');
  await until(page, () => window.wakeLocks.every((l) => l.released), null, 'the lock let go while paused');
  await page.close();
});

const storeState = async (page) => (await dump(page)).storeState;

test('two tabs: the second says it does not save, the first\'s wins survive both closing, and "Play here" moves the writer', async () => {
  const first = await open('?scene=Game&autoplay&ads=finish');
  assert.equal((await storeState(first)).state, 'saved');
  const start = (await dump(first)).store;
  const second = await open('', await context.newPage());
  assert.equal((await storeState(second)).state, 'elsewhere');
  const notice = await second.evaluate(() => {
    const bar = document.getElementById('elsewhere');
    return { shown: getComputedStyle(bar).display !== 'none', text: bar.textContent.replace(/\s+/g, ' ').trim() };
  });
  assert.ok(notice.shown, 'the second tab says so');
  assert.match(notice.text, /Another tab saves this game.*Play here/);
  // The first tab wins a level; the second, which does not save, is closed.
  const won = await waitFor(first, (s) => (s.store.level ?? 0) > (start.level ?? 0) &&
                                          !('goldDue' in s.store) && (s.store.goldsave ?? 0) > (start.goldsave ?? 0),
                            'a level won and paid in the first tab', 180000);
  await second.close();
  // A third tab reads the first's latest progress, and takes the writer's part.
  const third = await open('', await context.newPage());
  assert.equal((await storeState(third)).state, 'elsewhere');
  assert.equal((await dump(third)).store.level, won.store.level, 'the latest progress read');
  await third.click('#playHere');
  await third.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
  await waitFor(third, (s) => s.storeState.state === 'saved', 'the third tab writes now');
  await waitFor(first, (s) => s.storeState.state === 'elsewhere', 'the first tab stopped writing and says so');
  assert.ok(await first.evaluate(() => getComputedStyle(document.getElementById('elsewhere')).display !== 'none'));
  const last = (await dump(first)).store;
  await first.close();
  await third.close();
  // Every tab closed: what the first one won is there.
  const again = await open('', await context.newPage());
  const kept = (await dump(again)).store;
  assert.ok(kept.level >= won.store.level && kept.goldsave >= won.store.goldsave,
            `kept ${JSON.stringify([kept.level, kept.goldsave])}, won ${JSON.stringify([won.store.level, won.store.goldsave])}, ` +
            `the first tab last had ${JSON.stringify([last.level, last.goldsave])}`);
  await again.close();
});

test('without IndexedDB the game starts and says progress is kept for this visit only', async () => {
  const page = await context.newPage();
  await page.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
  });
  await open('', page);
  const state = await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 10, 'the menu');
  assert.equal(state.storeState.state, 'memory');
  await page.close();
});

test('a storage quota that fails: the player is told, nothing earlier is lost, and it saves again once there is room', async () => {
  const page = await open();
  const before = (await dump(page)).store;
  const cdp = await context.newCDPSession(page);
  const origin = new URL(base).origin;
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  try {
    // A change to store: the language stays, the sound switch flips.
    await open('?scene=Game&autoplay&ads=finish', page);
    const failing = await waitFor(page, (s) => s.storeState.state === 'failing', 'the write failing', 120000);
    assert.match(failing.storeState.error, /Quota|quota/);
  } finally {
    await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  }
  await waitFor(page, (s) => s.storeState.state === 'saved', 'saved again once there is room', 30000);
  await open('', page);
  const after = (await dump(page)).store;
  assert.ok((after.level ?? 0) >= (before.level ?? 0) && (after.goldsave ?? 0) >= (before.goldsave ?? 0),
            'nothing earlier lost');
  await cdp.detach();
});

// The browser's full screen, stood in for: headless Chromium has no screen to fill.
function fullscreenStandIn() {
  window.fullscreenAsks = 0;
  let element = null;
  Object.defineProperty(Document.prototype, 'fullscreenEnabled', { configurable: true, get: () => true });
  Object.defineProperty(Document.prototype, 'fullscreenElement', { configurable: true, get: () => element });
  Element.prototype.requestFullscreen = function() {
    window.fullscreenAsks++;
    element = this;
    document.dispatchEvent(new Event('fullscreenchange'));
    return Promise.resolve();
  };
  window.leaveFullscreen = () => { element = null; document.dispatchEvent(new Event('fullscreenchange')); };
  Document.prototype.exitFullscreen = function() { window.leaveFullscreen(); return Promise.resolve(); };
}

// A browser of its own, nothing chosen yet: the full-screen choice is kept
// with the game's progress, which the other tests' taps may have changed.
const freshBrowser = () => chromium.launch({ executablePath: executablePath(), headless: true,
                                              args: ['--headless=new', '--use-angle=swiftshader',
                                                     '--enable-unsafe-swiftshader', ...quiet] });

test('a phone\'s first touch takes the game full screen, and leaving it turns that off', async (t) => {
  const browser = await freshBrowser();
  t.after(() => browser.close());
  const page = await browser.newPage(phone);
  await page.addInitScript(fullscreenStandIn);
  await page.evaluate(() => localStorage.removeItem('bladefling-fullscreen')).catch(() => {});
  await open('', page);
  await page.evaluate(() => localStorage.removeItem('bladefling-fullscreen'));
  await page.reload();
  await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.fullscreenAsks), 0, 'not before a touch');
  await page.touchscreen.tap(200, 880);
  await until(page, () => window.fullscreenAsks === 1, null, 'full screen at the first touch');
  await page.touchscreen.tap(200, 880);
  assert.equal(await page.evaluate(() => window.fullscreenAsks), 1, 'asked once');
  // The player leaves it: the next visit does not ask again.
  await page.evaluate(() => window.leaveFullscreen());
  await page.reload();
  await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
  await page.touchscreen.tap(200, 880);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.fullscreenAsks), 0, 'turned off by leaving it');
});

test('full screen is the Display panel\'s switch: on at first on a phone, off on a desktop, switched at once', async () => {
  const browser = await freshBrowser();
  const desktop = { viewport: { width: 1280, height: 900 } };
  const row = (s, which) => s.objects.find((o) => o.path === `displayPanel/plate/fullscreenRow/${which}`);
  try {
    for (const [device, name, first] of [[phone, 'phone', true], [desktop, 'desktop', false]]) {
      const page = await browser.newPage(device);
      await page.addInitScript(fullscreenStandIn);
      await page.goto(base);
      await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
      await tapControl(page, /^menu\/settingsButton$/);
      await tapControl(page, /^settingsPanel\/card\/plate\/display$/);
      const shown = await waitFor(page, (s) => row(s, 'on')?.activeInHierarchy || row(s, 'off')?.activeInHierarchy,
                                  `${name}: the switch`);
      assert.equal(row(shown, 'on').activeInHierarchy, first, `${name}: on at first`);
      // The phone's first touch (the settings button) took full screen; a desktop's click did not.
      assert.equal(await page.evaluate(() => window.fullscreenAsks), first ? 1 : 0, name);
      for (const on of first ? [false, true] : [true, false]) {
        const asks = await page.evaluate(() => window.fullscreenAsks);
        await tapControl(page, new RegExp(`^displayPanel/plate/fullscreenRow/${on ? 'off' : 'on'}$`));
        const state = await waitFor(page, (s) => s.store.fullscreen === (on ? 1 : 0), `${name}: stored ${on}`);
        assert.equal(row(state, 'on').activeInHierarchy, on);
        assert.equal(await page.evaluate(() => !!document.fullscreenElement), on, `${name}: full screen ${on}`);
        assert.equal(await page.evaluate(() => window.fullscreenAsks), asks + (on ? 1 : 0), `${name}: asked at once`);
        assert.equal(await page.evaluate(() => localStorage.getItem('bladefling-fullscreen')), on ? 'on' : 'off');
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test('a backup the player holds: Export downloads the progress, a picked file is read whole and asked about', async () => {
  const page = await open('?pref-int=goldsave=777&pref-int=level=9');
  const state = await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 30, 'the menu');
  assert.equal(state.store.goldsave, 777);
  // The centre of a control on screen, from the dump's rectangle in the 540 x 960 reference.
  const tap = async (path) => {
    const s = await waitFor(page, (d) => d.objects.some((o) => o.path === path && o.activeInHierarchy && o.screenRect),
                            `${path} on screen`);
    await page.waitForTimeout(800);  // a panel just shown takes no tap in its first moments
    const [x, y, w, h] = s.objects.find((o) => o.path === path && o.activeInHierarchy && o.screenRect).screenRect;
    const c = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    await page.mouse.click(c.x + (x + w / 2) / 540 * c.w, c.y + (y + h / 2) / 960 * c.h);
  };
  await tap('menu/settingsButton');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('importFile')).display !== 'none');
  const download = page.waitForEvent('download');
  await tap('settingsPanel/card/plate/exportProgress');
  const file = await download;
  assert.match(file.suggestedFilename(), /^progress-\d{4}-\d{2}-\d{2}\.json$/);
  const saved = join(served, 'picked.json');
  await file.saveAs(saved);
  const kept = JSON.parse(readFileSync(saved, 'utf8'));
  assert.ok(JSON.stringify(kept).includes('777'), 'the gold is in the file');
  // The progress moves on; the picked file brings it back, once the player says yes.
  await open('?pref-int=goldsave=5', page);
  await waitFor(page, (s) => s.scene === 'Menu' && s.store.goldsave === 5, 'the gold changed');
  await tap('menu/settingsButton');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('importFile')).display !== 'none');
  await page.setInputFiles('#importPicker', saved);
  await tap('backupConfirm/plate/yes');
  await waitFor(page, (s) => s.store.goldsave === 777 && s.store.level === 9, 'the progress imported');
});
