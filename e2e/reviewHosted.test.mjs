// The calendar and the review as a plain browser page, signed in against the
// backend stand-in, in Asia/Tokyo with the clock at 10 June 2026.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { after, before, test } from 'node:test';
import { openHostedPage, restInsert, restSelect, signUp, startStandinRig } from './support/hostedPage.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'Asia/Tokyo';
const DAY = '2026-06-10';
const day = (key) => storedDay(key, ZONE);
const ids = { project: randomUUID(), goal: randomUUID(), open1: randomUUID(), open2: randomUUID(), done: randomUUID() };

let rig;
let server;
let standin;
let browser;
let session;
before(async () => {
  // The test host only serves the built files here; without its init script the
  // page has no desktop bridge and works against the hosted backend.
  rig = await startStandinRig();
  ({ server, standin, browser } = rig);
  session = await signUp(standin, 'review@example.com');
  await restInsert(standin, session, 'projects', [{ id: ids.project, name: 'Website', status: 'active', due_date: day(DAY), tag: 'Web', tagColor: '#22c55e' }]);
  await restInsert(standin, session, 'goals', [{ id: ids.goal, title: 'Get fit', deadline: '2026-06-20', tag: 'Fit', tagColor: '#a855f7' }]);
  await restInsert(standin, session, 'tasks', [
    { id: ids.open1, title: 'Write the proposal', date: day(DAY), position: 0, project_id: ids.project, tags: ['Design'] },
    { id: ids.open2, title: 'Answer the e-mails', date: day(DAY), position: 1 },
    { id: ids.done, title: 'Run 5k', date: day(DAY), position: 2, goal_id: ids.goal, completed: true },
  ]);
  await restInsert(standin, session, 'day_reviews', [{ id: randomUUID(), date: day('2026-06-05'), note: null }]);
});
after(() => rig?.close());

test('browser mode: the month shows the hosted rows, and a review moves a pick to the next day and locks the day', async () => {
  const { page, context } = await openHostedPage(browser, server, standin, session, { timezoneId: ZONE, now: zonedInstant(DAY, '20:00', ZONE) });
  await page.goto(`${server.url}/calendar`);
  await page.waitForSelector('[data-month-grid][data-loaded]');
  assert.equal(await page.locator('h1').innerText(), 'June 2026');
  assert.equal(await page.locator(`[data-day="${DAY}"] [data-dot]`).count(), 3);
  assert.deepEqual(await page.locator('[data-bar]').evaluateAll((bars) => bars.map((b) => [b.closest('[data-day]').dataset.day, b.dataset.bar])), [
    [DAY, 'project'],
    ['2026-06-20', 'goal'],
  ]);
  assert.deepEqual(await page.locator('[data-reviewed]').evaluateAll((c) => c.map((x) => x.dataset.day)), ['2026-06-05']);

  await page.locator(`[data-day="${DAY}"]`).click();
  await page.waitForURL(`${server.url}/calendar/${DAY}`);
  await page.goto(`${server.url}/calendar/${DAY}/review`);
  await page.waitForSelector('[data-transfer-board] [data-task-id]');
  // The note is typed before the keyboard move, so the focus handling at the end of a
  // drop cannot meet the typing (the stored note once came back empty when it did).
  await page.fill('#review-note', ' Good day ');
  await page.focus(`[data-column] [data-task-id="${ids.open2}"]`);
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Space');
  await page.waitForSelector(`[data-column="tomorrow"] [data-task-id="${ids.open2}"]`);
  assert.equal(await page.inputValue('#review-note'), ' Good day ');
  await page.click('button:has-text("Lock & Finish Day")');
  await page.click('[data-finish-dialog] button:has-text("Mark Day as Completed")');
  await page.waitForURL(`${server.url}/calendar/${DAY}`);
  await page.waitForSelector('[data-page="day"] [role="status"]:has-text("This day has been reviewed and locked.")');

  assert.deepEqual(await restSelect(standin, session, 'day_reviews', `select=note&date=eq.${day(DAY)}`), [{ note: 'Good day' }]);
  const dates = Object.fromEntries((await restSelect(standin, session, 'tasks', 'select=id,date')).map((t) => [t.id, t.date]));
  assert.deepEqual(dates, { [ids.open1]: day(DAY), [ids.open2]: day('2026-06-11'), [ids.done]: day(DAY) });
  await context.close();
});
