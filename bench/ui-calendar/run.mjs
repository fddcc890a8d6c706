// Month calendar timing in headless Chromium against vantrel-testhost and a real
// database: a month with 2,000 tasks, 50 projects and 50 goals beside the same
// month with 200 tasks. Two figures per month, each the median of several runs:
//   navigation: from a click on the top bar's "Calendar" link to the first frame
//               after the grid shows the month's content;
//   filter:     from a click on a project in the filter menu to the first frame
//               after the grid shows the narrowed month.
// Beside the navigation figure: the longest bridge call of it (the month's task
// read), to tell the interface's share from the test host's. The update check at
// start fails here (the test host has no updater), which the interface ignores.
// `--quick`: 200 tasks, one run. Not a test; see README.md.
import { startDesktopHost } from '../../e2e/support/app.mjs';
import { launchBrowser } from '../../e2e/support/browser.mjs';
import { localDatabase } from '../../e2e/support/localDatabase.mjs';

const quick = process.argv.includes('--quick');
const RUNS = quick ? 1 : Number(process.env.RUNS ?? 7);
const SIZES = quick ? [200] : [200, 2000];
const PROJECTS = 50;
const GOALS = 50;

// The page shows the current month (by its own clock, in UTC); the data goes there.
const now = new Date();
const year = now.getUTCFullYear();
const month = String(now.getUTCMonth() + 1).padStart(2, '0');
const lastDay = new Date(Date.UTC(year, now.getUTCMonth() + 1, 0)).getUTCDate();
const dayText = (dayExpression) => `printf('${year}-${month}-%02dT00:00:00.000Z', ${dayExpression})`;
const numbers = (count) => `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${count - 1})`;

const execute = (host, query) => localDatabase(host).execute(query);

async function seedRecords(host) {
  await execute(host, `${numbers(10)} INSERT INTO clients (id, name) SELECT 'c' || i, 'Client ' || i FROM n`);
  await execute(
    host,
    `${numbers(PROJECTS)} INSERT INTO projects (id, client_id, name, status, due_date, tag, tagColor)
     SELECT 'p' || i, 'c' || (i % 10), 'Project ' || i, 'active', ${dayText(`i % ${lastDay} + 1`)}, 'P' || i, printf('#%06x', i * 3000) FROM n`,
  );
  await execute(
    host,
    `${numbers(GOALS)} INSERT INTO goals (id, title, deadline, tag, tagColor)
     SELECT 'g' || i, 'Goal ' || i, ${dayText(`(i * 7) % ${lastDay} + 1`)}, 'G' || i, printf('#%06x', i * 5000 + 7) FROM n`,
  );
}

/** Tasks spread over the month's days; a third linked to a goal, a third to a project. */
async function seedTasks(host, count) {
  await execute(host, 'DELETE FROM tasks');
  await execute(
    host,
    `${numbers(count)} INSERT INTO tasks (id, title, date, position, completed, project_id, goal_id)
     SELECT 't' || i, 'Task ' || i, ${dayText(`i % ${lastDay} + 1`)}, i, i % 4 = 0,
            CASE WHEN i % 3 = 1 THEN 'p' || (i % ${PROJECTS}) END,
            CASE WHEN i % 3 = 2 THEN 'g' || (i % ${GOALS}) END
     FROM n`,
  );
}

// In the page: run `action`, then wait for the grid to lose its content (when the
// action leads to a month not read yet) and to show content again, then for the
// next frame to be painted. Gives milliseconds.
const timed = (selector) =>
  new Promise((resolve) => {
    const start = performance.now();
    document.querySelector(selector).click();
    const loaded = () => document.querySelector('[data-month-grid][data-loaded]');
    let emptied = !loaded();
    const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
    const observer = new MutationObserver(() => {
      if (!loaded()) emptied = true;
      else if (emptied) {
        observer.disconnect();
        done();
      }
    });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-loaded'] });
  });

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(browser, host) {
  const navigation = [];
  const filter = [];
  const bridge = [];
  for (let run = 0; run < RUNS; run++) {
    const context = await browser.newContext({ timezoneId: 'UTC', viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript({ content: host.initScript });
    // Start on the Today page, which opens the database; the month is not read yet.
    await page.goto(`${host.url}/`);
    await page.waitForSelector('[data-page="today"]');
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => performance.clearResourceTimings());
    navigation.push(await page.evaluate(timed, 'header nav a[href="/calendar"]'));
    bridge.push(await page.evaluate(() => Math.max(...performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/__vantrel/invoke')).map((e) => e.duration))));
    await page.click('button[aria-label="Filter by Projects"]');
    await page.waitForSelector('[role="option"]');
    filter.push(await page.evaluate(timed, `[role="option"]:nth-child(${run + 1})`));
    await context.close();
  }
  return { navigation: median(navigation), bridge: median(bridge), filter: median(filter) };
}

const host = await startDesktopHost();
const browser = await launchBrowser();
try {
  await seedRecords(host);
  const rows = [];
  for (const tasks of SIZES) {
    await seedTasks(host, tasks);
    rows.push({ tasks, ...(await measure(browser, host)) });
  }
  console.log(`month ${year}-${month}, ${PROJECTS} projects, ${GOALS} goals, median of ${RUNS} runs (ms)`);
  console.log('tasks   navigation → grid painted   (longest bridge answer)   filter → grid updated');
  const line = (label, a, b, c) => console.log(`${label.padStart(5)}   ${a.padStart(26)}   ${b.padStart(23)}   ${c.padStart(21)}`);
  for (const row of rows) line(String(row.tasks), row.navigation.toFixed(1), row.bridge.toFixed(1), row.filter.toFixed(1));
  const [small, large] = rows;
  if (large) line('ratio', (large.navigation / small.navigation).toFixed(2), (large.bridge / small.bridge).toFixed(2), (large.filter / small.filter).toFixed(2));
} finally {
  await browser.close();
  await host.stop();
}
