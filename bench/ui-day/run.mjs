// The Today page with 30 and with 300 tasks on the day, in the built interface
// served by vantrel-testhost (real SQL bridge and database file), in headless
// Chromium: time from navigation to the list painted, and the save time of one
// reorder (drop to the last position and outbox entry stored). Prints medians and
// the 300/30 ratios. `--quick`: 30 tasks, one run. Not a test; see README.md.
import { openDesktopPage, startDesktopHost } from '../../e2e/support/app.mjs';
import { launchBrowser } from '../../e2e/support/browser.mjs';
import { addTasks } from '../../e2e/support/dayData.mjs';
import { localDatabase } from '../../e2e/support/localDatabase.mjs';
import { storedDay } from '../../e2e/support/zonedTime.mjs';

const ZONE = 'Europe/Berlin';
const NOW = '2026-03-30T10:00:00+02:00';
const DAY = storedDay('2026-03-30', ZONE);
const quick = process.argv.includes('--quick');
const RUNS = quick ? 1 : Number(process.env.RUNS ?? 3);
const SIZES = quick ? [30] : [30, 300];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(browser, host, count) {
  const db = localDatabase(host);
  await db.clear();
  await addTasks(host, DAY, Array.from({ length: count }, (_, i) => ({ title: `Task ${i}`, tags: i % 3 ? ['Design'] : [] })));
  const { page, context } = await openDesktopPage(browser, host, { timezoneId: ZONE, now: NOW, viewport: { width: 1280, height: 800 } });
  await page.goto(`${host.url}/`);
  // The first frame painted after every row is in the document, from the start of the navigation.
  await page.waitForFunction((n) => document.querySelectorAll('li[data-task-id]').length === n, count, { polling: 'raf' });
  const paint = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(performance.now()))));

  await db.execute('DELETE FROM sync_outbox');
  await page.focus('li[aria-label="Task 0"]');
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowDown');
  const started = performance.now();
  await page.keyboard.press('Space');
  // Every task of the day is written once, each with one outbox entry.
  for (;;) {
    const [{ n }] = await db.select("SELECT COUNT(*) AS n FROM sync_outbox WHERE table_name = 'tasks'");
    if (n >= count) break;
  }
  const save = performance.now() - started;
  await context.close();
  return { paint, save };
}

const host = await startDesktopHost();
const browser = await launchBrowser();
try {
  const results = {};
  for (const count of SIZES) {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await measure(browser, host, count));
    results[count] = { paint: median(runs.map((r) => r.paint)), save: median(runs.map((r) => r.save)) };
    console.log(`${String(count).padStart(4)} tasks: list painted ${results[count].paint.toFixed(0)} ms, reorder saved ${results[count].save.toFixed(0)} ms`);
  }
  const [small, large] = SIZES.map((n) => results[n]);
  if (large) console.log(`ratio ${SIZES[1]}/${SIZES[0]}: paint ${(large.paint / small.paint).toFixed(2)}, save ${(large.save / small.save).toFixed(2)} (tasks x${SIZES[1] / SIZES[0]})`);
} finally {
  await browser.close();
  await host.stop();
}
