// The bundle's static server as scripts/web --serve starts it: it tells the
// addresses a phone on the same network can open, and each of them serves the
// page.
//
//   node --test web/tests/      (with the browser test)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { networkInterfaces, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { networkAddresses } from '../tools/serve.mjs';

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
