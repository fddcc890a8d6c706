// Reads that fail, in the desktop interface over a database file with damaged pages:
// every page and panel that lists records shows that its records could not be loaded,
// with the failure's message, and never its empty state (which would tell the user
// there is nothing there); once the file is mended, a re-read shows the records.
// The page clock skips the query cache's waits between the attempts of a failing read.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { startDesktopRig } from './support/app.mjs';
import { damageFirstLeaf } from './support/damagedPage.mjs';
import { eventually, rowTitles } from './support/eventually.mjs';
import { repoRoot } from './support/paths.mjs';
import { openPlannerPage } from './support/plannerPage.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'Europe/Berlin';
const TODAY = '2026-03-10';
const SHOTS = `${repoRoot}build/ui-e2e/screenshots`;
const MALFORMED = 'error returned from database: (code: 11) database disk image is malformed';

// The empty states of the lists, watched for on every page shown. The day list's own
// ("No tasks for this day yet.") is checked apart: in the desktop program the list is
// shown during a read's first attempt, before anything has failed.
const EMPTY_TEXTS = [
  "You haven't created any goals or projects yet.",
  'No tasks for this day.',
  'No tasks were logged for this day.',
  'No goals yet.',
  'No active projects yet.',
  'No clients yet.',
  'No projects linked to this client.',
];

/** Notes every text of `texts` that appears on the page, for as long as the document lives. */
function watchTexts(texts) {
  window.__textsSeen = [];
  const look = () => {
    const shown = document.body?.textContent ?? '';
    for (const text of texts) if (shown.includes(text) && !window.__textsSeen.includes(text)) window.__textsSeen.push(text);
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true });
}
const emptyTextsSeen = (page) => page.evaluate(() => window.__textsSeen);

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
  await db.insert('clients', [{ id: 'c1', name: 'Acme' }]);
  await db.insert('projects', [{ id: 'p1', client_id: 'c1', name: 'Website', status: 'active', tag: 'Web', tagColor: '#22c55e' }]);
  await db.insert('goals', [{ id: 'g1', title: 'Get fit', tag: 'Fit', tagColor: '#a855f7' }]);
  await db.insert('tasks', [
    { id: 't1', title: 'Write the report', date: storedDay(TODAY, ZONE), position: 0 },
    { id: 't2', title: 'Run 5k', goal_id: 'g1', date: storedDay(TODAY, ZONE), position: 1 },
  ]);
  // Older records with long descriptions, so that each of these tables fills several
  // pages of the file and one of them can be damaged alone.
  const older = (insert) => db.execute(`WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) ${insert}`);
  const long = "replace(hex(zeroblob(450)), '00', '..')";
  await older(`INSERT INTO tasks (id, title, description, date, position) SELECT 'old-' || i, 'Old task ' || i, ${long}, '2025-06-01T22:00:00.000Z', i FROM n`);
  await older(`INSERT INTO goals (id, title, description, isCompleted) SELECT 'old-' || i, 'Old goal ' || i, ${long}, 1 FROM n`);
  await older(`INSERT INTO projects (id, name, description, status) SELECT 'old-' || i, 'Old project ' || i, ${long}, 'completed' FROM n`);
});
after(() => rig?.close());

/** Waits until `done()` holds, the page's clock skipping the waits between the attempts of failing reads. */
async function throughRetries(page, done, what) {
  await eventually(
    async () => {
      if (await done()) return true;
      await page.clock.fastForward(1000);
      return false;
    },
    true,
    what,
  );
}

/** The title and the message of the failure shown in `within`, once the read's attempts have all failed. */
async function failureShown(page, within) {
  const failure = within.locator('[data-read-failure]');
  await throughRetries(page, () => failure.isVisible(), 'a read failure is shown');
  return failure.locator('p').allInnerTexts();
}

