// The smaller behaviours of the day pages, in the built interface served by
// vantrel-testhost over a real database file: a change that could not be stored is
// told, long record names stay inside the filter menus, a dialog reopened at once is
// not closed by the one before, the day arrows keep their place, and the focus goes
// back to what opened the add dialog.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { dirname } from 'node:path';
import { after, before, beforeEach, describe, test } from 'node:test';
import { openDesktopPage, startDesktopHost, startDesktopRig } from './support/app.mjs';
import { addGoal, addProject, addTasks } from './support/dayData.mjs';
import { eventually, rowTitles } from './support/eventually.mjs';
import { failStatements } from './support/localDatabase.mjs';
import { repoRoot } from './support/paths.mjs';
import { openPlannerPage } from './support/plannerPage.mjs';
import { holdWriteLock } from './support/writeLock.mjs';
import { storedDay } from './support/zonedTime.mjs';

const BERLIN = { timezoneId: 'Europe/Berlin', now: '2026-03-30T10:00:00+02:00', today: '2026-03-30' };
// Screenshots of pages the tests look at, for a person to open.
const SHOTS = `${repoRoot}build/ui-e2e/screenshots`;
const NOT_SAVED = 'The change was not saved.';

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

async function open(path, options = {}) {
  const opened = await openDesktopPage(browser, host, { timezoneId: BERLIN.timezoneId, now: BERLIN.now, ...options });
  await opened.page.goto(host.url + path);
  return opened;
}

/** Runs `count` animation frames in the page. */
const frames = (page, count = 2) =>
  page.evaluate(
    (n) =>
      new Promise((done) => {
        const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
        step(n);
      }),
    count,
  );

const shot = async (page, name) => {
  mkdirSync(SHOTS, { recursive: true });
  // Colour changes (a theme switch) end first. A transition cut short by the next one is
  // cancelled, and its `finished` rejects: that one has ended too.
  await page.evaluate(() => Promise.allSettled(document.getAnimations().map((animation) => animation.finished)));
  await page.screenshot({ path: `${SHOTS}/${name}.png` });
};

