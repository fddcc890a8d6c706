// @vitest-environment jsdom
// The signed-in user when the backend cannot tell (on the run's backend
// stand-in): the sign-in kept on this computer stands, for the pages; a sign-in
// checks with the backend itself. When the backend says the sign-in has ended,
// nobody is signed in.
import { afterAll, beforeAll, describe, expect, inject, it, vi } from 'vitest';

type DataLayer = typeof import('./index');
let data: DataLayer;
const PASSWORD = 'pass-word-1';

beforeAll(async () => {
  vi.stubEnv('VITE_BACKEND_URL', inject('standinUrl'));
  vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', inject('standinKey'));
  // The library logs each failed account request.
  vi.spyOn(console, 'error').mockImplementation(() => {});
  data = await import('./index');
});

afterAll(() => {
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

/** Runs `read` while every request to the backend gets `answer`. */
async function whileBackend<T>(answer: () => Promise<Response>, read: () => Promise<T>): Promise<T> {
  vi.stubGlobal('fetch', answer);
  try {
    return await read();
  } finally {
    vi.unstubAllGlobals();
  }
}

const unanswered = [
  ['no network', () => Promise.reject(new TypeError('Failed to fetch'))],
  ['a server error', () => Promise.resolve(new Response('{"message":"down"}', { status: 503 }))],
  ['too many requests', () => Promise.resolve(new Response('{"message":"slow down"}', { status: 429 }))],
  ['no answer in time', async () => {
    const { RequestTimeoutError } = await import('./requestTimeout');
    throw new RequestTimeoutError();
  }],
] as const;

describe('the signed-in user', () => {
  it.each(unanswered)('is the one of the sign-in kept here when the backend cannot tell (%s)', async (_, answer) => {
    const email = `kept-${crypto.randomUUID()}@example.test`;
    const { data: created } = await data.backendClient.auth.signUp({ email, password: PASSWORD });
    const user = await data.getSignedInUser();
    expect(user).toMatchObject({ id: created.user?.id, email });
    expect(await whileBackend(answer, data.getSignedInUser)).toEqual({ id: user?.id, email, created_at: user?.created_at });
    expect(await whileBackend(answer, data.getConfirmedUser)).toBeNull();
  });

  it('is nobody once the backend says the sign-in has ended, or when none is kept', async () => {
    const email = `ended-${crypto.randomUUID()}@example.test`;
    await data.backendClient.auth.signUp({ email, password: PASSWORD });
    // Another device ends every session of the account.
    const url = inject('standinUrl');
    const key = inject('standinKey');
    const other = await fetch(`${url}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey: key, 'Content-Type': 'application/json' },
      body: JSON.stringify({ email, password: PASSWORD }),
    }).then((r) => r.json() as Promise<{ access_token: string }>);
    const ended = await fetch(`${url}/auth/v1/logout`, { method: 'POST', headers: { apikey: key, Authorization: `Bearer ${other.access_token}` } });
    expect(ended.status).toBe(204);
    expect(await data.getSignedInUser()).toBeNull();
    expect(Object.keys(localStorage).filter((k) => k.startsWith('sb-'))).toEqual([]);
    expect(await whileBackend(unanswered[0][1], data.getSignedInUser)).toBeNull();
  });
});
