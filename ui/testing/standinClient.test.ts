// @vitest-environment jsdom
// The backend stand-in driven by the real client library: the user changes the
// settings page makes, and the row cap that makes a reader page.
import { createClient } from '@supabase/supabase-js';
import { describe, expect, inject, it } from 'vitest';
import { startStandinProcess } from './standinProcess';

const clientOf = (url: string, key: string) => createClient(url, key, { auth: { persistSession: false } });

describe('backend stand-in with the client library', () => {
  it('takes password and address changes, and refuses an update without a body', async () => {
    const url = inject('standinUrl');
    const key = inject('standinKey');
    const client = clientOf(url, key);
    const email = `library-${crypto.randomUUID()}@example.test`;
    expect((await client.auth.signUp({ email, password: 'pass-word-1' })).error).toBeNull();
    expect((await client.auth.updateUser({ password: 'pass-word-2' })).error).toBeNull();
    const moved = await client.auth.updateUser({ email: `moved-${email}` });
    expect(moved.error).toBeNull();
    expect(moved.data.user?.new_email).toBe(`moved-${email}`);
    const oldPassword = await client.auth.signInWithPassword({ email, password: 'pass-word-1' });
    expect(oldPassword.error?.message).toBe('Invalid login credentials');
    const signedIn = await client.auth.signInWithPassword({ email, password: 'pass-word-2' });
    expect(signedIn.error).toBeNull();
    const empty = await fetch(`${url}/auth/v1/user`, {
      method: 'PUT',
      headers: { apikey: key, Authorization: `Bearer ${signedIn.data.session?.access_token}` },
    });
    expect(empty.status).toBe(400);
    expect(((await empty.json()) as { msg: string }).msg).toBe('The user update needs a JSON object of attributes');
  });

  it('answers a select with at most its row cap, so a reader pages', async () => {
    const capped = await startStandinProcess({ maxRows: 3 });
    try {
      const client = clientOf(capped.url, capped.publishableKey);
      const { data } = await client.auth.signUp({ email: 'pages@example.test', password: 'pass-word-1' });
      const userId = data.user?.id ?? '';
      const names = Array.from({ length: 7 }, (_, i) => `client ${i}`);
      const rows = names.map((name, i) => ({ id: `00000000-0000-4000-8000-00000000000${i}`, user_id: userId, name }));
      expect((await client.from('clients').insert(rows)).error?.message).toBeUndefined();
      expect((await client.from('clients').select('name').order('id')).data).toHaveLength(3);
      const page = await client.from('clients').select('name').order('id').range(3, 9);
      expect(page.data).toEqual(names.slice(3, 6).map((name) => ({ name })));
    } finally {
      await capped.close();
    }
  });

  it('refuses a row cap that is not a positive whole number', async () => {
    await expect(startStandinProcess({ maxRows: 0 })).rejects.toThrow('ended with code 1');
  });
});
