// Reordering a day's task list where a reorder meets other things: tasks moved and
// deleted before it, a drop where no row is under the pointer, a keyboard move begun
// while a pointer drop still settles, and a re-read of the list during a drag.
// Chromium against vantrel-testhost with a real database file; what the page shows
// is compared with the stored rows and their outbox entries.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { openDesktopPage, startDesktopRig } from './support/app.mjs';
import { consoleLines } from './support/browser.mjs';
import { eventually } from './support/eventually.mjs';
import { addTasks, storedTitles } from './support/dayData.mjs';
import { reread, watchTaskReads } from './support/rereads.mjs';
import { storedDay } from './support/zonedTime.mjs';

const ZONE = 'Europe/Berlin';
const DEC_4 = storedDay('2026-12-04', ZONE);
const DEC_5 = storedDay('2026-12-05', ZONE);

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
});
after(() => rig?.close());
beforeEach(() => db.clear());

async function open(path = '/') {
  const opened = await openDesktopPage(browser, host, { timezoneId: ZONE, now: '2026-12-04T10:00:00+01:00' });
  const errors = consoleLines(opened.page, 'error');
  await opened.page.goto(host.url + path);
  return { ...opened, errors };
}

/**
 * The titles of the list's rows in the order shown, each once (while a row is
 * dragged, the drag library keeps a copy of it in its place).
 */
const shownTitles = (page) =>
  page.$$eval('[data-testid="day-task-list"] li[data-task-id]', (rows) => [...new Set(rows.map((r) => r.getAttribute('aria-label')))]);

const stored = (date) => storedTitles(host, date);
const positions = async (date) =>
  (await db.select('SELECT title, position FROM tasks WHERE date = $1 ORDER BY title', [date])).map((r) => [r.title, r.position]);
const entriesOf = async (id) =>
  (await db.outbox('tasks')).filter(([, record]) => record === id).map(([op, , payload]) => [op, payload?.position, payload?.date]);

/** Waits until no drag is going on or settling: no lifted row, no copy of it, no drop animation. */
async function settled(page) {
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('[data-testid="day-task-list"] li[data-task-id]')].map((r) => r.dataset.taskId);
    return new Set(rows).size === rows.length && !document.querySelector('[data-dnd-dropping], [data-dnd-placeholder], [data-dnd-dragging]');
  });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

/** Waits until no animation of the page runs (rows moving aside, the dragged row gliding). */
const stillAnimations = (page) => page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));

/** Presses the mouse on a row and moves it in small steps to `y`, without letting go. */
async function pointerDrag(page, title, y) {
  const row = await page.locator(`li[aria-label="${title}"]`).boundingBox();
  const x = row.x + 40;
  await page.mouse.move(x, row.y + row.height / 2);
  await page.mouse.down();
  await page.mouse.move(x, y, { steps: 20 });
  return x;
}

