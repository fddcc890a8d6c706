// The account calls of the hosted backend: sign-up, password sign-in, token
// refresh, the current user, user changes and sign-out.
import { randomUUID } from 'node:crypto';
import {
  ACCESS_TOKEN_SECONDS,
  hashPassword,
  randomToken,
  verifyPassword,
} from './credentials.js';
import { HttpError } from './http-error.js';

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const MIN_PASSWORD_LENGTH = 6;
// Compared against when the e-mail is unknown, so both answers take as long.
const UNKNOWN_USER_HASH = hashPassword(randomToken());

function authError(status, code, msg) {
  return new HttpError(status, { code: status, error_code: code, msg });
}

function userJson(row) {
  const iso = (v) => (v ? new Date(/** @type {string} */ (v)).toISOString() : null);
  return {
    id: row.id,
    aud: 'authenticated',
    role: 'authenticated',
    email: row.email,
    ...(row.new_email ? { new_email: row.new_email } : {}),
    email_confirmed_at: iso(row.created_at),
    confirmed_at: iso(row.created_at),
    phone: '',
    last_sign_in_at: iso(row.last_sign_in_at),
    app_metadata: { provider: 'email', providers: ['email'] },
    user_metadata: {},
    identities: [],
    created_at: iso(row.created_at),
    updated_at: iso(row.updated_at),
    is_anonymous: false,
  };
}

function readCredentials(body) {
  const email = typeof body?.email === 'string' ? body.email.trim().toLowerCase() : '';
  const password = typeof body?.password === 'string' ? body.password : '';
  return { email, password };
}

function checkPassword(password) {
  if (password.length < MIN_PASSWORD_LENGTH) {
    throw authError(
      422,
      'weak_password',
      `Password should be at least ${MIN_PASSWORD_LENGTH} characters.`,
    );
  }
}

/**
 * The account calls over one database.
 * @param {{ db: any, tokens: any, refreshReuseSeconds?: number }} options
 *   `refreshReuseSeconds`: how long a replaced refresh token is still taken.
 */
