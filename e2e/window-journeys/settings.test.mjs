// The settings page in the real window: theme and palette buttons recolour the page in
// WebKit's own computed styles, and the choice outlives a reload of the window's page;
// signed in to the backend stand-in, the sync panel counts what the program's own
// outbox holds and its Sync button pushes it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { eventually } from '../support/eventually.mjs';
import { restSelect, signIn, signUp } from '../support/standinCalls.mjs';
import { signInFromSettings } from './support/account.mjs';
import { By, byText, click, find, go } from './support/page.mjs';
import { addTask } from './support/today.mjs';
import { openWindow, runStandin, screenshotFile, syncScreenshotFile } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

const look = (driver) =>
  driver.executeScript(() => {
    const body = getComputedStyle(document.body);
    return {
      dark: document.documentElement.classList.contains('dark'),
      background: body.backgroundColor,
      color: body.color,
      topBarBorder: getComputedStyle(document.querySelector('header')).borderBottomColor,
    };
  });

async function openSettings(driver) {
  await driver.get(new URL('/settings', await driver.getCurrentUrl()).href);
  await find(driver, By.css('[data-page="settings"]'));
}

test('settings: theme and palette recolour the page and survive a reload', async () => {
  const { driver } = window;
  await openSettings(driver);
  assert.deepEqual(await look(driver), { dark: false, background: 'rgb(230, 230, 230)', color: 'rgb(44, 44, 44)', topBarBorder: 'rgb(115, 115, 115)' });
  await click(driver, byText('button', 'Dark'));
  await click(driver, byText('button', 'Ocean'));
  const ocean = { dark: true, background: 'rgb(11, 18, 33)', color: 'rgb(226, 232, 240)', topBarBorder: 'rgb(14, 165, 233)' };
  await driver.wait(async () => (await look(driver)).topBarBorder === ocean.topBarBorder, 10_000);
  assert.deepEqual(await look(driver), ocean);
  await openSettings(driver);
  assert.deepEqual(await look(driver), ocean);
  // The X server's whole screen, kept for a look at the real window.
  execFileSync('import', ['-window', 'root', screenshotFile]);
});

const panel = By.css('[data-sync-panel]');
/** What the sync panel says is waiting, and what the program's outbox holds. */
const counts = async ({ driver, db }) => ({
  shown: await driver.executeScript(() => document.querySelector('[data-sync-panel] span')?.textContent ?? null),
  pending: db.select('SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL')[0].n,
});

/** Opens the settings page from the user menu, as a user does (no reload of the page). */
async function settingsFromMenu(driver) {
  await click(driver, By.css('button[aria-label="Open user menu"]'));
  await click(driver, By.xpath("//*[@role='menuitem'][normalize-space()='Settings']"));
  await find(driver, By.css('[data-page="settings"]'));
}

test('settings: signed in, the sync panel counts the outbox and Sync pushes it', async () => {
  const { driver, db } = window;
  const standin = runStandin();
  const email = 'window.sync@example.com';
  const password = 'correct horse battery';
  await signUp(standin, email, password);

  // After the pull the interface starts afresh at the Today page, signed in.
  await signInFromSettings(driver, email, password);
  await settingsFromMenu(driver);
  await find(driver, byText('h3', 'Cloud Sync'));
  await eventually(() => counts(window), { shown: 'No pending changes.', pending: 0 }, 'after the sign-in');

  await go(driver, '/');
  await addTask(driver, 'Draft the proposal');
  await addTask(driver, 'Book the venue');
  await click(await find(driver, By.css('li[aria-label="Book the venue"]')), By.css('[role="checkbox"]'));
  await db.waitFor("SELECT completed AS v FROM tasks WHERE title = 'Book the venue'", 1);

  // Back on the settings page without a reload: the count is read again, not kept.
  await settingsFromMenu(driver);
  await eventually(() => counts(window), { shown: '3 pending changes.', pending: 3 }, 'after three changes');
  await driver.executeScript((element) => element.scrollIntoView({ block: 'center' }), await find(driver, panel));
  execFileSync('import', ['-window', 'root', syncScreenshotFile]);

  await click(await find(driver, panel), byText('button', 'Sync'));
  await find(driver, By.xpath("//*[@data-sync-panel]//p[normalize-space()='Sync complete.']"));
  await eventually(() => counts(window), { shown: 'No pending changes.', pending: 0 }, 'after the push');
  const session = await signIn(standin, email, password);
  assert.deepEqual(await restSelect(standin, session, 'tasks', 'select=title,completed&order=title'), [
    { title: 'Book the venue', completed: true },
    { title: 'Draft the proposal', completed: false },
  ]);
});
