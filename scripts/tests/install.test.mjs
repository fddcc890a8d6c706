// `cmake --install` into a temporary prefix: the installed tree, the installed desktop
// program showing the planner in its window, and the installed tool server, started
// the way the README registers it, on the database that the window's first start made.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { start, stop, userEnv, waitForWindow, waitForPaint } from './window.mjs';

const repo = resolve(import.meta.dirname, '../..');

function temporary(t, name) {
  const dir = mkdtempSync(join(tmpdir(), name));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A proxy that records each request's first line and answers nothing.
async function recordingProxy(t) {
  const requests = [];
  const server = createServer((socket) => {
    socket.once('data', (data) => requests.push(data.toString().split('\r\n')[0]));
    socket.on('error', () => {});
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => server.close());
  return { url: `http://127.0.0.1:${server.address().port}`, requests };
}

test('the installed programs', { timeout: 30 * 60_000 }, async (t) => {
  execFileSync('bash', ['scripts/build-release.sh'], { cwd: repo, stdio: ['ignore', 'pipe', 'pipe'] });
  const prefix = temporary(t, 'vantrel-prefix-');
  execFileSync('cmake', ['--install', 'build/release', '--prefix', prefix], { cwd: repo, stdio: 'pipe' });

  await t.test('puts both programs side by side, the icons and a desktop entry under share/', () => {
    const files = readdirSync(prefix, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile())
      .map((entry) => join(entry.parentPath ?? entry.path, entry.name).slice(prefix.length + 1))
      .sort();
    assert.deepEqual(files, [
      'bin/vantrel',
      'bin/vantrel-mcp',
      'share/applications/com.user.vantrel.desktop',
      'share/icons/hicolor/128x128/apps/com.user.vantrel.png',
      'share/icons/hicolor/256x256/apps/com.user.vantrel.png',
      'share/icons/hicolor/32x32/apps/com.user.vantrel.png',
    ]);
    for (const program of ['vantrel', 'vantrel-mcp']) accessSync(join(prefix, 'bin', program), constants.X_OK);
    for (const size of ['32x32', '128x128', '256x256']) {
      const icon = join(prefix, `share/icons/hicolor/${size}/apps/com.user.vantrel.png`);
      assert.equal(execFileSync('identify', ['-format', '%wx%h', icon], { encoding: 'utf8' }), size);
    }

    // A desktop environment lists "Vantrel", started from the installed program.
    const entry = join(prefix, 'share/applications/com.user.vantrel.desktop');
    execFileSync('desktop-file-validate', [entry], { stdio: 'pipe' });
    const keys = Object.fromEntries(
      readFileSync(entry, 'utf8').split('\n').filter((line) => line.includes('=')).map((line) => line.split(/=(.*)/s, 2)),
    );
    assert.equal(keys.Name, 'Vantrel');
    assert.equal(keys.Exec, `"${prefix}/bin/vantrel"`);
    assert.equal(keys.Icon, 'com.user.vantrel');
  });

  const home = temporary(t, 'vantrel-home-');

  await t.test('the installed vantrel shows the planner, whose update check runs at start', async () => {
    const proxy = await recordingProxy(t);
    const app = start(join(prefix, 'bin/vantrel'), [], { env: userEnv(home, proxy.url), cwd: home });
    t.after(() => stop(app));
    const { id } = await waitForWindow(app, 'Vantrel', 60_000);
    await waitForPaint(id, 60_000);
    // The stand-in page makes no request; the interface checks for updates when it starts.
    for (let waited = 0; proxy.requests.length === 0 && waited < 60_000; waited += 100) await sleep(100);
    assert.match(proxy.requests[0] ?? '', /^CONNECT [^ ]+:443 HTTP\/1\.[01]$/);
    await stop(app);
  });

  await t.test('the installed vantrel-mcp serves an MCP client from the database the window made', async () => {
    const transport = new StdioClientTransport({
      command: join(prefix, 'bin/vantrel-mcp'),
      env: { PATH: process.env.PATH, HOME: home },
      stderr: 'pipe',
    });
    const client = new Client({ name: 'vantrel-install-test', version: '1.0.0' });
    await client.connect(transport);
    t.after(() => client.close());
    assert.equal((await client.listTools()).tools.length, 25);

    const created = await client.callTool({ name: 'create_task', arguments: { title: 'From the assistant', date: '2026-03-02' } });
    assert.equal(created.isError, false, created.content[0].text);
    const db = join(home, '.local/share/com.user.vantrel/vantrel.db');
    const rows = execFileSync('sqlite3', [db, "SELECT title FROM tasks; SELECT count(*) FROM sync_outbox;"], { encoding: 'utf8' });
    assert.equal(rows, 'From the assistant\n1\n');
  });
});
