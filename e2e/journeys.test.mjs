// Every page in one session of the desktop interface (vantrel-testhost), in orders in
// which pages share cached lists: any page error, or a page without its heading,
// fails the walk. And a page that throws while it renders: the shell keeps its top
// bar and shows the error in the page's place.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDesktopRig } from './support/app.mjs';
import { openPlannerPage } from './support/plannerPage.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'America/New_York';
const day = (key) => storedDay(key, ZONE);

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
  await db.clear();
  await db.insert('clients', [{ id: 'c1', name: 'Acme' }]);
  await db.insert('projects', [
    { id: 'p1', client_id: 'c1', name: 'Website', status: 'active', due_date: day('2026-12-20'), tag: 'Web', tagColor: '#22c55e' },
    { id: 'p2', client_id: null, name: 'Old site', status: 'completed', due_date: null, tag: null, tagColor: null },
  ]);
  await db.insert('goals', [
    { id: 'g1', title: 'Get fit', deadline: '2026-12-30', tag: 'Fit', tagColor: '#a855f7', isCompleted: 0 },
    { id: 'g2', title: 'Read ten books', deadline: null, tag: null, tagColor: null, isCompleted: 1 },
  ]);
  await db.insert('tasks', [
    { id: 't1', title: 'Run 5k', goal_id: 'g1', date: day('2026-12-15'), position: 0 },
    { id: 't2', title: 'Fix the header', project_id: 'p1', date: day('2026-12-15'), position: 1 },
    { id: 't3', title: 'Draft the report', project_id: 'p1', date: day('2026-12-03'), position: 0 },
  ]);
});
after(() => rig?.close());

/** A page with its zone and clock fixed that records every page error and console error. */
async function openWatchedPage(options = {}) {
  const opened = await openPlannerPage(browser, host, { timezoneId: ZONE, now: zonedInstant('2026-12-15', '10:00', ZONE), ...options });
  const errors = [];
  opened.page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  opened.page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  return { ...opened, errors };
}

const nav = (page, title) => page.locator('nav').getByRole('link', { name: title, exact: true }).click();

/** The add form's client choices (the list the projects page reads of the clients), opened. */
async function clientChoices(page) {
  await page.getByRole('form', { name: 'Add Project' }).getByLabel('Client').click();
  return page.getByRole('option', { name: 'Acme' });
}

describe('one session through every page', () => {
  test('pages sharing lists, in both orders: no page error, every heading, the records shown', async () => {
    const { page, context, errors } = await openWatchedPage();
    // A page error explains a missing heading better than the wait's end does.
    const heading = async (text) => {
      const shown = await page
        .getByRole('heading', { level: 1, name: text, exact: true })
        .waitFor({ timeout: 5000 })
        .then(() => null, (failure) => failure);
      assert.deepEqual(errors, [], `errors before the heading "${text}"`);
      if (shown) throw shown;
    };
    // Each step: where it goes, the heading, and what the page must show of the records.
    const steps = [
      ['Today', () => page.goto(`${host.url}/`), 'December 15, 2026', () => page.getByText('Get fit').first()],
      ['Goals', () => nav(page, 'Goals'), 'Goals', () => page.getByRole('article', { name: 'Get fit' })],
      ['Goals, "Active"', () => page.getByRole('tab', { name: 'Active' }).click(), 'Goals', () => page.getByRole('region', { name: 'Active (1)' })],
      ['Projects', () => nav(page, 'Projects'), 'Projects', () => clientChoices(page)],
      ['Calendar', () => nav(page, 'Calendar'), 'December 2026', () => page.locator('[data-month-grid][data-loaded]')],
      ['a day page', () => page.locator('[data-day="2026-12-03"]').click(), 'December 3, 2026', () => page.getByText('Draft the report')],
      ['Projects again', () => nav(page, 'Projects'), 'Projects', () => clientChoices(page)],
      ['Clients', () => nav(page, 'Clients'), 'Clients', () => page.getByText('Acme').first()],
      ['Goals again', () => nav(page, 'Goals'), 'Goals', () => page.getByRole('article', { name: 'Read ten books' })],
      ['Goals, "Active" again', () => page.getByRole('tab', { name: 'Active' }).click(), 'Goals', () => page.getByRole('region', { name: 'Active (1)' })],
      ['Today again', () => nav(page, 'Today'), 'December 15, 2026', () => page.getByText('Get fit').first()],
      ['the review', () => page.getByRole('button', { name: 'End of Day Review' }).click(), 'End of Day Review', () => page.getByText('Run 5k')],
      ['Settings', () => page.goto(`${host.url}/settings`), 'Settings', () => page.getByText('Theme').first()],
    ];
    for (const [name, go, title, shown] of steps) {
      await go();
      await heading(title).catch((failure) => assert.fail(`${name}: ${failure.message}`));
      await (await shown()).waitFor({ timeout: 5000 }).catch((failure) => assert.fail(`${name}: ${failure.message}`));
      assert.deepEqual(errors, [], `errors on ${name}`);
    }
    // Today's panel shows the open goal and project: never the empty state.
    await nav(page, 'Today');
    await heading('December 15, 2026');
    await page.getByText('Website').first().waitFor();
    assert.equal(await page.getByText('Set your direction').count(), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a page that throws while it renders', () => {
  test('the shell keeps its top bar, shows the message and the way back to Today; the error reaches the console', async () => {
    // The bridge hands the goals page one goal whose title is no text: rendering it throws.
    let broken = true;
    const { page, context, errors } = await openWatchedPage({
      onInvoke: async (cmd, args, route) => {
        if (!broken || cmd !== 'plugin:sql|select' || !/FROM goals/i.test(args.query)) return false;
        const response = await route.fetch();
        const body = await response.json();
        if (!body.ok || body.value.length === 0) return false;
        body.value[0].title = { not: 'a text' };
        await route.fulfill({ response, json: body });
        return true;
      },
    });
    await page.goto(`${host.url}/goals`);
    const alert = page.getByRole('alert');
    await alert.getByText('Something went wrong on this page.').waitFor();
    // React's production build names the fault by its number.
    const thrown = /Minified React error #31|Objects are not valid as a React child/;
    assert.match(await alert.innerText(), thrown);
    assert.equal(await page.locator('header nav').getByRole('link', { name: 'Today' }).isVisible(), true);
    assert.ok(errors.some((error) => error.startsWith('console error:') && thrown.test(error)));

    // Another page of the top bar replaces the error; so does the way back to Today.
    broken = false;
    await page.locator('nav').getByRole('link', { name: 'Projects', exact: true }).click();
    await page.getByRole('heading', { level: 1, name: 'Projects' }).waitFor();
    assert.equal(await page.getByRole('alert').count(), 0);
    broken = true;
    await page.locator('nav').getByRole('link', { name: 'Goals', exact: true }).click();
    await alert.waitFor();
    broken = false;
    await alert.getByRole('link', { name: 'Back to Today' }).click();
    await page.getByRole('heading', { level: 1, name: 'December 15, 2026' }).waitFor();
    assert.equal(new URL(page.url()).pathname, '/');
    await context.close();
  });
});
