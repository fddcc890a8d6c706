// The README's run command as a user meets it the second time: with nothing changed
// since the last build it installs nothing and builds nothing, and the planner's window
// shows. Update checks end at a closed local port (the proxy), never outside.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { start, stop, userEnv, waitForWindow, waitForPaint } from './window.mjs';

const repo = resolve(import.meta.dirname, '../..');

test('a second start with nothing changed installs and builds nothing and shows the planner', { timeout: 30 * 60_000 }, async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'vantrel-run-'));
  t.after(() => rmSync(home, { recursive: true, force: true }));
  const env = userEnv(home);

  // The first start brings the build up to date (on a fresh clone: all of it).
  const first = start('bash', ['scripts/run.sh'], { env, cwd: repo });
  t.after(() => stop(first));
  await waitForWindow(first, 'Vantrel', 25 * 60_000);
  await stop(first);

  const second = start('bash', ['scripts/run.sh'], { env, cwd: repo });
  t.after(() => stop(second));
  const { id } = await waitForWindow(second, 'Vantrel', 60_000);
  await waitForPaint(id, 60_000);
  await stop(second);

  assert.match(second.output, /^ninja: no work to do\.$/m, second.output);
  assert.doesNotMatch(second.output, /Installing|npm ci|Building|Linking|Packing/, second.output);
  assert.ok(existsSync(join(home, '.local/share/com.user.vantrel/vantrel.db')));
});
