// The browser build in headless Chromium at a phone's size, served from a
// loopback static server: the page renders the menu, a finger launches the
// hero, the back key reaches the game, the first touch starts the sound, and a
// level won is still there after a reload with the same browser profile. The
// page keeps the game clear of a notch and the home bar and upright when the
// phone is turned; the network clock fails as the desktop's does; a kill buzzes.
// A game recorded in the page replays on the desktop to the same state, and
// one recorded on the desktop replays in the page to the same state. The page
// asks for each of its files once, and starts whatever type the server gives
// the program; the bundle's precompressed copies are its files. The slanted
// font faces come after the first frame.
//
//   node --test web/tests/      (scripts/test runs it after scripts/web)
// BLADEFLING_BUNDLE names the bundle folder (default build/web/bundle) and
// BLADEFLING_SHOTS a folder to keep the screenshots in, BLADEFLING_DESKTOP the
// desktop game (default build/release/bladefling).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { chromium } from 'playwright-core';

import { startServer } from '../tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = resolve(process.env.BLADEFLING_BUNDLE || join(here, '../../build/web/bundle'));
const shots = process.env.BLADEFLING_SHOTS || '';
const desktop = resolve(process.env.BLADEFLING_DESKTOP || join(here, '../../build/release/bladefling'));
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };

let server, base, profile, context;
const outside = [];  // addresses the page asked for away from the loopback server

// The loopback server's network clock, beside the bundle, for each way a
// clock can answer badly:
//   /clock/missing   404, with a date
//   /clock/nodate    200 without a date
//   /clock/stalled   the head of an answer with a date, then never the rest
const CLOCK_DATE = 'Tue, 15 Nov 1994 08:12:31 GMT';
const stalled = [];  // answers the clock holds open
function clock(request, response) {
  const path = new URL(request.url, 'http://x').pathname;
  if (path === '/clock/missing') {
    response.writeHead(404, { Date: CLOCK_DATE, 'Content-Type': 'text/plain', 'Content-Length': 0 }).end();
  } else if (path === '/clock/nodate') {
    response.sendDate = false;
    response.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': 2 }).end('ok');
  } else if (path === '/clock/stalled') {
    response.writeHead(200, { Date: CLOCK_DATE, 'Content-Type': 'text/plain', 'Content-Length': 100 });
    response.write('x');
    stalled.push(response);
  } else if (/^\/typed\/(wasm|octets)\//.test(path)) {
    // The bundle again, uncompressed, each file typed as the bundle's server
    // types it (/typed/wasm/) or the program as any file (/typed/octets/);
    // no service worker, which would ask for the files again.
    typedAsked.push(path);
    const name = path.split('/')[3] || 'index.html';
    const file = join(bundle, name);
    if (!/^[\w.-]+$/.test(name) || name === 'sw.js' || !existsSync(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end();
      return true;
    }
    const types = { html: 'text/html', js: 'text/javascript', wasm: path.startsWith('/typed/wasm/') ? 'application/wasm' : 'application/octet-stream' };
    const body = readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[name.split('.').pop()] || 'application/octet-stream',
                              'Cache-Control': 'no-store', 'Content-Length': body.length }).end(body);
  } else if (path.startsWith('/recordings/') && recordings.has(path)) {
    response.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' }).end(recordings.get(path));
  } else {
    return false;
  }
  return true;
}
const recordings = new Map();  // a test's recordings, served at their paths
const typedAsked = [];  // what the page asked for under /typed/

// The machine's own Chromium; no browser is downloaded. The network is
// closed here, so nothing in the background may try it.
const executablePath = () => execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const quiet = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];

async function launch() {
  return chromium.launchPersistentContext(profile, {
    executablePath: executablePath(),
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...quiet],
    ...phone,
  }).then(async (ctx) => {
    // Nothing leaves this machine: what would go out is answered here, and noted.
    await ctx.route((url) => !url.href.startsWith(base), (route) => {
      outside.push(route.request().url());
      return route.fulfill({ status: 200, contentType: 'text/html', body: '<p>away</p>' });
    });
    return ctx;
  });
}

before(async () => {
  server = await startServer(bundle, { port: 0, host: '127.0.0.1', answer: clock });
  base = `http://127.0.0.1:${server.address().port}`;
  profile = mkdtempSync(join(tmpdir(), 'bladefling-chromium-'));
  context = await launch();
});

