// The write-through step: every local change of a record table runs here and
// is recorded in the sync outbox, and the outbox queries of the sync engine.
import { getDatabase, type SqlValue } from './database';
import { identifier, literal, rowObject, tableColumns } from './rowJson';
import { inWriteOrder } from './writeOrder';

export const RECORD_TABLES = ['tasks', 'projects', 'goals', 'clients', 'day_reviews'] as const;
export type RecordTable = (typeof RECORD_TABLES)[number];
export type OutboxOp = 'create' | 'update' | 'delete';

export interface WriteThroughRequest {
  query: string;
  bindValues: readonly SqlValue[];
  operationType: OutboxOp;
  recordId: string;
  table: RecordTable;
}

export interface OutboxEntry {
  id: string;
  table_name: string;
  record_id: string;
  op: OutboxOp;
  payload: string | null;
  created_at: string;
  synced_at: string | null;
}

export function checkedTable(table: string): RecordTable {
  // The table name reaches SQL text, so only the five record tables pass.
  if (!(RECORD_TABLES as readonly string[]).includes(table)) {
    throw new Error(`Unknown record table: ${table}`);
  }
  return table as RecordTable;
}

const OPS: readonly OutboxOp[] = ['create', 'update', 'delete'];

/**
 * The bridge command of one write: the statement and its outbox entry in one
 * transaction. The entry's id and the record's id are the two values after the
 * statement's own; the payload is the row as stored once the statement ran (null
 * when there is none). An update that changed no row appends nothing.
 */
function writeThroughText(request: WriteThroughRequest, table: RecordTable, columns: readonly string[]): string {
  const { query, bindValues, operationType } = request;
  if (!OPS.includes(operationType)) throw new Error(`Unknown outbox operation: ${String(operationType)}`);
  const entryId = `$${bindValues.length + 1}`;
  const recordId = `$${bindValues.length + 2}`;
  return [
    'BEGIN IMMEDIATE;',
    // On a line of its own, so that a closing ";" or comment of the statement ends there.
    query,
    ';',
    'INSERT INTO sync_outbox (id, table_name, record_id, op, payload)',
    `SELECT ${entryId}, ${literal(table)}, ${recordId}, ${literal(operationType)},`,
    `(SELECT ${rowObject(columns)} FROM ${identifier(table)} AS t WHERE t.id = ${recordId} LIMIT 1)`,
    // changes() still counts the rows of the statement before this one.
    operationType === 'update' ? 'WHERE changes() > 0;' : ';',
    'COMMIT',
  ].join('\n');
}

/**
 * Runs one statement on one record and appends its outbox entry holding the
 * record as stored after it, in one transaction: a failure leaves neither. An
 * update that changed no row has nothing to sync and appends nothing; a delete
 * always appends its entry, with a null payload.
 */
export async function executeWithOutbox(request: WriteThroughRequest): Promise<void> {
  const { query, bindValues, operationType, recordId } = request;
  try {
    const table = checkedTable(request.table);
    await inWriteOrder(async () => {
      const db = await getDatabase();
      const text = writeThroughText(request, table, await tableColumns(db, table));
      await db.execute(text, [...bindValues, crypto.randomUUID(), recordId]);
    }, `${operationType} ${table} ${recordId}`);
  } catch (failure) {
    console.error('[outbox] Failed to execute query', { query, bindValues, operationType }, failure);
    throw failure;
  }
}

export async function getPendingOutbox(): Promise<OutboxEntry[]> {
  const db = await getDatabase();
  return db.select<OutboxEntry>(
    'SELECT * FROM sync_outbox WHERE synced_at IS NULL ORDER BY created_at ASC, rowid ASC',
    [],
  );
}

/** The records that have a change waiting to be pushed. */
export async function getPendingRecordKeys(): Promise<{ table_name: string; record_id: string }[]> {
  const db = await getDatabase();
  return db.select('SELECT DISTINCT table_name, record_id FROM sync_outbox WHERE synced_at IS NULL', []);
}

export async function countPendingOutbox(): Promise<number> {
  const db = await getDatabase();
  const rows = await db.select<{ count: number }>(
    'SELECT COUNT(*) AS count FROM sync_outbox WHERE synced_at IS NULL',
    [],
  );
  return rows[0] ? Number(rows[0].count) : 0;
}

export async function markOutboxSynced(ids: readonly string[]): Promise<void> {
  if (ids.length === 0) return;
  const db = await getDatabase();
  await db.execute(
    `UPDATE sync_outbox SET synced_at = datetime('now') WHERE id IN (${numbered(ids.length)})`,
    ids,
  );
}

/** "$1, $2, …" for `count` parameters, numbered from `first`. */
export function numbered(count: number, first = 1): string {
  return Array.from({ length: count }, (_, i) => `$${first + i}`).join(', ');
}
