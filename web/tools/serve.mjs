// A small static server for the bundle: `node serve.mjs FOLDER [--port N]
// [--host H] [--plain]`. It compresses as hosts usually do: a file that has a
// precompressed copy beside it (`x.br`, `x.gz`, written by the bundle step;
// not older than the file) goes out as the best of them the request takes
// (Brotli, then gzip), any
// other file gzipped on the fly to a browser that takes gzip; `--plain`
// sends everything as it is, like the simplest servers. Every answer carries
// its file's own type (.wasm as application/wasm, so the browser compiles it
// while it downloads) and a Date header, which the game's network clock
// reads. An address that names its file's content (`?v=<hash>`, as the page
// asks for the bundle's files) may be kept by the browser for good; anything
// else is asked again each time (answered 304 when unchanged). Only files
// inside FOLDER are served; nothing is listed. Served to the network (--host
// 0.0.0.0, as scripts/web --serve does), it says which addresses a phone on
// the same network can open.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
};

// The codings a request's Accept-Encoding takes, by name (a coding given
// q=0 is refused; `*` stands for any other).
export function acceptedCodings(header) {
  const taken = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
    taken.set(name, q ? Number(q[1]) : 1);
  }
  return (coding) => (taken.has(coding) ? taken.get(coding) : taken.get('*') || 0) > 0;
}

// What a file is sent as: its precompressed copy for the best coding the
// request takes, else gzip made on the fly (unless plain), else as it is.
// `has(path)` says whether a file is there.
export async function chooseCoding(file, acceptEncoding, { plain = false, has }) {
  if (plain) return { coding: null, path: file };
  const takes = acceptedCodings(acceptEncoding);
  for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']])
    if (takes(coding) && await has(file + suffix)) return { coding, path: file + suffix, precompressed: true };
  if (takes('gzip')) return { coding: 'gzip', path: file, precompressed: false };
  return { coding: null, path: file };
}

// `answer(request, response)`, when given, is asked first and says whether it
// answered (a test's own addresses beside the bundle). `plain` turns
// compression off.
export function startServer(folder, { port = 8080, host = '127.0.0.1', answer = null, plain = false } = {}) {
  const root = resolve(folder);
  const zipped = new Map();  // path -> gzipped bytes, made once per file version
  const server = createServer(async (request, response) => {
    try {
      if (answer && answer(request, response)) return;
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      const url = new URL(request.url, 'http://x');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
      }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const modified = info.mtime.toUTCString();
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': url.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Last-Modified': modified,
      };
      const since = Date.parse(request.headers['if-modified-since'] || '');
      if (!Number.isNaN(since) && Math.floor(info.mtimeMs / 1000) * 1000 <= since) {
        response.writeHead(304, headers).end();
        return;
      }
      // A copy older than its file is of another version of it (the file
      // was changed after the bundle was made): not sent.
      const fresh = async (path) => {
        const copy = await stat(path).catch(() => null);
        return Boolean(copy && copy.isFile() && copy.mtimeMs >= info.mtimeMs);
      };
      const sent = await chooseCoding(file, request.headers['accept-encoding'], { plain, has: fresh });
      let body = await readFile(sent.path);
      if (sent.coding && !sent.precompressed) {
        const key = file + ':' + info.mtimeMs + ':' + info.size;
        if (!zipped.has(key)) zipped.set(key, gzipSync(body, { level: 9 }));
        body = zipped.get(key);
      }
      if (sent.coding) headers['Content-Encoding'] = sent.coding;
      if (!plain) headers['Vary'] = 'Accept-Encoding';
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      response.writeHead(500).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

// The addresses of this machine that another device on its networks can
// open, given os.networkInterfaces(): every IPv4 address but the loopback
// (the server listens on IPv4).
export function networkAddresses(interfaces, port) {
  const out = [];
  for (const entries of Object.values(interfaces)) {
    for (const entry of entries || []) {
      const v4 = entry.family === 'IPv4' || entry.family === 4;
      if (v4 && !entry.internal) out.push(`http://${entry.address}:${port}/`);
    }
  }
  return out;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const valued = ['--port', '--host'];
  const folder = args.find((a, i) => !a.startsWith('--') && !(i > 0 && valued.includes(args[i - 1])));
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [--port N] [--host H] [--plain]');
    process.exit(2);
  }
  const port = Number(option('--port', '8080'));
  const host = option('--host', '127.0.0.1');
  const plain = args.includes('--plain');
  const server = await startServer(folder, { port, host, plain }).catch((error) => {
    if (error.code === 'EADDRINUSE') console.error(`port ${port} is taken: serve on another one (scripts/web --serve PORT)`);
    else console.error(`cannot serve on ${host}:${port}: ${error.message}`);
    process.exit(1);
  });
  const { port: bound } = server.address();
  const everywhere = host === '0.0.0.0';
  console.log(`serving ${resolve(folder)}${plain ? ' uncompressed' : ''}`);
  console.log(`  on this machine: http://${everywhere ? 'localhost' : host}:${bound}/`);
  if (everywhere) {
    const addresses = networkAddresses(networkInterfaces(), bound);
    for (const address of addresses) console.log(`  on a phone on the same network: ${address}`);
    if (!addresses.length) console.log('  this machine has no network address a phone could reach');
  }
  console.log('(Ctrl+C stops it)');
}
