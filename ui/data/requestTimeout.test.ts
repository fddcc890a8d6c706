// @vitest-environment jsdom
// The backend client's time-out: a request the network never answers is given
// up after 30 seconds (the timer is the page's own, so a test clock moves it),
// through the client library too, which then does not send it again; answers
// that come in time pass unchanged.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backendClient } from './backendClient';
import { fetchWithTimeout, REQUEST_TIMEOUT_MS, TIMEOUT_TEXT } from './requestTimeout';

/** A fetch that never answers; it ends only when its request is aborted. */
function unanswered(calls: string[]) {
  return (input: RequestInfo | URL, init?: RequestInit) => {
    calls.push(String(input));
    return new Promise<Response>((_, reject) => init?.signal?.addEventListener('abort', () => reject(init.signal?.reason)));
  };
}

beforeEach(() => {
  // The library logs each failed account request.
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('requests to the backend', () => {
  it('are given up after 30 seconds, and not before', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    vi.stubGlobal('fetch', unanswered([]));
    let outcome: unknown = 'pending';
    fetchWithTimeout('http://backend.invalid/rest/v1/tasks').then(
      () => (outcome = 'answered'),
      (failure: unknown) => (outcome = failure),
    );
    await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS - 1);
    expect(outcome).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    expect(outcome).toMatchObject({ name: 'TimeoutError', message: TIMEOUT_TEXT });
  });

  it('report the time-out through the client library, which sends a read only once', async () => {
    // The library reads its (empty) stored sign-in before the clock is faked.
    await backendClient.auth.getSession();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const calls: string[] = [];
    vi.stubGlobal('fetch', unanswered(calls));
    /** Lets the library take the steps of its own before it sends its request(s). */
    const sent = async (count: number) => {
      for (let step = 0; step < 100 && calls.length < count; step += 1) await vi.advanceTimersByTimeAsync(0);
      expect(calls).toHaveLength(count);
    };
    // A request of the library goes out when its answer is asked for.
    const read = backendClient.from('tasks').select('*').then((answer) => answer);
    const write = backendClient.from('clients').upsert({ id: 'c', name: 'C' }).then((answer) => answer);
    await sent(2);
    await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS);
    const [readResult, writeResult] = await Promise.all([read, write]);
    expect(readResult.error?.message).toContain(TIMEOUT_TEXT);
    expect(writeResult.error?.message).toContain(TIMEOUT_TEXT);
    // The account calls' requests (one at a time in the library) are given up too.
    const account = backendClient.auth.signInWithPassword({ email: 'a@example.test', password: 'pass-word-1' });
    await sent(3);
    await vi.advanceTimersByTimeAsync(REQUEST_TIMEOUT_MS);
    expect((await account).error?.message).toBe(TIMEOUT_TEXT);
    // Nothing is tried again later.
    await vi.advanceTimersByTimeAsync(10 * REQUEST_TIMEOUT_MS);
    expect(calls.map((c) => new URL(c).pathname)).toEqual(['/rest/v1/tasks', '/rest/v1/clients', '/auth/v1/token']);
  });

  it('pass an answer in time unchanged, and a caller can still abort them', async () => {
    vi.stubGlobal('fetch', async (input: RequestInfo | URL) =>
      String(input).endsWith('/none')
        ? new Response(null, { status: 204, headers: { 'X-Kept': 'yes' } })
        : new Response('[{"id":1}]', { status: 206, statusText: 'Partial Content', headers: { 'Content-Range': '0-0/9' } }),
    );
    const empty = await fetchWithTimeout('http://backend.invalid/none');
    expect([empty.status, empty.headers.get('X-Kept'), await empty.text()]).toEqual([204, 'yes', '']);
    const rows = await fetchWithTimeout('http://backend.invalid/rows');
    expect([rows.status, rows.statusText, rows.headers.get('Content-Range'), await rows.json()]).toEqual([206, 'Partial Content', '0-0/9', [{ id: 1 }]]);

    vi.stubGlobal('fetch', unanswered([]));
    const caller = new AbortController();
    const aborted = fetchWithTimeout('http://backend.invalid/rows', { signal: caller.signal });
    caller.abort(new Error('left the page'));
    await expect(aborted).rejects.toThrow('left the page');
  });
});
