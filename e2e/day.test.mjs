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
import { openPlannerPage } from './support/plannerPage.mjs';
import { repoRoot } from './support/paths.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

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

/** Runs `frames` animation frames in the page. */
const frames = (page, count = 2) =>
  page.evaluate((n) => new Promise((done) => {
    const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
    step(n);
  }), count);

/**
 * Hands the page's SQL bridge calls on and counts those running (a call for which
 * `hold(body)` gives a promise waits for it first, and counts from then on).
 */
async function watchBridge(page, hold = () => null) {
  const state = { running: 0, bodies: [] };
  await page.route(`${host.url}/__vantrel/invoke`, async (route) => {
    const body = route.request().postData() ?? '';
    if (!JSON.parse(body).cmd?.startsWith('plugin:sql|')) return route.fallback();
    state.bodies.push(body);
    await hold(body);
    state.running += 1;
    try {
      const response = await route.fetch();
      await route.fulfill({ response });
    } finally {
      state.running -= 1;
    }
  });
  /** Waits until no bridge call has been running for two animation frames. */
  state.quiet = async () => {
    for (;;) {
      await frames(page);
      if (state.running === 0) {
        await frames(page);
        if (state.running === 0) return;
      }
    }
  };
  return state;
}

describe('two quick ticks and a double save', () => {
  test('two quick ticks: no box shows unticked again between the clicks and the end of the writes', async () => {
    const day = storedDay(NEW_YORK.today, NEW_YORK.timezoneId);
    const [a, b] = await addTasks(host, day, [{ title: 'A' }, { title: 'B' }]);
    const { page, context } = await open(NEW_YORK);
    await page.waitForSelector('li[aria-label="B"] [role="checkbox"]');
    // B's write waits until A's has ended and the page has done what follows it, so a
    // re-read of the day after A alone would show B unticked.
    let releaseB;
    const bReleased = new Promise((done) => (releaseB = done));
    const bridge = await watchBridge(page, (body) => (body.includes('UPDATE tasks SET completed') && body.includes(b) ? bReleased : null));
    await page.evaluate(() => {
      window.boxStates = [];
      const sample = () => {
        const state = (title) => document.querySelector(`li[aria-label="${title}"] [role="checkbox"]`)?.getAttribute('aria-checked');
        window.boxStates.push([state('A'), state('B')]);
        window.boxSampling = requestAnimationFrame(sample);
      };
      sample();
    });
    await page.click('li[aria-label="A"] [role="checkbox"]');
    await page.click('li[aria-label="B"] [role="checkbox"]');
    // A's change ends with its outbox entry.
    await eventually(async () => (await db.select('SELECT record_id FROM sync_outbox')).map((e) => e.record_id), [a]);
    await bridge.quiet();
    releaseB();
    await eventually(async () => (await db.select('SELECT completed FROM tasks ORDER BY title')).map((t) => t.completed), [1, 1]);
    await bridge.quiet();
    const states = await page.evaluate(() => {
      cancelAnimationFrame(window.boxSampling);
      return window.boxStates;
    });
    for (const [index, title] of ['A', 'B'].entries()) {
      const seen = states.map((sample) => sample[index]);
      const ticked = seen.indexOf('true');
      assert.ok(ticked >= 0, `${title} never shown ticked`);
      assert.deepEqual(seen.slice(ticked).filter((state) => state !== 'true'), [], `${title} flickered: ${seen.join(' ')}`);
    }
    await context.close();
  });

  test('a second press of "Save Changes" while the save runs does nothing: one update, one outbox entry', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    const [id] = await addTasks(host, day, [{ title: 'Plan' }]);
    const { page, context } = await open(BERLIN);
    let releaseSave;
    const saveReleased = new Promise((done) => (releaseSave = done));
    const bridge = await watchBridge(page, (body) => (body.includes('UPDATE tasks SET title') ? saveReleased : null));
    await page.click('li[aria-label="Plan"]');
    await page.fill('#title', 'Plan the week');
    const save = page.locator('[role="dialog"] button[type="submit"]');
    await save.click();
    await eventually(() => bridge.bodies.filter((body) => body.includes('UPDATE tasks SET title')).length, 1);
    await save.click();
    await frames(page);
    releaseSave();
    await page.waitForSelector('text=Task Overview', { state: 'detached' });
    await bridge.quiet();
    assert.equal(bridge.bodies.filter((body) => body.includes('UPDATE tasks SET title')).length, 1);
    assert.deepEqual(await db.select("SELECT record_id, op FROM sync_outbox WHERE table_name = 'tasks'"), [{ record_id: id, op: 'update' }]);
    assert.equal((await db.select('SELECT title FROM tasks WHERE id = $1', [id]))[0].title, 'Plan the week');
    await context.close();
  });
});