after(async () => {
  if (context) await context.close();
  for (const answer of stalled) answer.destroy();
  if (server) server.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A page of the game, once the program runs, with the errors it reports.
async function open(query = '') {
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${base}/${query}`);
  await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
  return { page, errors };
}

const dump = (page) => page.evaluate(() => window.bladefling.dump());

async function waitFor(page, predicate, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let state;
  while (Date.now() < end) {
    state = await dump(page);
    if (predicate(state)) return state;
    await page.waitForTimeout(200);
  }
  assert.fail(`${what}: not within ${timeout / 1000} s`);
}

async function canvasRect(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, pixelsW: c.width, pixelsH: c.height };
  });
}

// Touches through the DevTools protocol, as a phone's screen sends them.
async function touchscreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const rect = await canvasRect(page);
  const at = (fx, fy) => ({ x: rect.x + fx * rect.w, y: rect.y + fy * rect.h });
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  return {
    at,
    send,
    async tap(p) {
      await send('touchStart', [p]);
      await page.waitForTimeout(80);
      await send('touchEnd', []);
    },
  };
}

async function screenshot(page, name) {
  const png = await page.screenshot();
  if (shots) writeFileSync(join(shots, name), png);
  return png;
}

// Distinct colours of a PNG, counted by the page's own image decoder.
function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const canvas = new OffscreenCanvas(img.width, img.height);
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

// Where the play scene's hero rests, as parts of the canvas (the game's
// layout scales with the canvas).
const HERO = [0.5, 0.832];

// The centre of an interface object on screen, as parts of the canvas, once it
// has been shown for a moment (panels open with a short animation and take
// no press in their first half second): the dump gives its rectangle in the
// 540 x 960 reference screen from the top left.
async function shown(page, path) {
  await waitFor(page, (s) => s.objects.some((o) => o.path === path && o.activeInHierarchy && o.screenRect),
                `${path} on screen`);
  await page.waitForTimeout(800);
  const o = (await dump(page)).objects.find((x) => x.path === path && x.activeInHierarchy && x.screenRect);
  const [x, y, w, h] = o.screenRect;
  return [(x + w / 2) / 540, (y + h / 2) / 960];
}

// The font faces the page fetches once its first frame is on screen.
const LATER = ['DejaVuSans-Oblique.ttf', 'DejaVuSans-BoldOblique.ttf'];

test('everything the page downloads to start is at most 1.2 MB compressed', () => {
  // The bundle's files, without their precompressed copies.
  const sizes = Object.fromEntries(readdirSync(bundle).filter((name) => !/\.(br|gz)$/.test(name)).map((name) =>
    [name, gzipSync(readFileSync(join(bundle, name)), { level: 9 }).length]));
  // The page and what it loads before the first frame; the rest is the app's
  // (the manifest and its icons, which a browser reads to install it, the
  // service worker and the network clock's file) and the font faces the page
  // fetches after its first frame.
  const start = ['bladefling.data', 'bladefling.js', 'bladefling.wasm', 'index.html'];
  assert.deepEqual(Object.keys(sizes).sort(), [...start, ...LATER, 'apple-touch-icon.png', 'clock.txt', 'icon-192.png',
                                               'icon-512.png', 'icon-maskable-512.png', 'manifest.webmanifest',
                                               'sw.js'].sort());
  const total = start.reduce((sum, name) => sum + sizes[name], 0);
  assert.ok(total <= 1.2e6, `${total} bytes: ${JSON.stringify(sizes)}`);
});

test('the bundle\'s Brotli and gzip copies are its files, smaller', () => {
  for (const name of ['index.html', 'bladefling.js', 'bladefling.wasm', 'bladefling.data', ...LATER, 'sw.js']) {
    const file = readFileSync(join(bundle, name));
    for (const [suffix, undo] of [['.br', brotliDecompressSync], ['.gz', gunzipSync]]) {
      const copy = readFileSync(join(bundle, name + suffix));
      assert.ok(copy.length < file.length, `${name}${suffix}: ${copy.length} of ${file.length} bytes`);
      assert.ok(undo(copy).equals(file), `${name}${suffix} is not ${name}`);
    }
  }
});

test('the page asks for each file once, and starts whatever type the server gives the program', async () => {
  const start = ['bladefling.data', 'bladefling.js', 'bladefling.wasm'];
  for (const [folder, note] of [['wasm', null], ['octets', /sends the program as "application\/octet-stream"/]]) {
    const page = await context.newPage();
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    typedAsked.length = 0;
    try {
      await page.goto(`${base}/typed/${folder}/`);
      await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
      await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 10, `the menu, the program typed as ${folder}`);
      // The browser warns of a preload the page left unused a few seconds after the page loaded.
      await page.waitForTimeout(4000);
    } finally {
      await page.close();
    }
    const asked = typedAsked.filter((p) => start.some((n) => p.endsWith('/' + n)) || p.endsWith(`/${folder}/`));
    assert.deepEqual(asked.sort(), [`/typed/${folder}/`, ...start.map((n) => `/typed/${folder}/${n}`)].sort(),
                     `asked for: ${typedAsked.join(' ')}`);
    assert.ok(!said.some((t) => /preload/i.test(t)), said.join('\n'));
    assert.equal(said.some((t) => note && note.test(t)), Boolean(note), said.join('\n'));
  }
});

test('the slanted faces are fetched after the first frame, whole, into the game\'s fonts', async () => {
  const { page, errors } = await open();
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 10, 'menu frames');
  for (const name of LATER) {
    const path = '/data/fonts/' + name;
    await page.waitForFunction((p) => window.Module.FS.analyzePath(p).exists, path, { timeout: 30000 });
    const [size, asked, frame] = await page.evaluate(([p, n]) => [
      window.Module.FS.stat(p).size,
      performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname.endsWith('/' + n))
        .map((e) => e.startTime),
      performance.getEntriesByName('first-frame')[0].startTime,
    ], [path, name]);
    assert.equal(size, statSync(join(bundle, name)).size, name);
    assert.equal(asked.length, 1, `${name} asked for ${asked.length} times`);
    assert.ok(asked[0] >= frame, `${name} asked for at ${asked[0]} ms, before the first frame at ${frame} ms`);
  }
  assert.deepEqual(errors, []);
});

test('the menu fills the portrait screen in the game\'s shape, sharp, and renders', async () => {
  const { page, errors } = await open();
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 10, 'menu frames');
  const rect = await canvasRect(page);
  assert.ok(Math.abs(rect.w / rect.h - 540 / 960) < 0.002, `shape ${rect.w} x ${rect.h}`);
  assert.equal(rect.w, 412, 'as wide as the phone');
  assert.ok(rect.y > 0 && Math.abs(rect.y + rect.h / 2 - 915 / 2) < 1, 'letterboxed in the middle');
  // The game's screen has one pixel per device pixel; the canvas holds the
  // picture drawn, at most twice a 540 x 960 screen's pixels, stretched.
  const { render } = await waitFor(page, (s) => s.render && s.render.width > 0, 'the picture drawn');
  assert.equal(rect.pixelsW, render.width, 'the canvas is the picture drawn');
  assert.equal(rect.pixelsH, render.height);
  assert.ok(Math.abs(render.width / render.scale - 412 * 2.6) < 2, `${render.width} at ${render.scale}`);
  assert.ok(Math.abs(render.height / render.scale - rect.h * 2.6) < 2, `${render.height} at ${render.scale}`);
  assert.ok(render.width * render.height <= 2 * 540 * 960 * 1.01, `${render.width} x ${render.height}`);
  const png = await screenshot(page, 'menu.png');
  const count = await colours(page, png);
  assert.ok(count > 300, `only ${count} colours: nothing drawn`);
  // The network clock asked the page's own server and read its Date header.
  const clock = await waitFor(page, (s) => s.store.oldtime, 'the network time stored');
  assert.match(clock.store.oldtime, /^[A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} GMT$/);
  assert.deepEqual(errors, []);
});

// Where the canvas and the sideways hint are, in CSS pixels.
const layout = (page) => page.evaluate(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
  const turn = document.getElementById('turn');
  return { canvas: box(document.getElementById('canvas')),
           turn: getComputedStyle(turn).display === 'none' ? null : { ...box(turn), text: turn.textContent.trim() } };
});

test('the game keeps clear of the notch and the home bar, and upright when the phone is turned', async () => {
  const { page } = await open();
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames');
  const cdp = await page.context().newCDPSession(page);
  const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1, `${what}: ${a}, not ${b}`);
  try {
    // Upright, a notch above and the home bar below on a screen hardly taller
    // than the game: the game shrinks to the space between them.
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.setViewportSize({ width: 390, height: 700 });
    // The page lays itself out again at the browser's next frame.
    await page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().bottom <= 700);
    let { canvas, turn } = await layout(page);
    near(canvas.h, 700 - 47 - 34, 'as tall as the safe area');
    near(canvas.w / canvas.h, 540 / 960, 'the game\'s shape');
    assert.ok(canvas.y >= 47 && canvas.y + canvas.h <= 700 - 34, `${canvas.y} + ${canvas.h} on the notch or the bar`);
    near(canvas.x + canvas.w / 2, 390 / 2, 'in the middle');
    assert.equal(turn, null, 'no hint upright');
    await page.waitForTimeout(300);  // a frame at the new size
    await screenshot(page, 'notched.png');

    // Sideways: the notch at a side and the bar below. The game stays upright
    // in the middle, too small for fingers: the border says to turn the phone.
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 21, left: 47, right: 47 } });
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    ({ canvas, turn } = await layout(page));
    near(canvas.h, 390 - 21, 'as tall as the safe area');
    near(canvas.w / canvas.h, 540 / 960, 'the game\'s shape');
    assert.ok(canvas.y >= 0 && canvas.y + canvas.h <= 390 - 21, 'above the bar');
    near(canvas.x + canvas.w / 2, 844 / 2, 'in the middle');
    assert.match(turn.text, /Turn your phone upright/);
    assert.ok(turn.x >= canvas.x + canvas.w && turn.x + turn.w <= 844 - 47, 'the hint beside the game, clear of the notch');
    await page.waitForTimeout(300);
    await screenshot(page, 'sideways.png');
    const state = await dump(page);
    assert.equal(state.scene, 'Menu', 'the game runs on behind the hint');
  } finally {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    await page.setViewportSize(phone.viewport);
    await cdp.detach();
  }
  await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
  const { canvas } = await layout(page);
  assert.equal(canvas.w, 412, 'upright again, as wide as the phone');
  // What headless Chromium does not play out (a double tap's zoom, a long
  // press's menu, pull-to-refresh mid-level) the page's styles turn off; a
  // pinch beside the game is left to zoom the page.
  const guards = await page.evaluate(() => {
    const root = getComputedStyle(document.documentElement);
    return { overscroll: root.overscrollBehaviorY, touch: [root.touchAction, getComputedStyle(canvas).touchAction],
             viewport: document.querySelector('meta[name=viewport]').content };
  });
  assert.equal(guards.overscroll, 'none', 'no pull-to-refresh');
  assert.deepEqual(guards.touch, ['pinch-zoom', 'none'], 'no double-tap zoom or panning; the game never zooms');
  // The page is not closed to zoom for those who need it.
  assert.doesNotMatch(guards.viewport, /user-scalable=no|maximum-scale/);
  assert.match(guards.viewport, /viewport-fit=cover/);
});

test('without WebGL the page says what it needs and downloads nothing more', async () => {
  const browser = await chromium.launch({ executablePath: executablePath(), headless: true,
                                          args: ['--headless=new', '--disable-webgl', ...quiet] });
  try {
    const page = await browser.newPage();
    const asked = [];
    page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    await page.goto(`${base}/`);
    await page.waitForFunction(() => /WebGL 2/.test(document.getElementById('status').textContent));
    assert.deepEqual(asked, ['/']);
  } finally {
    await browser.close();
  }
});

test('the back navigation is the back key and the page stays; Escape too', async () => {
  const { page } = await open();
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames');
  assert.equal((await dump(page)).Quit.exitm.active, false);
  await page.evaluate(() => history.back());
  const state = await waitFor(page, (s) => s.Quit.exitm.active, 'the quit question after back');
  assert.equal(state.scene, 'Menu');
  assert.ok(await page.evaluate(() => history.state && history.state.bladefling), 'ready for the next back');
  // Escape is the back key too (a desktop browser): a second press takes the question back.
  await page.waitForTimeout(400);
  await page.keyboard.press('Escape');
  await waitFor(page, (s) => !s.Quit.exitm.active, 'the question gone after Escape');
});

test('the keys move the focus and press it; a level left for another window waits, paused', async () => {
  const { page } = await open();
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames');
  assert.equal((await dump(page)).focus, 'menu/play');
  await page.keyboard.press('ArrowDown');
  await waitFor(page, (s) => s.focus === 'menu/info', 'the focus on the info button');
  await page.keyboard.press('Shift+Tab');
  await waitFor(page, (s) => s.focus === 'menu/play', 'the focus back on PLAY');
  await page.keyboard.press('Enter');
  await waitFor(page, (s) => s.scene === 'Game' && s.frames > 5, 'the level');
  // The window losing the focus it had, as another window taking it does.
  await page.evaluate(() => {
    window.dispatchEvent(new FocusEvent('focus'));
    window.dispatchEvent(new FocusEvent('blur'));
  });
  await waitFor(page, (s) => s.objects.some((o) => o.path === 'pausePanel' && o.active), 'the pause panel');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await page.waitForTimeout(600);
  assert.ok((await dump(page)).objects.some((o) => o.path === 'pausePanel' && o.active), 'still paused');
  await page.keyboard.press('Escape');
  await waitFor(page, (s) => s.objects.some((o) => o.path === 'pausePanel' && !o.active), 'resumed');
});

test('a touch starts the sound, and the music started before it plays', async () => {
  const { page } = await open();
  await waitFor(page, (s) => s.frames > 5, 'menu frames');
  const touch = await touchscreen(page);
  const border = { x: 200, y: 20 };  // above the game: a touch that presses nothing
  const states = () => page.evaluate(() => Object.values(window.Module.AL.contexts).map((c) => c.audioCtx.state));
  // The page's first touch opens the audio (there is none before it), and a
  // later one resumes it after the phone held it.
  for (const when of ['first', 'later']) {
    await page.evaluate(() => Promise.all(Object.values(window.Module.AL.contexts).map((c) => c.audioCtx.suspend())));
    assert.deepEqual(await states(), when === 'first' ? [] : ['suspended'], when);
    await touch.tap(border);
    await page.waitForFunction(() => {
      const contexts = Object.values(window.Module.AL.contexts);
      return contexts.length === 1 && contexts.every((c) => c.audioCtx.state === 'running');
    });
  }
  const playing = () => Object.values(window.Module.AL.contexts).flatMap((c) =>
    Object.values(c.sources).filter((s) => s.looping && s.state === 0x1012 /* AL_PLAYING */)).length;
  // The music is synthesised a slice a frame from the start on: it joins once made.
  await page.waitForFunction(playing, null, { timeout: 30000 }).catch(() => {});
  const music = await page.evaluate(playing);
  assert.ok(music >= 1, 'the looping music plays');
});

test('the studio\'s page opens in a new tab, and the game stays', async () => {
  const { page } = await open();
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames');
  const touch = await touchscreen(page);
  await touch.tap(touch.at(...await shown(page, 'menu/info')));  // the studio's "i"
  const instagram = await shown(page, 'ZendalogoPanel/plate/instagram');
  const tab = context.waitForEvent('page');
  await touch.tap(touch.at(...instagram));
  const opened = await tab;
  await opened.waitForLoadState();
  assert.match(opened.url(), /^https:\/\/www\.instagram\.com\//);
  await opened.close();
  assert.equal((await dump(page)).scene, 'Menu');
  // The only address away from the page's own server is the one asked for:
  // the network clock asks the page's origin.
  assert.deepEqual(outside.filter((url) => !url.startsWith('https://www.instagram.com/')), []);
});

// A port on this machine that nobody listens on.
async function closedPort() {
  const probe = createServer();
  await new Promise((done) => probe.listen(0, '127.0.0.1', done));
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

test('the network clock\'s failures reach the game as the desktop client gives them', async () => {
  const page = context.pages()[0] || await context.newPage();
  const refused = await closedPort();
  // Really to the closed port, not answered for the outside world.
  const direct = (url) => url.port === String(refused);
  await page.route(direct, (route) => route.continue());
  const noDate = 'DailyReworde: the time answer has no date header';
  const failed = (url) => new RegExp(`^Http: GET ${url.replace(/[.?/]/g, '\\$&')} failed: `);
  const cases = [
    // A 404 is an answer, with its headers: its date is the time.
    { url: `${base}/clock/missing`, date: CLOCK_DATE, lines: [] },
    // An answer without a date: no time, and the game says so.
    { url: `${base}/clock/nodate`, date: '', lines: [noDate] },
    // Nobody there: a failed request, no headers.
    { url: `http://127.0.0.1:${refused}/`, date: '', lines: [failed(`http://127.0.0.1:${refused}/`)] },
    // Past the time limit a started answer is a failed request: its date is not taken.
    { url: `${base}/clock/stalled`, date: '', timeout: 1, lines: [/ failed: timed out$/] },
  ];
  try {
    for (const c of cases) {
      await page.goto(`${base}/?time=${encodeURIComponent(c.url)}&timeout=${c.timeout ?? 30}`);
      await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
      const state = await waitFor(page, (s) => s.DailyReworde && s.DailyReworde.timeState, `the answer from ${c.url}`);
      assert.equal(state.DailyReworde.netTime, c.date, c.url);
      const lines = state.log.filter((l) => l.level === 'warning' &&
                                            (l.text.startsWith('Http: ') || l.text.startsWith('DailyReworde: the time answer')));
      assert.equal(lines.length, c.lines.length, `${c.url}: ${JSON.stringify(lines)}`);
      c.lines.forEach((line, i) => (typeof line === 'string' ? assert.equal : assert.match)(lines[i].text, line));
    }
  } finally {
    await page.unroute(direct);
  }
  assert.equal(stalled.length, 1, 'the stalled answer was asked for once');
});

