// The end-of-day review in the desktop interface against a real database, in
// Europe/Berlin on 29 March 2026, the day the clocks go forward: the next day's
// midnight is 22:00 UTC, not 23:00.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startDesktopRig } from './support/app.mjs';
import { openPlannerPage } from './support/plannerPage.mjs';
import { reread, watchTaskReads } from './support/rereads.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'Europe/Berlin';
const DAY = '2026-03-29';
const DAY_TEXT = '2026-03-28T23:00:00.000Z';
const NEXT_DAY_TEXT = '2026-03-29T22:00:00.000Z';

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
  assert.equal(storedDay(DAY, ZONE), DAY_TEXT);
  assert.equal(storedDay('2026-03-30', ZONE), NEXT_DAY_TEXT);
});
after(() => rig?.close());
beforeEach(async () => {
  await db.clear();
  await db.insert('tasks', [
    { id: 'a', title: 'Write the proposal', date: DAY_TEXT, position: 0, tags: '["Design"]' },
    { id: 'b', title: 'Review the pull request', date: DAY_TEXT, position: 1, completed: 1 },
    { id: 'c', title: 'Answer the e-mails', date: DAY_TEXT, position: 2 },
    { id: 'd', title: 'Plan the sprint', date: DAY_TEXT, position: 3, tags: '["Urgent"]' },
  ]);
});

async function openReview(options = {}) {
  const opened = await openPlannerPage(browser, host, { timezoneId: ZONE, now: zonedInstant(DAY, '21:00', ZONE), ...options });
  await opened.page.goto(`${host.url}/calendar/${DAY}/review`);
  await opened.page.waitForSelector('[data-transfer-board] [data-task-id]');
  return opened;
}

/** The ids in each column, in order (the kit's drag feedback copy aside). */
const board = (page) =>
  page.$$eval('[data-column]', (columns) =>
    Object.fromEntries(columns.map((c) => [c.dataset.column, [...new Set([...c.querySelectorAll('[data-task-id]')].map((t) => t.dataset.taskId))]])),
  );

/** Picks a card up with the keyboard, moves it one step to the side and waits for it to show in `column`. */
async function keyboardStep(page, id, key, column) {
  await page.focus(`[data-column] [data-task-id="${id}"]`);
  await page.keyboard.press('Space');
  await page.keyboard.press(key);
  await page.waitForSelector(`[data-column="${column}"] [data-task-id="${id}"]`);
}

/**
 * Waits until the drag is over: no card shown twice (the kit's drag feedback copy),
 * none marked dragged, no drop settling; then two animation frames, since the drag
 * library gives the focus back to the dropped card once its settle ends, and a next
 * keyboard move must not begin before that.
 */
