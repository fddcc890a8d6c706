// One column of many records set in a single transaction, with the outbox entries
// that the write-through step would append for each change on its own: op "update"
// and the row as read back after the change, one per record found, in list order.
// It is one bridge command whatever the length of the list, and a failure anywhere
// leaves neither the changes nor their entries.
import { getDatabase } from './database';
import { checkedTable, type RecordTable } from './outbox';
import { identifier, literal, rowObject, tableColumns } from './rowJson';
import { inWriteOrder } from './writeOrder';

/** A value as the bridge binds it: text, a number (a 64-bit float) or null. */
export type ColumnValue = string | number | null;

export interface ColumnChange {
  id: string;
  value: ColumnValue;
}

// The new value, bound as the bridge binds a value of its own: a number as a float.
const NEW_VALUE =
  "CASE json_type(c.value, '$.value') WHEN 'integer' THEN CAST(json_extract(c.value, '$.value') AS REAL) ELSE json_extract(c.value, '$.value') END";

function statementText(table: RecordTable, column: string, columns: readonly string[]): string {
  const name = identifier(table);
  const row = rowObject(columns);
  return [
    'BEGIN IMMEDIATE;',
    `UPDATE ${name} AS t SET ${identifier(column)} = ${NEW_VALUE}`,
    "FROM json_each($1) AS c WHERE t.id = json_extract(c.value, '$.id');",
    'INSERT INTO sync_outbox (id, table_name, record_id, op, payload)',
    `SELECT json_extract(c.value, '$.entry'), ${literal(table)}, t.id, 'update', ${row}`,
    `FROM json_each($1) AS c JOIN ${name} AS t ON t.id = json_extract(c.value, '$.id')`,
    'ORDER BY c.key;',
    'COMMIT',
  ].join('\n');
}

/**
 * Sets `column` of each listed record of `table` to its value. A record listed
 * twice takes its last value and gets one entry, in the place of its first
 * listing; an id that names no record is passed over. An empty list sends nothing.
 */
export async function updateColumnWithOutbox(
  tableName: RecordTable,
  column: string,
  changes: readonly ColumnChange[],
): Promise<void> {
  if (changes.length === 0) return;
  const table = checkedTable(tableName);
  const byId = new Map<string, ColumnValue>();
  for (const { id, value } of changes) byId.set(id, value);
  const list = [...byId].map(([id, value]) => ({ id, value, entry: crypto.randomUUID() }));
  let query = '';
  try {
    await inWriteOrder(async () => {
      const db = await getDatabase();
      const columns = await tableColumns(db, table);
      // The column name reaches SQL text, so only a column of the table passes.
      if (!columns.includes(column)) throw new Error(`Unknown column of ${table}: ${column}`);
      query = statementText(table, column, columns);
      await db.execute(query, [JSON.stringify(list)]);
    }, `update ${table} ${column} of ${list.length} records`);
  } catch (failure) {
    console.error('[outbox] Failed to execute query', { query, bindValues: list, operationType: 'update' }, failure);
    throw failure;
  }
}
