// A page in Debian's Chromium calls the backend stand-in across origins, as the
// interface does in a browser: the page's origin gets through, another does not.
import { once } from 'node:events';
import { createServer, type Server } from 'node:http';
import { chromium, type Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin, type Standin } from '../../tools/backend-standin/src/standin.js';

async function pageServer(): Promise<{ server: Server; origin: string }> {
  const server = createServer((_request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end('<!doctype html><title>page</title>');
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return { server, origin: `http://127.0.0.1:${port}` };
}

let standin: Standin;
let browser: Browser;
let allowed: { server: Server; origin: string };
let other: { server: Server; origin: string };

interface Outcome {
  signUp: number | string;
  insert?: number;
  rows?: unknown;
}

/** Signs up and writes and reads one row from inside the page, as the client library would. */
async function fromPage(origin: string): Promise<Outcome> {
  const page = await browser.newPage();
  try {
    await page.goto(`${origin}/`);
    return await page.evaluate(
      async ({ url, key }) => {
        const base = { apikey: key, 'Content-Type': 'application/json' };
        let session: { access_token: string; user: { id: string } };
        try {
          const response = await fetch(`${url}/auth/v1/signup`, {
            method: 'POST',
            headers: base,
            body: JSON.stringify({ email: `page-${crypto.randomUUID()}@example.test`, password: 'pass-word-1' }),
          });
          if (!response.ok) return { signUp: response.status };
          session = await response.json();
        } catch (failure) {
          return { signUp: String(failure) };
        }
        const headers = { ...base, Authorization: `Bearer ${session.access_token}` };
        const insert = await fetch(`${url}/rest/v1/clients`, {
          method: 'POST',
          headers: { ...headers, Prefer: 'return=minimal' },
          body: JSON.stringify({ id: crypto.randomUUID(), user_id: session.user.id, name: 'From the page' }),
        });
        const read = await fetch(`${url}/rest/v1/clients?select=name`, { headers });
        return { signUp: 200, insert: insert.status, rows: await read.json() };
      },
      { url: standin.url, key: standin.publishableKey },
    );
  } finally {
    await page.close();
  }
}

describe('backend stand-in from a browser page', () => {
  beforeAll(async () => {
    allowed = await pageServer();
    other = await pageServer();
    standin = await startStandin({ allowedOrigins: [allowed.origin] });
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
      ],
    });
  });

  afterAll(async () => {
    await browser?.close();
    await standin?.close();
    allowed?.server.close();
    other?.server.close();
  });

  it('serves the page origin', async () => {
    expect(await fromPage(allowed.origin)).toEqual({
      signUp: 200,
      insert: 201,
      rows: [{ name: 'From the page' }],
    });
  });

  it('refuses a page of another origin', async () => {
    const outcome = await fromPage(other.origin);
    expect(outcome.signUp).toMatch(/Failed to fetch/);
  });
});