test('a finger dragged back from the hero launches it; a second finger changes nothing', async () => {
  const { page, errors } = await open('?scene=Game');
  await waitFor(page, (s) => s.scene === 'Game' && s.frames > 5, 'play scene frames');
  const touch = await touchscreen(page);
  await touch.tap(touch.at(...await shown(page, 'tutorialPanel/card/button')));
  await waitFor(page, (s) => !s.objects.some((o) => o.path === 'tutorialPanel' && o.activeInHierarchy), 'the help closed');
  await page.waitForTimeout(300);
  const before = await dump(page);
  assert.equal(before.playerContoller.permission, true, 'a shot is ready');

  const hero = touch.at(...HERO);
  const other = touch.at(0.85, 0.3);
  await touch.send('touchStart', [{ ...hero, id: 1 }]);
  await page.waitForTimeout(60);
  // Another finger lands far to the side and wanders while the first pulls straight down.
  await touch.send('touchStart', [{ ...hero, id: 1 }, { ...other, id: 2 }]);
  for (let i = 1; i <= 8; ++i) {
    await touch.send('touchMove', [{ x: hero.x, y: hero.y + 10 * i, id: 1 }, { x: other.x - 15 * i, y: other.y, id: 2 }]);
    await page.waitForTimeout(40);
  }
  await touch.send('touchEnd', [{ x: hero.x, y: hero.y + 80, id: 1 }]);  // the second finger lifts first
  await page.waitForTimeout(60);
  const aiming = await dump(page);
  assert.ok(aiming.playerContoller.ShootPower > 0, 'still aiming with the first finger');
  await touch.send('touchEnd', []);
  const launched = await waitFor(page, (s) => s.playerContoller.permission === false, 'the launch');
  const [dx] = launched.playerContoller.shootDirection;
  assert.ok(Math.abs(dx) < 0.05, `the shot follows the first finger only (x ${dx})`);
  await page.waitForTimeout(300);
  await screenshot(page, 'level.png');
  assert.deepEqual(errors, []);
});

