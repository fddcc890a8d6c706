// The Today page in the real window: two tasks added with tags through the add dialog,
// reordered by keyboard, one ticked, one changed in the edit dialog; rows, positions and
// outbox entries read from the program's own database file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { By, byText, click, find, gone, replaceText, WAIT_MS } from './support/page.mjs';
import { addTask, dialog } from './support/today.mjs';
import { Key, openWindow } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

const row = (title) => By.css(`li[aria-label="${title}"]`);
const shownTitles = (driver) =>
  driver.executeScript(() =>
    [...document.querySelectorAll('[data-testid="day-task-list"] li[data-task-id]')].map((r) => r.getAttribute('aria-label')),
  );

async function eventually(read, expected, what) {
  const deadline = Date.now() + WAIT_MS;
  let last;
  for (;;) {
    last = await read();
    try {
      assert.deepEqual(last, expected);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw new Error(`${what}: ${JSON.stringify(last)}`, { cause: error });
      await new Promise((done) => setTimeout(done, 50));
    }
  }
}

test('day: add two tagged tasks, reorder by keyboard, tick one, edit one', async () => {
  const { driver, db } = window;
  await find(driver, By.css('[data-page="today"]'));
  await addTask(driver, 'Call the bank', 'Design');
  // The focus is back on the button that opened the add dialog.
  await eventually(
    () => driver.executeScript(() => document.activeElement?.textContent?.trim()),
    'Add Standalone Task',
    'the focus after an add',
  );
  await addTask(driver, 'Write the report', 'QA');
  await eventually(() => shownTitles(driver), ['Call the bank', 'Write the report'], 'rows after adding');
  await eventually(
    () => db.select('SELECT title, tags, position FROM tasks ORDER BY position'),
    [
      { title: 'Call the bank', tags: '["Design"]', position: 0 },
      { title: 'Write the report', tags: '["QA"]', position: 1 },
    ],
    'stored tasks',
  );

  // Keyboard: pick the second task up, move it up, put it down.
  await driver.executeScript((element) => element.focus(), await find(driver, row('Write the report')));
  for (const key of [Key.SPACE, Key.ARROW_UP, Key.SPACE]) await driver.actions().sendKeys(key).perform();
  await eventually(() => shownTitles(driver), ['Write the report', 'Call the bank'], 'rows after the keyboard reorder');
  await eventually(
    () => db.select('SELECT title, position FROM tasks ORDER BY position').map((r) => [r.title, r.position]),
    [['Write the report', 0], ['Call the bank', 1]],
    'stored positions',
  );

  await click(await find(driver, row('Call the bank')), By.css('[role="checkbox"]'));
  await find(driver, By.css('li[aria-label="Call the bank"] [role="checkbox"][aria-checked="true"]'));
  await db.waitFor("SELECT completed AS v FROM tasks WHERE title = 'Call the bank'", 1);

  await click(driver, row('Write the report'));
  const edit = await find(driver, dialog);
  await find(edit, byText('*', 'Task Overview'));
  const title = await find(edit, By.css('#title'));
  await replaceText(title, 'Write the yearly report');
  await click(edit, By.css('button[type="submit"]'));
  await gone(driver, dialog);
  await eventually(() => shownTitles(driver), ['Write the yearly report', 'Call the bank'], 'rows after the edit');
  await db.waitFor("SELECT COUNT(*) AS v FROM tasks WHERE title = 'Write the yearly report' AND position = 0", 1);

  const outbox = db.select("SELECT op, record_id FROM sync_outbox WHERE table_name = 'tasks' ORDER BY rowid");
  assert.deepEqual(outbox.slice(0, 2).map((e) => e.op), ['create', 'create']);
  assert.ok(outbox.slice(2).every((e) => e.op === 'update'), JSON.stringify(outbox));
  const [written] = db.select("SELECT id FROM tasks WHERE title = 'Write the yearly report'");
  assert.equal(outbox.at(-1).record_id, written.id);
});
