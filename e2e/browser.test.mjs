// The built interface as a plain browser page (no desktop host on the page)
// against the backend stand-in: the spinner until the user is known, then the
// sign-in page on a gated path with the address unchanged, or the pages for a
// signed-in user.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { BUILT_BACKEND, SESSION_KEY, signUp, startStandinRig } from './support/hostedPage.mjs';

let rig;
let server;
let standin;
let browser;
before(async () => {
  // The test host serves the same built files; without its init script the
  // page has no desktop bridge and runs as in any browser.
  rig = await startStandinRig();
  ({ server, standin, browser } = rig);
});
after(() => rig?.close());

/** A browser page whose user check waits until the test releases it. */
async function browserPage(session) {
  const context = await browser.newContext();
  const page = await context.newPage();
  if (session) await page.addInitScript(([key, value]) => localStorage.setItem(key, value), [SESSION_KEY, JSON.stringify(session)]);
  let release;
  const released = new Promise((done) => (release = done));
  const desktopCalls = [];
  page.on('request', (request) => {
    if (/checkForUpdates|sqlBinding/.test(request.url())) desktopCalls.push(request.url());
  });
  await page.route(`${server.url}/__vantrel/**`, (route) => {
    desktopCalls.push(route.request().url());
    return route.abort();
  });
  await page.route(`${BUILT_BACKEND}/**`, async (route) => {
    const request = route.request();
    if (new URL(request.url()).pathname === '/auth/v1/user') await released;
    const target = request.url().replace(BUILT_BACKEND, standin.url);
    const response = await route.fetch({ url: target, headers: { ...request.headers(), apikey: standin.publishableKey } });
    return route.fulfill({ response });
  });
  return { page, context, release, desktopCalls };
}

describe('browser mode', () => {
  test('not signed in: only the spinner until the user is known, then the sign-in page at the same address', async () => {
    // A stored sign-in that the backend no longer accepts.
    const stale = { ...(await signUp(standin, 'stale@example.com')), access_token: 'not-a-token' };
    const { page, context, release, desktopCalls } = await browserPage(stale);
    await page.addInitScript(() => localStorage.setItem('vantrel-theme', 'dark'));
    const dark = () => page.evaluate(() => document.documentElement.classList.contains('dark'));
    await page.goto(server.url + '/goals');
    await page.waitForSelector('[data-loading] svg.animate-spin');
    // The stored appearance waits for the user check too.
    assert.equal(await dark(), false);
    assert.equal(await page.locator('header').count(), 0);
    assert.equal(await page.locator('[data-page]').count(), 0);
    release();
    await page.waitForSelector('[data-page="login"]');
    assert.equal(await page.locator('[data-loading]').count(), 0);
    assert.equal(await page.locator('header').count(), 0);
    assert.equal(new URL(page.url()).pathname, '/goals');
    assert.equal(await dark(), true);
    assert.deepEqual(desktopCalls, []);
    await context.close();
  });

  test('not signed in: the sign-up page stays reachable', async () => {
    const { page, context, release } = await browserPage(null);
    release();
    await page.goto(server.url + '/authenticate/signup');
    await page.waitForSelector('[data-page="signup"]');
    await context.close();
  });

  test('signed in: the pages in their frame, with the user in the menu', async () => {
    const session = await signUp(standin, 'mara@example.com');
    const { page, context, release } = await browserPage(session);
    await page.goto(server.url + '/calendar');
    await page.waitForSelector('[data-loading]');
    release();
    await page.waitForSelector('[data-page="calendar"]');
    await page.click('button[aria-label="Open user menu"]');
    assert.match(await page.locator('[role="menu"]').innerText(), /mara\s+mara@example\.com/);
    assert.equal((await page.locator('button[aria-label="Open user menu"]').innerText()).trim(), 'M');
    await context.close();
  });
});