test('on a wide desktop window the mouse drags the hero the same way', async () => {
  const { page, errors } = await open('?scene=Game');
  await page.setViewportSize({ width: 1000, height: 700 });  // the game in the middle, borders at the sides
  await waitFor(page, (s) => s.scene === 'Game' && s.frames > 5, 'play scene frames');
  const rect = await canvasRect(page);
  assert.ok(rect.x > 100, 'letterboxed at the sides');
  const at = (fx, fy) => ({ x: rect.x + fx * rect.w, y: rect.y + fy * rect.h });
  // The first level's help shows until it has been seen once in this profile.
  if ((await dump(page)).objects.some((o) => o.path === 'tutorialPanel' && o.activeInHierarchy)) {
    const help = at(...await shown(page, 'tutorialPanel/card/button'));
    await page.mouse.click(help.x, help.y);
    await waitFor(page, (s) => !s.objects.some((o) => o.path === 'tutorialPanel' && o.activeInHierarchy), 'the help closed');
  }
  await page.waitForTimeout(300);
  const hero = at(...HERO);
  await page.mouse.move(hero.x, hero.y);
  await page.mouse.down();
  for (let i = 1; i <= 8; ++i) {
    await page.mouse.move(hero.x, hero.y + 12 * i);
    await page.waitForTimeout(40);
  }
  await page.mouse.up();
  const launched = await waitFor(page, (s) => s.playerContoller.permission === false, 'the launch');
  const [dx] = launched.playerContoller.shootDirection;
  assert.ok(Math.abs(dx) < 0.05, `straight up, as the drag was straight down (x ${dx})`);
  await page.setViewportSize(phone.viewport);
  assert.deepEqual(errors, []);
});

