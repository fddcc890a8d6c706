// The embedded stand-in page and the real C++ bridge, through vantrel-testhost, in
// headless Chromium.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer, request as httpRequest } from 'node:http';
import { once } from 'node:events';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

import { startTesthost } from '../../testhost/client.mjs';

const db = 'sqlite:vantrel.db';
const count = (host, table) =>
  host
    .invoke('plugin:sql|select', { db, query: `SELECT COUNT(*) AS n FROM ${table}`, values: [] })
    .then((rows) => rows[0].n);

// A request with exactly these headers (fetch would set its own Host).
async function rawStatus(base, method, path, headers, body) {
  const { hostname, port } = new URL(base);
  const request = httpRequest({ hostname, port, method, path, headers });
  request.end(body);
  const [response] = await once(request, 'response');
  response.resume();
  return response.statusCode;
}

describe('vantrel-testhost', () => {
  let dataDir;
  let host;
  let browser;

  before(async () => {
    dataDir = mkdtempSync(join(tmpdir(), 'vantrel-browser-'));
    host = await startTesthost({ dataDir, fixturePage: true });
    browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
        '--disable-quic',
      ],
    });
  });

  after(async () => {
    await browser?.close();
    await host?.stop();
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });

  async function appPage() {
    const page = await browser.newPage();
    await page.addInitScript({ content: host.initScript });
    await page.goto(`${host.url}/`);
    await page.locator('#status[data-ready="true"]').waitFor();
    return page;
  }

  test('the embedded page loads with the bridge present', async () => {
    const page = await appPage();
    assert.equal(await page.title(), 'Vantrel');
    assert.equal(await page.textContent('#status'), 'Stand-in page: the host bridge is present.');
    // A client route falls back to the page itself.
    const route = await page.goto(`${host.url}/day/2026-12-17`);
    assert.equal(route.status(), 200);
    assert.equal(route.headers()['content-type'], 'text/html');
    assert.equal(await page.title(), 'Vantrel');
    await page.close();
  });

  test('execute and select round-trip through the bridge', async () => {
    const page = await appPage();
    const result = await page.evaluate(async (db) => {
      const host = window.__VANTREL_HOST__;
      const inserted = await host.invoke('plugin:sql|execute', {
        db,
        query: 'INSERT INTO tasks (id, title, completed, position, tags) VALUES ($1, $2, $3, $4, $5)',
        values: ['t-browser', 'From the page', 0, 1, JSON.stringify(['home'])],
      });
      const rows = await host.invoke('plugin:sql|select', {
        db,
        query: 'SELECT id, title, completed, position, tags, goal_id FROM tasks WHERE id = $1',
        values: ['t-browser'],
      });
      return { inserted, rows };
    }, db);
    assert.equal(result.inserted[0], 1);
    assert.ok(result.inserted[1] > 0);
    assert.deepEqual(result.rows, [
      { id: 't-browser', title: 'From the page', completed: 0, position: 1, tags: '["home"]', goal_id: null },
    ]);
    await page.close();
  });

  test('refused and failing commands reject with one plain string', async () => {
    const page = await appPage();
    const failures = await page.evaluate(async (db) => {
      const host = window.__VANTREL_HOST__;
      const attempt = (cmd, args) => host.invoke(cmd, args).then(
        (value) => ({ value }),
        (error) => ({ type: typeof error, error }),
      );
      return [
        await attempt('plugin:window|set_title', { title: 'Hijacked' }),
        await attempt('plugin:fs|read_file', { path: '/etc/passwd' }),
        await attempt('plugin:sql|select', { db, query: 'SELEC 1', values: [] }),
        await attempt('plugin:sql|execute', { db: 'sqlite:other.db', query: 'SELECT 1', values: [] }),
      ];
    }, db);
    assert.deepEqual(failures, [
      { type: 'string', error: 'Command plugin:window|set_title not allowed by ACL' },
      { type: 'string', error: 'Command plugin:fs|read_file not allowed by ACL' },
      { type: 'string', error: 'error returned from database: (code: 1) near "SELEC": syntax error' },
      { type: 'string', error: 'database sqlite:other.db not loaded' },
    ]);
    await page.close();
  });

  test('a request without the token, for another host or from another origin runs nothing', async () => {
    const before = await count(host, 'clients');
    const insert = {
      cmd: 'plugin:sql|execute',
      args: { db, query: "INSERT INTO clients (id, name) VALUES ('intruder', 'x')", values: [] },
    };
    const post = (headers) =>
      fetch(`${host.url}/__vantrel/invoke`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...headers },
        body: JSON.stringify(insert),
      });

    const withoutToken = await post({ Origin: host.url });
    assert.equal(withoutToken.status, 401);
    const wrongToken = await post({ Origin: host.url, 'X-Vantrel-Token': 'f'.repeat(64) });
    assert.equal(wrongToken.status, 401);

    const foreign = await post({ Origin: 'http://127.0.0.1:1', 'X-Vantrel-Token': host.token });
    assert.equal(foreign.status, 200);
    assert.deepEqual(await foreign.json(), {
      ok: false,
      error: 'Command plugin:sql|execute not allowed by ACL',
      channels: [],
    });
    const noOrigin = await post({ 'X-Vantrel-Token': host.token });
    assert.equal((await noOrigin.json()).error, 'Command plugin:sql|execute not allowed by ACL');

    // A page reaching the port under another name (DNS rebinding) is turned away.
    for (const [method, path] of [['GET', '/'], ['POST', '/__vantrel/invoke']]) {
      const status = await rawStatus(host.url, method, path, {
        Host: 'vantrel.example',
        Origin: 'http://vantrel.example',
        'X-Vantrel-Token': host.token,
        'Content-Type': 'application/json',
      }, JSON.stringify(insert));
      assert.equal(status, 403, `${method} ${path}`);
    }

    assert.equal(await count(host, 'clients'), before);
  });

  test('a page of another origin cannot run commands, even knowing the token', async () => {
    const foreign = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>elsewhere</title>');
    });
    foreign.listen(0, '127.0.0.1');
    await once(foreign, 'listening');
    const foreignUrl = `http://127.0.0.1:${foreign.address().port}/`;
    try {
      const page = await browser.newPage();
      await page.addInitScript({ content: host.initScript });
      await page.goto(foreignUrl);
      const outcomes = await page.evaluate(
        async ({ url, token, db }) => {
          const insert = (id) =>
            JSON.stringify({
              cmd: 'plugin:sql|execute',
              args: { db, query: `INSERT INTO clients (id, name) VALUES ('${id}', 'x')`, values: [] },
            });
          const settle = (p) => p.then((v) => `resolved ${typeof v === 'object' ? v.status : v}`, (e) => `rejected ${e}`);
          return [
            // The bridge script on a foreign page.
            await settle(window.__VANTREL_HOST__.invoke('plugin:sql|execute', {
              db, query: "INSERT INTO clients (id, name) VALUES ('foreign-bridge', 'x')", values: [],
            })),
            // A direct call with the token: its pre-flight gets no CORS answer.
            await settle(fetch(`${url}/__vantrel/invoke`, {
              method: 'POST',
              headers: { 'Content-Type': 'application/json', 'X-Vantrel-Token': token },
              body: insert('foreign-fetch'),
            })),
            // A form-like post needs no pre-flight, but cannot carry the token.
            await settle(fetch(`${url}/__vantrel/invoke`, {
              method: 'POST', mode: 'no-cors', headers: { 'Content-Type': 'text/plain' }, body: insert('foreign-simple'),
            })),
          ];
        },
        { url: host.url, token: host.token, db },
      );
      assert.match(outcomes[0], /^rejected /);
      assert.match(outcomes[1], /^rejected /);
      assert.equal(outcomes[2], 'resolved 0');
      await page.close();
    } finally {
      foreign.close();
    }
    const rows = await host.invoke('plugin:sql|select', {
      db,
      query: "SELECT id FROM clients WHERE id LIKE 'foreign-%'",
      values: [],
    });
    assert.deepEqual(rows, []);
  });
});
