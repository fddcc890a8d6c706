// The push: pending outbox entries, oldest first, sent one at a time to the
// signed-in user's rows at the backend, each marked synced as soon as the
// backend took it.
import { backendClient } from '../../data/backendClient';
import { getPendingOutbox, markOutboxSynced, RECORD_TABLES, type OutboxEntry } from '../../data/outbox';
import { isTimeoutMessage, TIMEOUT_TEXT } from '../../data/requestTimeout';
import { conflictKey, toBackendRow } from './backendRow';
import { requireOwnData } from './owner';
import { bearer, signedInToken } from './signedInToken';
import { inSyncOrder } from './syncOrder';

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
  /**
   * Why the push ended before its last entry (a request the backend did not
   * answer in time, a sign-in that is gone); null when it tried every entry.
   */
  stopped: string | null;
}

export const SKIPPED_AFTER_FAILURE = 'Not sent: an earlier change of this record failed to push';
export const DELETE_HELD = 'Not sent: deletes wait until the changes that failed before them are pushed';
export const NOT_SENT_AFTER_STOP = 'Not sent: the sync stopped before this change';
const SIGN_IN_AGAIN = 'Sign in again to sync the changes left.';
const SYNC_LATER = 'Sync again later.';

/** A failure found before any request went out: the entry itself can never be sent as it is. */
class EntryFailure extends Error {}

function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === 'object' && failure !== null && 'message' in failure) return String(failure.message);
  return String(failure);
}

/** The request of one entry, or the EntryFailure that keeps it from being made. */
function entryRequest(entry: OutboxEntry, userId: string, token: string) {
  const { table_name: table, op, record_id: recordId } = entry;
  // Only the record tables go out; a name from any other writer fails here.
  if (!(RECORD_TABLES as readonly string[]).includes(table)) throw new EntryFailure(`Unknown record table: ${table}`);
  if (op === 'delete') {
    return backendClient.from(table).delete().eq('id', recordId).eq('user_id', userId).setHeader('Authorization', bearer(token));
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
  return backendClient.from(table).upsert(row, { onConflict: conflictKey(table) }).setHeader('Authorization', bearer(token));
}

/**
 * Which entries go out, in order: after an entry fails, the later entries of
 * its record wait, and so does every later delete (through the backend's
 * foreign keys a delete can remove what a held change refers to); other
 * records' creates and updates still go. An entry that can never be sent as it
 * is (no payload, say) holds back only its own record. Once the push stops,
 * nothing more goes.
 */
class PushOrder {
  private readonly held = new Set<string>();
  private requestFailed = false;
  private stopReason: string | null = null;

  /** Why `entry` must wait, or null when it may be sent now. */
  holdReason(entry: OutboxEntry): string | null {
    if (this.stopReason !== null) return NOT_SENT_AFTER_STOP;
    const key = recordKey(entry);
    if (this.held.has(key)) return SKIPPED_AFTER_FAILURE;
    if (entry.op === 'delete' && this.requestFailed) {
      this.held.add(key);
      return DELETE_HELD;
    }
    return null;
  }

  /** `entry` failed: `sent` when its request went out (or may have). */
  failed(entry: OutboxEntry, sent: boolean): void {
    this.held.add(recordKey(entry));
    if (sent) this.requestFailed = true;
  }

  stop(reason: string): void {
    this.stopReason ??= reason;
  }

  get stopped(): string | null {
    return this.stopReason;
  }
}

const recordKey = (entry: OutboxEntry) => `${entry.table_name}:${entry.record_id}`;

async function pushOnce(userId: string): Promise<PushResult> {
  console.info(`[sync] Starting push to Supabase for user ${userId}`);
  // Another account's changes never go out under this account.
  await requireOwnData(userId);
  const entries = await getPendingOutbox();
  console.info(`[sync] ${entries.length} pending event(s) to push`);
  const order = new PushOrder();
  const errors: PushFailure[] = [];
  let pushed = 0;
  const report = (entry: OutboxEntry, message: string) =>
    errors.push({ table: entry.table_name, op: entry.op, recordId: entry.record_id, message });

  for (const entry of entries) {
    const held = order.holdReason(entry);
    if (held !== null) {
      report(entry, held);
      continue;
    }
    const signedIn = await signedInToken(userId);
    if ('gone' in signedIn) {
      order.stop(`${signedIn.gone} ${signedIn.signInAgain ? SIGN_IN_AGAIN : SYNC_LATER}`);
      report(entry, NOT_SENT_AFTER_STOP);
      continue;
    }
    let message: string | null;
    let sent = true;
    try {
      const { error } = await entryRequest(entry, userId, signedIn.token);
      message = error ? error.message : null;
    } catch (failure) {
      sent = !(failure instanceof EntryFailure);
      message = failureText(failure);
    }
    if (message === null) {
      // Marked before the next request: a push cut from here on sends this entry no more.
      await markOutboxSynced([entry.id]);
      pushed += 1;
      continue;
    }
    if (isTimeoutMessage(message)) {
      message = TIMEOUT_TEXT;
      order.stop(TIMEOUT_TEXT);
    }
    console.warn(`[sync] Failed to push ${entry.op} ${entry.table_name}:${entry.record_id}`, message);
    order.failed(entry, sent);
    report(entry, message);
  }
  const result: PushResult = { pushed, failed: errors.length, errors, stopped: order.stopped };
  console.info('[sync] Push complete', result);
  return result;
}

/**
 * Pushes the pending entries of the signed-in account's own data; it fails
 * with OtherAccountDataError, sending nothing, when the data is another's.
 * Runs in the engine's order (syncOrder.ts): a push asked for while another
 * push, a pull or a clear runs starts when that ends and reads the entries
 * still pending then, so no entry is sent twice.
 */
export function pushToSupabase(userId: string): Promise<PushResult> {
  return inSyncOrder(() => pushOnce(userId));
}
