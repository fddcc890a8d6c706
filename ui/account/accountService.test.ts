// @vitest-environment jsdom
// The account operations with the real client library against the backend stand-in.
import { afterAll, beforeAll, describe, expect, inject, it, vi } from 'vitest';

type Account = typeof import('./accountService');
let account: Account;
let backend: typeof import('../data/backendClient');
const sent: string[] = [];

beforeAll(async () => {
  vi.stubEnv('VITE_BACKEND_URL', inject('standinUrl'));
  vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', inject('standinKey'));
  const realFetch = globalThis.fetch;
  vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
    sent.push(String(input));
    return realFetch(input, init);
  });
  account = await import('./accountService');
  backend = await import('../data/backendClient');
});

afterAll(() => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

const form = (entries: Record<string, string>) => {
  const data = new FormData();
  for (const [k, v] of Object.entries(entries)) data.set(k, v);
  return data;
};

describe('account operations', () => {
  it('refuse missing credentials without calling the backend', async () => {
    sent.length = 0;
    const cases: Record<string, string>[] = [{ email: 'a@example.test' }, { email: '', password: 'pass-word-1' }, {}];
    for (const entries of cases) {
      expect(await account.createAccount(form(entries))).toEqual({ error: 'Email and password are required.' });
      expect(await account.logIn(form(entries))).toEqual({ error: 'Email and password are required.' });
    }
    expect(sent).toEqual([]);
    expect(await account.getUserProfile()).toEqual({ error: 'User not found.' });
    expect(await account.changePassword('x', 'yyyyyy')).toEqual({ error: 'User not found.' });
  });

  it('create an account, sign in and out, passing the backend messages on', async () => {
    const email = `acct-${crypto.randomUUID()}@example.test`;
    expect(await account.createAccount(form({ email, password: 'pass-word-1' }))).toEqual({ success: 'Account created successfully.' });
    expect(await account.createAccount(form({ email, password: 'pass-word-1' }))).toEqual({ error: 'User already registered' });
    expect(await account.logIn(form({ email, password: 'wrong-word' }))).toEqual({ error: 'Invalid login credentials' });
    expect(await account.logIn(form({ email, password: 'pass-word-1' }))).toEqual({ success: 'Logged in successfully.' });
    expect(await account.logOut()).toEqual({ success: 'Logged out successfully.' });
    expect((await backend.backendClient.auth.getUser()).data.user).toBeNull();
  });

  it('read and change the profile, the address and the password', async () => {
    const email = `profile-${crypto.randomUUID()}@example.test`;
    await account.createAccount(form({ email, password: 'pass-word-1' }));
    const before = await account.getUserProfile();
    expect(before.data).toMatchObject({ name: null, lastName: null, companyName: null });
    expect(await account.updateUserInfo({ name: 'Ada', lastName: 'Lovelace', companyName: 'Engines Ltd' })).toEqual({
      success: 'User info updated successfully.',
    });
    expect((await account.getUserProfile()).data).toMatchObject({ name: 'Ada', lastName: 'Lovelace', companyName: 'Engines Ltd' });
    expect(await account.changeEmail(`new-${email}`)).toEqual({
      success: 'Confirmation email sent. Check both your old and new inbox.',
    });
    expect(await account.changePassword('wrong-word', 'pass-word-2')).toEqual({ error: 'Current password is incorrect.' });
    expect(await account.changePassword('pass-word-1', '123')).toEqual({ error: 'Password should be at least 6 characters.' });
    expect(await account.changePassword('pass-word-1', 'pass-word-2')).toEqual({ success: 'Password updated successfully.' });
    await account.logOut();
    expect(await account.logIn(form({ email, password: 'pass-word-1' }))).toEqual({ error: 'Invalid login credentials' });
    expect(await account.logIn(form({ email, password: 'pass-word-2' }))).toEqual({ success: 'Logged in successfully.' });
  });
});
