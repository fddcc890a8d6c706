// Goals, projects and clients pages with 100 and 1,000 records each: time from a
// click on the page's top-bar link to its list painted, and from one keystroke in
// the search to the filtered list painted (the search's own wait included).
// `--quick`: 100 records, one run. Not a test; see README.md.
import { openDesktopPage, startDesktopHost } from '../../e2e/support/app.mjs';
import { launchBrowser } from '../../e2e/support/browser.mjs';
import { localDatabase } from '../../e2e/support/localDatabase.mjs';

const quick = process.argv.includes('--quick');
const SIZES = quick ? [100] : [100, 1000];
const RUNS = quick ? 1 : Number(process.env.RUNS ?? 7);

// Every tenth record's name holds "xray"; no other holds an "x", so typing "x" keeps a tenth.
const nameSql = (prefix) => `'${prefix} ' || printf('%04d', i) || CASE WHEN i % 10 = 0 THEN ' xray' ELSE '' END`;
const numbers = 'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)';

async function seed(db, count) {
  await db.clear();
  await db.execute(
    `${numbers} INSERT INTO clients (id, name, email, created_at) SELECT 'c' || i, ${nameSql('Client')}, 'c' || i || '@example.com', datetime('now', '-' || i || ' minutes') FROM n`,
    [count],
  );
  await db.execute(
    `${numbers} INSERT INTO projects (id, name, status, type, client_id, tag, tagColor, description) SELECT 'p' || i, ${nameSql('Project')}, 'active', 'Project', 'c' || i, 'Web', '#22c55e', 'A project' FROM n`,
    [count],
  );
  await db.execute(
    `${numbers} INSERT INTO goals (id, title, tag, tagColor, deadline, created_at) SELECT 'g' || i, ${nameSql('Goal')}, 'Health', '#3b82f6', '2026-03-09', datetime('now', '-' || i || ' minutes') FROM n`,
    [count],
  );
}

/** Runs `start` in the page and resolves with the ms until `count` cards are shown and a frame has painted. */
const untilCards = (page, start, count) =>
  page.evaluate(
    ({ start, count }) =>
      new Promise((resolve) => {
        const t0 = performance.now();
        const actions = {
          link: () => [...document.querySelectorAll('header a')].find((a) => a.textContent.trim() === start.link).click(),
          type: () => {
            const input = document.querySelector('main input[placeholder^="Search"]');
            input.focus();
            Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, start.type);
            input.dispatchEvent(new Event('input', { bubbles: true }));
          },
        };
        actions[start.link ? 'link' : 'type']();
        const check = () => {
          if (document.querySelectorAll('main article').length === count) requestAnimationFrame(() => resolve(performance.now() - t0));
          else requestAnimationFrame(check);
        };
        check();
      }),
    { start, count },
  );

/** The goal list's own SQL read through the page's bridge, alone: the part of the times above that is transport. */
async function bridgeRead(page, runs) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    times.push(
      await page.evaluate(async () => {
        const host = window.__VANTREL_HOST__;
        const db = await host.invoke('plugin:sql|load', { db: 'sqlite:vantrel.db' });
        const t0 = performance.now();
        await host.invoke('plugin:sql|select', { db, query: 'SELECT * FROM goals ORDER BY created_at DESC', values: [] });
        return performance.now() - t0;
      }),
    );
  }
  return times;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const host = await startDesktopHost();
const browser = await launchBrowser();
const db = await localDatabase(host);
const { page } = await openDesktopPage(browser, host);
const results = [];
const bridge = [];
try {
  for (const size of SIZES) {
    await seed(db, size);
    for (const [link, path] of [
      ['Goals', '/goals'],
      ['Projects', '/projects'],
      ['Clients', '/clients'],
    ]) {
      const open = [];
      const search = [];
      for (let run = 0; run < RUNS; run++) {
        // A fresh load each run: the list is read from the database, not the query cache.
        await page.goto(host.url + '/');
        await page.waitForSelector('[data-page]');
        open.push(await untilCards(page, { link }, size));
        search.push(await untilCards(page, { type: 'x' }, size / 10));
      }
      results.push({ page: path, records: size, openMs: median(open), searchMs: median(search) });
    }
    bridge.push({ records: size, ms: median(await bridgeRead(page, RUNS)) });
  }
} finally {
  await browser.close();
  await host.stop();
}
console.log(`median of ${RUNS} runs; search times include the search's own wait (goals 300 ms, projects and clients 500 ms)`);
console.log('page        records   list painted (ms)   search to filtered list (ms)');
for (const r of results) {
  console.log(`${r.page.padEnd(12)}${String(r.records).padStart(7)}${r.openMs.toFixed(0).padStart(20)}${r.searchMs.toFixed(0).padStart(31)}`);
}
for (const b of bridge) console.log(`the goal list's SQL read alone, ${b.records} rows, through the test host's bridge: ${b.ms.toFixed(0)} ms`);
