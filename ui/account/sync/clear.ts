// Emptying the local database at sign-out (or when the user removes another
// account's data): the five record tables, children first, the outbox and the
// data's owner, all in one transaction, and never an outbox entry the user has
// not been told about.
import { getDatabase } from '../../data/database';
import { inSyncOrder } from './syncOrder';

export const CLEAR_ORDER = ['tasks', 'projects', 'goals', 'clients', 'day_reviews', 'sync_outbox'] as const;

/**
 * What the user was shown before agreeing to a clear: the number of pending
 * entries, and the last outbox row there was then. Any entry written later (by
 * the tool server, say) has a higher rowid.
 */
export interface PendingSnapshot {
  count: number;
  lastRowid: number;
}

export interface ClearOutcome {
  /** The tables left as they were because the clear failed (logged too): all of them, or none. */
  notCleared: string[];
  /**
   * Pending entries written after the snapshot. When above 0 nothing was
   * cleared: the user must see them (or they be pushed) first.
   */
  unseen: number;
}

export async function pendingSnapshot(): Promise<PendingSnapshot> {
  const db = await getDatabase();
  const rows = await db.select<{ count: number | null; last: number | null }>(
    'SELECT SUM(synced_at IS NULL) AS count, MAX(rowid) AS last FROM sync_outbox',
    [],
  );
  return { count: Number(rows[0]?.count ?? 0), lastRowid: Number(rows[0]?.last ?? 0) };
}

/** Pending entries written after `seen`. */
export async function unseenPending(seen: PendingSnapshot): Promise<number> {
  const db = await getDatabase();
  const rows = await db.select<{ n: number }>('SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL AND rowid > $1', [
    seen.lastRowid,
  ]);
  return Number(rows[0]?.n ?? 0);
}

// Each statement deletes only while no pending entry newer than the snapshot
// exists ($1 is the snapshot's last rowid).
const UNCHANGED = 'NOT EXISTS (SELECT 1 FROM sync_outbox WHERE synced_at IS NULL AND rowid > $1)';
// The owner goes only with everything else: data left behind keeps its owner.
const DROP_OWNER = 'DELETE FROM data_owner WHERE NOT EXISTS (SELECT 1 FROM sync_outbox)';

/**
 * Empties the local data unless pending entries were written after `seen`.
 * The check and the deletes are one transaction: an entry the tool server
 * writes meanwhile either comes before it (and nothing is cleared) or after
 * it, and a table that cannot be emptied leaves every table, the outbox and
 * the owner as they were (the transaction is undone; every table is reported
 * as not cleared). Fails only when the database cannot be opened.
 */
export function clearLocalData(seen: PendingSnapshot): Promise<ClearOutcome> {
  // Never under a running push or pull (syncOrder.ts): a pull's later inserts would refill the tables.
  return inSyncOrder(() => clearOnce(seen));
}

async function clearOnce(seen: PendingSnapshot): Promise<ClearOutcome> {
  const db = await getDatabase();
  console.info('[sync] Clearing local database');
  const deletes = CLEAR_ORDER.map((table) => `DELETE FROM ${table} WHERE ${UNCHANGED}`);
  let notCleared: string[] = [];
  try {
    await db.execute(['BEGIN IMMEDIATE', ...deletes, DROP_OWNER, 'COMMIT'].join(';\n'), [seen.lastRowid]);
  } catch (failure) {
    // The bridge rolls back a transaction left open by a failed statement.
    console.warn('[sync] Failed to clear the local database; nothing was cleared', failure);
    notCleared = [...CLEAR_ORDER];
  }
  const unseen = await unseenPending(seen);
  if (unseen > 0) console.warn(`[sync] Not cleared: ${unseen} pending change(s) written meanwhile`);
  return { notCleared, unseen };
}
