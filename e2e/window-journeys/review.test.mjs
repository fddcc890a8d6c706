// The end-of-day review in the real window: a task added on the Today page is moved to
// tomorrow by keyboard on the review board and the day is locked; one review row, the
// task on the next day, in the program's own database file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { By, byText, click, find, WAIT_MS } from './support/page.mjs';
import { addTask } from './support/today.mjs';
import { Key, openWindow } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

test('review: a task moved to tomorrow by keyboard, the day locked', async () => {
  const { driver, db } = window;
  await find(driver, By.css('[data-page="today"]'));
  await addTask(driver, 'Send the invoice');
  await db.waitFor('SELECT COUNT(*) AS v FROM tasks', 1);
  const [task] = db.select('SELECT id, date FROM tasks');

  const today = await driver.executeScript(() => new Date().toLocaleDateString('sv'));
  await driver.get(new URL(`/calendar/${today}/review`, await driver.getCurrentUrl()).href);
  const card = await find(driver, By.css(`[data-column="today"] [data-task-id="${task.id}"]`));
  await driver.executeScript((element) => element.focus(), card);
  await driver.actions().sendKeys(Key.SPACE).perform();
  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await find(driver, By.css(`[data-column="tomorrow"] [data-task-id="${task.id}"]`));
  await driver.actions().sendKeys(Key.SPACE).perform();

  await click(driver, byText('button', 'Lock & Finish Day'));
  await click(driver, By.xpath("//*[@data-finish-dialog]//button[normalize-space()='Mark Day as Completed']"));
  await driver.wait(async () => new URL(await driver.getCurrentUrl()).pathname === `/calendar/${today}`, WAIT_MS);
  await db.waitFor('SELECT COUNT(*) AS v FROM day_reviews', 1);
  await db.waitFor(`SELECT date > '${task.date}' AS v FROM tasks WHERE id = '${task.id}'`, 1);
  const [moved] = db.select(`SELECT date FROM tasks WHERE id = '${task.id}'`);
  const hours = (Date.parse(moved.date.replace(' ', 'T')) - Date.parse(task.date.replace(' ', 'T'))) / 3_600_000;
  assert.ok(hours >= 23 && hours <= 25, `${task.date} -> ${moved.date}`);
});