test('a level won is kept when the browser closes right after, and after a reload', async () => {
  const { page } = await open('?scene=Game&autoplay&ads=finish');
  const start = (await dump(page)).store;
  // The win is one step for the store: the next level and the gold it paid,
  // written together when the gold is paid.
  const won = await waitFor(page, (s) => (s.store.level ?? 0) > (start.level ?? 0) &&
                                         (s.store.goldsave ?? 0) > (start.goldsave ?? 0),
                            'a level won by the bot and its gold paid', 180000);

  // Within a moment of the write, the whole browser goes.
  await context.close();
  context = await launch();
  const restarted = await open();
  const kept = (await dump(restarted.page)).store;
  assert.deepEqual([kept.level, kept.goldsave], [won.store.level, won.store.goldsave], 'kept through the restart');

  // And a plain reload of the page reads it back again.
  await restarted.page.reload();
  await restarted.page.waitForFunction(() => window.bladefling);
  const reloaded = (await dump(restarted.page)).store;
  assert.deepEqual([reloaded.level, reloaded.goldsave], [won.store.level, won.store.goldsave], 'kept through the reload');
});

test('a kill buzzes the phone for as long as the game asks', async () => {
  // The phone's vibrator, stood in for before the game starts.
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.buzzes = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value(milliseconds) { window.buzzes.push(milliseconds); return true; },
    });
  });
  try {
    await page.goto(`${base}/?scene=Game&autoplay`);
    await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
    assert.equal((await dump(page)).store.vibrationValue ?? 0, 0, 'vibration is on');
    await waitFor(page, (s) => s.vibrations.requests > 0, 'a vibration after a kill', 60000);
    // Both read at one moment of the page.
    const [asked, buzzes] = await page.evaluate(() => [window.bladefling.dump().vibrations, window.buzzes]);
    assert.equal(buzzes[0], 150, 'an enemy\'s death buzzes for 150 ms');
    assert.equal(buzzes.length, asked.requests, 'every request buzzes');
    assert.equal(buzzes.reduce((a, b) => a + b, 0), asked.milliseconds);
  } finally {
    await page.close();
  }
});

