// The game's frames in a phone's browser: headless Chromium (software WebGL)
// at 412 x 915 CSS pixels, pixel ratio 2.6, touch, with the CPU as it is and
// slowed four times (CDP Emulation.setCPUThrottlingRate). For the menu and for
// play it times the page's animation-frame callbacks (the game's whole frame
// on the main thread) and counts the frames delivered a second, beside a bare
// WebGL 2 page that only clears a canvas of the same size and multisampling
// and presents it (the floor).
//
// Every figure is the median of several runs. The runs are interleaved: each
// run visits every page once (each bundle's game, then the bare page at the
// picture that game settled on), so that a change in the machine's load falls
// on all of them alike; the bundles take turns at going first. With a second
// bundle (--before) the two are measured side by side and each figure's
// now / before is the median of the runs' own ratios. Every page opens in a
// fresh browser context, so that each one starts as a first visit (no stored
// progress, no level won by an earlier run's autoplay).
//
//   node bench/browser_bench.mjs [BUNDLE] [--runs N] [--before DIR] [--json FILE]
//   node bench/browser_bench.mjs --table FILE
//
// BUNDLE defaults to build/web/bundle, N to 5. It prints a markdown table;
// --json writes the figures for scripts (scripts/bench reads them): for each
// page ("menu@1", "bare-play@4", ...) the medians (mean, p95, fps), their
// spread over the runs, the pictures drawn and each run's figures, the same
// under "before", and now / before under "ratio". --table FILE prints the
// table of such a file again, measuring nothing.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { startServer } from '../web/tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(join(here, '../web/package.json'))('playwright-core');

const usage = 'usage: node bench/browser_bench.mjs [BUNDLE] [--runs N] [--before DIR] [--json FILE] | --table FILE';
let args;
try {
  args = parseArgs({
    allowPositionals: true,
    options: { runs: { type: 'string', default: '5' }, before: { type: 'string' }, json: { type: 'string' },
               table: { type: 'string' }, help: { type: 'boolean', short: 'h' } },
  });
} catch (e) {
  console.error(`${e.message}\n${usage}`);
  process.exit(2);
}
if (args.values.help) {
  console.log(usage);
  process.exit(0);
}
const runs = Number(args.values.runs);
if (!Number.isInteger(runs) || runs < 1 || args.positionals.length > 1) {
  console.error(usage);
  process.exit(2);
}
const bundles = { now: resolve(args.positionals[0] || join(here, '../build/web/bundle')) };
if (args.values.before) bundles.before = resolve(args.values.before);
for (const folder of args.values.table ? [] : Object.values(bundles)) {
  if (!existsSync(join(folder, 'index.html'))) {
    console.error(`browser_bench: no bundle in ${folder} (scripts/web builds one)`);
    process.exit(2);
  }
}

const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const WARM_UP_MS = 4000;  // the page loads, the picture settles on its size
const MEASURE_MS = 5000;
const SCENES = [['menu', ''], ['play', '?scene=Game&autoplay']];
const THROTTLES = [1, 4];
// What a bundle that does not say which picture it draws is taken to draw.
const UNKNOWN_PICTURE = { width: 1071, height: 1904, samples: 4 };

