// The month calendar in the desktop interface against a real database, in
// America/New_York with the clock at 15 December 2026.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDesktopRig } from './support/app.mjs';
import { openPlannerPage } from './support/plannerPage.mjs';
import { storedDay, zonedInstant } from './support/zonedTime.mjs';

const ZONE = 'America/New_York';
const day = (key) => storedDay(key, ZONE);
const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
const GREEN = '#22c55e';
const PURPLE = '#a855f7';
const AMBER = '#f59e0b';
const DEFAULT_DOT = '#7dd3fc';

let rig;
let host;
let db;
let browser;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
  await db.clear();
  await db.insert('clients', [
    { id: 'c1', name: 'Acme' },
    { id: 'c2', name: 'Globex' },
  ]);
  await db.insert('projects', [
    { id: 'p1', client_id: 'c1', name: 'Website', status: 'active', due_date: day('2026-12-10'), tag: 'Web', tagColor: GREEN },
    { id: 'p2', client_id: 'c2', name: 'Audit', status: 'completed', due_date: day('2026-12-10'), tag: null, tagColor: null },
  ]);
  await db.insert('goals', [
    // A bare day key on the first of the month: in New York the platform's parser
    // would put it on 30 November.
    { id: 'g1', title: 'Get fit', deadline: '2026-12-01', tag: 'Fit', tagColor: PURPLE },
    { id: 'g2', title: 'Learn Dutch', deadline: day('2026-12-20'), tag: 'Dutch', tagColor: null },
  ]);
  await db.insert('tasks', [
    { id: 't1', title: 'Run 5k', goal_id: 'g1', project_id: 'p1', date: day('2026-12-15'), position: 0 },
    { id: 't2', title: 'Fix the header', project_id: 'p1', date: day('2026-12-15'), position: 1, completed: 1 },
    { id: 't3', title: 'Call the bank', date: day('2026-12-15'), position: 2 },
    { id: 't4', title: 'Send the audit', goal_id: 'g2', project_id: 'p2', date: day('2026-12-15'), position: 3 },
    { id: 't5', title: 'Draft the report', project_id: 'p2', date: day('2026-12-03'), position: 0, completed: 1 },
    { id: 't6', title: 'Plan the year', date: day('2027-01-04'), position: 0 },
  ]);
  await db.insert('day_reviews', [
    { id: 'r1', date: day('2026-12-03'), note: null },
    { id: 'r2', date: day('2026-12-05'), note: 'quiet day' },
  ]);
});
after(() => rig?.close());

async function openCalendar(options = {}) {
  const opened = await openPlannerPage(browser, host, { timezoneId: ZONE, now: zonedInstant('2026-12-15', '10:00', ZONE), ...options });
  await opened.page.goto(`${host.url}/calendar`);
  await opened.page.waitForSelector('[data-month-grid][data-loaded]');
  return opened;
}

const cell = (page, key) => page.locator(`[data-day="${key}"]`);
const dotColors = (page, key) => cell(page, key).locator('[data-dot]').evaluateAll((dots) => dots.map((d) => getComputedStyle(d).backgroundColor));
const bars = (page, key) =>
  cell(page, key)
    .locator('[data-bar]')
    .evaluateAll((all) => all.map((b) => `${b.dataset.bar} ${getComputedStyle(b).backgroundColor}`));
/** Waits for the grid of the current selection to be read, then gives the dots of a day. */
async function dotsAfterRead(page, key) {
  await page.waitForSelector('[data-month-grid][data-loaded]');
  return dotColors(page, key);
}

