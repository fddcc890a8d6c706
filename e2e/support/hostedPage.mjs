// The interface as a plain browser page against the backend stand-in, signed in,
// with the zone and the clock fixed when asked; test rows written and read over the
// stand-in's REST interface as the signed-in user (standinCalls.mjs).
import { startStandin } from '../../tools/backend-standin/src/standin.js';
import { startDesktopHost } from './app.mjs';
import { launchBrowser } from './browser.mjs';

export { restInsert, restSelect, signIn, signUp } from './standinCalls.mjs';

/**
 * What the stand-in tests run against: a test host serving the built interface, a
 * stand-in that its pages may call, and one browser; `close()` stops all three.
 */
export async function startStandinRig() {
  const server = await startDesktopHost();
  const standin = await startStandin({ allowedOrigins: [server.url] });
  const browser = await launchBrowser();
  return {
    server,
    standin,
    browser,
    async close() {
      await browser.close();
      await standin.close();
      await server.stop();
    },
  };
}

// The interface is built without backend settings, so its client addresses this
// name; the page's calls to it are handed to the stand-in.
export const BUILT_BACKEND = 'http://backend.invalid';
/** Where the client library keeps its sign-in in the page's storage. */
export const SESSION_KEY = 'sb-backend-auth-token';

/**
 * A signed-in browser page of the interface served by `server` (no desktop bridge).
 * `now` (a date text or instant) starts the page's clock there; `timezoneId` fixes its zone.
 */
export async function openHostedPage(
  browser,
  server,
  standin,
  session,
  { timezoneId, now, colorScheme = 'light', viewport = { width: 1280, height: 800 } } = {},
) {
  const context = await browser.newContext({ colorScheme, viewport, ...(timezoneId ? { timezoneId } : {}) });
  if (now !== undefined) await context.clock.install({ time: now });
  const page = await context.newPage();
  await page.addInitScript(([key, value]) => localStorage.setItem(key, value), [SESSION_KEY, JSON.stringify(session)]);
  await page.route(`${server.url}/__vantrel/**`, (route) => route.abort());
  await routeBackend(page, standin);
  return { page, context };
}

/**
 * Sends the page's backend calls to `standin`. `hold(url, method)` may return a
 * promise that the call waits for before it goes through.
 */
export async function routeBackend(page, standin, { hold } = {}) {
  let closed = false;
  page.context().on('close', () => (closed = true));
  await page.route(`${BUILT_BACKEND}/**`, async (route) => {
    const request = route.request();
    await hold?.(request.url(), request.method());
    const target = request.url().replace(BUILT_BACKEND, standin.url);
    try {
      const response = await route.fetch({ url: target, headers: { ...request.headers(), apikey: standin.publishableKey } });
      await route.fulfill({ response });
    } catch (error) {
      // A call still running when the test closes the page, or when the page reloads
      // (after a sign-in, say), has no one left to answer: Playwright then disposes its
      // response. Anything else is a real failure.
      if (!closed && !/has been disposed|has been closed/.test(String(error?.message))) throw error;
    }
  });
}

/** Makes the page start signed in with `session` on its first load, as after a sign-in. */
export function startSignedIn(page, session) {
  return page.addInitScript(([key, value]) => {
    if (!sessionStorage.getItem('signed-in-once')) {
      sessionStorage.setItem('signed-in-once', '1');
      localStorage.setItem(key, value);
    }
  }, [SESSION_KEY, JSON.stringify(session)]);
}
