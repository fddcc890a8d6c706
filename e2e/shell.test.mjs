// The shell around the pages in the desktop interface (vantrel-testhost): a render
// fault in the top bar shows what went wrong instead of a blank window; a page opens
// at its top whatever the page before it was scrolled to; and in a small window the
// task dialogs and the user menu stay within reach.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { startDesktopRig } from './support/app.mjs';
import { repoRoot } from './support/paths.mjs';
import { openPlannerPage } from './support/plannerPage.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'America/New_York';
const NOW = zonedInstant('2026-12-15', '10:00', ZONE);
const SHOTS = `${repoRoot}build/ui-e2e/screenshots`;
const TASKS = 40;
const GOALS = 30;

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
  mkdirSync(SHOTS, { recursive: true });
  await db.clear();
  await db.insert('goals', [
    { id: 'g1', title: 'Get fit', deadline: '2026-12-30', tag: 'Fit', tagColor: '#a855f7', isCompleted: 0 },
    ...Array.from({ length: GOALS - 1 }, (_, i) => ({ id: `g${i + 2}`, title: `Goal ${i + 2}`, deadline: null, tag: null, tagColor: null, isCompleted: 0 })),
  ]);
  await db.insert(
    'tasks',
    Array.from({ length: TASKS }, (_, i) => ({ id: `t${i + 1}`, title: `Task ${i + 1}`, goal_id: i === 0 ? 'g1' : null, date: storedDay('2026-12-15', ZONE), position: i })),
  );
});
after(() => rig?.close());

/** A page with its zone and clock fixed that records every page error and console error. */
async function openWatchedPage(options = {}) {
  const opened = await openPlannerPage(browser, host, { timezoneId: ZONE, now: NOW, ...options });
  const errors = [];
  opened.page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  opened.page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  return { ...opened, errors };
}

const nav = (page, title) => page.locator('header nav').getByRole('link', { name: title, exact: true }).click();
const heading = (page, name) => page.getByRole('heading', { level: 1, name, exact: true });

describe('a top bar that throws while it renders', () => {
  // The backend this build was made for (none: its address never resolves), where the
  // client library keeps its session in the page's storage.
  const BACKEND = 'http://backend.invalid';
  const SESSION_KEY = 'sb-backend-auth-token';
  const cors = { 'access-control-allow-origin': '*', 'access-control-allow-headers': '*', 'access-control-allow-methods': '*' };

  /** A signed-in session of the backend's shape, valid for an hour from the page's clock. */
  function storedSession() {
    const expiresAt = Math.floor(NOW.getTime() / 1000) + 3600;
    const part = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
    const accessToken = `${part({ alg: 'HS256', typ: 'JWT' })}.${part({ sub: 'u1', exp: expiresAt, role: 'authenticated' })}.signature`;
    const user = { id: 'u1', aud: 'authenticated', role: 'authenticated', email: 'mara@example.com', created_at: '2026-01-01T00:00:00Z' };
    return { access_token: accessToken, token_type: 'bearer', expires_in: 3600, expires_at: expiresAt, refresh_token: 'refresh', user };
  }

  test('shows the error text, its message and the way back to Today, not a blank window', async () => {
    const { page, context, errors } = await openWatchedPage();
    await page.addInitScript(([key, session]) => localStorage.setItem(key, JSON.stringify(session)), [SESSION_KEY, storedSession()]);
    // The backend names the signed-in user with an address that is no text: the user
    // menu in the top bar fails on it while it renders.
    const userReads = [];
    await page.route(`${BACKEND}/**`, async (route) => {
      const request = route.request();
      if (request.method() === 'OPTIONS') return route.fulfill({ status: 204, headers: cors });
      if (!new URL(request.url()).pathname.endsWith('/auth/v1/user')) return route.fulfill({ status: 400, headers: cors, json: { msg: 'not here' } });
      userReads.push(request.url());
      return route.fulfill({ headers: cors, json: { ...storedSession().user, email: { not: 'a text' } } });
    });
    await page.goto(`${host.url}/goals`);

    const alert = page.getByRole('alert');
    await alert.getByText('Something went wrong on this page.').waitFor();
    assert.ok(userReads.length > 0, 'the user was read from the backend');
    assert.match(await alert.innerText(), /is not a function/);
    assert.equal(await alert.getByRole('link', { name: 'Back to Today' }).getAttribute('href'), '/');
    assert.ok(
      errors.some((error) => error.startsWith('console error:') && /is not a function/.test(error)),
      `the fault reaches the console: ${JSON.stringify(errors)}`,
    );
    await page.screenshot({ path: `${SHOTS}/top-bar-fault.png` });
    await context.close();
  });
});

