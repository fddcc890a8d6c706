// The pull: the signed-in user's backend rows, table by table with parents
// first, copied into the local database without outbox entries; and the pull
// after a sign-in, which is whole or told and is owed until one completes.
import { backendClient } from '../../data/backendClient';
import { getDatabase, type Database } from '../../data/database';
import { getPendingRecordKeys, type RecordTable } from '../../data/outbox';
import { insertStatement, insertValues } from './localRow';
import { clearPullOwed, isPullOwed, markPullOwed } from './owedPull';
import { requireOwnData } from './owner';
import { bearer, signedInToken } from './signedInToken';
import { inSyncOrder } from './syncOrder';

export const PULL_ORDER: readonly RecordTable[] = ['clients', 'goals', 'projects', 'tasks', 'day_reviews'];

/** Rows asked for per request; the backend may answer with fewer (its own cap). */
export const PULL_PAGE = 1000;

const FETCH_LABEL: Record<RecordTable, string> = {
  clients: 'clients',
  goals: 'goals',
  projects: 'projects',
  tasks: 'tasks',
  day_reviews: 'day reviews',
};

type BackendRow = Record<string, unknown>;

/** Every row of the user's table, page by page in id order, until a page comes back empty. */
async function fetchAll(table: RecordTable, userId: string): Promise<BackendRow[]> {
  const rows: BackendRow[] = [];
  for (;;) {
    // Each request as the user: an anonymous one would read nothing and pass for an empty table.
    const signedIn = await signedInToken(userId);
    if ('gone' in signedIn) throw new Error(`Failed to fetch ${FETCH_LABEL[table]}: ${signedIn.gone}`);
    const { data, error } = await backendClient
      .from(table)
      .select('*')
      .eq('user_id', userId)
      .order('id')
      .range(rows.length, rows.length + PULL_PAGE - 1)
      .setHeader('Authorization', bearer(signedIn.token));
    if (error) throw new Error(`Failed to fetch ${FETCH_LABEL[table]}: ${error.message}`);
    const page = (data ?? []) as BackendRow[];
    if (page.length === 0) return rows;
    rows.push(...page);
  }
}

/**
 * Rows written by one statement: each statement is its own commit on the
 * desktop database, so one per row would make a large pull wait on the disk
 * for every row.
 */
export const INSERT_CHUNK = 200;

/**
 * Inserts rows with one statement; when the database refuses it (a row that
 * breaks a foreign key), row by row, so only the refused rows are lost and
 * each is counted and logged.
 */
async function insertChunk(db: Database, table: RecordTable, rows: BackendRow[]) {
  if (rows.length === 0) return { inserted: 0, failed: 0 };
  try {
    await db.execute(insertStatement(table, rows.length), rows.flatMap((row) => insertValues(table, row)));
    return { inserted: rows.length, failed: 0 };
  } catch {
    // Refused as a whole; nothing of it was written.
  }
  let inserted = 0;
  let failed = 0;
  for (const row of rows) {
    try {
      await db.execute(insertStatement(table), insertValues(table, row));
      inserted += 1;
    } catch (error) {
      failed += 1;
      console.warn(`[sync] Failed to insert ${table} row`, row, error);
    }
  }
  return { inserted, failed };
}

async function pullOnce(userId: string): Promise<void> {
  console.info(`[sync] Starting pull from Supabase for user ${userId}`);
  // Nothing of this account goes into another account's data.
  await requireOwnData(userId);
  // A record with a change still waiting to be pushed keeps its local state:
  // a pulled row must not bring back what was deleted here, nor overwrite it.
  // (The insert statement checks again, for changes written while the pull runs.)
  const pending = new Set((await getPendingRecordKeys()).map((k) => `${k.table_name}:${k.record_id}`));
  for (const table of PULL_ORDER) {
    const rows = await fetchAll(table, userId);
    const db = await getDatabase();
    let inserted = 0;
    let failed = 0;
    const fresh = rows.filter((row) => !pending.has(`${table}:${String(row.id)}`));
    const kept = rows.length - fresh.length;
    for (let start = 0; start < fresh.length; start += INSERT_CHUNK) {
      const chunk = fresh.slice(start, start + INSERT_CHUNK);
      const outcome = await insertChunk(db, table, chunk);
      inserted += outcome.inserted;
      failed += outcome.failed;
    }
    const failedPart = failed > 0 ? `, failed ${failed}` : '';
    const keptPart = kept > 0 ? `, kept local ${kept}` : '';
    console.info(`[sync] ${table}: fetched ${rows.length}, inserted ${inserted}${failedPart}${keptPart}`);
  }
  console.info('[sync] Pull complete');
}

/** Copies the account's backend rows in; runs in the engine's order (syncOrder.ts). */
export function pullFromSupabase(userId: string): Promise<void> {
  return inSyncOrder(() => pullOnce(userId));
}

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/**
 * The pull after a sign-in. It is owed from before it starts until one
 * completes (owedPull.ts); a failed or cut pull is logged and its message
 * returned, so the page can say so. Null when the pull completed.
 */
export async function syncOnLogin(userId: string): Promise<string | null> {
  markPullOwed(userId);
  try {
    await pullFromSupabase(userId);
  } catch (failure) {
    console.error('[sync] Initial sync from Supabase failed:', failure);
    return failureText(failure);
  }
  clearPullOwed(userId);
  return null;
}

/**
 * At the start of the interface: runs the pull `userId`'s sign-in still owes,
 * if any. 'none' when none was owed; otherwise as `syncOnLogin`.
 */
export async function finishOwedPull(userId: string): Promise<string | null | 'none'> {
  if (!isPullOwed(userId)) return 'none';
  return syncOnLogin(userId);
}