// The state a recording ended in: its last line, "FRAME hash HEX".
function recordedHash(text) {
  const last = /^(\d+) hash ([0-9a-f]+)\s*$/m.exec(text.trim().split('\n').pop());
  assert.ok(last, `a recording ends with its hash: ${text.slice(-200)}`);
  return { frame: Number(last[1]), hash: last[2] };
}

function desktopGame(args) {
  assert.ok(existsSync(desktop), `the desktop game is built (${desktop}), or BLADEFLING_DESKTOP names it`);
  return execFileSync(desktop, args, { encoding: 'utf8', timeout: 120000 });
}

test('a game recorded in the page replays on the desktop to the same state', async () => {
  const page = await context.newPage();
  try {
    await page.goto(`${base}/?scene=Game&autoplay&seed=11&record&frames=400`);
    await page.waitForFunction(() => window.bladefling, null, { timeout: 60000 });
    // The loop has ended once the recording has its last line.
    await page.waitForFunction(() => /\d+ hash [0-9a-f]+\s*$/.test(window.bladefling.recording()), null,
                               { timeout: 120000 });
    const text = await page.evaluate(() => window.bladefling.recording());
    const recorded = recordedHash(text);
    assert.equal(recorded.frame, 400);
    const dir = mkdtempSync(join(tmpdir(), 'bladefling-recording-'));
    try {
      writeFileSync(join(dir, 'page.txt'), text);
      // The replay checks the recording's hash itself and fails on another.
      const replayed = JSON.parse(desktopGame(['--headless', '--replay', join(dir, 'page.txt'), '--dump', '-']));
      assert.equal(replayed.frames, 400);
      assert.equal(replayed.hash, recorded.hash, 'the desktop ends where the page did');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  } finally {
    await page.close();
  }
});

test('a game recorded on the desktop replays in the page to the same state', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'bladefling-recording-'));
  let text;
  try {
    desktopGame(['--headless', '--scene', 'Game', '--autoplay', '--seed', '12', '--frames', '400', '--record',
                 join(dir, 'desktop.txt')]);
    text = readFileSync(join(dir, 'desktop.txt'), 'utf8');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const recorded = recordedHash(text);
  recordings.set('/recordings/desktop.txt', text);
  const page = await context.newPage();
  try {
    await page.goto(`${base}/?replay=/recordings/desktop.txt`);
    await page.waitForFunction(() => performance.getEntriesByName('replay-end').length > 0, null,
                               { timeout: 120000 });
    const state = await dump(page);
    assert.equal(state.frames, recorded.frame);
    assert.equal(state.hash, recorded.hash, 'the page ends where the desktop did');
  } finally {
    await page.close();
  }
});

