// Day planning in the built interface, served by vantrel-testhost with a real
// database file: the Today and day pages, adding, reordering, toggling, deleting
// and editing tasks. Every page has its zone and clock fixed; records are seeded
// and read back with SQL through the bridge.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, beforeEach, describe, test } from 'node:test';
import { openDesktopPage, startDesktopRig } from './support/app.mjs';
import { consoleLines } from './support/browser.mjs';
import { eventually, rowTitles } from './support/eventually.mjs';
import { addClient, addGoal, addProject, addReview, addTasks, storedTitles } from './support/dayData.mjs';
import { repoRoot } from './support/paths.mjs';
import { storedDay } from './support/zonedTime.mjs';

const BERLIN = { timezoneId: 'Europe/Berlin', now: '2026-03-30T10:00:00+02:00', today: '2026-03-30' };
// Screenshots of pages the tests look at, for a person to open.
const SHOTS = `${repoRoot}build/ui-e2e/screenshots`;
const NEW_YORK = { timezoneId: 'America/New_York', now: '2026-11-02T09:00:00-05:00', today: '2026-11-02' };

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
});
after(() => rig?.close());
beforeEach(() => db.clear());

async function open(zone, path = '/') {
  const opened = await openDesktopPage(browser, host, { timezoneId: zone.timezoneId, now: zone.now });
  const errors = consoleLines(opened.page, 'error');
  await opened.page.goto(host.url + path);
  return { ...opened, errors };
}



const storedOrder = (date) => storedTitles(host, date);
const positions = async (date) =>
  (await db.select('SELECT title, position FROM tasks WHERE date = $1 ORDER BY title', [date])).map((r) => [r.title, r.position]);

