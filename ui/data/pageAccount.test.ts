// @vitest-environment jsdom
// A browser page acts only for the account it shows: which requests it refuses, by
// what the page shows, what the browser's stored sign-in is now and whose token the
// request carries; and what its `user` entry reads when the sign-in changed.
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SignedInUser } from './user';

const BACKEND = 'http://backend.test';
let account: typeof import('./pageAccount');
let data: typeof import('./index');
let storageKey: string;

beforeAll(async () => {
  vi.stubEnv('VITE_BACKEND_URL', BACKEND);
  data = await import('./index');
  account = await import('./pageAccount');
  storageKey = (await import('./backendSettings')).SESSION_STORAGE_KEY;
});

const user = (name: string): SignedInUser => ({ id: `${name}-id`, email: `${name}@example.test`, created_at: '' });
const [x, y] = [user('x'), user('y')];

const base64url = (value: object) => btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const tokenOf = (who: SignedInUser) => `${base64url({ alg: 'HS256' })}.${base64url({ sub: who.id, role: 'authenticated' })}.c2ln`;
const bearer = (who: SignedInUser | 'key') => `Bearer ${who === 'key' ? 'publishable_key' : tokenOf(who)}`;

/** The page shows `shown` (undefined: not read yet); the browser has `stored` signed in. */
function page(shown: SignedInUser | null | undefined, stored: SignedInUser | null) {
  if (shown === undefined) data.queryClient.removeQueries({ queryKey: data.USER_QUERY_KEY });
  else data.queryClient.setQueryData(data.USER_QUERY_KEY, shown);
  if (stored === null) localStorage.removeItem(storageKey);
  else {
    const session = { access_token: tokenOf(stored), refresh_token: 'r', token_type: 'bearer', expires_in: 3600, expires_at: Math.floor(Date.now() / 1000) + 3600, user: stored };
    localStorage.setItem(storageKey, JSON.stringify(session));
  }
}

beforeEach(() => {
  page(undefined, null);
  account.checkSignIn();
});

describe('a request from a browser page', () => {
  const other = 'Not sent: another tab signed in as y@example.test.';
  const cases: [string, SignedInUser | null | undefined, SignedInUser | null, string | null, string, string | null][] = [
    // name, shown, stored, authorization, url, refusal
    ['the page has not read its account yet', undefined, y, bearer(y), '/rest/v1/tasks', null],
    ['a page that shows nobody (the sign-in page)', null, y, bearer(y), '/auth/v1/user', null],
    ["the page's own account", x, x, bearer(x), '/rest/v1/tasks?select=*', null],
    ['a password check of its own account', x, x, bearer('key'), '/auth/v1/token?grant_type=password', null],
    ['another account signed in since: a table write', x, y, bearer(y), '/rest/v1/tasks', other],
    ['another account signed in since: an account change', x, y, bearer(y), '/auth/v1/user', other],
    ["another account signed in since: a renewal of that account's sign-in", x, y, bearer('key'), '/auth/v1/token?grant_type=refresh_token', other],
    ['signed out since', x, null, bearer('key'), '/rest/v1/tasks', 'You are no longer signed in.'],
    ["a token of another account, the page's account stored", x, x, bearer(y), '/rest/v1/goals', 'Not sent: the request was signed for another account.'],
    ['a table call without a user token (its renewal failed)', x, x, bearer('key'), '/rest/v1/tasks', 'Not sent: your sign-in could not be renewed.'],
    ['a user call without a user token', x, x, null, '/auth/v1/user', 'Not sent: your sign-in could not be renewed.'],
    ['a sign-out without a user token', x, x, bearer('key'), '/auth/v1/logout?scope=global', 'Not sent: your sign-in could not be renewed.'],
  ];
  it.each(cases)('%s', (_name, shown, stored, authorization, path, refusal) => {
    page(shown, stored);
    expect(account.refusalOf(BACKEND + path, authorization)).toBe(refusal);
  });

  it('is not looked at when it goes elsewhere', () => {
    page(x, y);
    expect(account.refusalOf('http://127.0.0.1:5173/index.html', null)).toBeNull();
    expect(account.refusalOf('http://backend.test.example/rest/v1/tasks', bearer(y))).toBeNull();
  });

  it("is refused without a send by the client itself, its table failure reading as the reason", async () => {
    page(x, y);
    const sent = vi.spyOn(globalThis, 'fetch');
    const { error } = await data.backendClient.from('tasks').update({ title: 't' }).eq('id', 'a');
    expect(error?.message).toBe('Not sent: another tab signed in as y@example.test.');
    expect(sent).not.toHaveBeenCalled();
    sent.mockRestore();
  });
});

describe("the page's account", () => {
  it('stays what the page shows when another account signs in, and the change is told', () => {
    page(x, y);
    const heard = vi.fn();
    const stop = account.onAccountChange(heard);
    expect(account.keptForPage(y, false)).toBe(x);
    expect(account.accountChange()).toEqual({ kind: 'other', shown: x, now: y });
    expect(heard).toHaveBeenCalledTimes(1);
    // Signed in as the page's account again: nothing to tell, the fresh record is read.
    page(x, x);
    const fresh = { ...x, email: 'x-new@example.test' };
    expect(account.keptForPage(fresh, false)).toBe(fresh);
    expect(account.accountChange()).toBeNull();
    expect(heard).toHaveBeenCalledTimes(2);
    stop();
  });

  it('is told as ended when the backend no longer knows a sign-in that is still stored', () => {
    page(x, x);
    expect(account.keptForPage(null, true)).toBe(x);
    expect(account.accountChange()).toEqual({ kind: 'ended', shown: x });
    expect(account.refusalOf(`${BACKEND}/rest/v1/tasks`, bearer(x))).toBe('You are no longer signed in.');
    // Unanswered is not "nobody": the stored sign-in stands.
    expect(account.keptForPage(x, false)).toBe(x);
    expect(account.accountChange()).toBeNull();
  });

  it('is told as ended when the backend refuses its token on a table call, until the user reads as signed in again', async () => {
    page(x, x);
    const answered = vi
      .spyOn(globalThis, 'fetch')
      .mockResolvedValue(Response.json({ code: 'PGRST301', message: 'JWT is not valid' }, { status: 401 }));
    const { error } = await data.backendClient.from('tasks').update({ title: 't' }).eq('id', 'a');
    expect(error?.message).toBe('JWT is not valid');
    expect(account.accountChange()).toEqual({ kind: 'ended', shown: x });
    answered.mockRestore();
    expect(account.keptForPage(x, false)).toBe(x);
    expect(account.accountChange()).toBeNull();
  });

  it("changes by the page's own sign-in without a word, and a refused sign-in leaves the guard as it was", async () => {
    page(x, x);
    await account.changingSignIn(async () => undefined);
    page(x, y);
    expect(account.refusalOf(`${BACKEND}/rest/v1/tasks`, bearer(y))).not.toBeNull();

    page(x, x);
    await account.changingSignIn(async () => page(x, y));
    expect(account.accountChange()).toBeNull();
    expect(account.refusalOf(`${BACKEND}/rest/v1/tasks`, bearer(y))).toBeNull();
  });
});