export function createAuth({ db, tokens, refreshReuseSeconds = 10 }) {
  async function startSession(q, user) {
    const sessionId = randomUUID();
    const refreshToken = randomToken();
    await q('INSERT INTO auth.sessions (id, user_id) VALUES ($1, $2)', [sessionId, user.id]);
    await q('INSERT INTO auth.refresh_tokens (token, session_id) VALUES ($1, $2)', [
      refreshToken,
      sessionId,
    ]);
    const { rows } = await q(
      'UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1 RETURNING *',
      [user.id],
    );
    return sessionJson(rows[0], sessionId, refreshToken);
  }

  async function sessionJson(user, sessionId, refreshToken) {
    const accessToken = await tokens.sign({ userId: user.id, email: user.email, sessionId });
    return {
      access_token: accessToken,
      token_type: 'bearer',
      expires_in: ACCESS_TOKEN_SECONDS,
      expires_at: Math.floor(Date.now() / 1000) + ACCESS_TOKEN_SECONDS,
      refresh_token: refreshToken,
      user: userJson(user),
    };
  }

  /**
   * The signed-in requester named by a bearer token whose session is still
   * open, or null for a request without a user token.
   */
  async function requester(bearer) {
    if (!bearer) return null;
    const claims = await tokens.verify(bearer);
    if (!claims) return null;
    const open = await db.asService((q) =>
      q('SELECT 1 FROM auth.sessions WHERE id = $1 AND user_id = $2', [
        claims.sessionId,
        claims.userId,
      ]),
    );
    return open.rows.length ? claims : null;
  }

  async function requireUser(bearer) {
    const claims = bearer ? await tokens.verify(bearer) : null;
    if (!claims) throw authError(401, 'bad_jwt', 'invalid JWT: unable to parse or verify signature');
    const found = await requester(bearer);
    if (!found) {
      throw authError(403, 'session_not_found', 'Session from session_id claim in JWT does not exist');
    }
    return found;
  }

  async function signUp(body) {
    const { email, password } = readCredentials(body);
    if (!EMAIL_PATTERN.test(email)) {
      throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
    }
    checkPassword(password);
    const hash = await hashPassword(password);
    return db.asService(async (q) => {
      const taken = await q('SELECT 1 FROM auth.users WHERE email = $1', [email]);
      if (taken.rows.length) throw authError(422, 'user_already_exists', 'User already registered');
      const id = randomUUID();
      const { rows } = await q(
        'INSERT INTO auth.users (id, email, password_hash) VALUES ($1, $2, $3) RETURNING *',
        [id, email, hash],
      );
      // Every account has its profile row from the start.
      await q('INSERT INTO public.users (id) VALUES ($1)', [id]);
      return startSession(q, rows[0]);
    });
  }

  async function passwordGrant(body) {
    const { email, password } = readCredentials(body);
    const found = await db.asService((q) => q('SELECT * FROM auth.users WHERE email = $1', [email]));
    const user = found.rows[0];
    const ok = await verifyPassword(password, user ? user.password_hash : await UNKNOWN_USER_HASH);
    if (!user || !ok) throw authError(400, 'invalid_credentials', 'Invalid login credentials');
    return db.asService((q) => startSession(q, user));
  }

  // A refresh token is replaced at its first use, but a replaced one is still
  // taken for `refreshReuseSeconds`: two tabs of one browser may renew the same
  // sign-in at the same moment with the same token. Such a late caller gets the
  // session's current refresh token, so both end up holding the same one. A
  // reuse after that window looks like a stolen token: every refresh token of
  // the session is revoked.
  async function refreshGrant(body) {
    const token = typeof body?.refresh_token === 'string' ? body.refresh_token : '';
    const answer = await db.asService(async (q) => {
      // The row lock makes a simultaneous refresh with the same token wait for
      // this one and then see the token as just replaced.
      const { rows } = await q(
        `SELECT session_id, revoked, revoked_at > now() - make_interval(secs => $2) AS reusable
           FROM auth.refresh_tokens WHERE token = $1 FOR UPDATE`,
        [token, refreshReuseSeconds],
      );
      const found = rows[0];
      if (!found) return null;
      const sessionId = /** @type {string} */ (found.session_id);
      if (!found.revoked) {
        await q('UPDATE auth.refresh_tokens SET revoked = true, revoked_at = now() WHERE token = $1', [token]);
        const next = randomToken();
        await q('INSERT INTO auth.refresh_tokens (token, session_id) VALUES ($1, $2)', [next, sessionId]);
        return userSession(q, sessionId, next);
      }
      if (found.reusable) {
        // Each refresh replaces the one unrevoked token, so a session has at most one.
        const current = await q(
          'SELECT token FROM auth.refresh_tokens WHERE session_id = $1 AND NOT revoked LIMIT 1',
          [sessionId],
        );
        const currentToken = current.rows[0]?.token;
        return currentToken ? userSession(q, sessionId, /** @type {string} */ (currentToken)) : null;
      }
      // The session itself stays, so the access tokens already issued keep
      // working until they expire, as the hosted backend's do; only renewing
      // this sign-in ends.
      await q(
        'UPDATE auth.refresh_tokens SET revoked = true, revoked_at = now() WHERE session_id = $1 AND NOT revoked',
        [sessionId],
      );
      return null;
    });
    // Refused outside the transaction, so that the revocation above is kept.
    if (!answer) {
      throw authError(400, 'refresh_token_not_found', 'Invalid Refresh Token: Refresh Token Not Found');
    }
    return answer;
  }

  async function userSession(q, sessionId, refreshToken) {
    const user = await q(
      'SELECT u.* FROM auth.users u JOIN auth.sessions s ON s.user_id = u.id WHERE s.id = $1',
      [sessionId],
    );
    return sessionJson(user.rows[0], sessionId, refreshToken);
  }

  async function currentUser(bearer) {
    const { userId } = await requireUser(bearer);
    const { rows } = await db.asService((q) => q('SELECT * FROM auth.users WHERE id = $1', [userId]));
    if (!rows[0]) throw authError(403, 'user_not_found', 'User from sub claim in JWT does not exist');
    return userJson(rows[0]);
  }

  async function updateUser(bearer, body) {
    const { userId } = await requireUser(bearer);
    if (body === null || typeof body !== 'object' || Array.isArray(body)) {
      throw authError(400, 'validation_failed', 'The user update needs a JSON object of attributes');
    }
    // The client library sends a PKCE challenge with every update; the hosted
    // backend uses it only for e-mail confirmation links, which we do not send.
    const allowed = new Set(['email', 'password', 'data', 'nonce', 'code_challenge', 'code_challenge_method']);
    const unknown = Object.keys(body).filter((k) => !allowed.has(k));
    if (unknown.length) {
      throw authError(400, 'validation_failed', `Unsupported user attributes: ${unknown.join(', ')}`);
    }
    let hash = null;
    if (typeof body.password === 'string') {
      checkPassword(body.password);
      hash = await hashPassword(body.password);
    }
    const email = typeof body.email === 'string' ? body.email.trim().toLowerCase() : null;
    if (email !== null && !EMAIL_PATTERN.test(email)) {
      throw authError(400, 'validation_failed', 'Unable to validate email address: invalid format');
    }
    return db.asService(async (q) => {
      if (hash) await q('UPDATE auth.users SET password_hash = $2, updated_at = now() WHERE id = $1', [userId, hash]);
      if (email !== null) {
        const taken = await q('SELECT 1 FROM auth.users WHERE email = $1 AND id <> $2', [email, userId]);
        if (taken.rows.length) {
          throw authError(422, 'email_exists', 'A user with this email address has already been registered');
        }
        // An address change waits for confirmation; until then the old one holds.
        await q('UPDATE auth.users SET new_email = $2, updated_at = now() WHERE id = $1', [userId, email]);
      }
      const { rows } = await q('SELECT * FROM auth.users WHERE id = $1', [userId]);
      return userJson(rows[0]);
    });
  }

  async function signOut(bearer, scope) {
    const { userId, sessionId } = await requireUser(bearer);
    if (!['global', 'local', 'others'].includes(scope)) {
      throw authError(400, 'validation_failed', 'Unsupported sign-out scope');
    }
    await db.asService((q) => {
      if (scope === 'local') return q('DELETE FROM auth.sessions WHERE id = $1', [sessionId]);
      if (scope === 'others') {
        return q('DELETE FROM auth.sessions WHERE user_id = $1 AND id <> $2', [userId, sessionId]);
      }
      return q('DELETE FROM auth.sessions WHERE user_id = $1', [userId]);
    });
  }

  /** Answers one request under /auth/v1. */
  async function handle(req) {
    const route = `${req.method} ${req.path}`;
    switch (route) {
      case 'POST /signup':
        return { status: 200, body: await signUp(req.body) };
      case 'POST /token': {
        const grant = req.query.get('grant_type');
        if (grant === 'password') return { status: 200, body: await passwordGrant(req.body) };
        if (grant === 'refresh_token') return { status: 200, body: await refreshGrant(req.body) };
        throw authError(400, 'validation_failed', 'Unsupported grant type');
      }
      case 'GET /user':
        return { status: 200, body: await currentUser(req.bearer) };
      case 'PUT /user':
        return { status: 200, body: await updateUser(req.bearer, req.body) };
      case 'POST /logout':
        await signOut(req.bearer, req.query.get('scope') ?? 'global');
        return { status: 204, body: null };
      default:
        throw authError(400, 'unsupported', `Unsupported call: ${route}`);
    }
  }

  return { handle, requester };
}
