// The Today page as a plain browser page against the backend stand-in (real
// Postgres): adding, toggling and reordering tasks, read back through the
// backend as the signed-in user.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { consoleLines } from './support/browser.mjs';
import { eventually, rowTitles } from './support/eventually.mjs';
import { storedDay } from './support/zonedTime.mjs';
import { openHostedPage, restSelect, signUp, startStandinRig } from './support/hostedPage.mjs';

let rig;
let server;
let standin;
let browser;
before(async () => {
  // The test host only serves the built files here; the page gets no bridge.
  rig = await startStandinRig();
  ({ server, standin, browser } = rig);
});
after(() => rig?.close());



test('the Today page adds, toggles and reorders tasks in the hosted tables', async () => {
  const session = await signUp(standin, 'day@example.com');
  const zone = 'America/New_York';
  const { page, context } = await openHostedPage(browser, server, standin, session, { timezoneId: zone, now: '2026-03-08T09:00:00-04:00' });
  const errors = consoleLines(page, 'error');
  await page.goto(server.url + '/');
  await page.waitForSelector('text=No tasks for this day yet.');
  for (const title of ['First', 'Second', 'Third']) {
    await page.click('button:has-text("Add Standalone Task")');
    await page.fill('#add-task-title', title);
    await page.press('#add-task-title', 'Enter');
    await page.waitForSelector(`li[aria-label="${title}"]`);
  }
  await page.click('li[aria-label="Second"] [role="checkbox"]');
  await page.focus('li[aria-label="Third"]');
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Space');
  await eventually(() => rowTitles(page), ['Third', 'First', 'Second']);

  const stored = () => restSelect(standin, session, 'tasks', 'select=title,position,completed,date&order=position.asc');
  const day = storedDay('2026-03-08', zone);
  await eventually(stored, [
    { title: 'Third', position: 0, completed: false, date: day },
    { title: 'First', position: 1, completed: false, date: day },
    { title: 'Second', position: 2, completed: true, date: day },
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});