// The bare page: a canvas the size the game drew at, cleared into a
// multisampled target, resolved onto the canvas, every animation frame.
const BARE = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;background:#000}canvas{position:absolute}</style><canvas id="c"></canvas><script>
const q = new URLSearchParams(location.search), w = +q.get('w'), h = +q.get('h'), samples = +q.get('samples');
const css = +q.get('cssw'), c = document.getElementById('c');
c.width = w; c.height = h; c.style.width = css + 'px'; c.style.height = (css * h / w) + 'px';
const gl = c.getContext('webgl2', { alpha: false, depth: false, antialias: false });
let fbo = null;
if (samples > 0) {
  fbo = gl.createFramebuffer(); gl.bindFramebuffer(gl.FRAMEBUFFER, fbo);
  const rb = gl.createRenderbuffer(); gl.bindRenderbuffer(gl.RENDERBUFFER, rb);
  gl.renderbufferStorageMultisample(gl.RENDERBUFFER, samples, gl.RGBA8, w, h);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, rb);
}
function frame() {
  gl.bindFramebuffer(gl.FRAMEBUFFER, fbo);
  gl.clearColor(0.1, 0.12, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  if (fbo) {
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, fbo); gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
    gl.blitFramebuffer(0, 0, w, h, 0, 0, w, h, gl.COLOR_BUFFER_BIT, gl.NEAREST);
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
window.benchReady = true;
</script>`;

// Every animation-frame callback timed, from the start of the page.
function timeFrames() {
  window.benchFrames = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    try {
      cb(t);
    } finally {
      window.benchFrames.push([start, performance.now() - start]);
    }
  });
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => {
  const s = sorted(xs);
  if (!s.length) return null;
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
function frameStats(costs) {
  const s = sorted(costs);
  const mean = s.reduce((a, b) => a + b, 0) / Math.max(1, s.length);
  return { mean, p95: s.length ? s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] : 0 };
}

let browser;
async function measure(origin, path, throttle, ready) {
  const context = await browser.newContext(phone);
  try {
    // Nothing leaves the machine: whatever a page asks elsewhere is answered empty.
    await context.route((url) => !url.href.startsWith(origin), (route) => route.fulfill({ status: 204 }));
    const page = await context.newPage();
    await page.addInitScript(timeFrames);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.goto(origin + path);
    await page.waitForFunction(ready, null, { timeout: 120000 });
    await page.waitForTimeout(WARM_UP_MS);
    const from = await page.evaluate(() => performance.now());
    await page.waitForTimeout(MEASURE_MS);
    const result = await page.evaluate((from) => {
      const frames = window.benchFrames.filter(([t]) => t >= from);
      const dump = window.bladefling ? window.bladefling.dump() : null;
      const canvas = document.querySelector('canvas');
      return { costs: frames.map(([, d]) => d), seconds: (performance.now() - from) / 1000,
               render: dump ? dump.render || null : null, scene: dump ? dump.scene : null,
               canvas: canvas ? { width: canvas.width, height: canvas.height } : null };
    }, from);
    return { ...frameStats(result.costs), fps: result.costs.length / result.seconds, render: result.render,
             scene: result.scene, canvas: result.canvas };
  } finally {
    await context.close();
  }
}

// The picture a game page drew: its own word where it gives one, else its
// canvas with the samples it is taken to use. It stands as the page's
// "render" in the figures.
const pictureOf = (r) => r.render || (r.canvas ? { ...r.canvas, samples: UNKNOWN_PICTURE.samples } : UNKNOWN_PICTURE);
const pictureKey = (p) => `${p.width}x${p.height}x${p.samples}`;
const pictureText = (p) => (p ? `${p.width} x ${p.height}, ${p.samples}x` : 'n/a');

// The figures of one page over the runs: medians, spread, the picture drawn
// most often, and every run's figures.
const FIGURES = ['mean', 'p95', 'fps'];
function summary(list) {
  const ok = list.filter(Boolean);
  if (!ok.length) return null;
  const out = { runs: list.map((r) => r && { mean: r.mean, p95: r.p95, fps: r.fps, render: r.render || null }) };
  out.spread = {};
  for (const f of FIGURES) {
    const xs = sorted(ok.map((r) => r[f]));
    out[f] = median(xs);
    out.spread[f] = [xs[0], xs[xs.length - 1]];
  }
  const drawn = new Map();  // picture -> [picture, the runs that drew it]
  for (const r of ok.filter((r) => r.render)) {
    const k = pictureKey(r.render);
    drawn.set(k, [r.render, (drawn.get(k) || [null, 0])[1] + 1]);
  }
  // The game steps its picture down while frames run late, so a loaded
  // machine can make runs draw different pictures: all of them, most drawn first.
  out.pictures = [...drawn.values()].sort((a, b) => b[1] - a[1]).map(([p, n]) => ({ ...p, runs: n }));
  out.render = drawn.size ? [...drawn.values()].sort((a, b) => b[1] - a[1])[0][0] : null;
  out.scene = ok[0].scene || null;
  return out;
}
const pages = THROTTLES.flatMap((t) => SCENES.flatMap(([s]) => [`${s}@${t}`, `bare-${s}@${t}`]));

// Every page measured in every run, then each page's figures over the runs.
async function measureAll() {
  const servers = [];
  const origins = {};
  for (const [name, folder] of Object.entries(bundles)) {
    // Each bundle from its own origin, so that neither page shares storage or
    // a service worker with the other.
    const server = await startServer(folder, {
      port: 0, host: '127.0.0.1',
      answer: (request, response) => {
        if (!request.url.startsWith('/bare.html')) return false;
        response.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' }).end(BARE);
        return true;
      },
    });
    servers.push(server);
    origins[name] = `http://127.0.0.1:${server.address().port}`;
  }

  // raw[bundle][page] is the list of each run's figures (null where a page failed).
  const raw = Object.fromEntries(Object.keys(bundles).map((b) => [b, {}]));
  const note = (bundle, page, run, r) => ((raw[bundle][page] ||= [])[run] = r);
  const started = Date.now();
  browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  try {
    const game = () => window.bladefling && window.bladefling.dump().frames > 10;
    for (let run = 0; run < runs; run++) {
      const order = Object.keys(bundles);
      if (run % 2) order.reverse();
      for (const throttle of THROTTLES) {
        for (const [scene, query] of SCENES) {
          const page = `${scene}@${throttle}`;
          const bare = new Map();  // picture -> the bare page's figures, measured once a run
          for (const bundle of order) {
            console.error(`run ${run + 1}/${runs}: ${bundle} ${scene}, CPU x${throttle}`);
            let r = null;
            try {
              r = await measure(origins[bundle], `/${query}`, throttle, game);
            } catch (e) {
              console.error(`  ${bundle} ${page} failed: ${e.message.split('\n')[0]}`);
            }
            if (r) r.render = pictureOf(r);
            note(bundle, page, run, r);
            if (!r) continue;
            // The floor: the same picture, cleared and presented.
            const p = r.render;
            if (!bare.has(pictureKey(p))) {
              const path = `/bare.html?w=${p.width}&h=${p.height}&samples=${p.samples}&cssw=${phone.viewport.width}`;
              let b = null;
              try {
                b = await measure(origins.now, path, throttle, () => window.benchReady);
                b.render = p;
              } catch (e) {
                console.error(`  bare ${page} failed: ${e.message.split('\n')[0]}`);
              }
              bare.set(pictureKey(p), b);
            }
            note(bundle, `bare-${page}`, run, bare.get(pictureKey(p)));
          }
        }
      }
    }
  } finally {
    await browser.close();
    for (const server of servers) server.close();
  }
  const seconds = (Date.now() - started) / 1000;

  const result = { runs, seconds };
  for (const p of pages) result[p] = summary(raw.now[p] || []);
  if (bundles.before) {
    result.before = {};
    for (const p of pages) result.before[p] = summary(raw.before[p] || []);
    // now / before of each figure, the median of the runs' own ratios
    result.ratio = {};
    for (const p of pages) {
      const a = raw.now[p] || [], b = raw.before[p] || [];
      result.ratio[p] = Object.fromEntries(FIGURES.map((f) => [f, median(
          a.map((r, i) => (r && b[i] && b[i][f] ? r[f] / b[i][f] : null)).filter((x) => x !== null))]));
    }
  }
  return result;
}

