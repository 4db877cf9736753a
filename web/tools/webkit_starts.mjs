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
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = resolve(process.env.BLADEFLING_BUNDLE || join(here, '../../build/web/bundle'));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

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

const started = [];
const stopAll = () => {
  for (const child of started.splice(0)) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch (e) {
      // already gone
    }
  }
};
process.on('exit', stopAll);
process.on('SIGINT', () => process.exit(130));
const run = (command, args, options = {}) => {
  const child = spawn(command, args, { detached: true, stdio: 'ignore', ...options });
  started.push(child);
  return child;
};
const which = (name) => execFileSync('sh', ['-c', `command -v ${name} || true`], { encoding: 'utf8' }).trim();

// The page with a first script that keeps what it reports, for WebDriver to read.
const NOTE_ERRORS = `<script>
(function() {
  var noted = window.engineErrors = [];
  window.addEventListener('error', function(e) {
    if (!(e instanceof ErrorEvent)) return;
    var where = e.error && e.error.stack ? String(e.error.stack).split('\\n').slice(0, 8).join(' | ') : '';
    noted.push(String(e.message) + (where ? ' at ' + where : ''));
  });
  window.addEventListener('unhandledrejection', function(e) { noted.push('unhandled rejection: ' + (e.reason && e.reason.message || e.reason)); });
})();
</script>`;
const server = await startServer(bundle, {
  port: 0, host: '127.0.0.1', answer: (request, response) => {
    const path = new URL(request.url, 'http://x').pathname;
    if (path !== '/' && path !== '/index.html') return false;
    const page = readFileSync(join(bundle, 'index.html'), 'utf8').replace('<head>', '<head>\n' + NOTE_ERRORS);
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache' });
    response.end(page);
    return true;
  },
});
const base = `http://127.0.0.1:${server.address().port}`;

// An X server and a sound server of this run's own.
const folder = mkdtempSync(join(tmpdir(), 'bladefling-webkit-'));
const x = run('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
              { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
const display = await new Promise((done) => {
  let said = '';
  x.stdio[3].on('data', (d) => { said += d; if (said.includes('\n')) done(':' + said.trim()); });
});
const socket = join(folder, 'native');
run('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '-L', 'module-null-sink',
                   '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
    { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder } });
for (let i = 0; i < 100 && !existsSync(socket); ++i) await sleep(50);
const env = { ...process.env, DISPLAY: display, PULSE_SERVER: `unix:${socket}`, ...jsc };
delete env.WAYLAND_DISPLAY;
const miniBrowser = execFileSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' })
  .split('\n').find((p) => p.endsWith('/MiniBrowser'));

async function session() {
  const port = await new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
  const driver = run(which('WebKitWebDriver'), [`--port=${port}`], { env });
  const call = async (method, path, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${path}`, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let id;
  for (let i = 0; !id; ++i) {
    try {
      id = (await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } } })).sessionId;
    } catch (error) {
      if (i > 50) throw error;
      await sleep(100);
    }
  }
  const script = (body) => call('POST', `/session/${id}/execute/sync`, { script: body, args: [] }).catch(() => null);
  return {
    // Opens the page at `query` and waits for its frames, or for an error.
    async start(query) {
      await call('POST', `/session/${id}/url`, { url: `${base}/${query}` });
      for (const end = Date.now() + 40000; Date.now() < end; await sleep(200)) {
        const state = await script(`return { errors: (window.engineErrors || []).splice(0),
          frames: window.bladefling ? window.bladefling.dump().frames : 0 };`);
        if (state && state.errors.length) return state.errors;
        if (state && state.frames > 3) return [];
      }
      return ['no frames within 40 s'];
    },
    async close() {
      await call('DELETE', `/session/${id}`).catch(() => {});
      process.kill(-driver.pid, 'SIGKILL');
    },
  };
}

let failed = 0;
for (let n = 1; n <= starts; ++n) {
  const browser = await session();
  const errors = [...await browser.start('?scene=Game&autoplay&ads=finish'), ...await browser.start('')];
  await browser.close();
  if (errors.length) {
    ++failed;
    console.log(`start ${n}: ${errors.join(' / ')}`);
  }
}
console.log(`${failed} of ${starts} starts reported an error${Object.keys(jsc).length ? ` (${JSON.stringify(jsc)})` : ''}`);
server.close();
stopAll();
rmSync(folder, { recursive: true, force: true });
