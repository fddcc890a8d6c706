// The window beside the assistant: while another program's window has the X input
// focus, the tool server renames a task of today and adds one to the window's file.
// When the window gets the focus back, Today shows both at once, and the edit dialog
// opened then starts from the new title, so its save keeps the rename.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { By, byText, click, find, gone, WAIT_MS } from './support/page.mjs';
import { connectToolServer, focusXWindow, openOtherWindow, xWindow } from './support/otherProgram.mjs';
import { addTask, dialog } from './support/today.mjs';
import { openWindow } from './support/window.mjs';

let window;
let other;
let toolServer;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await toolServer?.close();
  other?.close();
  await window?.close();
});

const shownTitles = (driver) =>
  driver.executeScript(() =>
    [...document.querySelectorAll('[data-testid="day-task-list"] li[data-task-id]')].map((r) => r.getAttribute('aria-label')),
  );

/** The page's own record of the window's focus changes, kept from now on. */
const recordFocus = (driver) =>
  driver.executeScript(() => {
    window.focusLog = [];
    for (const type of ['focus', 'blur']) window.addEventListener(type, () => window.focusLog.push({ type, at: performance.now() }));
  });
const focusState = (driver) => driver.executeScript(() => ({ log: window.focusLog.map((e) => e.type), hasFocus: document.hasFocus() }));

async function until(read, accept, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const value = await read();
    if (accept(value)) return value;
    if (Date.now() > deadline) throw new Error(`${what}: ${JSON.stringify(value)}`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

test('focus: what the tool server changed while another window had the focus shows when the focus comes back', async () => {
  const { driver, db } = window;
  await find(driver, By.css('[data-page="today"]'));
  await addTask(driver, 'Call the bank');
  await until(() => shownTitles(driver), (titles) => titles.join() === 'Call the bank', 'the added task');
  const [task] = db.select("SELECT id FROM tasks WHERE title = 'Call the bank'");
  const today = await driver.executeScript(() => {
    const now = new Date();
    return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
  });

  const ownWindow = xWindow('Vantrel');
  focusXWindow(ownWindow);
  await until(() => driver.executeScript(() => document.hasFocus()), (focused) => focused, 'the window taking the focus');
  await recordFocus(driver);

  other = openOtherWindow();
  focusXWindow(other.id);
  await until(() => focusState(driver), (s) => s.log.includes('blur') && !s.hasFocus, 'the page losing the focus');

  toolServer = await connectToolServer(db.file);
  await toolServer.call('update_task', { id: task.id, title: 'Call the bank about the loan' });
  await toolServer.call('create_task', { title: 'Send the invoice', date: today });

  // Back to the window: the page's own clock says how long after its focus event the
  // rows showed the tool server's changes.
  const waitForRows = driver.executeAsyncScript((done) => {
    const wanted = 'Call the bank about the loan|Send the invoice';
    const titles = () =>
      [...document.querySelectorAll('[data-testid="day-task-list"] li[data-task-id]')].map((r) => r.getAttribute('aria-label')).join('|');
    const check = () => {
      if (titles() !== wanted) return false;
      const focused = window.focusLog.filter((e) => e.type === 'focus').at(-1);
      done({ afterFocusMs: focused ? performance.now() - focused.at : null });
      return true;
    };
    if (check()) return;
    const watcher = new MutationObserver(() => check() && watcher.disconnect());
    watcher.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-label'] });
    setTimeout(() => {
      watcher.disconnect();
      done({ afterFocusMs: null, shown: titles() });
    }, 5000);
  });
  focusXWindow(ownWindow);
  const shown = await waitForRows;
  assert.notEqual(shown.afterFocusMs, null, `Today after the focus came back: ${shown.shown}`);
  assert.ok(shown.afterFocusMs < 1000, `the changes showed ${Math.round(shown.afterFocusMs)} ms after the focus came back`);
  assert.equal((await focusState(driver)).hasFocus, true);

  await click(driver, By.css('li[aria-label="Call the bank about the loan"]'));
  const edit = await find(driver, dialog);
  await find(edit, byText('*', 'Task Overview'));
  assert.equal(await (await find(edit, By.css('#title'))).getAttribute('value'), 'Call the bank about the loan');
  await (await find(edit, By.css('#description'))).sendKeys('Ask about the rate');
  await click(edit, By.css('button[type="submit"]'));
  await gone(driver, dialog);
  await db.waitFor(`SELECT description AS v FROM tasks WHERE id = '${task.id}'`, 'Ask about the rate');
  assert.deepEqual(db.select(`SELECT title, description FROM tasks WHERE id = '${task.id}'`), [
    { title: 'Call the bank about the loan', description: 'Ask about the rate' },
  ]);
});