test('an address the page cannot take is refused on the page with the command line\'s message', async () => {
  const page = await context.newPage();
  try {
    for (const [query, message] of [
      ['?seed=abc', /^--seed: wants a whole number/],
      ['?store=x.db', /^--store: not in a page's address/],
      [`?replay=${encodeURIComponent('https://elsewhere.example/r.txt')}`, /only from the page's own origin$/],
      ['?replay=/recordings/none.txt', /^--replay \/recordings\/none\.txt: cannot fetch it$/],
    ]) {
      await page.goto(`${base}/${query}`);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('--'), null,
                                 { timeout: 60000 });
      const shown = await page.evaluate(() => document.getElementById('status').textContent);
      assert.match(shown.split('\n')[0], message, query);
    }
  } finally {
    await page.close();
  }
});

test('while the page records, the open settings panel saves the recording as a file', async () => {
  const { page } = await open('?record&seed=5');
  await waitFor(page, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames');
  const save = page.locator('#save');
  assert.equal(await save.isVisible(), false, 'not while the settings panel is closed');
  const touch = await touchscreen(page);
  await touch.tap(touch.at(...await shown(page, 'menu/settingsButton')));
  await shown(page, 'settingsPanel/card/plate/close');
  await save.waitFor({ state: 'visible', timeout: 10000 });
  assert.equal(await save.textContent(), 'Save a recording');
  const download = page.waitForEvent('download');
  await save.click();
  const file = await download;
  const text = readFileSync(await file.path(), 'utf8');
  assert.match(text, /^# bladefling recording/);
  assert.match(text, /^0 option --seed 5$/m);
  // The click is the page's, not the game's: the panel stays open.
  assert.equal((await dump(page)).objects.find((o) => o.path === 'settingsPanel/card').activeInHierarchy, true);

  // Without ?record there is nothing to save.
  const plain = await open('?seed=5');
  await waitFor(plain.page, (s) => s.scene === 'Menu' && s.frames > 5, 'menu frames');
  await touch.tap(touch.at(...await shown(plain.page, 'menu/settingsButton')));
  await shown(plain.page, 'settingsPanel/card/plate/close');
  await plain.page.waitForTimeout(500);
  assert.equal(await plain.page.locator('#save').isVisible(), false);
  assert.equal(await plain.page.evaluate(() => window.bladefling.recording()), '');
});