describe('a reorder stores what it shows', () => {
  test('after a task moved to the next day and another deleted, a reorder leaves the next day untouched', async () => {
    const [, , c] = await addTasks(host, DEC_4, [{ title: 'A' }, { title: 'B' }, { title: 'C' }, { title: 'D' }]);
    await addTasks(host, DEC_5, [{ title: 'Y0' }, { title: 'Y1' }, { title: 'Y2' }]);
    const { page, context, errors } = await open('/calendar/2026-12-04');
    await page.waitForSelector('li[aria-label="D"]');

    // The add dialog reads the whole day, and nothing reads that list again.
    await page.click('button:has-text("Add Standalone Task")');
    await page.waitForSelector('#add-task-title');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#add-task-title', { state: 'detached' });

    await page.click('li[aria-label="C"]');
    await page.click('button[aria-label="Due Date"]');
    await page.click('[data-day="2026-12-05"]');
    await page.click('[role="dialog"] button[type="submit"]');
    await page.waitForSelector('text=Task Overview', { state: 'detached' });
    await eventually(() => shownTitles(page), ['A', 'B', 'D']);

    const remove = page.locator('li[aria-label="A"] button').last();
    await remove.click();
    await remove.click();
    await eventually(() => shownTitles(page), ['B', 'D']);

    await page.focus('li[aria-label="B"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    await eventually(() => shownTitles(page), ['D', 'B']);
    await eventually(() => stored(DEC_4), ['D', 'B']);
    await settled(page);

    // The next day keeps the rows it had, C with the position it came with, and C's
    // only entry is the edit's.
    assert.deepEqual(await positions(DEC_5), [['C', 2], ['Y0', 0], ['Y1', 1], ['Y2', 2]]);
    assert.deepEqual(await entriesOf(c), [['update', 2, DEC_5]]);
    assert.deepEqual(await positions(DEC_4), [['B', 1], ['D', 0]]);
    assert.deepEqual(await shownTitles(page), ['D', 'B']);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a pointer drop where no row is under the pointer shows the stored order, and still does after a tick', async () => {
    await addTasks(host, DEC_4, [{ title: 'A' }, { title: 'B' }, { title: 'C' }, { title: 'D' }]);
    const { page, context, errors } = await open();
    await page.waitForSelector('li[aria-label="D"]');
    const first = await page.locator('li[aria-label="A"]').boundingBox();
    const last = await page.locator('li[aria-label="D"]').boundingBox();

    // A goes down past C (the rows move aside while it is dragged), then on to
    // 60 px below the last row, where it is let go.
    const x = await pointerDrag(page, 'A', last.y + last.height / 2 - first.height);
    await eventually(() => shownTitles(page), ['B', 'C', 'A', 'D']);
    await page.mouse.move(x, last.y + last.height + 60, { steps: 10 });
    await page.mouse.up();
    await settled(page);
    await eventually(() => stored(DEC_4), ['A', 'B', 'C', 'D']);
    assert.deepEqual(await shownTitles(page), ['A', 'B', 'C', 'D']);

    // A tick reads the day again; the rows still stand as stored.
    await page.click('li[aria-label="C"] [role="checkbox"]');
    await eventually(async () => (await db.select("SELECT completed FROM tasks WHERE title = 'C'"))[0].completed, 1);
    await settled(page);
    await eventually(() => shownTitles(page), ['A', 'B', 'C', 'D']);

    // A keyboard move after it moves what the user sees.
    await page.focus('li[aria-label="D"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Space');
    await eventually(() => shownTitles(page), ['A', 'B', 'D', 'C']);
    await eventually(() => stored(DEC_4), ['A', 'B', 'D', 'C']);
    assert.deepEqual(errors, []);
    await context.close();
  });

  // The drop settles (its glide, then the library's clean-up) for about 250 ms or
  // more; a keyboard move begun within it used to be lost, the row left lifted.
  for (const delay of [0, 50, 100, 150, 200, 250]) {
    test(`a keyboard move begun ${delay} ms after a pointer drop lands`, async () => {
      await addTasks(host, DEC_4, [{ title: 'A' }, { title: 'B' }, { title: 'C' }, { title: 'D' }]);
      const { page, context, errors } = await open();
      await page.waitForSelector('li[aria-label="D"]');
      const b = await page.locator('li[aria-label="B"]').boundingBox();
      // D goes up onto B's place: A, D, B, C.
      await pointerDrag(page, 'D', b.y + 5);
      await eventually(() => shownTitles(page), ['A', 'D', 'B', 'C']);
      await page.mouse.up();
      if (delay > 0) await sleep(delay);
      await page.focus('li[aria-label="A"]');
      await page.keyboard.press('Space');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Space');
      await settled(page);
      await eventually(() => shownTitles(page), ['D', 'A', 'B', 'C']);
      await eventually(() => stored(DEC_4), ['D', 'A', 'B', 'C']);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('a keyboard move made while a pointer drop is held in its settle lands once the drop has settled', async () => {
    await addTasks(host, DEC_4, [{ title: 'A' }, { title: 'B' }, { title: 'C' }, { title: 'D' }]);
    const { page, context, errors } = await open();
    await page.waitForSelector('li[aria-label="D"]');
    const b = await page.locator('li[aria-label="B"]').boundingBox();
    await pointerDrag(page, 'D', b.y + 5);
    await eventually(() => shownTitles(page), ['A', 'D', 'B', 'C']);
    // The page's animations stand still until released, the drop's glide with them.
    const session = await context.newCDPSession(page);
    await session.send('Animation.enable');
    await session.send('Animation.setPlaybackRate', { playbackRate: 0 });
    await page.mouse.up();
    await page.waitForSelector('[data-dnd-dropping]');
    await page.focus('li[aria-label="A"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    await session.send('Animation.setPlaybackRate', { playbackRate: 1 });
    await settled(page);
    await eventually(() => shownTitles(page), ['D', 'A', 'B', 'C']);
    await eventually(() => stored(DEC_4), ['D', 'A', 'B', 'C']);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a re-read during a drag moves no row; the list shows what it read once the drag ends', async () => {
    await addTasks(host, DEC_4, [{ title: 'A' }, { title: 'B' }, { title: 'C' }, { title: 'D' }]);
    const { page, context, errors } = await open();
    await page.waitForSelector('li[aria-label="D"]');
    const reads = await watchTaskReads(page, host);
    const rowTops = () => page.$$eval('li[aria-label="B"], li[aria-label="C"]', (rows) => rows.map((r) => Math.round(r.getBoundingClientRect().top)));

    await page.focus('li[aria-label="A"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await eventually(() => shownTitles(page), ['B', 'A', 'C', 'D']);
    await stillAnimations(page);
    const tops = await rowTops();
    // Meanwhile another program adds a task at the top of the day.
    await addTasks(host, DEC_4, [{ title: 'E', position: -1 }]);
    await reread(page, reads);
    await stillAnimations(page);
    assert.deepEqual(await shownTitles(page), ['B', 'A', 'C', 'D']);
    assert.deepEqual(await rowTops(), tops);

    await page.keyboard.press('Space');
    await settled(page);
    await eventually(() => shownTitles(page), ['E', 'B', 'A', 'C', 'D']);
    await eventually(() => stored(DEC_4), ['E', 'B', 'A', 'C', 'D']);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
