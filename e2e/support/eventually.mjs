// Polls until `read` gives `expected` (deep-equal), for state that a page writes
// in the background; fails with the last value read after 15 s.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

export async function eventually(read, expected, what) {
  const deadline = Date.now() + 15_000;
  let last;
  while (Date.now() < deadline) {
    last = await read();
    if (isDeepStrictEqual(last, expected)) return;
    await new Promise((done) => setImmediate(done));
  }
  assert.deepEqual(last, expected, what);
}

/** The titles of the rows of a page's day task list, in the order shown. */
export const rowTitles = (page) =>
  page.$$eval('[data-testid="day-task-list"] li[data-task-id]', (rows) => rows.map((r) => r.getAttribute('aria-label')));
