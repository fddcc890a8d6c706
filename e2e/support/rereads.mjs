// Re-reads of a page's task lists, as the query cache makes them when the page is
// shown again, and a way to wait until those reads have been answered.
import { eventually } from './eventually.mjs';

/** Counts the page's reads of task lists through the bridge, begun and answered. */
export async function watchTaskReads(page, host) {
  const reads = { started: 0, answered: 0 };
  await page.route(`${host.url}/__vantrel/invoke`, async (route) => {
    const { cmd, args } = JSON.parse(route.request().postData() ?? '{}');
    if (cmd !== 'plugin:sql|select' || !String(args.query).startsWith('SELECT t.*')) return route.fallback();
    reads.started += 1;
    try {
      const response = await route.fetch();
      await route.fulfill({ response });
    } finally {
      reads.answered += 1;
    }
  });
  return reads;
}

/**
 * Makes the page read its stale lists again (the cache's "visible again" event);
 * ends once the task reads this began are answered and two frames have been drawn.
 */
export async function reread(page, reads) {
  const before = reads.started;
  await page.evaluate(() => window.dispatchEvent(new Event('visibilitychange')));
  await eventually(() => reads.started > before, true, 'the lists were read again');
  await eventually(() => reads.answered >= reads.started, true);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}
