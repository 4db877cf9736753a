// The bundle's static server as scripts/web --serve starts it: it tells the
// addresses a phone on the same network can open, and each of them serves the
// page. It sends a file's precompressed copy for the best coding a request
// takes, with the file's own type, and nothing compressed when plain.
//
//   node --test web/tests/      (with the browser test)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { networkInterfaces, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, brotliDecompressSync as brotliDecompress, gunzipSync, gzipSync } from 'node:zlib';

import { networkAddresses, startServer } from '../tools/serve.mjs';

const serve = join(dirname(fileURLToPath(import.meta.url)), '../tools/serve.mjs');

test('the addresses told are the machine\'s IPv4 ones other than the loopback', () => {
  const interfaces = {
    lo: [{ address: '127.0.0.1', family: 'IPv4', internal: true }, { address: '::1', family: 'IPv6', internal: true }],
    eth0: [{ address: '192.168.1.23', family: 'IPv4', internal: false },
           { address: 'fe80::1', family: 'IPv6', internal: false }],
    wlan0: [{ address: '10.0.0.5', family: 4, internal: false }],  // how older node versions spell it
    down: undefined,
  };
  assert.deepEqual(networkAddresses(interfaces, 8080), ['http://192.168.1.23:8080/', 'http://10.0.0.5:8080/']);
  assert.deepEqual(networkAddresses({ lo: interfaces.lo }, 8080), []);
});

test('served to the network, it says where to open it, and every address it says serves the page', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'bladefling-serve-'));
  const page = '<!doctype html><title>page</title>\n';
  writeFileSync(join(folder, 'index.html'), page);
  const server = spawn(process.execPath, [serve, folder, '--port', '0', '--host', '0.0.0.0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const lines = [];
    for await (const line of createInterface({ input: server.stdout })) {
      lines.push(line);
      if (line.startsWith('(Ctrl+C')) break;
    }
    const local = lines.map((l) => /on this machine: (http:\/\/localhost:(\d+)\/)$/.exec(l)).find(Boolean);
    assert.ok(local, lines.join('\n'));
    const told = lines.map((l) => /on a phone on the same network: (\S+)$/.exec(l)).filter(Boolean).map((m) => m[1]);
    assert.deepEqual(told, networkAddresses(networkInterfaces(), Number(local[2])));
    if (!told.length) assert.ok(lines.some((l) => /no network address a phone could reach/.test(l)), lines.join('\n'));
    for (const address of [local[1], ...told]) {
      const answer = await fetch(address);
      assert.equal(answer.status, 200, address);
      assert.equal(await answer.text(), page, address);
    }
  } finally {
    server.kill();
    rmSync(folder, { recursive: true, force: true });
  }
});

// The raw answer, its body as it went over the wire.
function get(port, path, acceptEncoding) {
  return new Promise((done, fail) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    request({ host: '127.0.0.1', port, path, headers }, (answer) => {
      const chunks = [];
      answer.on('data', (c) => chunks.push(c));
      answer.on('end', () => done({ headers: answer.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail).end();
  });
}

test('each file goes out in the best coding the request takes, with its own type', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'bladefling-serve-'));
  const wasm = Buffer.from('\0asm' + 'a program '.repeat(200));
  // Copies that differ from what compressing the file gives, so that the
  // answer shows which of them went out.
  writeFileSync(join(folder, 'game.wasm'), wasm);
  writeFileSync(join(folder, 'game.wasm.br'), brotliCompressSync(Buffer.concat([wasm, Buffer.from('br')])));
  writeFileSync(join(folder, 'game.wasm.gz'), gzipSync(Buffer.concat([wasm, Buffer.from('gz')])));
  writeFileSync(join(folder, 'page.js'), 'let x = 1;\n'.repeat(100));  // no copies beside it
  // A file changed after its copies were made: they are of its old version.
  writeFileSync(join(folder, 'old.wasm.br'), brotliCompressSync(Buffer.from('old')));
  writeFileSync(join(folder, 'old.wasm'), wasm);
  utimesSync(join(folder, 'old.wasm.br'), new Date(Date.now() - 60000), new Date(Date.now() - 60000));
  const servers = [await startServer(folder, { port: 0 }), await startServer(folder, { port: 0, plain: true })];
  const [auto, plain] = servers.map((s) => s.address().port);
  const cases = [
    // port, path, Accept-Encoding, coding sent, what the body holds after it is undone
    [auto, '/game.wasm?v=1', 'gzip, deflate, br', 'br', 'br'],
    [auto, '/game.wasm', 'br;q=1.0, gzip;q=0.8', 'br', 'br'],
    [auto, '/game.wasm', 'gzip, deflate', 'gzip', 'gz'],
    [auto, '/game.wasm', 'br;q=0, gzip', 'gzip', 'gz'],
    [auto, '/game.wasm', '*', 'br', 'br'],
    [auto, '/game.wasm', 'identity', undefined, ''],
    [auto, '/game.wasm', undefined, undefined, ''],
    [auto, '/page.js', 'gzip, br', 'gzip', ''],
    [auto, '/old.wasm', 'br', undefined, ''],
    [auto, '/old.wasm', 'gzip, br', 'gzip', ''],
    [plain, '/game.wasm', 'gzip, deflate, br', undefined, ''],
    [plain, '/page.js', 'gzip, deflate, br', undefined, ''],
  ];
  try {
    for (const [port, path, accept, coding, tail] of cases) {
      const what = `${port === plain ? 'plain' : 'compressing'} ${path} for ${accept}`;
      const { headers, body } = await get(port, path, accept);
      assert.equal(headers['content-encoding'], coding, what);
      assert.equal(headers['content-type'], path.endsWith('.js') ? 'text/javascript; charset=utf-8' : 'application/wasm', what);
      assert.equal(headers['content-length'], String(body.length), what);
      if (port === auto) assert.equal(headers.vary, 'Accept-Encoding', what);
      const decoded = { br: brotliDecompress, gzip: gunzipSync }[coding] || ((b) => b);
      const original = path.endsWith('.js') ? 'let x = 1;\n'.repeat(100) : wasm.toString();
      assert.equal(decoded(body).toString(), original + tail, what);
    }
  } finally {
    for (const server of servers) server.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
