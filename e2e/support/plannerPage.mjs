// The planning pages in the desktop interface (vantrel-testhost), with the zone
// and the clock fixed per browser context.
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