describe('keyboard only', () => {
  test('Enter on a row opens its edit dialog, which holds Tab and gives the focus back to the row; Space still drags', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    const [id] = await addTasks(host, day, [{ title: 'Plan' }, { title: 'Other' }]);
    const { page, context } = await open(BERLIN);
    await page.waitForSelector('li[aria-label="Other"]');
    const focusedLabel = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.id ?? null);
    for (let presses = 0; (await focusedLabel()) !== 'Plan'; presses += 1) {
      assert.ok(presses < 40, 'Tab never reached the row');
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press('Enter');
    await page.waitForSelector('text=Task Overview');
    // The dialog has taken the focus: its first field.
    await eventually(() => page.evaluate(() => document.activeElement?.id), 'title');
    const insideDialog = () => page.evaluate(() => document.querySelector('[role="dialog"][aria-modal="true"]').contains(document.activeElement));
    const reached = new Set();
    for (const key of [...Array(25).fill('Tab'), ...Array(10).fill('Shift+Tab')]) {
      await page.keyboard.press(key);
      assert.equal(await insideDialog(), true, `${key} left the dialog`);
      reached.add(await page.evaluate(() => document.activeElement?.textContent || document.activeElement?.id));
    }
    assert.ok(reached.has('title') && reached.has('Cancel'), `Tab went round the dialog: ${[...reached].join(', ')}`);
    while ((await page.evaluate(() => document.activeElement?.id)) !== 'title') await page.keyboard.press('Tab');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Plan the week');
    await page.keyboard.press('Enter');
    await page.waitForSelector('text=Task Overview', { state: 'detached' });
    await eventually(focusedLabel, 'Plan the week');
    assert.equal((await db.select('SELECT title FROM tasks WHERE id = $1', [id]))[0].title, 'Plan the week');

    // Escape closes it too, and the focus is back on the row.
    await page.keyboard.press('Enter');
    await page.waitForSelector('text=Task Overview');
    await page.keyboard.press('Escape');
    await page.waitForSelector('text=Task Overview', { state: 'detached' });
    await eventually(focusedLabel, 'Plan the week');

    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    await eventually(() => rowTitles(page), ['Other', 'Plan the week']);
    await eventually(() => storedOrder(day), ['Other', 'Plan the week']);
    assert.equal(await page.locator('text=Task Overview').count(), 0);
    await context.close();
  });
});