describe('each page opens at its top', () => {
  /** The shell's scrolling area: how far it is scrolled, and where a heading lies in it. */
  const scrolled = (page) => page.evaluate(() => document.querySelector('header + section').scrollTop);
  async function headingInView(page, name) {
    const box = await heading(page, name).boundingBox();
    const area = await page.locator('header + section').boundingBox();
    return box !== null && box.y >= area.y && box.y + box.height <= area.y + area.height;
  }
  async function scrollToEnd(page) {
    await page.evaluate(() => {
      const area = document.querySelector('header + section');
      area.scrollTop = area.scrollHeight;
    });
    await page.waitForFunction(() => document.querySelector('header + section').scrollTop > 0);
  }

  test('Goals after Today scrolled to its end, and Today again after Goals scrolled to its end', async () => {
    const { page, context, errors } = await openWatchedPage({ viewport: { width: 1280, height: 600 } });
    // Goals once first, so that its list is in the cache and draws at its full height at once.
    await page.goto(`${host.url}/goals`);
    await page.getByRole('article', { name: `Goal ${GOALS}` }).waitFor();
    await nav(page, 'Today');
    await page.getByText(`Task ${TASKS}`, { exact: true }).waitFor();

    await scrollToEnd(page);
    await nav(page, 'Goals');
    await page.getByRole('article', { name: `Goal ${GOALS}` }).waitFor();
    assert.equal(await scrolled(page), 0);
    assert.ok(await headingInView(page, 'Goals'), 'the Goals heading is in sight');

    await scrollToEnd(page);
    await nav(page, 'Today');
    await page.getByText(`Task ${TASKS}`, { exact: true }).waitFor();
    assert.equal(await scrolled(page), 0);
    assert.ok(await headingInView(page, 'December 15, 2026'), "Today's heading is in sight");

    // Back and forward: the router keeps no positions, so they open at the top too.
    await scrollToEnd(page);
    await page.goBack();
    await page.getByRole('article', { name: `Goal ${GOALS}` }).waitFor();
    assert.equal(await scrolled(page), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a small window', () => {
  const SIZES = [
    { width: 600, height: 500 },
    { width: 800, height: 600 },
  ];

  /**
   * Whether the user can get at a control: brought into view as the browser would
   * (unless `scroll` is false), it lies wholly inside the window and nothing covers
   * its middle.
   */
  async function inReach(locator, scroll) {
    if (scroll) await locator.scrollIntoViewIfNeeded({ timeout: 5000 });
    return locator.evaluate((element) => {
      const box = element.getBoundingClientRect();
      const inside = box.top >= 0 && box.left >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return inside && hit !== null && element.contains(hit);
    });
  }

  /** Asserts that every control is within reach, naming the ones that are not. */
  async function assertInReach(controls, where, { scroll = true } = {}) {
    const out = [];
    for (const [name, locator] of controls) if (!(await inReach(locator, scroll))) out.push(name);
    assert.deepEqual(out, [], `out of reach ${where}`);
  }

  for (const { width, height } of SIZES) {
    test(`${width}×${height}: the top bar's links and user menu, and the way to Settings`, async () => {
      const { page, context, errors } = await openWatchedPage({ viewport: { width, height } });
      await page.goto(`${host.url}/`);
      await page.getByText('Task 1', { exact: true }).waitFor();
      const bar = page.locator('header').first();
      const trigger = bar.getByRole('button', { name: 'Open user menu' });
      await assertInReach(
        [
          ...['Today', 'Calendar', 'Goals', 'Projects', 'Clients'].map((title) => [title, bar.getByRole('link', { name: title, exact: true })]),
          ['the user menu', trigger],
        ],
        'in the top bar (the window never scrolls)',
        { scroll: false },
      );
      await trigger.click();
      const settings = page.getByRole('menuitem', { name: 'Settings' });
      await assertInReach([['Settings', settings]], 'in the user menu', { scroll: false });
      // The theme follows the system's scheme: both looks, for the eye.
      for (const colorScheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme });
        await page.screenshot({ path: `${SHOTS}/small-window-${width}x${height}-${colorScheme}-menu.png` });
      }
      await settings.click();
      await heading(page, 'Settings').waitFor();
      // The window itself never scrolled sideways to get there.
      assert.deepEqual(await page.evaluate(() => [window.scrollX, document.documentElement.scrollWidth]), [0, width]);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test(`${width}×${height}: the task dialogs' titles, close marks and buttons; a change saved`, async () => {
      const { page, context, errors } = await openWatchedPage({ viewport: { width, height } });
      await page.goto(`${host.url}/`);
      await page.getByText('Task 1', { exact: true }).waitFor();

      await page.getByRole('button', { name: 'Add Standalone Task' }).click();
      let dialog = page.getByRole('dialog');
      await assertInReach(
        [
          ['title', dialog.getByRole('heading', { name: 'Adding a Standalone Task' })],
          ['close mark', dialog.getByRole('button', { name: 'Close', exact: true })],
          ['Add Task', dialog.getByRole('button', { name: 'Add Task' })],
        ],
        'in the add dialog',
      );
      await dialog.getByRole('button', { name: 'Close', exact: true }).click();
      await dialog.waitFor({ state: 'detached' });

      await page.locator('li[aria-label="Task 1"]').click();
      dialog = page.getByRole('dialog');
      await dialog.getByRole('heading', { name: 'Task Overview' }).waitFor();
      for (const colorScheme of ['light', 'dark']) {
        await page.emulateMedia({ colorScheme });
        await page.screenshot({ path: `${SHOTS}/small-window-${width}x${height}-${colorScheme}-task-dialog.png` });
      }
      const controls = [
        ['title', dialog.getByRole('heading', { name: 'Task Overview' })],
        ['close mark', dialog.getByRole('button', { name: 'Close', exact: true })],
        ['Cancel', dialog.getByRole('button', { name: 'Cancel' })],
        ['Save Changes', dialog.getByRole('button', { name: 'Save Changes' })],
      ];
      // From the top down, and from the bottom up again.
      await assertInReach(controls, 'in the edit dialog');
      await assertInReach(controls.toReversed(), 'in the edit dialog, going back up');

      await dialog.getByLabel('Title').fill(`Task 1 at ${width}`);
      await dialog.getByRole('button', { name: 'Save Changes' }).click();
      await dialog.waitFor({ state: 'detached' });
      assert.deepEqual(await db.select("SELECT title FROM tasks WHERE id = 't1'"), [{ title: `Task 1 at ${width}` }]);

      // The close mark closes the dialog after it was scrolled to its end.
      await page.locator(`li[aria-label="Task 1 at ${width}"]`).click();
      await dialog.getByRole('heading', { name: 'Task Overview' }).waitFor();
      await dialog.getByRole('button', { name: 'Cancel' }).scrollIntoViewIfNeeded();
      await dialog.getByRole('button', { name: 'Close', exact: true }).click();
      await dialog.waitFor({ state: 'detached' });
      await db.execute("UPDATE tasks SET title = 'Task 1' WHERE id = 't1'");
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
