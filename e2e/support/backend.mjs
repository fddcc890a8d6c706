// The built interface has no backend settings, so its client addresses
// http://backend.invalid; these helpers hand a page's backend calls to a
// backend stand-in, and sign accounts up and in from the test.
import assert from 'node:assert/strict';

export const BUILT_BACKEND = 'http://backend.invalid';
/** Where the client library keeps its sign-in in the page's storage. */
export const SESSION_KEY = 'sb-backend-auth-token';

/**
 * Sends the page's backend calls to `standin`. `hold(url)` may return a
 * promise that the call waits for before it goes through.
 */
export async function routeBackend(page, standin, { hold } = {}) {
  await page.route(`${BUILT_BACKEND}/**`, async (route) => {
    const request = route.request();
    await hold?.(request.url(), request.method());
    const target = request.url().replace(BUILT_BACKEND, standin.url);
    const response = await route.fetch({ url: target, headers: { ...request.headers(), apikey: standin.publishableKey } });
    return route.fulfill({ response });
  });
}

async function authCall(standin, path, body) {
  const response = await fetch(`${standin.url}/auth/v1/${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', apikey: standin.publishableKey },
    body: JSON.stringify(body),
  });
  assert.equal(response.status, 200, await response.clone().text());
  return response.json();
}

/** A new account; returns its session (access token, user). */
export const signUpAccount = (standin, email, password) => authCall(standin, 'signup', { email, password });

export const signInAccount = (standin, email, password) =>
  authCall(standin, 'token?grant_type=password', { email, password });

/** Rows of a table as the account sees them at the backend. */
export async function backendRows(standin, session, table, query = 'select=*&order=id') {
  const response = await fetch(`${standin.url}/rest/v1/${table}?${query}`, {
    headers: { apikey: standin.publishableKey, Authorization: `Bearer ${session.access_token}` },
  });
  assert.equal(response.status, 200, await response.clone().text());
  return response.json();
}

/** Makes the page start signed in with `session`, as after a sign-in. */
export function startSignedIn(page, session) {
  return page.addInitScript(([key, value]) => {
    if (!sessionStorage.getItem('signed-in-once')) {
      sessionStorage.setItem('signed-in-once', '1');
      localStorage.setItem(key, value);
    }
  }, [SESSION_KEY, JSON.stringify(session)]);
}