const result = args.values.table ? JSON.parse(readFileSync(args.values.table, 'utf8')) : await measureAll();
if (args.values.json) writeFileSync(args.values.json, JSON.stringify(result, null, 1) + '\n');

// The table: each figure's median with its spread over the runs (min - max).
const g3 = (x) => (x === null || x === undefined ? 'n/a' : Number(x.toPrecision(3)).toString());
const ms = (x) => (x === null || x === undefined ? 'n/a' : `${g3(x)} ms`);
const FORMAT = { mean: ms, p95: ms, fps: g3 };
const LABEL = { mean: 'frame callback mean', p95: 'frame callback p95', fps: 'frames a second' };
const cell = (s, f) => (s ? `${FORMAT[f](s[f])} (${g3(s.spread[f][0])} - ${g3(s.spread[f][1])})` : 'n/a');
const before = result.before;
const lines = before
  ? ['| figure | now | before | now / before | bare page: now\'s picture / before\'s |',
     '| --- | --- | --- | --- | --- |']
  : ['| figure | value | bare page |', '| --- | --- | --- |'];
for (const t of THROTTLES) {
  for (const [s] of SCENES) {
    const p = `${s}@${t}`, name = `${s}, CPU x${t}`;
    const n = result[p], bn = result[`bare-${p}`];
    const b = before && before[p], bb = before && before[`bare-${p}`];
    const barePic = before && bb && bn && pictureKey(bb.render) !== pictureKey(bn.render);
    const bareCell = (f) => {
      const one = bn ? FORMAT[f](bn[f]) : 'n/a';
      return barePic ? `${one} / ${FORMAT[f](bb[f])}` : one;
    };
    const pic = (x) => (x && x.pictures.length > 1
      ? x.pictures.map((q) => `${pictureText(q)} (${q.runs})`).join('; ') : pictureText(x && x.render));
    if (before) {
      lines.push(`| ${name}: picture | ${pic(n)} | ${pic(b)} | | the games' |`);
    } else {
      lines.push(`| ${name}: picture | ${pic(n)} | the game's |`);
    }
    for (const f of FIGURES) {
      if (before) {
        lines.push(`| ${name}: ${LABEL[f]} | ${cell(n, f)} | ${cell(b, f)} | ${g3(result.ratio[p][f])} | ${bareCell(f)} |`);
      } else {
        lines.push(`| ${name}: ${LABEL[f]} | ${cell(n, f)} | ${bareCell(f)} |`);
      }
    }
  }
}
console.log(lines.join('\n'));
console.error(`${result.runs} run${result.runs > 1 ? 's' : ''} in ${Math.round(result.seconds)} s`);
