// A tick followed at once by a page load (as the sign-in and sign-out reloads
// make), in the built interface served by vantrel-testhost: whether or not the
// change got out before the page went, the table never holds a change without
// its outbox entry. The reload comes 0 to 9 ms after the click, so some tries
// cut the write before it is sent and some after.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openDesktopPage, startDesktopRig } from './support/app.mjs';
import { addTasks } from './support/dayData.mjs';
import { storedDay } from './support/zonedTime.mjs';

const ZONE = { timezoneId: 'Europe/Berlin', now: '2026-03-30T10:00:00+02:00', today: '2026-03-30' };
const TRIES = 50;

let rig;
before(async () => {
  rig = await startDesktopRig();
});
after(() => rig?.close());

test('a tick cut short by a page load leaves its row and entry together or neither', async (t) => {
  const { host, db, browser } = rig;
  await db.clear();
  const [id] = await addTasks(host, storedDay(ZONE.today, ZONE.timezoneId), [{ title: 'A' }, { title: 'B' }]);
  const row = async () => JSON.stringify((await db.select('SELECT * FROM tasks WHERE id = $1', [id]))[0]);
  const newestEntry = async () =>
    (await db.select('SELECT payload FROM sync_outbox WHERE record_id = $1 ORDER BY rowid DESC LIMIT 1', [id]))[0]?.payload;
  // The seeded row has its entry, so after every try the newest entry must hold the row.
  await db.execute("INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'tasks', $2, 'create', $3)", [
    crypto.randomUUID(), id, await row(),
  ]);

  const { page, context } = await openDesktopPage(browser, host, ZONE);
  await page.goto(host.url);
  const box = 'li[aria-label="A"] [role="checkbox"]';
  const mismatched = [];
  let changed = 0;
  for (let i = 0; i < TRIES; i++) {
    await page.waitForSelector(box);
    const before = await row();
    const loaded = page.waitForEvent('domcontentloaded');
    await page.evaluate(
      ([selector, delay]) => {
        document.querySelector(selector).click();
        setTimeout(() => location.reload(), delay);
      },
      [box, i % 10],
    );
    await loaded;
    const after = await row();
    if (after !== before) changed += 1;
    if ((await newestEntry()) !== after) mismatched.push(i);
  }
  await context.close();
  t.diagnostic(`${changed} of ${TRIES} ticks were stored`);
  assert.deepEqual(mismatched, [], 'tries whose row differs from its newest entry');
  // The tries cover both sides: ticks that got out and ticks that did not.
  assert.ok(changed > 0, 'no tick was stored');
});
