// The one client of the hosted backend, made from two build settings.
import { createClient, navigatorLock, type SupabaseClient } from '@supabase/supabase-js';
import { BACKEND_BASE, backendSettings, SESSION_STORAGE_KEY } from './backendSettings';
import { isDesktopApp } from './host';
import { refusalOf, tokenRefused } from './pageAccount';
import { fetchWithTimeout, REQUEST_TIMEOUT_MS } from './requestTimeout';

export { backendSettings, SESSION_STORAGE_KEY } from './backendSettings';

/** A request this page did not send (see `refusalOf`); the message says why. */
export class NotSentError extends Error {
  override name = 'NotSentError';
}

function urlOf(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  return input instanceof URL ? input.href : input.url;
}

/**
 * Sends a request of the client for the page's own account only (`refusalOf`),
 * given up after 30 seconds. A refused table call is answered here as the backend
 * answers a refusal, so its failure reads as the reason itself; a refused account
 * call fails as an unsent request, which the library keeps the sign-in through.
 */
async function sendForThisPage(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const url = urlOf(input);
  const headers = new Headers(init?.headers ?? (input instanceof Request ? input.headers : undefined));
  const table = url.startsWith(`${BACKEND_BASE}/rest/`);
  const refusal = refusalOf(url, headers.get('Authorization'));
  if (refusal === null) {
    const response = await fetchWithTimeout(input, init);
    // A table call's 401: the backend no longer takes the sign-in's token.
    if (table && response.status === 401) tokenRefused();
    return response;
  }
  console.warn('[account]', refusal, url.split('?')[0]);
  if (table) return Response.json({ code: 'not_sent', message: refusal, details: null, hint: null }, { status: 401 });
  throw new NotSentError(refusal);
}

/**
 * In a browser, the tabs' renewals of the shared sign-in take turns: a tab that
 * finds the sign-in expired waits while another tab renews it, then reads the
 * renewed one instead of renewing with a refresh token that was just replaced.
 * The wait is bounded beyond the longest request.
 */
const tabsTakeTurns =
  !isDesktopApp() && globalThis.navigator?.locks !== undefined
    ? { lock: navigatorLock, lockAcquireTimeout: REQUEST_TIMEOUT_MS + 5_000 }
    : {};

/** Every request the client sends (accounts and tables alike) is checked, and given up after 30 seconds. */
export const backendClient: SupabaseClient = createClient(backendSettings.url, backendSettings.publishableKey, {
  auth: { storageKey: SESSION_STORAGE_KEY, ...tabsTakeTurns },
  global: { fetch: sendForThisPage },
});