describe('month calendar', () => {
  test('the grid: 42 cells Monday first, today, reviews, colours by precedence, a bare-key deadline on its own day', async () => {
    const { page, context } = await openCalendar();
    assert.equal(await page.locator('h1').innerText(), 'December 2026');
    assert.deepEqual(await page.locator('[data-month-grid] > div:first-child > div').allInnerTexts(), ['MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT', 'SUN']);
    const days = await page.locator('[data-day]').evaluateAll((cells) => cells.map((c) => [c.dataset.day, c.dataset.currentMonth === 'true']));
    assert.equal(days.length, 42);
    assert.deepEqual(days[0], ['2026-11-30', false]);
    assert.deepEqual(days[1], ['2026-12-01', true]);
    assert.deepEqual(days[31], ['2026-12-31', true]);
    assert.deepEqual(days[32], ['2027-01-01', false]);
    assert.deepEqual(days[41], ['2027-01-10', false]);
    assert.deepEqual(await page.locator('[data-today]').evaluateAll((c) => c.map((x) => x.dataset.day)), ['2026-12-15']);
    assert.deepEqual(await page.locator('[data-reviewed]').evaluateAll((c) => c.map((x) => x.dataset.day)), ['2026-12-03', '2026-12-05']);

    // Goal colour over project colour over the default; an uncoloured goal gives way.
    assert.deepEqual(await dotColors(page, '2026-12-15'), [rgb(PURPLE), rgb(GREEN), rgb(DEFAULT_DOT), rgb(DEFAULT_DOT)]);
    assert.deepEqual(await bars(page, '2026-12-10'), [`project ${rgb(GREEN)}`, `project ${rgb(AMBER)}`]);
    assert.deepEqual(await bars(page, '2026-12-01'), [`goal ${rgb(PURPLE)}`]);
    assert.deepEqual(await bars(page, '2026-11-30'), []);
    assert.deepEqual(await bars(page, '2026-12-20'), [`goal ${rgb(AMBER)}`]);
    // Leading and trailing cells carry no content.
    assert.deepEqual(await dotColors(page, '2027-01-04'), []);
    await context.close();
  });

  test('the hover card lists a day with its texts, at least 300 × 200 px; a reviewed day without content has none', async () => {
    const { page, context } = await openCalendar();
    await cell(page, '2026-12-15').hover();
    const card = page.locator('[data-day-card="2026-12-15"]');
    await card.waitFor();
    const box = await card.boundingBox();
    assert.ok(box.width >= 300 && box.height >= 200, JSON.stringify(box));
    const cellBox = await cell(page, '2026-12-15').boundingBox();
    assert.equal(Math.round(box.x), Math.round(cellBox.x + cellBox.width + 8));
    assert.deepEqual(await card.locator('section').evaluateAll((s) => s.map((x) => x.dataset.section)), ['tasks']);
    assert.equal(await card.locator('h3').innerText(), 'Tasks (3 remaining)');
    assert.deepEqual(
      await card.locator('li').evaluateAll((rows) => rows.map((r) => [r.querySelector('span').textContent, r.querySelector('span').classList.contains('line-through'), r.children[1]?.textContent ?? null])),
      [
        ['Run 5k', false, 'Fit'],
        ['Fix the header', true, 'Web'],
        ['Call the bank', false, 'Standalone'],
        ['Send the audit', false, 'Standalone'],
      ],
    );
    await page.mouse.move(5, 5);
    await card.waitFor({ state: 'detached' });

    await cell(page, '2026-12-03').hover();
    const reviewed = page.locator('[data-day-card="2026-12-03"]');
    await reviewed.waitFor();
    assert.equal(await reviewed.locator('[data-section="reviewed"]').innerText(), 'Day reviewed — 1/1 completed');
    await page.mouse.move(5, 5);
    await reviewed.waitFor({ state: 'detached' });

    await cell(page, '2026-12-10').hover();
    const projects = page.locator('[data-day-card="2026-12-10"] [data-section="projects"]');
    await projects.waitFor();
    assert.deepEqual(
      await projects.locator('li').evaluateAll((rows) => rows.map((r) => [r.textContent, r.querySelector('span').classList.contains('line-through')])),
      [
        ['WebsiteWeb', false],
        ['Audit', true],
      ],
    );
    await page.mouse.move(5, 5);
    await projects.waitFor({ state: 'detached' });

    await cell(page, '2026-12-01').hover();
    const goals = page.locator('[data-day-card="2026-12-01"] [data-section="goals"]');
    await goals.waitFor();
    assert.equal(await goals.innerText(), 'Goals\nGet fit\nFit');

    // The reviewed day without content: wait past the opening delay by the clock.
    await page.mouse.move(5, 5);
    await cell(page, '2026-12-05').hover();
    await page.clock.runFor(1000);
    assert.equal(await page.locator('[data-day-card]').count(), 0);
    await context.close();
  });

  test('each filter narrows tasks, projects and goals', async () => {
    const { page, context } = await openCalendar();
    const pick = async (menu, option) => {
      await page.click(`button[aria-label="Filter by ${menu}"]`);
      await page.click(`[role="option"]:has-text("${option}")`);
      await page.keyboard.press('Escape');
    };
    const clear = async (menu) => {
      await page.click(`button[aria-label="Filter by ${menu}"]`);
      await page.click('button:has-text("Clear")');
      await page.keyboard.press('Escape');
    };

    await pick('Projects', 'Website');
    assert.deepEqual(await dotsAfterRead(page, '2026-12-15'), [rgb(PURPLE), rgb(GREEN)]);
    assert.deepEqual(await bars(page, '2026-12-10'), [`project ${rgb(GREEN)}`]);
    assert.deepEqual(await bars(page, '2026-12-01'), [`goal ${rgb(PURPLE)}`]);
    await clear('Projects');

    await pick('Goals', 'Get fit');
    assert.deepEqual(await dotsAfterRead(page, '2026-12-15'), [rgb(PURPLE)]);
    assert.deepEqual(await bars(page, '2026-12-20'), []);
    assert.equal((await bars(page, '2026-12-10')).length, 2);
    await clear('Goals');

    await pick('Clients', 'Globex');
    assert.deepEqual(await dotsAfterRead(page, '2026-12-15'), [rgb(DEFAULT_DOT)]);
    assert.deepEqual(await dotColors(page, '2026-12-03'), [rgb(DEFAULT_DOT)]);
    assert.deepEqual(await bars(page, '2026-12-10'), [`project ${rgb(AMBER)}`]);
    assert.deepEqual(await bars(page, '2026-12-20'), [`goal ${rgb(AMBER)}`]);
    await clear('Clients');
    assert.equal((await dotsAfterRead(page, '2026-12-15')).length, 4);
    await context.close();
  });

  test('month navigation across the year end, then a trailing cell opens its day', async () => {
    const { page, context } = await openCalendar();
    const title = () => page.locator('h1').innerText();
    await page.click('button[aria-label="Next month"]');
    assert.equal(await title(), 'January 2027');
    assert.equal((await dotsAfterRead(page, '2027-01-04')).length, 1);
    await page.click('button[aria-label="Previous month"]');
    await page.click('button[aria-label="Previous month"]');
    assert.equal(await title(), 'November 2026');
    assert.equal(await page.locator('[data-today]').count(), 0);
    await page.click('button:has-text("Current month")');
    assert.equal(await title(), 'December 2026');
    await cell(page, '2027-01-02').click();
    await page.waitForURL(`${host.url}/calendar/2027-01-02`);
    await page.waitForSelector('[data-page="day"]');
    await context.close();
  });

  test('the month is read afresh whenever the page is shown again', async () => {
    const { page, context } = await openCalendar();
    assert.equal((await dotColors(page, '2026-12-16')).length, 0);
    await db.insert('tasks', [{ id: 't7', title: 'Late addition', date: day('2026-12-16'), position: 0 }]);
    await page.click('nav a:has-text("Goals")');
    await page.waitForSelector('[data-page="goals"]');
    await page.click('nav a:has-text("Calendar")');
    await cell(page, '2026-12-16').locator('[data-dot]').waitFor();
    await context.close();
  });
});
