// Opens the stand-in's Postgres: PGlite in this process by default, or a real
// server when a connection string is given. Every request runs in a transaction
// of its own, as the signed-in user's role or as the anonymous one, so the
// database's row-level security decides what each request may see and change.
import { PGlite } from '@electric-sql/pglite';
import pg from 'pg';
import { RECORD_TABLES, SCHEMA_SQL, recordTablePolicySql } from './schema.js';

/**
 * @typedef {(text: string, params?: unknown[]) => Promise<{ rows: Record<string, unknown>[], rowCount: number }>} Query
 * @typedef {{
 *   asService<T>(fn: (q: Query) => Promise<T>): Promise<T>,
 *   asRequester<T>(userId: string | null, fn: (q: Query) => Promise<T>): Promise<T>,
 *   close(): Promise<void>,
 * }} Database
 */

const SETUP_SQL = SCHEMA_SQL + RECORD_TABLES.map(recordTablePolicySql).join('');

/** @returns {Promise<Database>} */
export async function openDatabase({ connectionString } = {}) {
  const raw = connectionString ? await openServer(connectionString) : await openEmbedded();
  await raw.transaction((q) => q(SETUP_SQL));
  return {
    asService: (fn) => raw.transaction(fn),
    asRequester: (userId, fn) =>
      raw.transaction(async (q) => {
        await q("SELECT set_config('request.user_id', $1, true)", [userId ?? '']);
        await q(userId ? 'SET LOCAL ROLE standin_user' : 'SET LOCAL ROLE standin_anon');
        return fn(q);
      }),
    close: raw.close,
  };
}

async function openEmbedded() {
  const db = new PGlite();
  await db.waitReady;
  return {
    transaction: (fn) =>
      db.transaction((tx) =>
        fn(async (text, params) => {
          // A statement with parameters must be a single statement; the set-up
          // script has none and may hold many.
          const result = params ? await tx.query(text, params) : (await tx.exec(text)).at(-1);
          return { rows: result?.rows ?? [], rowCount: result?.affectedRows ?? 0 };
        }),
      ),
    close: () => db.close(),
  };
}

async function openServer(connectionString) {
  // The stand-in owns the database it is given: it starts from an empty public
  // schema so that each run sees only its own accounts.
  // Every connection reads and writes timestamps in UTC, as the embedded one does.
  const pool = new pg.Pool({ connectionString, max: 4, options: '-c TimeZone=UTC' });
  const client = await pool.connect();
  try {
    await client.query(
      'DROP SCHEMA IF EXISTS auth CASCADE; DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public;',
    );
  } finally {
    client.release();
  }
  return {
    transaction: async (fn) => {
      const c = await pool.connect();
      try {
        await c.query('BEGIN');
        const result = await fn(async (text, params) => {
          const r = await c.query(text, params);
          const last = Array.isArray(r) ? r.at(-1) : r;
          return { rows: last?.rows ?? [], rowCount: last?.rowCount ?? 0 };
        });
        await c.query('COMMIT');
        return result;
      } catch (e) {
        await c.query('ROLLBACK').catch(() => {});
        throw e;
      } finally {
        c.release();
      }
    },
    close: () => pool.end(),
  };
}
