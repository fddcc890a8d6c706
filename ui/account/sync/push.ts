// The push: pending outbox entries, oldest first, sent one at a time to the
// signed-in user's rows at the backend; those that went through are marked synced.
import { backendClient } from '../../data/backendClient';
import { getPendingOutbox, markOutboxSynced, RECORD_TABLES, type OutboxEntry } from '../../data/outbox';
import { conflictKey, toBackendRow } from './backendRow';
import { requireOwnData } from './owner';

export interface PushFailure {
  table: string;
  op: string;
  recordId: string;
  message: string;
}

export interface PushResult {
  pushed: number;
  failed: number;
  errors: PushFailure[];
}

/** Ids marked synced by one statement; well under the database's parameter limit. */
export const MARK_CHUNK = 500;

export const SKIPPED_AFTER_FAILURE = 'Not sent: an earlier change of this record failed to push';

class EntryFailure extends Error {}

function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === 'object' && failure !== null && 'message' in failure) return String(failure.message);
  return String(failure);
}

async function sendEntry(entry: OutboxEntry, userId: string): Promise<void> {
  const { table_name: table, op, record_id: recordId } = entry;
  // Only the record tables go out; a name from any other writer fails here.
  if (!(RECORD_TABLES as readonly string[]).includes(table)) throw new EntryFailure(`Unknown record table: ${table}`);
  if (op === 'delete') {
    const { error } = await backendClient.from(table).delete().eq('id', recordId).eq('user_id', userId);
    if (error) throw new EntryFailure(error.message);
    return;
  }
  if (entry.payload === null || entry.payload === '') {
    throw new EntryFailure(`Missing payload for ${op} on ${table}:${recordId}`);
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(entry.payload);
  } catch (failure) {
    throw new EntryFailure(`Invalid JSON payload: ${failureText(failure)}`);
  }
  const payload = typeof parsed === 'object' && parsed !== null ? (parsed as Record<string, unknown>) : {};
  const row = toBackendRow(table, payload, userId);
  const { error } = await backendClient.from(table).upsert(row, { onConflict: conflictKey(table) });
  if (error) throw new EntryFailure(error.message);
}

async function markInChunks(ids: string[]): Promise<void> {
  for (let start = 0; start < ids.length; start += MARK_CHUNK) {
    await markOutboxSynced(ids.slice(start, start + MARK_CHUNK));
  }
}

async function pushOnce(userId: string): Promise<PushResult> {
  console.info(`[sync] Starting push to Supabase for user ${userId}`);
  // Another account's changes never go out under this account.
  await requireOwnData(userId);
  const entries = await getPendingOutbox();
  console.info(`[sync] ${entries.length} pending event(s) to push`);
  const sent: string[] = [];
  const errors: PushFailure[] = [];
  // A record whose change failed keeps its later changes back too, so an older
  // change sent by a later push never overwrites a newer one at the backend.
  const heldBack = new Set<string>();
  for (const entry of entries) {
    const recordKey = `${entry.table_name}:${entry.record_id}`;
    try {
      if (heldBack.has(recordKey)) throw new EntryFailure(SKIPPED_AFTER_FAILURE);
      await sendEntry(entry, userId);
      sent.push(entry.id);
    } catch (failure) {
      const message = failureText(failure);
      console.warn(`[sync] Failed to push ${entry.op} ${entry.table_name}:${entry.record_id}`, message);
      heldBack.add(recordKey);
      errors.push({ table: entry.table_name, op: entry.op, recordId: entry.record_id, message });
    }
  }
  await markInChunks(sent);
  const result: PushResult = { pushed: sent.length, failed: errors.length, errors };
  console.info('[sync] Push complete', result);
  return result;
}

let lastPush: Promise<unknown> = Promise.resolve();

/**
 * Pushes the pending entries of the signed-in account's own data; it fails
 * with OtherAccountDataError, sending nothing, when the data is another's.
 * Pushes run one after another: a push asked for while one runs starts when
 * it ends and reads the entries still pending then, so no entry is sent twice.
 */
export function pushToSupabase(userId: string): Promise<PushResult> {
  const run = lastPush.then(
    () => pushOnce(userId),
    () => pushOnce(userId),
  );
  lastPush = run.catch(() => undefined);
  return run;
}
