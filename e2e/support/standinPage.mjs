// The built interface as a plain browser page, signed in to the backend stand-in.
// The interface is built without backend settings, so its client addresses the
// name below; the page's calls to it are handed to the stand-in.
export const BUILT_BACKEND = 'http://backend.invalid';
const SESSION_KEY = 'sb-backend-auth-token';

/** A new account on the stand-in; resolves with its session. */
export async function signUpAt(standin, email) {
  const response = await fetch(`${standin.url}/auth/v1/signup`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', apikey: standin.publishableKey },
    body: JSON.stringify({ email, password: 'correct horse battery' }),
  });
  if (response.status !== 200) throw new Error(`sign-up failed: ${response.status} ${await response.text()}`);
  return response.json();
}

/** A page of `server` (which serves the built files) signed in with `session`, with no desktop bridge. */
export async function openSignedInPage(browser, server, standin, session, { colorScheme = 'light' } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, colorScheme });
  const page = await context.newPage();
  await page.addInitScript(([key, value]) => localStorage.setItem(key, value), [SESSION_KEY, JSON.stringify(session)]);
  await page.route(`${server.url}/__vantrel/**`, (route) => route.abort());
  let closed = false;
  context.on('close', () => (closed = true));
  await page.route(`${BUILT_BACKEND}/**`, async (route) => {
    const request = route.request();
    const target = request.url().replace(BUILT_BACKEND, standin.url);
    try {
      const response = await route.fetch({ url: target, headers: { ...request.headers(), apikey: standin.publishableKey } });
      await route.fulfill({ response });
    } catch (error) {
      // A read still running when the test closes the page has no one to answer.
      if (!closed) throw error;
    }
  });
  return { page, context };
}