async function settled(page) {
  await page.waitForFunction(() => {
    const ids = [...document.querySelectorAll('[data-column] [data-task-id]')].map((t) => t.dataset.taskId);
    return (
      new Set(ids).size === ids.length &&
      !document.querySelector('[data-column] [data-task-id].opacity-50, [data-dnd-dropping], [data-dnd-placeholder]')
    );
  });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function keyboardMove(page, id, key, column) {
  await keyboardStep(page, id, key, column);
  await page.keyboard.press('Space');
  await settled(page);
}

/** Drags a card by pointer onto the lower part of a column and drops it, without waiting for the drop to settle. */
async function pointerDrop(page, id, column) {
  const card = await page.locator(`[data-column] [data-task-id="${id}"]`).boundingBox();
  const area = await page.locator(`[data-column="${column}"]`).boundingBox();
  await page.mouse.move(card.x + 40, card.y + card.height / 2);
  await page.mouse.down();
  await page.mouse.move(card.x + 50, card.y + card.height / 2 + 10, { steps: 4 });
  await page.mouse.move(area.x + area.width / 2, area.y + area.height - 12, { steps: 12 });
  // The card moves live; drop once the board shows it in the column.
  await page.waitForSelector(`[data-column="${column}"] [data-task-id="${id}"]`);
  await page.mouse.up();
}

/** Drags a card by pointer onto the lower part of a column; waits until the drop has settled. */
async function pointerMove(page, id, column) {
  await pointerDrop(page, id, column);
  await settled(page);
}

/** What has the focus: a card's task id, else the element's id, else its tag name. */
const focused = (page) => page.evaluate(() => document.activeElement?.dataset.taskId || document.activeElement?.id || document.activeElement?.tagName);

/**
 * Holds the page's animations (the drag library's settle animation among them)
 * until `release()`, so that the steps taken meanwhile all fall within the settle.
 */
async function holdAnimations(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Animation.enable');
  await session.send('Animation.setPlaybackRate', { playbackRate: 0 });
  return {
    async release() {
      await session.send('Animation.setPlaybackRate', { playbackRate: 1 });
      await session.detach();
    },
  };
}

/**
 * Right after a drop, while it settles: a click into the reflection and a note
 * typed at about 15 ms a key; the whole note is kept and the focus stays in the
 * field once the drop has settled. `drop` ends the drag.
 */
async function typeNoteWhileDropSettles(page, drop, note) {
  const animations = await holdAnimations(page);
  await drop();
  await page.waitForSelector('[data-dnd-dropping]');
  await page.click('#review-note');
  await page.keyboard.type(note, { delay: 15 });
  await animations.release();
  await settled(page);
  assert.deepEqual([await page.inputValue('#review-note'), await focused(page)], [note, 'review-note']);
}

const reviews = () => db.select('SELECT date, note FROM day_reviews');
const taskDates = async () => Object.fromEntries((await db.select('SELECT id, date FROM tasks ORDER BY id')).map((t) => [t.id, t.date]));
const outbox = () => db.select('SELECT table_name, record_id, op FROM sync_outbox ORDER BY rowid');

async function confirmFinish(page, { note } = {}) {
  if (note !== undefined) await page.fill('#review-note', note);
  await page.click('button:has-text("Lock & Finish Day")');
  await page.click('[data-finish-dialog] button:has-text("Mark Day as Completed")');
}

describe('end-of-day review', () => {
  test('keyboard and pointer moves, a canceled drag, a tick-off, then one review and the picked task on the next day', async () => {
    const { page, context } = await openReview();
    assert.match(await page.locator('main[data-page="review"]').innerText(), /End of Day Review\n+March 29, 2026\n+Completed \(1\)/);
    assert.deepEqual(await board(page), { today: ['a', 'c', 'd'], tomorrow: [] });

    await keyboardMove(page, 'a', 'ArrowRight', 'tomorrow');
    await keyboardMove(page, 'd', 'ArrowRight', 'tomorrow');
    const picked = await board(page);
    assert.deepEqual(picked.today, ['c']);
    assert.deepEqual([...picked.tomorrow].sort(), ['a', 'd']);
    const tomorrowBox = page.locator('[data-column="tomorrow"] [data-task-id="a"] button');
    assert.equal(await tomorrowBox.isDisabled(), true);
    assert.equal(await tomorrowBox.getAttribute('title'), 'Move back to today to complete');

    // A drag canceled with Escape undoes its live moves.
    // The card moves while the drag goes on.
    await keyboardStep(page, 'c', 'ArrowRight', 'tomorrow');
    await page.waitForFunction(() => !document.querySelector('[data-column="today"] [data-task-id="c"]'));
    await page.keyboard.press('Escape');
    await settled(page);
    assert.deepEqual(await board(page), picked);

    await pointerMove(page, 'a', 'today');
    assert.deepEqual(await board(page), { today: ['c', 'a'], tomorrow: ['d'] });
    const todayBox = page.locator('[data-column="today"] [data-task-id="a"] button');
    assert.equal(await todayBox.isDisabled(), false);

    // Ticking a card off takes it off the board into the completed list.
    await page.click('[data-column="today"] [data-task-id="c"] button[aria-label="Mark task completed"]');
    await page.waitForSelector('section[aria-label="Completed"] [data-task-id="c"]');
    assert.deepEqual(await board(page), { today: ['a'], tomorrow: ['d'] });

    await confirmFinish(page, { note: '  Calm day, one carried over.  \n' });
    await page.waitForURL(`${host.url}/calendar/${DAY}`);
    await page.waitForSelector('[data-page="day"] [role="status"]:has-text("This day has been reviewed and locked.")');

    assert.deepEqual(await reviews(), [{ date: DAY_TEXT, note: 'Calm day, one carried over.' }]);
    assert.deepEqual(await taskDates(), { a: DAY_TEXT, b: DAY_TEXT, c: DAY_TEXT, d: NEXT_DAY_TEXT });
    const entries = await outbox();
    assert.deepEqual(
      entries.map((e) => [e.table_name, e.table_name === 'tasks' ? e.record_id : '(review)', e.op]),
      [
        ['tasks', 'c', 'update'],
        ['tasks', 'd', 'update'],
        ['day_reviews', '(review)', 'create'],
      ],
    );
    await context.close();
  });

  test('a note typed right after a keyboard drop or a pointer drop is kept whole, and the focus stays in it', async () => {
    const { page, context } = await openReview();
    await keyboardStep(page, 'd', 'ArrowRight', 'tomorrow');
    await typeNoteWhileDropSettles(page, () => page.keyboard.press('Space'), 'Good day, the sprint is planned');
    assert.deepEqual(await board(page), { today: ['a', 'c'], tomorrow: ['d'] });

    await context.close();

    const pointer = await openReview();
    await typeNoteWhileDropSettles(pointer.page, () => pointerDrop(pointer.page, 'a', 'tomorrow'), 'Two things carried over to tomorrow');
    assert.deepEqual(await board(pointer.page), { today: ['c', 'd'], tomorrow: ['a'] });
    await pointer.context.close();
  });

  test('after a keyboard drop with the focus left alone, the card has it back and a second keyboard move follows at once', async () => {
    const { page, context } = await openReview();
    await keyboardMove(page, 'a', 'ArrowRight', 'tomorrow');
    assert.equal(await focused(page), 'a');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowLeft');
    await page.waitForSelector('[data-column="today"] [data-task-id="a"]');
    await page.keyboard.press('Space');
    await settled(page);
    assert.equal(await focused(page), 'a');
    assert.deepEqual((await board(page)).tomorrow, []);
    await context.close();
  });

  test('a page render while a keyboard move to a card in the other column is under way leaves one copy of the card', async () => {
    const { page, context } = await openReview();
    await keyboardMove(page, 'a', 'ArrowRight', 'tomorrow');
    await page.focus('[data-column] [data-task-id="d"]');
    await page.keyboard.press('Space');
    await page.waitForSelector('[data-column] [data-task-id="d"].opacity-50');
    // The move's render is a transition, drawn in a later task; a typed character
    // renders the page at once, before it.
    await page.evaluate(async () => {
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', code: 'ArrowRight', bubbles: true, cancelable: true }));
      for (let step = 0; step < 20; step += 1) await Promise.resolve();
      const note = document.querySelector('#review-note');
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(note, 'x');
      note.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.waitForSelector('[data-column="tomorrow"] [data-task-id="d"]');
    await page.keyboard.press('Space');
    await settled(page);
    const shown = await board(page);
    assert.deepEqual([shown.today, [...shown.tomorrow].sort()], [['c'], ['a', 'd']]);
    assert.equal(await page.inputValue('#review-note'), 'x');
    await context.close();
  });

  test('confirmed one minute after midnight, the picks still go to the day after the reviewed day', async () => {
    const { page, context } = await openReview({ now: zonedInstant(DAY, '23:58', ZONE) });
    await keyboardMove(page, 'c', 'ArrowRight', 'tomorrow');
    assert.deepEqual(await board(page), { today: ['a', 'd'], tomorrow: ['c'] });
    await page.clock.setSystemTime(zonedInstant('2026-03-30', '00:01', ZONE));
    await page.fill('#review-note', '   ');
    // The board and its picks stay for the whole visit.
    assert.deepEqual(await board(page), { today: ['a', 'd'], tomorrow: ['c'] });
    await confirmFinish(page);
    await page.waitForURL(`${host.url}/calendar/${DAY}`);
    assert.deepEqual(await reviews(), [{ date: DAY_TEXT, note: null }]);
    assert.deepEqual(await taskDates(), { a: DAY_TEXT, b: DAY_TEXT, c: NEXT_DAY_TEXT, d: DAY_TEXT });
    await context.close();
  });

  test('a refused finish stores nothing; the retry finishes the day whole once; a second window changes nothing more', async () => {
    let finishes = 0;
    const refuseFirstFinish = async (cmd, args, route) => {
      if (cmd !== 'plugin:sql|execute' || !String(args.query).includes('UPDATE tasks SET date')) return false;
      finishes += 1;
      if (finishes !== 1) return false;
      await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ ok: false, error: 'database is locked', channels: [] }) });
      return true;
    };
    const second = await openReview();
    const { page, context } = await openReview({ onInvoke: refuseFirstFinish });
    await keyboardMove(page, 'a', 'ArrowRight', 'tomorrow');
    await keyboardMove(page, 'c', 'ArrowRight', 'tomorrow');
    const shown = await board(page);
    assert.ok(shown.tomorrow, `no board after the moves: ${JSON.stringify(shown)} ${await page.locator('main').innerText()}`);
    const picked = shown.tomorrow;
    assert.deepEqual([...picked].sort(), ['a', 'c']);

    const before = await taskDates();
    await confirmFinish(page, { note: 'first try' });
    const finishButton = page.locator('[data-finish-dialog] button[data-state]');
    await page.waitForSelector('[data-finish-dialog] button[data-state="ERROR"]:has-text("Error!")');
    assert.deepEqual([await reviews(), await taskDates(), await outbox()], [[], before, []]);

    await finishButton.dblclick();
    await page.waitForURL(`${host.url}/calendar/${DAY}`);
    assert.equal(finishes, 2);
    assert.deepEqual(await reviews(), [{ date: DAY_TEXT, note: 'first try' }]);
    assert.deepEqual(await taskDates(), { a: NEXT_DAY_TEXT, b: DAY_TEXT, c: NEXT_DAY_TEXT, d: DAY_TEXT });
    const entries = (await outbox()).map((e) => [e.table_name, e.table_name === 'tasks' ? e.record_id : '(review)', e.op]);
    assert.deepEqual(entries, [...picked.map((id) => ['tasks', id, 'update']), ['day_reviews', '(review)', 'create']]);

    // The other window still shows the board; its finish finds the day locked and
    // changes nothing: no second review, no task moved, no entry.
    await keyboardMove(second.page, 'd', 'ArrowRight', 'tomorrow');
    await confirmFinish(second.page);
    await second.page.waitForURL(`${host.url}/calendar/${DAY}`);
    assert.equal((await reviews()).length, 1);
    assert.equal((await taskDates()).d, DAY_TEXT);
    assert.equal((await outbox()).length, entries.length);
    await second.context.close();
    await context.close();
  });

  test('a reviewed day goes to its locked day page; a past day has no board', async () => {
    await db.insert('day_reviews', [{ id: 'r', date: storedDay('2026-03-27', ZONE), note: null }]);
    await db.insert('tasks', [{ id: 'p', title: 'Old errand', date: storedDay('2026-03-28', ZONE), position: 0 }]);
    const { page, context } = await openPlannerPage(browser, host, { timezoneId: ZONE, now: zonedInstant(DAY, '21:00', ZONE) });
    await page.goto(`${host.url}/calendar/2026-03-27/review`);
    await page.waitForURL(`${host.url}/calendar/2026-03-27`);
    await page.waitForSelector('[data-page="day"] [role="status"]:has-text("This day has been reviewed and locked.")');

    await page.goto(`${host.url}/calendar/2026-03-28/review`);
    await page.waitForSelector('section[aria-label="Incomplete"] [data-task-id="p"]');
    assert.equal(await page.locator('section[aria-label="Incomplete"] h2').innerText(), 'Incomplete (1)');
    assert.equal(await page.locator('[data-transfer-board]').count(), 0);
    await context.close();
  });
});

