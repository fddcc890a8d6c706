// The stand-in of the hosted backend: one HTTP server on loopback that answers
// the account calls under /auth/v1 and the table calls under /rest/v1.
import { createServer } from 'node:http';
import { createAuth } from './auth.js';
import { createPublishableKey, createTokenIssuer } from './credentials.js';
import { openDatabase } from './database.js';
import { HttpError } from './http-error.js';
import { createRest, databaseErrorAnswer, loadColumns } from './rest.js';

const MAX_BODY_BYTES = 1 << 20;

/**
 * Starts the stand-in.
 * @param {{ connectionString?: string, allowedOrigins?: string[], port?: number, maxRows?: number, refreshReuseSeconds?: number }} [options]
 *   `allowedOrigins`: the page origins that may call it from a browser;
 *   `maxRows`: the most rows one select answers with (1,000 by default);
 *   `refreshReuseSeconds`: how long a replaced refresh token is still taken (10 seconds by default).
 * @returns {Promise<{ url: string, publishableKey: string, query(text: string, params?: unknown[]): Promise<Record<string, unknown>[]>, close(): Promise<void> }>}
 */
export async function startStandin(options = {}) {
  if (options.maxRows !== undefined && !(Number.isInteger(options.maxRows) && options.maxRows > 0)) {
    throw new Error(`maxRows must be a positive whole number, not ${options.maxRows}`);
  }
  const reuse = options.refreshReuseSeconds;
  if (reuse !== undefined && !(Number.isFinite(reuse) && reuse >= 0)) {
    throw new Error(`refreshReuseSeconds must be a number of seconds, not ${reuse}`);
  }
  const db = await openDatabase({ connectionString: options.connectionString });
  const columns = await loadColumns(db);
  const tokens = createTokenIssuer();
  const publishableKey = createPublishableKey();
  const auth = createAuth({ db, tokens, refreshReuseSeconds: reuse });
  const rest = createRest({ db, columns, maxRows: options.maxRows });
  const allowedOrigins = new Set(options.allowedOrigins ?? []);

  const server = createServer((request, response) => {
    serve(request, response).catch((error) => {
      // Only reached when the answer itself cannot be written.
      response.destroy(error);
    });
  });

  function corsHeaders(request) {
    const origin = request.headers.origin;
    if (!origin || !allowedOrigins.has(origin)) return {};
    return {
      'Access-Control-Allow-Origin': origin,
      'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
      'Access-Control-Allow-Headers':
        request.headers['access-control-request-headers'] ??
        'authorization, apikey, content-type, prefer, accept-profile, content-profile, x-client-info',
      'Access-Control-Expose-Headers': 'content-range',
      'Access-Control-Max-Age': '600',
      Vary: 'Origin',
    };
  }

  function send(response, status, body, extra) {
    const headers = { ...extra };
    if (body === null || status === 204) {
      response.writeHead(status, headers);
      response.end();
      return;
    }
    const text = JSON.stringify(body);
    headers['Content-Type'] = 'application/json; charset=utf-8';
    response.writeHead(status, headers);
    response.end(text);
  }

  async function readBody(request) {
    const chunks = [];
    let size = 0;
    for await (const chunk of request) {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) throw new HttpError(413, { message: 'Request body too large' });
      chunks.push(chunk);
    }
    if (size === 0) return null;
    try {
      return JSON.parse(Buffer.concat(chunks).toString('utf8'));
    } catch {
      throw new HttpError(400, { code: 'PGRST102', message: 'Request body is not valid JSON', msg: 'Request body is not valid JSON' });
    }
  }

  async function serve(request, response) {
    const cors = corsHeaders(request);
    if (request.headers.origin && !cors['Access-Control-Allow-Origin']) {
      send(response, 403, { message: 'Origin not allowed', msg: 'Origin not allowed' }, {});
      return;
    }
    if (request.method === 'OPTIONS') {
      send(response, 204, null, cors);
      return;
    }
    const url = new URL(request.url ?? '/', 'http://standin.invalid');
    const authorization = String(request.headers.authorization ?? '');
    const bearer = authorization.startsWith('Bearer ') ? authorization.slice(7) : '';
    let signedIn = false;
    try {
      if (request.headers.apikey !== publishableKey) {
        throw new HttpError(401, { message: 'Invalid API key', msg: 'Invalid API key' });
      }
      const body = await readBody(request);
      const common = {
        method: request.method ?? 'GET',
        query: url.searchParams,
        headers: request.headers,
        body,
        bearer: bearer === publishableKey ? '' : bearer,
      };
      let answer;
      if (url.pathname.startsWith('/auth/v1/')) {
        answer = await auth.handle({ ...common, path: url.pathname.slice('/auth/v1'.length) });
      } else if (url.pathname.startsWith('/rest/v1/')) {
        const requester = await auth.requester(common.bearer);
        if (common.bearer && !requester) {
          throw new HttpError(401, { code: 'PGRST301', details: null, hint: null, message: 'JWT is not valid' });
        }
        signedIn = requester !== null;
        answer = await rest.handle(
          { ...common, path: url.pathname.slice('/rest/v1'.length) },
          requester?.userId ?? null,
        );
      } else {
        throw new HttpError(400, { message: `Unsupported call: ${request.method} ${url.pathname}` });
      }
      send(response, answer.status, answer.body, cors);
    } catch (error) {
      if (error instanceof HttpError) {
        send(response, error.status, error.body, cors);
      } else {
        const answer = databaseErrorAnswer(error, signedIn);
        send(response, answer.status, answer.body, cors);
      }
    }
  }

  const port = await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, '127.0.0.1', () => {
      const address = server.address();
      resolve(typeof address === 'object' && address ? address.port : 0);
    });
  });

  return {
    url: `http://127.0.0.1:${port}`,
    publishableKey,
    /** Runs one statement past row-level security, for tests that check stored rows. */
    query: (text, params = []) => db.asService((q) => q(text, params)).then((result) => result.rows),
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(() => resolve(undefined)));
      await db.close();
    },
  };
}