describe('reads over a damaged database file', () => {
  test('each list shows its failure with the message, never its empty state; mended, a re-read shows the records', async () => {
    const damaged = [damageFirstLeaf(host.databaseFile, 'tasks'), damageFirstLeaf(host.databaseFile, 'goals')];
    const { page, context } = await openPlannerPage(browser, host, { timezoneId: ZONE, now: zonedInstant(TODAY, '10:00', ZONE) });
    await page.addInitScript(watchTexts, EMPTY_TEXTS);
    const main = (name) => page.locator(`main[data-page="${name}"]`);
    const taskList = page.getByTestId('day-task-list');
    const panel = page.getByRole('region', { name: 'Goals & Projects' });

    // Today: the list's first attempt fails; while the cache tries again the list
    // shows its placeholder, then the failure.
    await page.goto(`${host.url}/`);
    await page.getByTestId('task-list-skeleton').waitFor();
    assert.equal(await page.getByText('No tasks for this day yet.').count(), 0);
    assert.deepEqual(await failureShown(page, taskList), ['Tasks could not be loaded.', 'Failed to fetch tasks by date.']);
    assert.deepEqual(await failureShown(page, panel), ['Goals and projects could not be loaded.', 'Failed to fetch goals.']);
    assert.equal(await page.getByTestId('task-count').count(), 0);
    assert.equal(await page.getByText('No tasks for this day yet.').count(), 0);
    assert.equal(await page.getByRole('button', { name: 'End of Day Review' }).count(), 0);
    mkdirSync(SHOTS, { recursive: true });
    for (const colorScheme of ['light', 'dark']) {
      await page.emulateMedia({ colorScheme });
      await page.screenshot({ path: `${SHOTS}/read-failure-today-${colorScheme}.png`, animations: 'disabled' });
    }
    await page.emulateMedia({ colorScheme: 'light' });

    // A task added now is stored; the list goes on telling its failure. (The dialog
    // closes once the day's list has been read again, failing attempts and all.)
    await page.getByRole('button', { name: 'Add Standalone Task' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Title').fill('Buy milk');
    await dialog.getByRole('button', { name: 'Add Task' }).click();
    await throughRetries(page, async () => (await dialog.count()) === 0, 'the add dialog closes');
    const [added] = await db.select("SELECT record_id FROM sync_outbox WHERE table_name = 'tasks' AND op = 'create'");
    assert.deepEqual(await db.select('SELECT title FROM tasks WHERE id = $1', [added.record_id]), [{ title: 'Buy milk' }]);
    await failureShown(page, taskList);
    assert.deepEqual(await rowTitles(page), []);
    assert.deepEqual(await emptyTextsSeen(page), []);

    // The day page, the review and the calendar.
    await page.goto(`${host.url}/calendar/${TODAY}`);
    assert.deepEqual(await failureShown(page, taskList), ['Tasks could not be loaded.', 'Failed to fetch tasks by date.']);
    assert.deepEqual(await failureShown(page, panel), ['Goals and projects could not be loaded.', 'Failed to fetch goals.']);
    assert.deepEqual(await emptyTextsSeen(page), []);
    await page.goto(`${host.url}/calendar/${TODAY}/review`);
    assert.deepEqual(await failureShown(page, main('review')), ['Tasks could not be loaded.', 'Failed to fetch tasks by date.']);
    assert.equal(await main('review').getByText(/^(Completed|Incomplete) \(/).count(), 0);
    assert.deepEqual(await emptyTextsSeen(page), []);
    await page.getByRole('link', { name: 'Calendar', exact: true }).click();
    assert.deepEqual(await failureShown(page, main('calendar')), ['This month could not be loaded.', MALFORMED]);
    assert.equal(await page.locator('[data-month-grid]').count(), 0);

    // Goals; then the clients page, read while the projects table is still whole.
    await page.getByRole('link', { name: 'Goals', exact: true }).click();
    assert.deepEqual(await failureShown(page, main('goals')), ['Goals could not be loaded.', 'Failed to fetch goals.']);
    await page.getByRole('link', { name: 'Clients', exact: true }).click();
    const acme = page.getByRole('button', { name: 'Acme' });
    await acme.waitFor();
    damaged.push(damageFirstLeaf(host.databaseFile, 'projects'));
    await acme.click();
    const projectsOfAcme = page.getByRole('dialog').getByRole('region', { name: 'Linked projects' });
    assert.deepEqual(await failureShown(page, projectsOfAcme), ['Projects could not be loaded.', 'Failed to fetch client.']);
    assert.equal(await projectsOfAcme.getByRole('heading').innerText(), 'Projects');
    await page.keyboard.press('Escape');
    await page.getByRole('link', { name: 'Projects', exact: true }).click();
    assert.deepEqual(await failureShown(page, main('projects')), ['Projects could not be loaded.', 'Failed to fetch projects.']);
    await page.getByRole('link', { name: 'Clients', exact: true }).click();
    assert.deepEqual(await failureShown(page, main('clients')), ['Clients could not be loaded.', 'Failed to fetch clients.']);
    assert.deepEqual(await emptyTextsSeen(page), []);

    // Mended: the window taking the focus back reads the clients again; each page
    // shown reads its lists again.
    for (const part of damaged) part.mend();
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await acme.waitFor();
    await page.getByRole('link', { name: 'Today', exact: true }).click();
    // The task added while the list could not be read took the first place (0).
    await eventually(async () => (await rowTitles(page)).sort(), ['Buy milk', 'Run 5k', 'Write the report'], 'the day list once mended');
    const panelCards = async () => (await panel.locator('[data-panel-item]').allInnerTexts()).map((card) => card.split('\n')[0]);
    await eventually(panelCards, ['Get fit', 'Website'], 'the panel once mended');
    await page.getByRole('link', { name: 'Goals', exact: true }).click();
    await page.getByRole('article', { name: 'Get fit' }).waitFor();
    await page.getByRole('link', { name: 'Projects', exact: true }).click();
    await page.getByRole('article', { name: 'Website' }).waitFor();
    await page.getByRole('link', { name: 'Calendar', exact: true }).click();
    await page.locator(`[data-day="${TODAY}"] [data-dot]`).first().waitFor();
    assert.equal(await page.locator(`[data-day="${TODAY}"] [data-dot]`).count(), 3);
    assert.equal(await page.locator('[data-read-failure]').count(), 0);
    assert.deepEqual(await emptyTextsSeen(page), []);
    await context.close();
  });
});
