// The game's frames in a phone's browser: headless Chromium (software WebGL)
// at 412 x 915 CSS pixels, pixel ratio 2.6, touch, with the CPU as it is and
// slowed four times (CDP Emulation.setCPUThrottlingRate). For the menu and for
// play it times the page's animation-frame callbacks (the game's whole frame
// on the main thread) and counts the frames delivered a second, beside a bare
// WebGL 2 page that only clears a canvas of the same size and multisampling
// and presents it (the floor). Prints one JSON object; scripts/bench reads it.
//
//   node bench/browser_bench.mjs [BUNDLE]     (default build/web/bundle)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../web/tools/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(join(here, '../web/package.json'))('playwright-core');
const bundle = resolve(process.argv[2] || join(here, '../build/web/bundle'));
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const WARM_UP_MS = 4000;  // the page loads, the picture settles on its size
const MEASURE_MS = 5000;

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

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mean = s.reduce((a, b) => a + b, 0) / Math.max(1, s.length);
  return { mean, p95: s.length ? s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] : 0 };
};

async function measure(context, url, throttle, ready) {
  const page = await context.newPage();
  await page.addInitScript(timeFrames);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(url);
  await page.waitForFunction(ready, null, { timeout: 120000 });
  await page.waitForTimeout(WARM_UP_MS);
  const from = await page.evaluate(() => performance.now());
  await page.waitForTimeout(MEASURE_MS);
  const result = await page.evaluate((from) => {
    const frames = window.benchFrames.filter(([t]) => t >= from);
    const dump = window.bladefling ? window.bladefling.dump() : null;
    return { costs: frames.map(([, d]) => d), seconds: (performance.now() - from) / 1000,
             render: dump ? dump.render : null, scene: dump ? dump.scene : null };
  }, from);
  await page.close();
  return { ...stats(result.costs), fps: result.costs.length / result.seconds, render: result.render,
           scene: result.scene };
}

const server = await startServer(bundle, {
  port: 0, host: '127.0.0.1',
  answer: (request, response) => {
    if (!request.url.startsWith('/bare.html')) return false;
    response.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' }).end(BARE);
    return true;
  },
});
const base = `http://127.0.0.1:${server.address().port}`;
const profile = mkdtempSync(join(tmpdir(), 'bladefling-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true,
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run'],
  ...phone,
});
const out = {};
try {
  const game = () => window.bladefling && window.bladefling.dump().frames > 10;
  for (const throttle of [1, 4]) {
    for (const [name, query] of [['menu', ''], ['play', '?scene=Game&autoplay']]) {
      const r = await measure(context, `${base}/${query}`, throttle, game);
      out[`${name}@${throttle}`] = r;
      // The floor: the same picture, cleared and presented.
      const p = r.render || { width: 1071, height: 1904, samples: 4 };
      const bare = `${base}/bare.html?w=${p.width}&h=${p.height}&samples=${p.samples}&cssw=412`;
      out[`bare-${name}@${throttle}`] = await measure(context, bare, throttle, () => window.benchReady);
    }
  }
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify(out));
