// @vitest-environment jsdom
// One computer, two accounts, on the run's backend stand-in (PGlite, or Debian's
// PostgreSQL in the second run of the hosted tests) and the real SQL bridge:
// data made before any sign-in goes to the first account; once that account's
// session is ended from another device, a second account signing in here
// neither pulls into nor pushes from the first one's data until the user picks
// a way on; and a log-out while the real tool server writes to the same file
// clears nothing the user has not seen.
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { afterAll, beforeAll, describe, expect, inject, it, vi } from 'vitest';
import { startTesthost, testhostBuilt, type Testhost } from '../testing/testhost';

const MCP_BINARY = process.env.VANTREL_MCP ?? resolve(import.meta.dirname, '../../build/test/vantrel-mcp/vantrel-mcp');
const PASSWORD = 'pass-word-1';

type DataLayer = typeof import('./index');
type Engine = typeof import('../account/sync');
type Account = typeof import('../account/accountService');
type Owner = typeof import('../account/localOwner');
type SignOut = typeof import('../account/signOutSteps');

let host: Testhost;
let data: DataLayer;
let engine: Engine;
let account: Account;
let owner: Owner;
let signOut: SignOut;

const select = <T = Record<string, unknown>>(query: string, values: unknown[] = []) =>
  host.bridge.invoke('plugin:sql|select', { db: 'sqlite:vantrel.db', query, values }) as Promise<T[]>;
const pending = async () => Number((await select<{ n: number }>('SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL'))[0]?.n);
const local = async (table: string, column: string) => (await select<Record<string, string>>(`SELECT ${column} FROM ${table} ORDER BY ${column}`)).map((r) => r[column]);

const form = (email: string) => {
  const given = new FormData();
  given.set('email', email);
  given.set('password', PASSWORD);
  return given;
};

async function signInAs(email: string): Promise<string> {
  expect(await account.logIn(form(email))).toEqual({ success: 'Logged in successfully.' });
  const user = await data.getSignedInUser();
  data.queryClient.setQueryData(data.USER_QUERY_KEY, user);
  return user?.id ?? '';
}

