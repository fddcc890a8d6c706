// Every page in one session of the real window, in orders in which pages share cached
// lists, with a goal, a client, a project for it and a task of today in the file: any
// page error, or a page without its heading, fails the walk.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { By, click, find, go, WAIT_MS } from './support/page.mjs';
import { openWindow, until } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

const sql = (statement) => execFileSync('sqlite3', ['-cmd', '.timeout 5000', window.db.file, statement]);

// The update endpoint the test builds embed (scripts/test.d/65-window-journeys.sh).
const CLOSED_UPDATE_ENDPOINT = 'https://127.0.0.1:9/latest.json';

/** Records every uncaught error and console error of the page (the router never loads the page again). */
function watchErrors(driver) {
  return driver.executeScript((closedUpdateEndpoint) => {
    const seen = [];
    window.__journeyErrors = seen;
    window.addEventListener('error', (event) => seen.push(`page error: ${event.message}`));
    window.addEventListener('unhandledrejection', (event) => {
      // The update check at start-up leaves its failure unhandled on purpose; the test
      // builds point it at a closed port, and it may fail only after the watch began.
      if (String(event.reason).includes(closedUpdateEndpoint)) return;
      seen.push(`page error: ${String(event.reason)}`);
    });
    const consoleError = console.error.bind(console);
    console.error = (...args) => {
      seen.push(`console error: ${args.map((arg) => (arg instanceof Error ? arg.message : String(arg))).join(' ')}`);
      consoleError(...args);
    };
  }, CLOSED_UPDATE_ENDPOINT);
}

const errorsSeen = (driver) => driver.executeScript(() => window.__journeyErrors);

/** Waits for the page's heading; an error on the way fails at once. */
async function heading(driver, text, step) {
  await driver.wait(
    async () => {
      const errors = await errorsSeen(driver);
      if (errors.length > 0) throw new Error(`${step}: ${errors.join('; ')}`);
      const shown = await driver.executeScript(() => [...document.querySelectorAll('h1')].map((h) => h.textContent.trim()));
      return shown.includes(text);
    },
    WAIT_MS,
    `${step}: waiting for the heading "${text}"`,
  );
}

const byExactText = (text) => By.xpath(`//*[normalize-space()='${text}'][not(*[normalize-space()='${text}'])]`);

test('journeys: Today, Goals and its Active tab, Projects, Calendar, a day, Projects, Clients, Goals, Today', async () => {
  const { driver } = window;
  // Today's stored day text is its local midnight, as the interface writes it.
  const today = await driver.executeScript(() => {
    const midnight = new Date();
    midnight.setHours(0, 0, 0, 0);
    const pad = (n) => String(n).padStart(2, '0');
    return {
      key: `${midnight.getFullYear()}-${pad(midnight.getMonth() + 1)}-${pad(midnight.getDate())}`,
      stored: midnight.toISOString(),
      title: midnight.toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' }),
      month: midnight.toLocaleDateString('en-US', { month: 'long', year: 'numeric' }),
    };
  });
  sql(`INSERT INTO clients (id, name) VALUES ('c1', 'Acme');
       INSERT INTO projects (id, name, status, client_id, tag, tagColor) VALUES ('p1', 'Website', 'active', 'c1', 'Web', '#22c55e');
       INSERT INTO goals (id, title, isCompleted) VALUES ('g1', 'Get fit', 0), ('g2', 'Read ten books', 1);
       INSERT INTO tasks (id, title, date, position, tags, completed, project_id) VALUES ('t1', 'Fix the header', '${today.stored}', 0, '[]', 0, 'p1');`);
  await driver.navigate().refresh();
  await driver.wait(until.elementLocated(By.css('nav a[href]')), WAIT_MS);
  await watchErrors(driver);

  const clientChoice = async () => {
    await click(driver, By.xpath("//form[@aria-label='Add Project']//label[normalize-space()='Client']/following-sibling::div/button"));
    await find(driver, By.xpath("//*[@role='option'][normalize-space()='Acme']"));
  };
  const steps = [
    ['Today', null, today.title, () => find(driver, byExactText('Get fit'))],
    ['Goals', () => go(driver, '/goals'), 'Goals', () => find(driver, By.css('article[aria-label="Get fit"]'))],
    ['Goals, "Active"', () => click(driver, By.xpath("//*[@role='tab'][normalize-space()='Active']")), 'Goals', () => find(driver, By.css('section[aria-label="Active (1)"]'))],
    ['Projects', () => go(driver, '/projects'), 'Projects', clientChoice],
    ['Calendar', () => go(driver, '/calendar'), today.month, () => find(driver, By.css('[data-month-grid][data-loaded]'))],
    ['a day page', () => click(driver, By.css(`[data-day="${today.key}"]`)), today.title, () => find(driver, By.css('li[aria-label="Fix the header"]'))],
    ['Projects again', () => go(driver, '/projects'), 'Projects', clientChoice],
    ['Clients', () => go(driver, '/clients'), 'Clients', () => find(driver, By.css('article[aria-label="Acme"]'))],
    ['Goals again', () => go(driver, '/goals'), 'Goals', () => find(driver, By.css('article[aria-label="Read ten books"]'))],
    ['Goals, "Active" again', () => click(driver, By.xpath("//*[@role='tab'][normalize-space()='Active']")), 'Goals', () => find(driver, By.css('section[aria-label="Active (1)"]'))],
    ['Today again', () => go(driver, '/'), today.title, () => find(driver, byExactText('Get fit'))],
  ];
  for (const [step, move, title, shown] of steps) {
    if (move) await move();
    if (title) await heading(driver, title, step);
    await shown();
    assert.deepEqual(await errorsSeen(driver), [], step);
  }
  // Today's panel shows the open goal and project, never the empty state.
  await find(driver, byExactText('Website'));
  assert.equal((await driver.findElements(byExactText('Set your direction'))).length, 0);
  assert.deepEqual(await errorsSeen(driver), []);
});
