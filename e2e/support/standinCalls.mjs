// Accounts and rows on the backend stand-in over its HTTP interface, as a signed-in
// user would reach them; `standin` is anything with the stand-in's `url` and
// `publishableKey`.

async function authCall(standin, path, body) {
  const response = await fetch(`${standin.url}/auth/v1/${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', apikey: standin.publishableKey },
    body: JSON.stringify(body),
  });
  if (response.status !== 200) throw new Error(`${path} failed: ${response.status} ${await response.text()}`);
  return response.json();
}

/** A new account on the stand-in; resolves with its session (access token, user). */
export const signUp = (standin, email, password = 'correct horse battery') => authCall(standin, 'signup', { email, password });

/** A fresh session of an existing account. */
export const signIn = (standin, email, password) => authCall(standin, 'token?grant_type=password', { email, password });

const restHeaders = (standin, session) => ({
  'Content-Type': 'application/json',
  apikey: standin.publishableKey,
  Authorization: `Bearer ${session.access_token}`,
});

/** Inserts the user's rows into a table; `user_id` is added to each. */
export async function restInsert(standin, session, table, rows) {
  const body = rows.map((row) => ({ ...row, user_id: session.user.id }));
  const response = await fetch(`${standin.url}/rest/v1/${table}`, {
    method: 'POST',
    headers: { ...restHeaders(standin, session), Prefer: 'return=minimal' },
    body: JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`insert into ${table} failed: ${response.status} ${await response.text()}`);
}

/** Reads the user's rows of a table: `query` is the REST query text, e.g. "select=id,date". */
export async function restSelect(standin, session, table, query) {
  const response = await fetch(`${standin.url}/rest/v1/${table}?${query}`, { headers: restHeaders(standin, session) });
  if (!response.ok) throw new Error(`select from ${table} failed: ${response.status} ${await response.text()}`);
  return response.json();
}

/** Changes the user's rows of a table that `query` selects (REST filter text, e.g. "id=eq.…"), as another device would. */
export async function restUpdate(standin, session, table, query, values) {
  const response = await fetch(`${standin.url}/rest/v1/${table}?${query}`, {
    method: 'PATCH',
    headers: { ...restHeaders(standin, session), Prefer: 'return=minimal' },
    body: JSON.stringify(values),
  });
  if (!response.ok) throw new Error(`update of ${table} failed: ${response.status} ${await response.text()}`);
}
