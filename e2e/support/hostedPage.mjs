// The built interface as a plain browser page, signed in to the backend stand-in:
// the page's calls to the built-in backend address are handed to the stand-in.
const BUILT_BACKEND = 'http://backend.invalid';
const SESSION_KEY = 'sb-backend-auth-token';

export async function signUpAt(standin, email, password = 'correct horse battery') {
  const response = await fetch(`${standin.url}/auth/v1/signup`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', apikey: standin.publishableKey },
    body: JSON.stringify({ email, password }),
  });
  if (response.status !== 200) throw new Error(`sign-up failed: ${await response.text()}`);
  return response.json();
}

/** Rows of a table as the signed-in user reads them through the backend's REST interface. */
export async function restRows(standin, session, table, query) {
  const response = await fetch(`${standin.url}/rest/v1/${table}?${query}`, {
    headers: { apikey: standin.publishableKey, Authorization: `Bearer ${session.access_token}` },
  });
  if (response.status !== 200) throw new Error(`read of ${table} failed: ${await response.text()}`);
  return response.json();
}

export async function openSignedInPage(browser, standin, session, { timezoneId, now } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId });
  const page = await context.newPage();
  if (now !== undefined) await page.clock.setFixedTime(now);
  await page.addInitScript(([key, value]) => localStorage.setItem(key, value), [SESSION_KEY, JSON.stringify(session)]);
  await page.route(`${BUILT_BACKEND}/**`, async (route) => {
    const request = route.request();
    const response = await route.fetch({
      url: request.url().replace(BUILT_BACKEND, standin.url),
      headers: { ...request.headers(), apikey: standin.publishableKey },
    });
    return route.fulfill({ response });
  });
  return { page, context };
}

/** Inserts rows for the signed-in user through the backend's REST interface; `user_id` is added to each. */
export async function restInsert(standin, session, table, rows) {
  const response = await fetch(`${standin.url}/rest/v1/${table}`, {
    method: 'POST',
    headers: {
      'Content-Type': 'application/json',
      apikey: standin.publishableKey,
      Authorization: `Bearer ${session.access_token}`,
      Prefer: 'return=minimal',
    },
    body: JSON.stringify(rows.map((row) => ({ ...row, user_id: session.user.id }))),
  });
  if (!response.ok) throw new Error(`insert into ${table} failed: ${await response.text()}`);
}