/** Waits until no animation of the page runs (cards moving aside, the dragged card gliding). */
const stillAnimations = (page) => page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));

describe('a re-read during a drag', () => {
  test('moves no card and no row of the review; the page shows what it read once the drag ends', async () => {
    const { page, context } = await openReview();
    const reads = await watchTaskReads(page, host);
    const completed = () => page.$$eval('section[aria-label="Completed"] [data-task-id]', (rows) => rows.map((r) => r.dataset.taskId));
    const cardTop = (id) => page.$eval(`[data-column] [data-task-id="${id}"]`, (card) => Math.round(card.getBoundingClientRect().top));

    await keyboardStep(page, 'a', 'ArrowRight', 'tomorrow');
    await stillAnimations(page);
    const shown = await board(page);
    const top = await cardTop('d');
    // Meanwhile another program ticks one task off and adds another.
    await db.execute("UPDATE tasks SET completed = 1 WHERE id = 'c'");
    await db.insert('tasks', [{ id: 'e', title: 'Book the train', date: DAY_TEXT, position: 4 }]);
    await reread(page, reads);
    await stillAnimations(page);
    assert.deepEqual(await board(page), shown);
    assert.deepEqual(await completed(), ['b']);
    assert.equal(await cardTop('d'), top);

    await page.keyboard.press('Space');
    await settled(page);
    assert.deepEqual(await board(page), { today: ['d', 'e'], tomorrow: ['a'] });
    assert.deepEqual(await completed(), ['b', 'c']);
    await context.close();
  });
});