describe('adding tasks', () => {
  test('a standalone and a linked task go after the last task of the day, with their outbox entries', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    const goal = await addGoal(host, { title: 'Run a marathon', tag: 'fit', tagColor: '#22c55e' });
    // Positions with a gap: a new task goes after the highest (7), not at the count (2).
    await addTasks(host, day, [{ title: 'First', position: 3 }, { title: 'Second', position: 7 }]);
    const { page, context, errors } = await open(BERLIN);
    await page.waitForSelector('text=276');
    assert.equal(await page.textContent('[data-testid="year-left"]'), '276 days (40 weeks) left in the year');

    await page.click('button:has-text("Add Standalone Task")');
    await page.waitForSelector('text=Adding a Standalone Task');
    const add = page.locator('[role="dialog"] button[type="submit"]');
    assert.equal(await add.isDisabled(), true, 'empty title');
    await page.fill('#add-task-title', ' \\//');
    assert.equal(await add.isDisabled(), true, 'a title that cleans to nothing');
    await page.fill('#add-task-title', 'Call the bank //');
    for (const tag of ['Design', 'QA', 'Urgent']) await page.click(`[role="dialog"] [role="group"][aria-label="Tags"] button:has-text("${tag}")`);
    const pressed = await page.$$eval('[role="dialog"] button[aria-pressed="true"]', (b) => b.map((x) => x.textContent));
    assert.deepEqual(pressed, ['Design', 'QA'], 'a third tag is refused');
    await page.press('#add-task-title', 'Enter');
    await page.waitForSelector('[role="dialog"]', { state: 'detached' });
    await eventually(() => rowTitles(page), ['First', 'Second', 'Call the bank']);

    await page.click('button[data-panel-item="goal"]');
    await page.waitForSelector('text=Adding task to');
    assert.equal(await page.textContent('[role="dialog"] h2 b'), 'Run a marathon');
    await page.fill('#add-task-title', 'Long run');
    await page.click('[role="dialog"] button[type="submit"]');
    await eventually(() => rowTitles(page), ['First', 'Second', 'Call the bank', 'Long run']);
    assert.equal(await page.textContent('button[data-panel-item="goal"]').then((t) => t.includes('1 action today')), true);

    const rows = await db.select(
      'SELECT id, title, position, tags, goal_id, project_id, completed, date FROM tasks WHERE title IN ($1, $2) ORDER BY position',
      ['Call the bank', 'Long run'],
    );
    assert.deepEqual(
      rows.map(({ id, ...row }) => row),
      [
        { title: 'Call the bank', position: 8, tags: '["Design","QA"]', goal_id: null, project_id: null, completed: 0, date: day },
        { title: 'Long run', position: 9, tags: '[]', goal_id: goal, project_id: null, completed: 0, date: day },
      ],
    );
    const outbox = await db.select("SELECT record_id, op, payload FROM sync_outbox WHERE table_name = 'tasks' ORDER BY created_at, rowid");
    assert.deepEqual(
      outbox.map((e) => [e.record_id, e.op, JSON.parse(e.payload).title]),
      rows.map((r) => [r.id, 'create', r.title]),
    );
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('reordering', () => {
  test('by keyboard and by pointer, the stored positions follow the shown order', async () => {
    const day = storedDay(NEW_YORK.today, NEW_YORK.timezoneId);
    await addTasks(host, day, [{ title: 'A' }, { title: 'B' }, { title: 'C' }, { title: 'D' }]);
    const { page, context } = await open(NEW_YORK);
    await page.waitForSelector('li[aria-label="D"]');

    await page.focus('li[aria-label="A"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    await eventually(() => rowTitles(page), ['B', 'C', 'A', 'D']);
    await eventually(() => storedOrder(day), ['B', 'C', 'A', 'D'], 'keyboard reorder stored');

    const from = await page.locator('li[aria-label="D"]').boundingBox();
    const to = await page.locator('li[aria-label="B"]').boundingBox();
    await page.mouse.move(from.x + 40, from.y + from.height / 2);
    await page.mouse.down();
    for (let y = from.y + from.height / 2; y >= to.y + 5; y -= 8) await page.mouse.move(from.x + 40, y);
    await page.mouse.move(from.x + 40, to.y + 5);
    await page.mouse.up();
    await eventually(() => rowTitles(page), ['D', 'B', 'C', 'A']);
    await eventually(() => storedOrder(day), ['D', 'B', 'C', 'A'], 'pointer reorder stored');
    await eventually(() => positions(day), [['A', 3], ['B', 1], ['C', 2], ['D', 0]]);
    await context.close();
  });

  test('two quick reorders in a row end in the order shown', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    await addTasks(host, day, Array.from({ length: 12 }, (_, i) => ({ title: `T${String(i).padStart(2, '0')}` })));
    const { page, context } = await open(BERLIN);
    await page.waitForSelector('li[aria-label="T11"]');
    // The second drag starts as soon as the first one's order shows, while its
    // saves are still running.
    await page.focus('li[aria-label="T00"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    const first = ['T01', 'T00', ...Array.from({ length: 10 }, (_, i) => `T${String(i + 2).padStart(2, '0')}`)];
    await eventually(() => rowTitles(page), first);
    await page.focus('li[aria-label="T11"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Space');
    const shown = ['T01', 'T00', 'T02', 'T03', 'T04', 'T05', 'T06', 'T07', 'T08', 'T09', 'T11', 'T10'];
    await eventually(() => rowTitles(page), shown);
    await eventually(() => storedOrder(day), shown);
    // The re-read after the saves shows the stored order, which is the one shown.
    await eventually(() => rowTitles(page), shown);
    await context.close();
  });

  test('a reorder on a filtered day page writes the whole day, no two tasks sharing a position', async () => {
    const day = storedDay('2026-03-27', BERLIN.timezoneId);
    const client = await addClient(host, { name: 'Acme' });
    const site = await addProject(host, { name: 'Site', tag: 'web', tagColor: '#3b82f6', clientId: client });
    await addTasks(host, day, [
      { title: 'A', projectId: site },
      { title: 'x' },
      { title: 'B', projectId: site },
      { title: 'y' },
      { title: 'C', projectId: site },
    ]);
    const { page, context } = await open(BERLIN, '/calendar/2026-03-27');
    await page.waitForSelector('li[aria-label="y"]');
    await page.click('button[aria-label="Filter by Clients"]');
    await page.click('[role="listbox"] >> text=Acme');
    await eventually(() => rowTitles(page), ['A', 'B', 'C']);
    await page.keyboard.press('Escape');
    await page.focus('li[aria-label="C"]');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Space');
    await eventually(() => rowTitles(page), ['C', 'A', 'B']);
    await eventually(() => positions(day), [['A', 2], ['B', 4], ['C', 0], ['x', 1], ['y', 3]]);
    await context.close();
  });
});

describe('toggling, deleting, editing', () => {
  test('toggle, and delete only on the second click', async () => {
    const day = storedDay(NEW_YORK.today, NEW_YORK.timezoneId);
    const [a, b] = await addTasks(host, day, [{ title: 'A' }, { title: 'B' }]);
    const { page, context } = await open(NEW_YORK);
    await page.waitForSelector('li[aria-label="B"]');
    await page.click('li[aria-label="A"] [role="checkbox"]');
    await page.waitForSelector('li[aria-label="A"] [role="checkbox"][aria-checked="true"]');
    await eventually(async () => (await db.select('SELECT completed FROM tasks WHERE id = $1', [a]))[0].completed, 1);

    const remove = page.locator('li[aria-label="B"] button').last();
    await remove.click();
    await page.waitForSelector('li[aria-label="B"] >> text=Sure?');
    assert.equal((await db.select('SELECT id FROM tasks WHERE id = $1', [b])).length, 1, 'one click only arms it');
    await remove.click();
    await eventually(() => rowTitles(page), ['A']);
    // The row goes at once; the delete and its outbox entry follow.
    const outbox = async () =>
      (await db.select("SELECT record_id, op, payload FROM sync_outbox WHERE table_name = 'tasks' ORDER BY rowid")).map((e) => [
        e.record_id,
        e.op,
        e.payload === null ? null : JSON.parse(e.payload).completed,
      ]);
    await eventually(outbox, [[a, 'update', 1], [b, 'delete', null]]);
    await context.close();
  });

  test('the edit dialog changes date, tags and link', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    const goal = await addGoal(host, { title: 'Run', tag: 'fit', tagColor: '#22c55e' });
    const project = await addProject(host, { name: 'Old site', tag: 'old', status: 'completed' });
    const [id] = await addTasks(host, day, [{ title: 'Plan', tags: ['Design', 'Legacy'], goalId: goal, projectId: project }, { title: 'Other' }]);
    const { page, context } = await open(BERLIN);
    await page.click('li[aria-label="Plan"]');
    await page.waitForSelector('text=Task Overview');
    const save = page.locator('[role="dialog"] button[type="submit"]');
    assert.equal(await save.isDisabled(), true, 'nothing changed yet');
    // The project wins over the goal; a completed project is offered too.
    assert.equal(await page.textContent('#linkedTo'), 'Old site');
    // "Legacy" has no chip but counts toward the two tags.
    await page.click('[role="dialog"] [role="group"][aria-label="Tags"] button:has-text("QA")');
    assert.deepEqual(await page.$$eval('[role="dialog"] button[aria-pressed="true"]', (b) => b.map((x) => x.textContent)), ['Design']);
    await page.click('[role="dialog"] [role="group"][aria-label="Tags"] button:has-text("Design")');
    await page.click('[role="dialog"] [role="group"][aria-label="Tags"] button:has-text("QA")');
    await page.click('#linkedTo');
    await page.click('[role="option"]:has-text("Run")');
    await page.click('button[aria-label="Due Date"]');
    await page.click('[data-day="2026-03-31"]');
    // A title that would be saved empty keeps the dialog open, without a message.
    await page.fill('#title', '  /\\');
    await save.click();
    await page.waitForSelector('#title:focus'); // the refused field takes the focus back
    assert.equal(await page.locator('[role="dialog"] [role="alert"]').count(), 0);
    assert.equal((await db.select('SELECT title FROM tasks WHERE id = $1', [id]))[0].title, 'Plan');
    await page.fill('#title', 'Plan the week/ ');
    await save.click();
    await page.waitForSelector('text=Task Overview', { state: 'detached' });
    await eventually(() => rowTitles(page), ['Other']);
    const [row] = await db.select('SELECT title, tags, goal_id, project_id, date FROM tasks WHERE id = $1', [id]);
    assert.deepEqual(row, {
      title: 'Plan the week/',
      tags: '["Legacy","QA"]',
      goal_id: goal,
      project_id: null,
      date: storedDay('2026-03-31', BERLIN.timezoneId),
    });
    await context.close();
  });
});

describe('day pages', () => {
  test('a reviewed day shows the locked summary, whatever the filters', async () => {
    const day = storedDay('2026-03-27', BERLIN.timezoneId);
    await addReview(host, day);
    const goal = await addGoal(host, { title: 'Run', tag: 'fit', tagColor: '#22c55e' });
    await addTasks(host, day, [{ title: 'Open one', goalId: goal }, { title: 'Done one', completed: 1, tags: ['QA'] }]);
    const { page, context } = await open(BERLIN, '/calendar/2026-03-27');
    await page.waitForSelector('text=This day has been reviewed and locked.');
    await page.click('button[aria-label="Filter by Goals"]');
    await page.click('[role="listbox"] >> text=Run');
    await page.keyboard.press('Escape');
    const summary = page.locator('[data-testid="locked-day-summary"]');
    assert.deepEqual(await summary.locator('h2, h3').allTextContents(), ['Tasks (2)', 'Completed (1)', 'Not Completed (1)']);
    assert.equal(await page.locator('button:has-text("Add Standalone Task")').count(), 0);
    assert.equal(await page.locator('text=End of Day Review').count(), 0);
    assert.equal(await page.locator('button[data-panel-item] >> text=Add task').count(), 0);
    await context.close();
  });

  test('a very long project or goal name in the summary is cut with an ellipsis inside its card', async () => {
    const day = storedDay('2026-03-26', BERLIN.timezoneId);
    await addReview(host, day);
    const goal = await addGoal(host, { title: `Goal${'g'.repeat(300)}` });
    const project = await addProject(host, { name: `A project name ${'that goes on '.repeat(30)}` });
    await addTasks(host, day, [{ title: 'Linked to a goal', goalId: goal, completed: 1 }, { title: 'Linked to a project', projectId: project }]);
    for (const colorScheme of ['light', 'dark']) {
      const { page, context } = await openDesktopPage(browser, host, { timezoneId: BERLIN.timezoneId, now: BERLIN.now, colorScheme, viewport: { width: 900, height: 700 } });
      await page.goto(`${host.url}/calendar/2026-03-26`);
      const summary = page.locator('[data-testid="locked-day-summary"]');
      await summary.locator('li[data-task-id]').nth(1).waitFor();
      const measured = await summary.evaluate((section) => {
        const box = section.getBoundingClientRect();
        return [...section.querySelectorAll('li[data-task-id]')].map((card) => {
          const link = card.querySelector('span.text-xs');
          const cardBox = card.getBoundingClientRect();
          return {
            inside: cardBox.left >= box.left && cardBox.right <= box.right + 0.5,
            cut: link.scrollWidth > link.clientWidth && getComputedStyle(link).textOverflow === 'ellipsis',
            overflow: section.scrollWidth > section.clientWidth,
          };
        });
      });
      assert.deepEqual(measured, [{ inside: true, cut: true, overflow: false }, { inside: true, cut: true, overflow: false }], colorScheme);
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: `${SHOTS}/locked-summary-long-names-${colorScheme}.png` });
      await context.close();
    }
  });

  for (const [zone, days] of [
    [BERLIN, ['2026-03-28', '2026-03-29', '2026-03-30', '2026-10-24', '2026-10-25', '2026-10-26']],
    [NEW_YORK, ['2026-03-07', '2026-03-08', '2026-03-09', '2026-10-31', '2026-11-01', '2026-11-02']],
  ]) {
    test(`previous and next day across both clock changes in ${zone.timezoneId}`, async () => {
      for (const key of days) await addTasks(host, storedDay(key, zone.timezoneId), [{ title: `Task of ${key}` }]);
      const { page, context } = await open(zone, `/calendar/${days[0]}`);
      const title = (key) => new Date(`${key}T12:00:00Z`).toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric', timeZone: 'UTC' });
      const check = async (key) => {
        await page.waitForSelector(`h1:has-text("${title(key)}")`);
        await eventually(() => rowTitles(page), [`Task of ${key}`], key);
      };
      await check(days[0]);
      await page.click('button[aria-label="Next day"]');
      await check(days[1]);
      await page.click('button[aria-label="Next day"]');
      await check(days[2]);
      await page.goto(`${host.url}/calendar/${days[5]}`);
      await check(days[5]);
      await page.click('button[aria-label="Previous day"]');
      await check(days[4]);
      await page.click('button[aria-label="Previous day"]');
      await check(days[3]);
      await context.close();
    });
  }

  test('a route key that is no real day shows not-found and reads nothing', async () => {
    const { page, context } = await openDesktopPage(browser, host, { timezoneId: BERLIN.timezoneId, now: BERLIN.now });
    const queries = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/__vantrel/invoke')) queries.push(JSON.parse(request.postData() ?? '{}').args?.query ?? '');
    });
    for (const key of ['2026-02-31', '2026-13-01', 'x']) {
      await page.goto(`${host.url}/calendar/${key}`);
      await page.waitForSelector('[data-page="day"] >> text=404 - Page Not Found');
    }
    assert.deepEqual(queries.filter((q) => /tasks|day_reviews/.test(q)), []);
    await context.close();
  });
});
