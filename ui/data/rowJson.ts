// A stored row as the JSON text that the SQL bridge would give for `SELECT *`,
// built inside SQL, so that a statement and the outbox entry holding the changed
// row can run in one transaction and one bridge command.
import type { Database } from './database';
import type { RecordTable } from './outbox';

const columnLists = new WeakMap<Database, Map<RecordTable, Promise<string[]>>>();

/** The table's columns in stored order (that of `SELECT *`), read once per handle. */
export function tableColumns(db: Database, table: RecordTable): Promise<string[]> {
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

export const identifier = (name: string) => `"${name.replaceAll('"', '""')}"`;
export const literal = (text: string) => `'${text.replaceAll("'", "''")}'`;

// The bytes of the BLOB `c` as a JSON array of numbers (SQLite's JSON refuses a BLOB).
const blobBytes = (c: string) =>
  `json((WITH RECURSIVE b(i) AS (SELECT 1 WHERE length(${c}) > 0 UNION ALL SELECT i + 1 FROM b WHERE i < length(${c})) ` +
  `SELECT json_group_array(instr('0123456789ABCDEF', substr(hex(${c}), 2 * i - 1, 1)) * 16 + instr('0123456789ABCDEF', substr(hex(${c}), 2 * i, 1)) - 17) FROM b))`;

/**
 * A column of the row `t` as JSON, as the bridge reads it back: SQLite's own JSON
 * writes a REAL with 15 digits only, so a REAL is written with all of its digits,
 * and a non-finite one is null; a BLOB is the list of its bytes.
 */
function columnJson(column: string): string {
  const c = `t.${identifier(column)}`;
  return `CASE typeof(${c}) WHEN 'real' THEN CASE WHEN abs(${c}) <= 1.7976931348623157e308 THEN json(printf('%!.17g', ${c})) END WHEN 'blob' THEN ${blobBytes(c)} ELSE ${c} END`;
}

/**
 * SQL for the row `t` as a JSON object: one member per column, in stored order,
 * text as strings, integers as numbers, null as null (the bytes of JSON.stringify
 * on the row the bridge returns).
 */
export function rowObject(columns: readonly string[]): string {
  return `json_object(${columns.map((c) => `${literal(c)}, ${columnJson(c)}`).join(', ')})`;
}
