#!/usr/bin/env node
// Makes the two calendar previews of the sign-in pages from the real month
// calendar page: the built interface in vantrel-testhost (build/ui-e2e, see
// scripts/test.d/60-ui-e2e.sh), a fresh database filled with sample data through
// the page's own SQL bridge, the clock and zone fixed, one screenshot per theme.
//   node e2e/make-previews.mjs [output folder, default ui/public]
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { openDesktopPage, startDesktopHost } from './support/app.mjs';
import { launchBrowser } from './support/browser.mjs';
import { repoRoot } from './support/paths.mjs';

const OUT = process.argv[2] ?? join(repoRoot, 'ui/public');
// The pictures' sizes; the page is drawn at 1.5 times its CSS size.
const SHOTS = [
  { theme: 'light', width: 2151, height: 942 },
  { theme: 'dark', width: 2155, height: 946 },
];
const ZOOM = 1.5;
const NOW = new Date('2026-03-12T10:30:00+01:00');

/** Sample planning data, written through the bridge as the page would. */
async function seed(page) {
  await page.evaluate(async () => {
    const host = window.__VANTREL_HOST__;
    await host.invoke('plugin:sql|load', { db: 'sqlite:vantrel.db' });
    const run = (query, values) => host.invoke('plugin:sql|execute', { db: 'sqlite:vantrel.db', query, values });
    const day = (d) => new Date(2026, 2, d).toISOString();
    const id = (prefix, n) => `${prefix}-0000-4000-8000-${String(n).padStart(12, '0')}`;
    await run("INSERT INTO clients (id, name, company) VALUES ($1, 'Northwind', 'Northwind Traders')", [id('c0000000', 1)]);
    const projects = [
      ['Website relaunch', 'active', '#3b82f6', 20],
      ['Brand refresh', 'active', '#f97316', 27],
      ['Quarterly report', 'on-hold', '#22c55e', null],
    ];
    for (const [i, [name, status, color, due]] of projects.entries()) {
      await run(
        'INSERT INTO projects (id, client_id, name, status, due_date, tag, tagColor) VALUES ($1, $2, $3, $4, $5, $6, $7)',
        [id('p0000000', i), i === 0 ? id('c0000000', 1) : null, name, status, due ? day(due) : null, name.split(' ')[0], color],
      );
    }
    const goals = [['Launch the new site', 18, '#8b5cf6'], ['Run a 10k', 29, '#ec4899']];
    for (const [i, [title, deadline, color]] of goals.entries()) {
      await run('INSERT INTO goals (id, title, deadline, tag, tagColor) VALUES ($1, $2, $3, $4, $5)', [
        id('g0000000', i), title, day(deadline), title.split(' ').at(-1), color,
      ]);
    }
    const titles = [
      'Review wireframes', 'Client call', 'Write copy', 'Fix nav bug', 'Plan sprint', 'Send invoice',
      'Update logo', 'Team standup', 'Draft proposal', 'Test checkout', 'Morning run', 'Read chapter',
    ];
    let n = 0;
    for (let d = 2; d <= 28; d += 1) {
      const count = (d * 7) % 4;
      for (let k = 0; k < count; k += 1) {
        n += 1;
        const project = n % 3 === 0 ? null : id('p0000000', n % 3 === 1 ? 0 : 1);
        const goal = n % 5 === 0 ? id('g0000000', n % 2) : null;
        await run(
          'INSERT INTO tasks (id, project_id, title, completed, position, tags, date, goal_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)',
          [id('t0000000', n), project, titles[n % titles.length], d < 12 && n % 4 !== 0 ? 1 : 0, k, JSON.stringify(n % 4 === 0 ? ['Design'] : []), day(d), goal],
        );
      }
      if (d < 12 && d % 3 === 0) {
        await run('INSERT INTO day_reviews (id, date, note) VALUES ($1, $2, $3)', [id('r0000000', d), day(d), 'Good progress']);
      }
    }
  });
}

const host = await startDesktopHost();
const browser = await launchBrowser();
try {
  mkdirSync(OUT, { recursive: true });
  for (const [i, shot] of SHOTS.entries()) {
    const { page, context } = await openDesktopPage(browser, host, {
      viewport: { width: shot.width, height: shot.height },
      colorScheme: shot.theme,
      timezoneId: 'Europe/Berlin',
    });
    await page.clock.setFixedTime(NOW);
    await page.addInitScript(
      ([theme, zoom]) => {
        localStorage.setItem('vantrel-theme', theme);
        document.addEventListener('DOMContentLoaded', () => (document.documentElement.style.zoom = String(zoom)));
      },
      [shot.theme, ZOOM],
    );
    await page.goto(`${host.url}/calendar`);
    await page.waitForSelector('[data-page="calendar"]');
    if (i === 0) {
      await seed(page);
      await page.reload();
      await page.waitForSelector('[data-page="calendar"]');
    }
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => document.fonts.ready);
    const file = join(OUT, `vantrelCalendar_${shot.theme}.png`);
    await page.screenshot({ path: file });
    console.log(`${file}: ${shot.width} x ${shot.height}`);
    await context.close();
  }
} finally {
  await browser.close();
  await host.stop();
}
