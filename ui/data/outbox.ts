// The write-through step: every local change of a record table runs here and
// is recorded in the sync outbox, and the outbox queries of the sync engine.
import { getDatabase, type SqlValue } from './database';
import { identifier, literal, rowObject, tableColumns } from './rowJson';
import { shiftParameters } from './sqlParameters';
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
 * The SQL of one change inside the transaction: the statement and its outbox entry.
 * The statement's parameters are numbered after the `offset` values of the changes
 * before it; the entry's id and the record's id are the two values after the
 * statement's own. The payload is the row as stored once the statement ran (null when
 * there is none). A create or an update that changed no row appends nothing.
 */
function changeText(request: WriteThroughRequest, table: RecordTable, columns: readonly string[], offset: number): string[] {
  const { query, bindValues, operationType } = request;
  if (!OPS.includes(operationType)) throw new Error(`Unknown outbox operation: ${String(operationType)}`);
  const entryId = `$${offset + bindValues.length + 1}`;
  const recordId = `$${offset + bindValues.length + 2}`;
  return [
    // On a line of its own, so that a closing ";" or comment of the statement ends there.
    offset === 0 ? query : shiftParameters(query, offset),
    ';',
    'INSERT INTO sync_outbox (id, table_name, record_id, op, payload)',
    `SELECT ${entryId}, ${literal(table)}, ${recordId}, ${literal(operationType)},`,
    `(SELECT ${rowObject(columns)} FROM ${identifier(table)} AS t WHERE t.id = ${recordId} LIMIT 1)`,
    // changes() still counts the rows of the statement before this one.
    operationType === 'delete' ? ';' : 'WHERE changes() > 0;',
  ];
}

/**
 * Runs the changes, in their order, each followed by its outbox entry, in one bridge
 * command and one transaction: a failure anywhere, or the program ending, leaves none
 * of them.
 */
async function writeThrough(requests: readonly WriteThroughRequest[]): Promise<void> {
  const tables = requests.map((request) => checkedTable(request.table));
  const what = requests.map(({ operationType, recordId }, i) => `${operationType} ${tables[i]} ${recordId}`).join(', ');
  await inWriteOrder(async () => {
    const db = await getDatabase();
    const columns = new Map<RecordTable, string[]>();
    for (const table of new Set(tables)) columns.set(table, await tableColumns(db, table));
    const text: string[] = ['BEGIN IMMEDIATE;'];
    const values: SqlValue[] = [];
    requests.forEach((request, i) => {
      const table = tables[i]!;
      text.push(...changeText(request, table, columns.get(table)!, values.length));
      values.push(...request.bindValues, crypto.randomUUID(), request.recordId);
    });
    text.push('COMMIT');
    await db.execute(text.join('\n'), values);
  }, what);
}

/**
 * Runs one statement on one record and appends its outbox entry holding the
 * record as stored after it, in one transaction: a failure leaves neither. An
 * update that changed no row has nothing to sync and appends nothing; a delete
 * always appends its entry, with a null payload.
 */
export async function executeWithOutbox(request: WriteThroughRequest): Promise<void> {
  const { query, bindValues, operationType } = request;
  try {
    await writeThrough([request]);
  } catch (failure) {
    console.error('[outbox] Failed to execute query', { query, bindValues, operationType }, failure);
    throw failure;
  }
}

/**
 * One user action that changes several records: each change and its outbox entry as
 * `executeWithOutbox` writes it on its own, in list order (so the entries and their
 * payloads are those of the changes made one after another), all in one transaction:
 * stored whole or not at all. Each statement's parameters are numbered from $1 for
 * its own `bindValues`. An empty list sends nothing.
 */
export async function executeAllWithOutbox(requests: readonly WriteThroughRequest[]): Promise<void> {
  if (requests.length === 0) return;
  try {
    await writeThrough(requests);
  } catch (failure) {
    console.error(
      '[outbox] Failed to execute query',
      requests.map(({ query, bindValues, operationType }) => ({ query, bindValues, operationType })),
      failure,
    );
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