describe('a change that could not be stored', () => {
  test('a tick while another program holds the write lock past the busy timeout is undone, and the page says so', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    const [a] = await addTasks(host, day, [{ title: 'A' }, { title: 'B' }]);
    const { page, context } = await open('/');
    await page.waitForSelector('li[aria-label="B"]');
    const box = (state) => `li[aria-label="A"] [role="checkbox"][aria-checked="${state}"]`;
    const lock = await holdWriteLock(host.databaseFile);
    try {
      await page.click(box(false));
      await page.waitForSelector(box(true));
      assert.equal(await page.locator('[role="alert"]').count(), 0, 'nothing is told while the write still waits');
      // The write gives up after the busy timeout; the re-read shows the box unticked.
      await page.waitForSelector(box(false), { timeout: 20_000 });
      assert.deepEqual(await page.locator('[role="alert"]').allTextContents(), [NOT_SAVED]);
      await shot(page, 'change-not-saved-light');
      await page.emulateMedia({ colorScheme: 'dark' });
      await shot(page, 'change-not-saved-dark');
    } finally {
      await lock.release();
    }
    assert.deepEqual(await db.select('SELECT completed FROM tasks WHERE id = $1', [a]), [{ completed: 0 }]);
    assert.deepEqual(await db.select('SELECT op FROM sync_outbox'), []);
    // The notice stays until it is dismissed.
    await page.getByRole('alert').getByRole('button', { name: 'Dismiss' }).click();
    await page.getByRole('alert').waitFor({ state: 'detached' });
    // With the lock gone the same tick is stored, and nothing is told.
    await page.click(box(false));
    await eventually(async () => (await db.select('SELECT completed FROM tasks WHERE id = $1', [a]))[0].completed, 1);
    await eventually(async () => (await db.select('SELECT op FROM sync_outbox')).length, 1);
    await frames(page);
    assert.equal(await page.locator('[role="alert"]').count(), 0);
    await context.close();
  });

  for (const { name, path, act, refused, shownAgain } of [
    {
      name: 'a delete on a day page',
      path: '/calendar/2026-03-30',
      refused: 'DELETE FROM tasks',
      async act(page) {
        const remove = page.locator('li[aria-label="A"] button').last();
        await remove.click();
        await remove.click();
        await page.locator('li[aria-label="A"]').waitFor({ state: 'detached' });
      },
      shownAgain: (page) => page.locator('li[aria-label="A"]').waitFor(),
    },
    {
      name: 'a tick on the review board',
      path: '/calendar/2026-03-30/review',
      refused: 'UPDATE tasks SET completed',
      async act(page) {
        await page.locator('li[aria-label="A"]').getByLabel('Mark task completed').click();
        await page.getByRole('heading', { name: 'Completed (1)' }).waitFor();
      },
      shownAgain: (page) => page.getByRole('heading', { name: 'Completed (1)' }).waitFor({ state: 'detached' }),
    },
  ]) {
    test(`${name} that the database refuses shows the task again and says the change was not saved`, async () => {
      await addTasks(host, storedDay(BERLIN.today, BERLIN.timezoneId), [{ title: 'A' }, { title: 'B' }]);
      const { page, context } = await open(path);
      await page.locator('li[aria-label="B"]').waitFor();
      const refusal = await failStatements(page, host, (query) => query.includes(refused), 'database is locked');
      await act(page);
      await eventually(() => refusal.held.length, 1);
      refusal.release();
      await shownAgain(page);
      assert.deepEqual(await page.locator('[role="alert"]').allTextContents(), [NOT_SAVED]);
      assert.deepEqual((await db.select('SELECT title, completed FROM tasks ORDER BY title')).map((t) => [t.title, t.completed]), [['A', 0], ['B', 0]]);
      assert.deepEqual(await db.select('SELECT op FROM sync_outbox'), []);
      await context.close();
    });
  }

  test('an add after the database file was removed is shown as failed, not as a saved row, and no file appears', async () => {
    // A host of its own: the file goes away under it.
    const own = await startDesktopHost();
    try {
      await addTasks(own, storedDay(BERLIN.today, BERLIN.timezoneId), [{ title: 'A' }]);
      const opened = await openDesktopPage(browser, own, { timezoneId: BERLIN.timezoneId, now: BERLIN.now });
      const { page, context } = opened;
      await page.goto(own.url + '/');
      await page.locator('li[aria-label="A"]').waitFor();
      for (const end of ['', '-wal', '-shm']) rmSync(own.databaseFile + end);

      await page.click('button:has-text("Add Standalone Task")');
      await page.fill('#add-task-title', 'Lost');
      await page.press('#add-task-title', 'Enter');
      await page.locator('[role="dialog"] button[type="submit"]:has-text("Error!")').waitFor();
      await shot(page, 'add-after-file-removed-light');
      await page.emulateMedia({ colorScheme: 'dark' });
      await shot(page, 'add-after-file-removed-dark');
      assert.deepEqual(await rowTitles(page), ['A']);
      assert.deepEqual(readdirSync(dirname(own.databaseFile)), [], 'nothing is created in its place');
      assert.equal(existsSync(own.databaseFile), false);
      await context.close();
    } finally {
      await own.stop();
    }
  });
});

