// The backend stand-in's own edges: what it refuses, and its answers to pages
// of other origins. Its normal calls are covered by the hosted data tests.
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { startStandin, type Standin } from '../../tools/backend-standin/src/standin.js';

const PAGE = 'http://127.0.0.1:5999';
let standin: Standin;

beforeAll(async () => {
  standin = await startStandin({ allowedOrigins: [PAGE] });
});

afterAll(async () => {
  await standin.close();
});

type Target = Pick<Standin, 'url' | 'publishableKey'>;
type Session = { access_token: string; refresh_token: string; user: { id: string } };

function call(path: string, init: RequestInit & { headers?: Record<string, string> } = {}, target: Target = standin) {
  return fetch(`${target.url}${path}`, {
    ...init,
    headers: { apikey: target.publishableKey, 'Content-Type': 'application/json', ...init.headers },
  });
}

async function signUp(email: string, target: Target = standin) {
  const response = await call(
    '/auth/v1/signup',
    { method: 'POST', body: JSON.stringify({ email, password: 'pass-word-1' }) },
    target,
  );
  expect(response.status).toBe(200);
  return (await response.json()) as Session;
}

/** The account calls of a refresh-token exchange against one stand-in. */
function accountCalls(target: Target) {
  return {
    refresh: (token: string) =>
      call('/auth/v1/token?grant_type=refresh_token', { method: 'POST', body: JSON.stringify({ refresh_token: token }) }, target),
    user: (accessToken: string) => call('/auth/v1/user', { headers: { Authorization: `Bearer ${accessToken}` } }, target),
    signOut: (accessToken: string) =>
      call('/auth/v1/logout?scope=local', { method: 'POST', headers: { Authorization: `Bearer ${accessToken}` } }, target),
  };
}

/** The sign-in an access token belongs to. */
function sessionOf(accessToken: string): string {
  const [, payload = ''] = accessToken.split('.');
  return (JSON.parse(Buffer.from(payload, 'base64url').toString()) as { session_id: string }).session_id;
}

