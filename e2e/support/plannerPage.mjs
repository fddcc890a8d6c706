// The planning pages in the desktop interface (vantrel-testhost), with the zone
// and the clock fixed per browser context, and the test data seeded and read
// with SQL through the host's own bridge.
import { sql } from './dayData.mjs';
export { storedDay, clearRecords } from './dayData.mjs';

/** Runs one statement through the test host's SQL bridge. */
export const execute = (host, query, values = []) => sql(host).run(query, values);

/** Reads rows through the test host's SQL bridge. */
export const select = (host, query, values = []) => sql(host).all(query, values);

/** Inserts rows into a table: `rows` are objects of column to value. */
export async function insertRows(host, table, rows) {
  for (const row of rows) {
    const columns = Object.keys(row);
    const placeholders = columns.map((_, i) => `$${i + 1}`).join(', ');
    await execute(host, `INSERT INTO ${table} (${columns.join(', ')}) VALUES (${placeholders})`, Object.values(row));
  }
}

/** UTC offset of `zone` at an instant, in milliseconds. */
function zoneOffset(instant, zone) {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' })
      .formatToParts(new Date(instant))
      .map((p) => [p.type, Number(p.value)]),
  );
  return Date.UTC(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second) - instant;
}

/** The instant of a wall-clock time in `zone` ("YYYY-MM-DD" and "HH:MM"). */
export function zonedInstant(dayKey, time, zone) {
  const [y, m, d] = dayKey.split('-').map(Number);
  const [hh, mm] = time.split(':').map(Number);
  const wall = Date.UTC(y, m - 1, d, hh, mm);
  let instant = wall - zoneOffset(wall, zone);
  instant = wall - zoneOffset(instant, zone);
  return new Date(instant);
}


const answer = (value) => ({ status: 200, contentType: 'application/json', body: JSON.stringify({ ok: true, value, channels: [] }) });

/**
 * A page of the desktop interface in a fresh context with the zone and the clock
 * fixed; the clock runs on from `now`. `onInvoke(cmd, args, route)` may answer a
 * bridge call itself (return true) before it reaches the host.
 */
export async function openPlannerPage(browser, host, { timezoneId, now, colorScheme = 'light', viewport = { width: 1280, height: 800 }, onInvoke } = {}) {
  const context = await browser.newContext({ timezoneId, colorScheme, viewport });
  await context.clock.install({ time: now });
  const page = await context.newPage();
  await page.addInitScript({ content: host.initScript });
  await page.route(`${host.url}/__vantrel/invoke`, async (route) => {
    const { cmd, args } = JSON.parse(route.request().postData() ?? '{}');
    // No update is offered; the test host carries no updater.
    if (cmd === 'plugin:updater|check') return route.fulfill(answer(null));
    if (onInvoke && (await onInvoke(cmd, args, route))) return undefined;
    return route.continue();
  });
  return { page, context };
}