describe('filter menus', () => {
  const LONG = `A project whose name goes on ${'and on '.repeat(24)}`.slice(0, 194);

  for (const path of ['/calendar', '/calendar/2026-03-27']) {
    test(`a ${LONG.length}-character project name is cut with an ellipsis inside the window on ${path}`, async () => {
      await addProject(host, { name: LONG, tagColor: '#3b82f6' });
      await addProject(host, { name: 'Short' });
      await addGoal(host, { title: 'Run' });
      for (const [colorScheme, width] of [['light', 1280], ['dark', 900]]) {
        const { page, context } = await open(path, { colorScheme, viewport: { width, height: 700 } });
        await page.click('button[aria-label="Filter by Projects"]');
        const panel = page.getByRole('listbox');
        await panel.getByRole('option', { name: 'Short' }).waitFor();
        const measured = await panel.evaluate((list) => {
          const box = list.getBoundingClientRect();
          const name = [...list.querySelectorAll('[role="option"] span')].find((span) => span.textContent.startsWith('A project'));
          return {
            inside: box.left >= 8 && box.right <= window.innerWidth - 8,
            cut: name.scrollWidth > name.clientWidth && getComputedStyle(name).textOverflow === 'ellipsis',
            pageOverflows: document.documentElement.scrollWidth > window.innerWidth,
          };
        });
        assert.deepEqual(measured, { inside: true, cut: true, pageOverflows: false }, `${colorScheme}, ${width} px`);
        // Choosing the long name still works, and the menu still fits.
        await panel.getByRole('option').first().click();
        await panel.getByRole('option', { selected: true }).waitFor();
        const chosen = await panel.boundingBox();
        assert.ok(chosen.x + chosen.width <= width - 8, `${colorScheme}, ${width} px: the menu grew past the window`);
        await shot(page, `filter-long-name-${path === '/calendar' ? 'calendar' : 'day'}-${colorScheme}`);
        await context.close();
      }
    });
  }
});

describe('dialogs closed while their change is still being written', () => {
  /** Holds the page's statements that `matches` picks until released; counts those sent. */
  async function holdStatements(page, matches) {
    let release;
    const released = new Promise((done) => (release = done));
    const held = [];
    await page.route(`${host.url}/__vantrel/invoke`, async (route) => {
      const { cmd, args } = JSON.parse(route.request().postData() ?? '{}');
      if (cmd !== 'plugin:sql|execute' || !matches(args.query ?? '')) return route.fallback();
      held.push(args.query);
      await released;
      return route.fallback();
    });
    return { held, release: () => release() };
  }

  test('an edit dialog reopened after its save ended stays open past the success time of the one before', async () => {
    const day = storedDay(BERLIN.today, BERLIN.timezoneId);
    const [id] = await addTasks(host, day, [{ title: 'Plan' }]);
    const { page, context } = await openPlannerPage(browser, host, { timezoneId: BERLIN.timezoneId, now: new Date(BERLIN.now) });
    await page.goto(host.url);
    const save = await holdStatements(page, (query) => query.includes('UPDATE tasks SET title'));
    await page.click('li[aria-label="Plan"]');
    await page.fill('#title', 'Plan the week');
    await page.click('[role="dialog"] button[type="submit"]');
    await eventually(() => save.held.length, 1);
    // The user closes the dialog while the save still runs; it ends well afterwards.
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    save.release();
    await page.waitForSelector('li[aria-label="Plan the week"]');
    assert.equal((await db.select('SELECT title FROM tasks WHERE id = $1', [id]))[0].title, 'Plan the week');

    await page.click('li[aria-label="Plan the week"]');
    await page.getByRole('dialog').waitFor();
    await page.clock.runFor(3000);
    await frames(page);
    assert.equal(await page.getByRole('dialog').count(), 1, 'the reopened dialog was closed');
    assert.equal(await page.inputValue('#title'), 'Plan the week');
    await context.close();
  });

  test('an add dialog reopened while the add before it still runs stays open when that add ends', async () => {
    const { page, context } = await open('/');
    await page.getByText('No tasks for this day yet.').waitFor();
    const create = await holdStatements(page, (query) => query.includes('INSERT INTO tasks'));
    await page.click('button:has-text("Add Standalone Task")');
    await page.fill('#add-task-title', 'First');
    await page.press('#add-task-title', 'Enter');
    await eventually(() => create.held.length, 1);
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await page.click('button:has-text("Add Standalone Task")');
    await page.fill('#add-task-title', 'Second');
    create.release();
    await eventually(() => rowTitles(page), ['First']);
    await frames(page);
    assert.equal(await page.getByRole('dialog').count(), 1, 'the reopened dialog was closed');
    assert.equal(await page.inputValue('#add-task-title'), 'Second');
    await context.close();
  });
});

