// The account a page shows, and whether the browser is still signed in as it.
//
// Every tab of one browser shares one stored sign-in, and the client library reads
// it afresh at each call: once another tab signs out, or signs in as another
// account, a page still showing the first account would act for whoever is signed
// in now. So a page's account is what its `user` entry holds (what the page shows,
// and the owner every hosted call files its rows under); it is not replaced by a
// later read, and it changes only by the page's own sign-in, sign-up or sign-out,
// each of which loads the page again. While the stored sign-in is not that account,
// the page sends nothing to the backend (`refusalOf`, applied to every request the
// client sends) and says so (`AccountChangedNotice`).
//
// The desktop program has one window and keeps its data on this computer; where no
// page storage is shared (the library then keeps its sign-in in memory), no other
// page can change it. Neither is guarded.
import { BACKEND_BASE } from './backendSettings';
import { isDesktopApp } from './host';
import { queryClient } from './queryClient';
import { storedKey } from './storedKeys';
import { storedSignInUser } from './storedSignIn';
import type { SignedInUser } from './user';

/** The page's signed-in user: what the page shows, and what every hosted call acts for. */
export const USER_QUERY_KEY = storedKey('user');

/** How the browser's sign-in differs from the page's account. */
export type AccountChange =
  /** Another account is signed in now (in another tab). */
  | { kind: 'other'; shown: SignedInUser; now: SignedInUser }
  /** Nobody is signed in any more, or the backend no longer knows the sign-in. */
  | { kind: 'ended'; shown: SignedInUser };

export const SIGNED_OUT_TEXT = 'You are no longer signed in.';
export const NOT_RENEWED_TEXT = 'Not sent: your sign-in could not be renewed.';

export const accountName = (user: SignedInUser) => user.email ?? 'another account';

/** Why nothing was sent for the page's account. */
export function notSentText(change: AccountChange): string {
  return change.kind === 'ended' ? SIGNED_OUT_TEXT : `Not sent: another tab signed in as ${accountName(change.now)}.`;
}

/** The requests that act as the signed-in user, and so must carry the page's account's token. */
const ACTING_PATHS = ['/rest/v1/', '/auth/v1/user', '/auth/v1/logout'];

let ownChanges = 0;
/** The backend said that nobody is signed in while the page's sign-in is still stored. */
let unknownToBackend = false;
let told: AccountChange | null = null;
const listeners = new Set<() => void>();

function guarded(): boolean {
  return !isDesktopApp() && globalThis.localStorage !== undefined;
}

/** The account this page shows: undefined until the first read, null when nobody. */
function shownAccount(): SignedInUser | null | undefined {
  return queryClient.getQueryData(USER_QUERY_KEY);
}

function difference(): AccountChange | null {
  const shown = shownAccount();
  if (!guarded() || ownChanges > 0 || !shown) return null;
  const now = storedSignInUser();
  if (now === null || (unknownToBackend && now.id === shown.id)) return { kind: 'ended', shown };
  return now.id === shown.id ? null : { kind: 'other', shown, now };
}

const key = (change: AccountChange | null) =>
  change === null ? '' : `${change.kind} ${change.shown.id} ${change.kind === 'other' ? change.now.id : ''}`;

/** Compares the browser's sign-in with the page's account now; a new difference is told. */
export function checkSignIn(): AccountChange | null {
  const now = difference();
  if (key(now) !== key(told)) {
    told = now;
    for (const listener of listeners) listener();
  }
  return told;
}

/** The difference last found (see `checkSignIn`). */
export function accountChange(): AccountChange | null {
  return told;
}

/** Why this page must not act for its account now, or null when it may. */
export function notForThisPage(): string | null {
  const change = checkSignIn();
  return change ? notSentText(change) : null;
}

/** Hears every new difference; returns the unsubscribe. */
export function onAccountChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The account this page shows while the browser is not signed in as it, or null. */
export function staleAccount(): SignedInUser | null {
  return checkSignIn()?.shown ?? null;
}

/**
 * What the `user` entry reads, given the user the backend (or, unanswered, the
 * stored sign-in) names now and whether the backend itself said that nobody is
 * signed in: a page keeps the account it shows; a difference is told instead.
 */
export function keptForPage(now: SignedInUser | null, backendSaidNobody: boolean): SignedInUser | null {
  const shown = shownAccount();
  if (!guarded() || ownChanges > 0 || !shown) return now;
  unknownToBackend = now === null && backendSaidNobody;
  checkSignIn();
  return now?.id === shown.id ? now : shown;
}

/**
 * The backend refused the page's token on a table call (a sign-in it ended, from
 * another device say): the sign-in is over though still stored, and is told so
 * until a read of the user finds it good again.
 */
export function tokenRefused(): void {
  const shown = shownAccount();
  if (!guarded() || !shown || storedSignInUser()?.id !== shown.id) return;
  unknownToBackend = true;
  checkSignIn();
}

/**
 * Runs this page's own sign-in, sign-up or sign-out. A change it makes is the
 * page's own (the page loads again after it): nothing is told or refused from then
 * on. When it changed nothing (a refused password, say), the page is as before.
 */
export async function changingSignIn<T>(run: () => Promise<T>): Promise<T> {
  const before = storedSignInUser()?.id ?? null;
  ownChanges += 1;
  try {
    return await run();
  } finally {
    if ((storedSignInUser()?.id ?? null) === before) ownChanges -= 1;
    checkSignIn();
  }
}

/** The user id a bearer token was issued to; null for the publishable key or no token. */
function tokenSubject(authorization: string | null): string | null {
  const payload = authorization?.match(/^Bearer [\w-]+\.([\w-]+)\.[\w-]+$/)?.[1];
  if (!payload) return null;
  try {
    const claims: unknown = JSON.parse(atob(payload.replace(/-/g, '+').replace(/_/g, '/')));
    const subject = typeof claims === 'object' && claims !== null ? (claims as { sub?: unknown }).sub : undefined;
    return typeof subject === 'string' ? subject : null;
  } catch {
    return null;
  }
}

/**
 * Why a request to the backend must not be sent from this page, or null when it
 * may: the browser is no longer signed in as the page's account, or the request
 * would act as someone else (another account's token, or none at all, as the
 * library sends a table call whose sign-in it could not renew).
 */
export function refusalOf(url: string, authorization: string | null): string | null {
  if (!url.startsWith(`${BACKEND_BASE}/`)) return null;
  const refusal = notForThisPage();
  if (refusal !== null) return refusal;
  const shown = shownAccount();
  if (!guarded() || ownChanges > 0 || !shown) return null;
  const subject = tokenSubject(authorization);
  if (subject !== null) return subject === shown.id ? null : 'Not sent: the request was signed for another account.';
  const path = url.slice(BACKEND_BASE.length);
  return ACTING_PATHS.some((acting) => path.startsWith(acting)) ? NOT_RENEWED_TEXT : null;
}
