// One column of many records set in a single transaction, with the outbox entries
// that the write-through step would append for each change on its own: op "update"
// and the row as read back after the change, one per record found, in list order.
// It is one bridge command whatever the length of the list, and a failure anywhere
// leaves neither the changes nor their entries.
import { getDatabase, type Database } from './database';
import { checkedTable, type RecordTable } from './outbox';

/** A value as the bridge binds it: text, a number (a 64-bit float) or null. */
export type ColumnValue = string | number | null;

export interface ColumnChange {
  id: string;
  value: ColumnValue;
}

const columnLists = new WeakMap<Database, Map<RecordTable, Promise<string[]>>>();

/** The table's columns in stored order (that of `SELECT *`), read once per handle. */
function tableColumns(db: Database, table: RecordTable): Promise<string[]> {
  let lists = columnLists.get(db);
  if (!lists) {
    lists = new Map();
    columnLists.set(db, lists);
  }
  const known = lists.get(table);
  if (known) return known;
  const reading = db
    .select<{ name: string }>('SELECT name FROM pragma_table_info($1) ORDER BY cid', [table])
    .then((rows) => rows.map((row) => String(row.name)));
  lists.set(table, reading);
  // A failed read is tried afresh by the next write.
  reading.catch(() => lists.delete(table));
  return reading;
}

const identifier = (name: string) => `"${name.replaceAll('"', '""')}"`;
const literal = (text: string) => `'${text.replaceAll("'", "''")}'`;

/**
 * A column of the row `t` as JSON, as the bridge reads it back: SQLite's own JSON
 * writes a REAL with 15 digits only, so a REAL is written with all of its digits,
 * and a non-finite one is null.
 */
function columnJson(column: string): string {
  const c = `t.${identifier(column)}`;
  return `CASE typeof(${c}) WHEN 'real' THEN CASE WHEN abs(${c}) <= 1.7976931348623157e308 THEN json(printf('%!.17g', ${c})) END ELSE ${c} END`;
}

// The new value, bound as the bridge binds a value of its own: a number as a float.
const NEW_VALUE =
  "CASE json_type(c.value, '$.value') WHEN 'integer' THEN CAST(json_extract(c.value, '$.value') AS REAL) ELSE json_extract(c.value, '$.value') END";

function statementText(table: RecordTable, column: string, columns: readonly string[]): string {
  const name = identifier(table);
  const row = `json_object(${columns.map((c) => `${literal(c)}, ${columnJson(c)}`).join(', ')})`;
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
    const db = await getDatabase();
    const columns = await tableColumns(db, table);
    // The column name reaches SQL text, so only a column of the table passes.
    if (!columns.includes(column)) throw new Error(`Unknown column of ${table}: ${column}`);
    query = statementText(table, column, columns);
    await db.execute(query, [JSON.stringify(list)]);
  } catch (failure) {
    console.error('[outbox] Failed to execute query', { query, bindValues: list, operationType: 'update' }, failure);
    throw failure;
  }
}