describe('previous and next day', () => {
  const title = (key) =>
    new Date(`${key}T12:00:00Z`).toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric', timeZone: 'UTC' });
  const addDays = (key, days) => new Date(Date.parse(`${key}T12:00:00Z`) + days * 86_400_000).toISOString().slice(0, 10);

  test('the arrows keep their place as the date changes width, so repeated clicks on one spot go on day by day', async () => {
    const { page, context } = await open('/calendar/2026-09-28', { viewport: { width: 1280, height: 800 } });
    await page.waitForSelector(`h1:has-text("${title('2026-09-28')}")`);
    const arrows = async () => {
      const boxes = await Promise.all(['Previous day', 'Next day'].map((name) => page.getByRole('button', { name }).boundingBox()));
      return boxes.map((b) => [b.x, b.y, b.width, b.height].map((v) => Math.round(v * 10) / 10));
    };
    const first = await arrows();
    // Clicks at the spots where the arrows first were, across month names of every
    // width ("September 30, 2026" to "May 1, 2026" and back over the year's end).
    const at = (index) => ({ x: first[index][0] + first[index][2] / 2, y: first[index][1] + first[index][3] / 2 });
    let key = '2026-09-28';
    const click = async (index, step) => {
      await page.mouse.click(at(index).x, at(index).y);
      key = addDays(key, step);
      await page.waitForSelector(`h1:has-text("${title(key)}")`);
      assert.deepEqual(await arrows(), first, `arrows moved on ${key}`);
    };
    for (let i = 0; i < 4; i += 1) await click(1, 1);
    for (const jump of ['2026-12-30', '2027-05-02', '2027-01-02']) {
      await page.goto(`${host.url}/calendar/${jump}`);
      key = jump;
      await page.waitForSelector(`h1:has-text("${title(key)}")`);
      assert.deepEqual(await arrows(), first, `arrows moved on ${key}`);
      for (let i = 0; i < 3; i += 1) await click(jump === '2027-01-02' ? 0 : 1, jump === '2027-01-02' ? -1 : 1);
    }
    await shot(page, 'day-arrows-light');
    await context.close();
  });
});

describe('the focus after adding a task', () => {
  const focused = (page) =>
    page.evaluate(() => {
      const element = document.activeElement;
      return element?.dataset.panelItem ?? element?.textContent?.trim() ?? null;
    });

  test('goes back to the button or card that opened the add dialog, after an add by Enter or by "Add Task", and after Escape', async () => {
    await addGoal(host, { title: 'Run', tag: 'fit', tagColor: '#22c55e' });
    await addProject(host, { name: 'Site', tag: 'web', tagColor: '#3b82f6' });
    const { page, context } = await open('/');
    await page.waitForSelector('button[data-panel-item="project"]');
    let added = 0;
    for (const { opener, focusedAs } of [
      { opener: 'button:has-text("Add Standalone Task")', focusedAs: 'Add Standalone Task' },
      { opener: 'button[data-panel-item="goal"]', focusedAs: 'goal' },
      { opener: 'button[data-panel-item="project"]', focusedAs: 'project' },
    ]) {
      for (const close of ['Enter', 'click', 'Escape']) {
        await page.click(opener);
        await eventually(() => page.evaluate(() => document.activeElement?.id), 'add-task-title', 'the title takes the focus');
        await page.keyboard.type(`Task ${added + 1}`);
        if (close === 'Enter') await page.keyboard.press('Enter');
        else if (close === 'click') await page.click('[role="dialog"] button[type="submit"]');
        else await page.keyboard.press('Escape');
        await page.getByRole('dialog').waitFor({ state: 'detached' });
        if (close !== 'Escape') added += 1;
        await eventually(async () => (await rowTitles(page)).length, added);
        await eventually(() => focused(page), focusedAs, `${focusedAs}, ${close}: the focus is not on the opener`);
      }
    }
    await context.close();
  });
});