describe('backend stand-in', () => {
  it('answers 400 to calls it does not support', async () => {
    const { access_token: token } = await signUp('unsupported@example.test');
    const auth = { Authorization: `Bearer ${token}` };
    const cases: [string, string, RequestInit & { headers?: Record<string, string> }][] = [
      ['remote procedure', '/rest/v1/rpc/anything', { method: 'POST', body: '{}', headers: auth }],
      ['unknown table', '/rest/v1/secrets?select=*', { headers: auth }],
      ['unknown operator', '/rest/v1/tasks?tags=cs.%7Ba%7D', { headers: auth }],
      ['unknown column', '/rest/v1/tasks?select=password', { headers: auth }],
      ['embed without a link', '/rest/v1/tasks?select=*,clients(name)', { headers: auth }],
      ['other schema', '/rest/v1/tasks', { headers: { ...auth, 'Accept-Profile': 'auth' } }],
      ['method', '/rest/v1/tasks', { method: 'PUT', body: '{}', headers: auth }],
      ['one-time code sign-in', '/auth/v1/otp', { method: 'POST', body: '{"email":"a@b.c"}' }],
      ['grant type', '/auth/v1/token?grant_type=id_token', { method: 'POST', body: '{}' }],
      ['storage', '/storage/v1/bucket', {}],
      ['body that is no JSON', '/rest/v1/tasks', { method: 'POST', body: '{', headers: auth }],
    ];
    for (const [name, path, init] of cases) {
      const response = await call(path, init);
      expect([name, response.status]).toEqual([name, 400]);
    }
  });

  it('answers only requests that carry its key', async () => {
    const response = await fetch(`${standin.url}/rest/v1/tasks`, { headers: { apikey: 'publishable_guess' } });
    expect(response.status).toBe(401);
  });

  it('lets a request without a user read and change nothing', async () => {
    const cases: [string, RequestInit & { headers?: Record<string, string> }][] = [
      ['/rest/v1/tasks?select=*', {}],
      ['/rest/v1/users?select=*', {}],
      ['/rest/v1/clients', { method: 'POST', body: JSON.stringify({ id: crypto.randomUUID(), name: 'x' }) }],
    ];
    for (const [path, init] of cases) {
      const response = await call(path, init);
      expect([path, response.status]).toEqual([path, 401]);
    }
  });

  // On the run's stand-in (a real PostgreSQL server when one is named), with the
  // default reuse window of 10 seconds, which these steps stay well inside.
  it('renews one sign-in from two tabs with the same refresh token', async () => {
    const target = { url: inject('standinUrl'), publishableKey: inject('standinKey') };
    const { refresh, user, signOut } = accountCalls(target);
    const signedIn = await signUp('standin-refresh-tabs@example.test', target);
    const session = sessionOf(signedIn.access_token);

    const renewed = await refresh(signedIn.refresh_token);
    expect(renewed.status).toBe(200);
    const first = (await renewed.json()) as Session;
    expect(first.refresh_token).not.toBe(signedIn.refresh_token);

    // The other tab, a moment late with the token just replaced.
    const late = await refresh(signedIn.refresh_token);
    expect(late.status).toBe(200);
    const second = (await late.json()) as Session;
    expect([second.refresh_token, second.user.id, sessionOf(second.access_token)]).toEqual([
      first.refresh_token,
      signedIn.user.id,
      session,
    ]);
    // Asked together, which also leaves two open connections, so that the two
    // refreshes below reach the stand-in together rather than one behind a new connection.
    const users = await Promise.all([first, second].map((answer) => user(answer.access_token)));
    expect(users.map((r) => r.status)).toEqual([200, 200]);

    // Both tabs at the same moment.
    const both = await Promise.all([refresh(first.refresh_token), refresh(first.refresh_token)]);
    expect(both.map((r) => r.status)).toEqual([200, 200]);
    const [a, b] = (await Promise.all(both.map((r) => r.json()))) as [Session, Session];
    expect(b.refresh_token).toBe(a.refresh_token);
    expect(a.refresh_token).not.toBe(first.refresh_token);
    expect([sessionOf(a.access_token), sessionOf(b.access_token)]).toEqual([session, session]);

    // Signed out, neither the current token nor one just replaced renews it.
    expect((await signOut(a.access_token)).status).toBe(204);
    for (const token of [a.refresh_token, first.refresh_token]) {
      expect([token, (await refresh(token)).status]).toEqual([token, 400]);
    }
  });

  it('refuses a replaced refresh token after the reuse window and ends renewing that sign-in', async () => {
    // In-process: a second stand-in on the run's server would reset its schemas.
    const short = await startStandin({ refreshReuseSeconds: 1 });
    try {
      const { refresh, user } = accountCalls(short);
      const signedIn = await signUp('standin-refresh-late@example.test', short);
      const renewed = await refresh(signedIn.refresh_token);
      expect(renewed.status).toBe(200);
      const current = (await renewed.json()) as Session;

      await new Promise((resolve) => setTimeout(resolve, 1_500));
      const late = await refresh(signedIn.refresh_token);
      expect([late.status, ((await late.json()) as { msg: string }).msg]).toEqual([
        400,
        'Invalid Refresh Token: Refresh Token Not Found',
      ]);
      expect((await refresh(current.refresh_token)).status).toBe(400);
      // The session stays: access tokens already issued work until they expire.
      expect((await user(current.access_token)).status).toBe(200);
    } finally {
      await short.close();
    }
  });

  it('refuses a second account with the same address and a short password', async () => {
    await signUp('twice@example.test');
    const again = await call('/auth/v1/signup', {
      method: 'POST',
      body: JSON.stringify({ email: 'Twice@example.test', password: 'pass-word-2' }),
    });
    expect([again.status, ((await again.json()) as { msg: string }).msg]).toEqual([422, 'User already registered']);
    const short = await call('/auth/v1/signup', {
      method: 'POST',
      body: JSON.stringify({ email: 'short@example.test', password: '12345' }),
    });
    expect(short.status).toBe(422);
  });

  it('takes a pushed local row by upsert on its id, twice, keeping one row', async () => {
    const { access_token: token, user } = await signUp('push@example.test');
    const headers = {
      Authorization: `Bearer ${token}`,
      Prefer: 'resolution=merge-duplicates,return=minimal',
    };
    const id = crypto.randomUUID();
    const row = {
      id,
      project_id: null,
      title: 'Pushed',
      completed: true,
      position: 2,
      created_at: '2026-03-05 08:09:10',
      tags: ['a', 'b'],
      date: '2026-03-04T23:00:00.000Z',
      goal_id: null,
      description: null,
      user_id: user.id,
    };
    for (const title of ['Pushed', 'Pushed again']) {
      const push = await call('/rest/v1/tasks?on_conflict=id', {
        method: 'POST',
        body: JSON.stringify({ ...row, title }),
        headers,
      });
      expect(push.status).toBe(201);
    }
    const read = await call(`/rest/v1/tasks?select=*&id=eq.${id}`, { headers: { Authorization: `Bearer ${token}` } });
    expect(await read.json()).toEqual([
      { ...row, title: 'Pushed again', created_at: '2026-03-05T08:09:10+00:00' },
    ]);
  });

  it('changes a password at once and an address only once confirmed', async () => {
    const { access_token: token } = await signUp('change@example.test');
    const auth = { Authorization: `Bearer ${token}` };
    const signIn = (email: string, password: string) =>
      call('/auth/v1/token?grant_type=password', { method: 'POST', body: JSON.stringify({ email, password }) });
    const changed = await call('/auth/v1/user', {
      method: 'PUT',
      body: JSON.stringify({ password: 'new-pass-word' }),
      headers: auth,
    });
    expect(changed.status).toBe(200);
    expect((await signIn('change@example.test', 'pass-word-1')).status).toBe(400);
    expect((await signIn('change@example.test', 'new-pass-word')).status).toBe(200);
    const moved = await call('/auth/v1/user', {
      method: 'PUT',
      body: JSON.stringify({ email: 'moved@example.test' }),
      headers: auth,
    });
    expect(await moved.json()).toMatchObject({ email: 'change@example.test', new_email: 'moved@example.test' });
    const unsupported = await call('/auth/v1/user', {
      method: 'PUT',
      body: JSON.stringify({ role: 'admin' }),
      headers: auth,
    });
    expect(unsupported.status).toBe(400);
  });

  it('answers browsers of the page origin only', async () => {
    const preflight = (origin: string) =>
      fetch(`${standin.url}/rest/v1/tasks`, {
        method: 'OPTIONS',
        headers: {
          Origin: origin,
          'Access-Control-Request-Method': 'GET',
          'Access-Control-Request-Headers': 'apikey, authorization',
        },
      });
    const allowed = await preflight(PAGE);
    expect(allowed.status).toBe(204);
    expect(allowed.headers.get('access-control-allow-origin')).toBe(PAGE);
    expect(allowed.headers.get('access-control-allow-headers')).toBe('apikey, authorization');
    const other = await preflight('http://127.0.0.1:6000');
    expect(other.status).toBe(403);
    expect(other.headers.get('access-control-allow-origin')).toBeNull();
  });
});