/** The stand-in's address and key, and a new session of the account (its own, not this page's). */
async function newSession(email: string) {
  const url = inject('standinUrl');
  const key = inject('standinKey');
  const token = await fetch(`${url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: key, 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password: PASSWORD }),
  }).then((r) => r.json() as Promise<{ access_token: string }>);
  return { url, key, token };
}

/** What the account holds at the backend, read with its own sign-in (not this page's). */
async function backendNames(email: string, table: 'clients' | 'goals' | 'tasks', column = table === 'clients' ? 'name' : 'title') {
  const { url, key, token } = await newSession(email);
  const rows = await fetch(`${url}/rest/v1/${table}?select=${column}&order=${column}`, {
    headers: { apikey: key, Authorization: `Bearer ${token.access_token}` },
  }).then((r) => r.json() as Promise<Record<string, string>[]>);
  // Sign that session out again, locally only, so the account's other sessions stay.
  await fetch(`${url}/auth/v1/logout?scope=local`, { method: 'POST', headers: { apikey: key, Authorization: `Bearer ${token.access_token}` } });
  return rows.map((r) => r[column]);
}

/** Another device ends every session of the account (a sign-out without a scope). */
async function signedOutElsewhere(email: string) {
  const { url, key, token } = await newSession(email);
  const response = await fetch(`${url}/auth/v1/logout`, { method: 'POST', headers: { apikey: key, Authorization: `Bearer ${token.access_token}` } });
  expect(response.status).toBe(204);
  expect(await data.getSignedInUser()).toBeNull();
  data.queryClient.setQueryData(data.USER_QUERY_KEY, null);
}

const newEmail = (name: string) => `${name}-${crypto.randomUUID().slice(0, 8)}@example.test`;

describe.skipIf(!testhostBuilt)('this computer’s data and its owner account', () => {
  beforeAll(async () => {
    vi.stubEnv('VITE_BACKEND_URL', inject('standinUrl'));
    vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', inject('standinKey'));
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host = await startTesthost();
    window.__VANTREL_HOST__ = host.bridge;
    data = await import('./index');
    engine = await import('../account/sync');
    account = await import('../account/accountService');
    owner = await import('../account/localOwner');
    signOut = await import('../account/signOutSteps');
  });

  afterAll(async () => {
    delete window.__VANTREL_HOST__;
    vi.unstubAllEnvs();
    vi.restoreAllMocks();
    await host?.close();
  });

  it('goes to the first account, and is neither pulled into nor pushed from by another until the user chooses', async () => {
    const emailA = newEmail('owner-a');
    const emailB = newEmail('other-b');

    // Made before any sign-in: no owner yet.
    await data.createClient({ name: 'Made before sign-in', email: '', company: '' });
    expect(await engine.getDataOwner()).toBeNull();

    // B exists already, with a row of its own at the backend.
    expect(await account.createAccount(form(emailB))).toEqual({ success: 'Account created successfully.' });
    const idB = (await data.getSignedInUser())?.id ?? '';
    await data.backendClient.from('clients').insert({ id: crypto.randomUUID(), user_id: idB, name: "B's client" });
    expect(await account.logOut()).toEqual({ success: 'Logged out successfully.' });

    // A signs up here first and takes the data over; its pending change goes to A.
    expect(await account.createAccount(form(emailA))).toEqual({ success: 'Account created successfully.' });
    const userA = await data.getSignedInUser();
    data.queryClient.setQueryData(data.USER_QUERY_KEY, userA);
    expect(await owner.otherAccountData(userA!)).toBeNull();
    expect(await engine.getDataOwner()).toEqual({ userId: userA?.id, email: emailA });
    expect(await engine.pushToSupabase(userA?.id ?? '')).toMatchObject({ pushed: 1, failed: 0 });

    // A's changes: one pushed, then two that are not.
    const goal = (await data.createGoal({ title: 'Private goal', deadline: '2026-06-30', tag: '', tagColor: '' })).id ?? '';
    expect(await engine.pushToSupabase(userA?.id ?? '')).toMatchObject({ pushed: 1, failed: 0 });
    expect(await data.updateGoal(goal, { title: 'Private goal, renamed', deadline: '2026-06-30', tag: '', tagColor: '' })).toMatchObject({ success: expect.anything() });
    await data.createTask({ title: 'Unsynced task', projectId: null, goalId: goal, tags: [], date: '2026-06-01', position: 0 });
    expect(await pending()).toBe(2);

    // A's session is ended from another device; B signs in here.
    await signedOutElsewhere(emailA);
    const idB2 = await signInAs(emailB);
    expect(idB2).toBe(idB);
    const found = await owner.otherAccountData({ id: idB, email: emailB });
    expect(found).toEqual({ owner: { userId: userA?.id, email: emailA }, seen: expect.objectContaining({ count: 2 }) });
    // The engine refuses both ways on its own, whatever a page does.
    await expect(engine.pullFromSupabase(idB)).rejects.toBeInstanceOf(engine.OtherAccountDataError);
    await expect(engine.pushToSupabase(idB)).rejects.toBeInstanceOf(engine.OtherAccountDataError);
    await owner.signOutHere();
    expect(await data.getSignedInUser()).toBeNull();
    expect(await backendNames(emailB, 'clients')).toEqual(["B's client"]);
    expect(await backendNames(emailB, 'goals')).toEqual([]);
    expect(await backendNames(emailB, 'tasks')).toEqual([]);
    expect(await pending()).toBe(2);
    expect(await local('clients', 'name')).toEqual(['Made before sign-in']);

    // Way one: sign in as A, which keeps the changes and pushes them to A.
    const idA = await signInAs(emailA);
    expect(await owner.otherAccountData({ id: idA, email: emailA })).toBeNull();
    await engine.syncOnLogin(idA);
    expect(await engine.pushToSupabase(idA)).toMatchObject({ pushed: 2, failed: 0 });
    expect(await backendNames(emailA, 'goals')).toEqual(['Private goal, renamed']);
    expect(await backendNames(emailA, 'tasks')).toEqual(['Unsynced task']);
    expect(await backendNames(emailA, 'clients')).toEqual(['Made before sign-in']);

    // Way two: another unsynced change of A, A ended elsewhere again, B removes A's data.
    await data.createClient({ name: 'Never synced', email: '', company: '' });
    await signedOutElsewhere(emailA);
    await signInAs(emailB);
    const again = await owner.otherAccountData({ id: idB, email: emailB });
    expect(again?.seen.count).toBe(1);
    await owner.signOutHere();
    expect(await engine.clearLocalData(again!.seen)).toEqual({ notCleared: [], unseen: 0 });
    expect(await engine.getDataOwner()).toBeNull();
    await signInAs(emailB);
    expect(await owner.otherAccountData({ id: idB, email: emailB })).toBeNull();
    await engine.syncOnLogin(idB);
    expect(await local('clients', 'name')).toEqual(["B's client"]);
    for (const table of ['goals', 'tasks', 'projects', 'day_reviews', 'sync_outbox']) {
      expect([table, await select(`SELECT * FROM ${table}`)]).toEqual([table, []]);
    }
    expect(await engine.getDataOwner()).toEqual({ userId: idB, email: emailB });
    // A's backend rows are as A pushed them; B's hold nothing of A's.
    expect(await backendNames(emailA, 'clients')).toEqual(['Made before sign-in']);
    expect(await backendNames(emailB, 'clients')).toEqual(["B's client"]);
    expect(await account.logOut()).toEqual({ success: 'Logged out successfully.' });
  });

  // The backend cannot be told of a sign-out: unreachable, failing, or refusing for a while.
  const unreachable = [
    ['no network', () => Promise.reject(new TypeError('Failed to fetch'))],
    ['a server error', () => Promise.resolve(new Response('{"message":"down"}', { status: 503 }))],
    ['too many requests', () => Promise.resolve(new Response('{"message":"slow down"}', { status: 429 }))],
  ] as const;

  it.each(unreachable)('signs out on this computer when the backend cannot be told (%s), in both scopes', async (_, answer) => {
    const email = newEmail('signed-out-here');
    expect(await account.createAccount(form(email))).toEqual({ success: 'Account created successfully.' });
    const signOuts = [
      ['only here', () => owner.signOutHere()],
      ['everywhere', () => account.logOut()],
    ] as const;
    for (const [scope, signOutNow] of signOuts) {
      await signInAs(email);
      const realFetch = globalThis.fetch;
      const tried: string[] = [];
      vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
        if (!String(input).includes('/auth/v1/logout')) return realFetch(input, init);
        tried.push(String(input));
        return answer();
      });
      try {
        await signOutNow();
      } finally {
        vi.unstubAllGlobals();
      }
      expect([scope, tried.length]).toEqual([scope, 1]);
      expect([scope, await data.getSignedInUser()]).toEqual([scope, null]);
      expect([scope, Object.keys(localStorage).filter((key) => key.startsWith('sb-'))]).toEqual([scope, []]);
    }
  });

  it.skipIf(!existsSync(MCP_BINARY))('log-out: changes the tool server writes meanwhile are pushed or shown, never cleared unseen', async () => {
    const email = newEmail('log-out');
    const seenBefore = await engine.pendingSnapshot();
    await engine.clearLocalData(seenBefore);
    expect(await account.createAccount(form(email))).toEqual({ success: 'Account created successfully.' });
    const user = await data.getSignedInUser();
    expect(await owner.otherAccountData(user!)).toBeNull();
    // An entry the backend refuses every time: it stays pending and must be shown.
    await host.bridge.invoke('plugin:sql|execute', {
      db: 'sqlite:vantrel.db',
      query: "INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES ($1, 'tasks', $2, 'update', NULL)",
      values: [crypto.randomUUID(), crypto.randomUUID()],
    });

    const client = new Client({ name: 'second-writer', version: '1.0.0' });
    await client.connect(new StdioClientTransport({ command: MCP_BINARY, args: ['--db-path', join(host.dataDir, 'vantrel.db')] }));
    const tool = async (name: string, args: Record<string, unknown>) => {
      const result = (await client.callTool({ name, arguments: args })) as { isError?: boolean };
      expect([name, result.isError ?? false]).toEqual([name, false]);
    };
    try {
      // The log-out pushes and counts: one change to ask about.
      const first = await signOut.checkBeforeClear(user!.id, null);
      expect(first).toEqual({ ask: true, seen: expect.objectContaining({ count: 1 }) });

      // While the question is open, the tool server adds a client; the user confirms.
      await tool('create_client', { name: 'Written while asked' });
      const second = await signOut.checkBeforeClear(user!.id, first.seen);
      // The new change was pushed; what is left is the change the user saw.
      expect(second).toEqual({ ask: false, seen: expect.objectContaining({ count: 1 }) });
      expect(await backendNames(email, 'clients')).toEqual(['Written while asked']);

      // Between that count and the clear, the tool server writes again: nothing is cleared.
      await tool('create_client', { name: 'Written at the last moment' });
      expect(await engine.clearLocalData(second.seen!)).toEqual({ notCleared: [], unseen: 1 });
      expect(await local('clients', 'name')).toEqual(['Written at the last moment', 'Written while asked']);
      expect(await pending()).toBe(2);
      expect((await engine.getDataOwner())?.userId).toBe(user!.id);

      // Asked again (now with two), pushed, and only then cleared.
      const third = await signOut.checkBeforeClear(user!.id, second.seen);
      expect(third).toEqual({ ask: false, seen: expect.objectContaining({ count: 1 }) });
      expect(await backendNames(email, 'clients')).toEqual(['Written at the last moment', 'Written while asked']);
      expect(await engine.clearLocalData(third.seen!)).toEqual({ notCleared: [], unseen: 0 });
      expect(await pending()).toBe(0);
      expect(await engine.getDataOwner()).toBeNull();
    } finally {
      await client.close();
    }
  });
});
