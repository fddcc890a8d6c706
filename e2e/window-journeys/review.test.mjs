// The end-of-day review in the real window: a note typed right after a keyboard drop
// and after a pointer drop on the review board is kept whole; then a task added on the
// Today page is moved to tomorrow by keyboard and the day is locked; one review row,
// the task on the next day, in the program's own database file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { By, byText, click, find, WAIT_MS } from './support/page.mjs';
import { BACK_TO_TODAY, dropSettled, keyboardMove, TO_TOMORROW } from './support/board.mjs';
import { addTask } from './support/today.mjs';
import { Key, openWindow } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

/** The ids of the cards in a column of the board, in order. */
const column = (driver, group) =>
  driver.executeScript((name) => [...new Set([...document.querySelectorAll(`[data-column="${name}"] [data-task-id]`)].map((card) => card.dataset.taskId))], group);

/**
 * Right after a drop: a click into the reflection and `note` typed at about 15 ms a
 * key, as a quick typist does while the drop still settles; once it has settled,
 * the whole note is in the field and the field still has the focus.
 */
async function typeNoteAfterDrop(driver, note) {
  const field = await click(driver, By.css('#review-note'));
  let keys = driver.actions();
  for (const character of note) keys = keys.keyDown(character).keyUp(character).pause(15);
  await keys.perform();
  await dropSettled(driver);
  assert.equal(await field.getAttribute('value'), note);
  assert.equal(await driver.executeScript(() => document.activeElement?.id), 'review-note');
  await driver.executeScript((element) => element.select(), field);
  await field.sendKeys(Key.BACK_SPACE);
  assert.equal(await field.getAttribute('value'), '');
}

test('review: a note typed right after a keyboard drop or a pointer drop is kept whole, and the focus stays in it', async () => {
  const { driver, db } = window;
  await find(driver, By.css('[data-page="today"]'));
  for (const title of ['Water the plants', 'Call the plumber', 'Book the train']) await addTask(driver, title);
  await db.waitFor('SELECT COUNT(*) AS v FROM tasks', 3);
  const ids = db.select('SELECT id FROM tasks ORDER BY position').map((row) => row.id);

  const today = await driver.executeScript(() => new Date().toLocaleDateString('sv'));
  await driver.get(new URL(`/calendar/${today}/review`, await driver.getCurrentUrl()).href);
  await keyboardMove(driver, ids[0], TO_TOMORROW);
  await typeNoteAfterDrop(driver, 'Good day, the plants are watered');
  assert.deepEqual(await column(driver, 'tomorrow'), [ids[0]]);

  // A keyboard drop with the focus left alone gives it back to the card: a second
  // keyboard move follows at once.
  await keyboardMove(driver, ids[1], TO_TOMORROW);
  await dropSettled(driver);
  assert.equal(await driver.executeScript(() => document.activeElement?.dataset.taskId), ids[1]);
  await keyboardMove(driver, ids[1], BACK_TO_TODAY);
  await dropSettled(driver);
  assert.deepEqual(await column(driver, 'tomorrow'), [ids[0]]);

  // A pointer drop of the third card onto the lower part of the tomorrow column.
  const dragged = await find(driver, By.css(`[data-column="today"] [data-task-id="${ids[2]}"]`));
  const target = await find(driver, By.css('[data-column="tomorrow"]'));
  const area = await target.getRect();
  await driver
    .actions()
    .move({ origin: dragged })
    .press()
    .move({ origin: dragged, x: 10, y: 10, duration: 100 })
    .move({ origin: target, x: 0, y: Math.floor(area.height / 2) - 12, duration: 400 })
    .perform();
  await find(driver, By.css(`[data-column="tomorrow"] [data-task-id="${ids[2]}"]`));
  await driver.actions().release().perform();
  await typeNoteAfterDrop(driver, 'Two errands carried over to tomorrow');
  assert.deepEqual((await column(driver, 'tomorrow')).sort(), [ids[0], ids[2]].sort());
});

test('review: a task moved to tomorrow by keyboard, the day locked', async () => {
  const { driver, db } = window;
  await driver.get(new URL('/', await driver.getCurrentUrl()).href);
  await find(driver, By.css('[data-page="today"]'));
  await addTask(driver, 'Send the invoice');
  await db.waitFor("SELECT COUNT(*) AS v FROM tasks WHERE title = 'Send the invoice'", 1);
  const [task] = db.select("SELECT id, date FROM tasks WHERE title = 'Send the invoice'");

  const today = await driver.executeScript(() => new Date().toLocaleDateString('sv'));
  await driver.get(new URL(`/calendar/${today}/review`, await driver.getCurrentUrl()).href);
  await keyboardMove(driver, task.id, TO_TOMORROW);

  await click(driver, byText('button', 'Lock & Finish Day'));
  await click(driver, By.xpath("//*[@data-finish-dialog]//button[normalize-space()='Mark Day as Completed']"));
  await driver.wait(async () => new URL(await driver.getCurrentUrl()).pathname === `/calendar/${today}`, WAIT_MS);
  await db.waitFor('SELECT COUNT(*) AS v FROM day_reviews', 1);
  await db.waitFor(`SELECT date > '${task.date}' AS v FROM tasks WHERE id = '${task.id}'`, 1);
  const [moved] = db.select(`SELECT date FROM tasks WHERE id = '${task.id}'`);
  const hours = (Date.parse(moved.date.replace(' ', 'T')) - Date.parse(task.date.replace(' ', 'T'))) / 3_600_000;
  assert.ok(hours >= 23 && hours <= 25, `${task.date} -> ${moved.date}`);
});
