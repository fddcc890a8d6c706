// A build made without the automation option cannot be driven. WebKitWebDriver starts
// it, its window shows, but the driver never gets a session: that build closes WebKit's
// remote inspector, so the driver has nothing to connect to.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { rmSync } from 'node:fs';
import { test } from 'node:test';
import { capabilities, freshHome, plainProgram, startDriver } from './support/window.mjs';

// How long a session is given once the window shows: a build that allows automation
// answers within a second or two of its window showing.
const GRACE_MS = 15_000;

test('a build without the automation option gives WebKitWebDriver no session', async () => {
  const { home, env } = freshHome();
  const server = await startDriver(env);
  try {
    const abort = new AbortController();
    const session = fetch(`${server.url}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: capabilities(plainProgram) } }),
      signal: abort.signal,
    }).then(
      async (response) => ({ status: response.status, body: await response.json() }),
      (error) => ({ aborted: error.name === 'AbortError' }),
    );
    // The driver did start the program: its window is on the screen.
    await promisify(execFile)('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Vantrel$'], { timeout: 120_000 });
    const timer = setTimeout(() => abort.abort(), GRACE_MS);
    const outcome = await session;
    clearTimeout(timer);
    if (!outcome.aborted) assert.notEqual(outcome.status, 200, JSON.stringify(outcome.body));
    assert.equal(outcome.body?.value?.sessionId, undefined);
  } finally {
    // The driver leaves a program it never connected to running: end it first.
    server.endPrograms();
    await server.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
