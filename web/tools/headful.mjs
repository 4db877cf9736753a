// Browsers with a window, for the page's tests and tools: an X server and a
// sound server of their own, the page served with a first script that notes
// what it reports, and WebKitGTK's MiniBrowser driven over plain WebDriver.
// Every process started here is in a process group of its own, stopped by
// stopAll() (and when node exits). Used by web/tests/engines.test.mjs and
// web/tools/webkit_starts.mjs.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const started = [];  // every process group this file starts, stopped at the end
export function stopAll() {
  for (const child of started.splice(0)) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch (e) {
      // already gone
    }
  }
}
process.on('exit', stopAll);

export function run(command, args, options = {}) {
  // A process group of its own: what it starts in turn goes with it.
  const child = spawn(command, args, { detached: true, stdio: 'ignore', ...options });
  started.push(child);
  return child;
}

export const which = (name) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch (e) {
    return '';
  }
};

// An X server on a display number nobody uses (it picks one and says which).
export async function startX() {
  const x = run('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((done, fail) => {
    let said = '';
    x.stdio[3].on('data', (d) => {
      said += d;
      if (said.includes('\n')) done(':' + said.trim());
    });
    x.once('exit', (code) => fail(new Error(`Xvfb ended (${code})`)));
  });
  x.stdio[3].destroy();
  return display;
}

// A sound server whose one sink plays into nothing, reached through a socket
// in a folder of this run (its cookie and state stay there too).
export async function startSound(folder) {
  const socket = join(folder, 'native');
  run('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
                     '-L', 'module-null-sink', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
      { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder } });
  for (let i = 0; i < 100 && !existsSync(socket); ++i) await sleep(50);
  if (!existsSync(socket)) throw new Error('the sound server did not start');
  return `unix:${socket}`;
}

export async function freePort() {
  const probe = createServer();
  await new Promise((done) => probe.listen(0, '127.0.0.1', done));
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

// ---- The page, with what it reports ----------------------------------------
// WebDriver classic hears nothing of a page's errors, so the page is served
// with a first script that notes them (uncaught errors, rejections nobody
// handles, console errors) where a driver can read them. Its server answers with `noting(bundle)`.
export const NOTE_ERRORS = `<script>
(function() {
  var noted = window.engineErrors = [];
  window.addEventListener('error', function(e) {
    if (!(e instanceof ErrorEvent)) return;  // a file that did not load: the page says so itself
    var where = e.error && e.error.stack ? String(e.error.stack).split('\\n').slice(0, 8).join(' | ') : '';
    noted.push(String(e.message) + (where ? ' at ' + where : ''));
  });
  window.addEventListener('unhandledrejection', function(e) {
    noted.push('unhandled rejection: ' + (e.reason && e.reason.message || e.reason));
  });
  var error = console.error;
  console.error = function() { noted.push(Array.prototype.join.call(arguments, ' ')); return error.apply(console, arguments); };
})();
</script>`;

export function noting(bundle) {
  return (request, response) => {
    const path = new URL(request.url, 'http://x').pathname;
    if (path !== '/' && path !== '/index.html') return false;
    const page = readFileSync(join(bundle, 'index.html'), 'utf8').replace('<head>', '<head>\n' + NOTE_ERRORS);
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache' });
    response.end(page);
    return true;
  };
}

// ---- WebKit ------------------------------------------------------------------

// WebKitGTK's own small browser, which its driver starts: it lies beside the
// engine's helper programs, in the library package's folder.
export function miniBrowser() {
  const listed = execFileSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' }).split('\n');
  const path = listed.find((p) => p.endsWith('/MiniBrowser'));
  if (!path) throw new Error('no MiniBrowser in libwebkit2gtk-4.1-0');
  return path;
}

// WebKitGTK's MiniBrowser through its own WebDriver, on the pages of the
// server at `base`: open(query),
// run(fn, ...args) (fn runs in the page; a promise is awaited), click(x, y)
// (a real click at CSS pixels of the viewport), shot() (a PNG of the canvas),
// errors() (what the page reported so far), close(). `env` is the browser's
// (its display, its sound, JavaScriptCore's options).
export async function webkit(env, base) {
  const port = await freePort();
  const driver = run(which('WebKitWebDriver'), [`--port=${port}`], { env });
  const url = `http://127.0.0.1:${port}`;
  async function call(method, path, body) {
    const response = await fetch(url + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }
  let session;
  for (let i = 0; !session; ++i) {
    try {
      session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] } } } });
    } catch (error) {
      // The driver takes a moment to listen.
      if (i > 50 || driver.exitCode !== null) throw error;
      await sleep(100);
    }
  }
  const at = `/session/${session.sessionId}`;
  await call('POST', `${at}/timeouts`, { script: 60000 });
  const seen = [];  // errors of the pages already left
  const evaluate = async (fn, ...args) => {
    const result = await call('POST', `${at}/execute/async`, {
      script: `var done = arguments[arguments.length - 1];
               var args = Array.prototype.slice.call(arguments, 0, -1);
               Promise.resolve().then(function() { return (${fn}).apply(null, args); })
                 .then(function(v) { done({ value: v === undefined ? null : v }); },
                       function(e) { done({ thrown: String(e && e.stack || e) }); });`,
      args,
    });
    if (result.thrown) throw new Error(result.thrown);
    return result.value;
  };
  // What the page in the window noted, taken from it.
  const current = async () => {
    try {
      return await evaluate(() => (window.engineErrors || []).splice(0));
    } catch (e) {
      return [];  // between two pages
    }
  };
  return {
    version: `WebKitGTK ${session.capabilities.browserVersion}`,
    async open(query) {
      seen.push(...await current());
      await call('POST', `${at}/url`, { url: `${base}/${query}` });
    },
    run: evaluate,
    // Before the page goes, what it reported.
    async leaving() {
      seen.push(...await current());
    },
    click: (x, y) => call('POST', `${at}/actions`, { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] }),
    async shot() {
      const canvas = await call('POST', `${at}/element`, { using: 'css selector', value: '#canvas' });
      return Buffer.from(await call('GET', `${at}/element/${Object.values(canvas)[0]}/screenshot`), 'base64');
    },
    errors: async () => [...seen.splice(0), ...await current()],
    async close() {
      await call('DELETE', at).catch(() => {});
      try {
        process.kill(-driver.pid, 'SIGKILL');
      } catch (e) {
        // already gone
      }
    },
  };
}