describe('the window taking the focus back', () => {
  // Another program (the assistant's tool server) renames a task of the day and adds
  // one while the edit dialog is open; the page then comes back: by the window's focus
  // (the desktop window stays visible meanwhile) or by becoming visible again.
  const comeBack = {
    focus: () => window.dispatchEvent(new FocusEvent('focus')),
    visibilitychange: () => document.dispatchEvent(new Event('visibilitychange', { bubbles: true })),
  };
  for (const [event, dispatch] of Object.entries(comeBack)) {
    test(`${event}: the day is read again, and the open edit dialog keeps the typed description`, async () => {
      const day = storedDay(BERLIN.today, BERLIN.timezoneId);
      const [id] = await addTasks(host, day, [{ title: 'Plan' }]);
      const { page, context, errors } = await open(BERLIN);
      await page.click('li[aria-label="Plan"]');
      await page.waitForSelector('text=Task Overview');
      await page.fill('[role="dialog"] #description', 'Bring the notes');

      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      await db.execute('UPDATE tasks SET title = $1 WHERE id = $2', ['Plan the week', id]);
      await addTasks(host, day, [{ title: 'Call Ana', position: 1 }]);
      await page.evaluate(dispatch);

      await eventually(() => rowTitles(page), ['Plan the week', 'Call Ana'], 'the day read again');
      assert.equal(await page.inputValue('[role="dialog"] #title'), 'Plan the week');
      assert.equal(await page.inputValue('[role="dialog"] #description'), 'Bring the notes');
      await page.click('[role="dialog"] button[type="submit"]');
      await page.waitForSelector('text=Task Overview', { state: 'detached' });
      assert.deepEqual(await db.select('SELECT title, description FROM tasks WHERE id = $1', [id]), [
        { title: 'Plan the week', description: 'Bring the notes' },
      ]);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('the day turning at midnight', () => {
  // 23:59:50 on 30 March, Berlin time.
  const EVE = new Date(zonedInstant('2026-03-30', '23:59', BERLIN.timezoneId).getTime() + 50_000);
  const openAt = async (path, now = EVE) => {
    const opened = await openPlannerPage(browser, host, { timezoneId: BERLIN.timezoneId, now });
    await opened.page.goto(host.url + path);
    return opened;
  };

  test('Today turns to the next day at midnight, and a task added then goes to that day', async () => {
    await addTasks(host, storedDay('2026-03-30', BERLIN.timezoneId), [{ title: 'Monday task' }]);
    await addTasks(host, storedDay('2026-03-31', BERLIN.timezoneId), [{ title: 'Tuesday task' }]);
    const { page, context } = await openAt('/');
    await page.waitForSelector('h1:has-text("March 30, 2026")');
    await eventually(() => rowTitles(page), ['Monday task']);
    await page.clock.runFor(15_000);
    await page.waitForSelector('h1:has-text("March 31, 2026")');
    await eventually(() => rowTitles(page), ['Tuesday task']);
    assert.equal(await page.textContent('[data-testid="year-left"]'), '275 days (40 weeks) left in the year');

    await page.click('button:has-text("Add Standalone Task")');
    await page.fill('#add-task-title', 'Added after midnight');
    await page.click('[role="dialog"] button[type="submit"]');
    await eventually(() => rowTitles(page), ['Tuesday task', 'Added after midnight']);
    const [added] = await db.select('SELECT date FROM tasks WHERE title = $1', ['Added after midnight']);
    assert.equal(added.date, storedDay('2026-03-31', BERLIN.timezoneId));
    await context.close();
  });

  test("the calendar's today mark moves at midnight, and on a return to the window after it", async () => {
    const { page, context } = await openAt('/calendar', new Date(zonedInstant('2026-03-27', '23:59', BERLIN.timezoneId).getTime() + 50_000));
    const marked = () => page.evaluate(() => document.querySelector('[data-today]')?.dataset.day);
    await page.waitForSelector('[data-today]');
    assert.equal(await marked(), '2026-03-27');
    await page.clock.runFor(15_000);
    await eventually(marked, '2026-03-28');

    // A day later without the page's timers running (as after a sleep): the window
    // taking the focus again reads the day anew.
    await page.clock.setSystemTime(zonedInstant('2026-03-29', '08:00', BERLIN.timezoneId));
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await eventually(marked, '2026-03-29');
    await context.close();
  });

  test('after a sleep past midnight, Today turns to the new day within a minute while the window keeps its focus', async () => {
    await addTasks(host, storedDay('2026-03-30', BERLIN.timezoneId), [{ title: 'Monday task' }]);
    await addTasks(host, storedDay('2026-03-31', BERLIN.timezoneId), [{ title: 'Tuesday task' }]);
    const { page, context } = await openAt('/', zonedInstant('2026-03-30', '22:00', BERLIN.timezoneId));
    await page.waitForSelector('h1:has-text("March 30, 2026")');
    await eventually(() => rowTitles(page), ['Monday task']);
    // The computer sleeps from 22:00 to 07:00: the clock jumps, and the page's timers
    // count none of that time. No focus or visibility event comes.
    await page.clock.setSystemTime(zonedInstant('2026-03-31', '07:00', BERLIN.timezoneId));
    assert.deepEqual(await page.evaluate(() => [document.hasFocus(), document.visibilityState]), [true, 'visible']);
    await page.clock.runFor(60_000);
    await page.waitForSelector('h1:has-text("March 31, 2026")');
    await eventually(() => rowTitles(page), ['Tuesday task']);
    await context.close();
  });

  test('a day page reached by its route key keeps its own day over midnight', async () => {
    const { page, context } = await openAt('/calendar/2026-03-30');
    await page.waitForSelector('h1:has-text("March 30, 2026")');
    await page.clock.runFor(15_000);
    await frames(page);
    assert.equal(await page.locator('h1:has-text("March 30, 2026")').count(), 1);
    await context.close();
  });

  test("tomorrow's page offers its review once midnight has made it today", async () => {
    await addTasks(host, storedDay('2026-03-31', BERLIN.timezoneId), [{ title: 'Planned for Tuesday' }]);
    const { page, context } = await openAt('/calendar/2026-03-31');
    await page.waitForSelector('text=Planned for Tuesday');
    assert.equal(await page.locator('text=End of Day Review').count(), 0);
    await page.clock.runFor(15_000);
    await page.waitForSelector('text=End of Day Review');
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
