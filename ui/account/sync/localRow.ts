// How a pulled backend row becomes the values of the local insert statement of
// its table: one reader per column, in the local table's column order.
import { readDate } from '../../data/dates';
import type { SqlValue } from '../../data/database';
import type { RecordTable } from '../../data/outbox';

type BackendRow = Record<string, unknown>;
type Reader = (row: BackendRow) => SqlValue;

interface Column {
  name: string;
  read: Reader;
  /** The stored value is the current time when the read value is null. */
  nowWhenNull?: boolean;
}

function plainValue(value: unknown): SqlValue {
  if (value === undefined) return null;
  if (value === null || typeof value === 'string' || typeof value === 'number') return value;
  if (typeof value === 'boolean') return value;
  return JSON.stringify(value);
}

const plain = (key: string): Reader => (row) => plainValue(row[key]);

const withDefault = (key: string, fallback: string | number): Reader => (row) => {
  const value = plainValue(row[key]);
  return value === null ? fallback : value;
};

/** The value of the first listed key whose field is present (null counts as present). */
const firstPresent = (...keys: string[]): Reader => (row) => {
  const key = keys.find((k) => k in row);
  return key === undefined ? null : plainValue(row[key]);
};

export function flagValue(value: unknown): 0 | 1 {
  if (typeof value === 'boolean') return value ? 1 : 0;
  if (typeof value === 'number') return value !== 0 ? 1 : 0;
  if (typeof value === 'string') return value === 'true' || value === '1' ? 1 : 0;
  return 0;
}

const flag = (...keys: string[]): Reader => (row) => {
  const key = keys.find((k) => k in row);
  return key === undefined ? 0 : flagValue(row[key]);
};

/** A date-time in the stored form (ISO-8601 UTC with milliseconds), or null. */
export function dateValue(value: unknown): string | null {
  if (value === undefined || value === null || value === '') return null;
  try {
    if (typeof value !== 'string') throw new Error('not a text');
    return readDate(value).toISOString();
  } catch {
    console.warn('[sync] Invalid date value, storing as null:', value);
    return null;
  }
}

const date = (key: string): Reader => (row) => dateValue(row[key]);

const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

/**
 * A goal deadline: a bare day ("YYYY-MM-DD") stands for that day in every zone
 * and is kept as it is (made an instant here, it would move to another day in
 * zones west of this one); any other value is a date.
 */
const deadline = (key: string): Reader => (row) => {
  const value = row[key];
  return typeof value === 'string' && DAY_KEY.test(value) ? value : dateValue(value);
};

function tagsText(row: BackendRow): string {
  const value = row.tags;
  if (value === undefined || value === null) return '[]';
  return typeof value === 'string' ? value : JSON.stringify(value);
}

const COLUMNS: Record<RecordTable, Column[]> = {
  clients: [
    { name: 'id', read: plain('id') },
    { name: 'name', read: plain('name') },
    { name: 'email', read: plain('email') },
    { name: 'company', read: plain('company') },
    { name: 'created_at', read: date('created_at'), nowWhenNull: true },
    { name: 'updated_at', read: date('updated_at'), nowWhenNull: true },
  ],
  goals: [
    { name: 'id', read: plain('id') },
    { name: 'created_at', read: date('created_at'), nowWhenNull: true },
    { name: 'deadline', read: deadline('deadline') },
    { name: 'title', read: plain('title') },
    { name: 'description', read: plain('description') },
    { name: 'tag', read: plain('tag') },
    { name: 'tagColor', read: firstPresent('tagColor', 'tagcolor', 'tag_color') },
    { name: 'isCompleted', read: flag('isCompleted', 'iscompleted', 'is_completed') },
  ],
  projects: [
    { name: 'id', read: plain('id') },
    { name: 'client_id', read: plain('client_id') },
    { name: 'name', read: plain('name') },
    { name: 'status', read: withDefault('status', 'ideation') },
    { name: 'type', read: withDefault('type', 'Project') },
    { name: 'due_date', read: date('due_date') },
    { name: 'description', read: plain('description') },
    { name: 'created_at', read: date('created_at'), nowWhenNull: true },
    { name: 'updated_at', read: date('updated_at'), nowWhenNull: true },
    { name: 'tag', read: plain('tag') },
    { name: 'tagColor', read: firstPresent('tagColor', 'tagcolor', 'tag_color') },
  ],
  tasks: [
    { name: 'id', read: plain('id') },
    { name: 'project_id', read: plain('project_id') },
    { name: 'title', read: plain('title') },
    { name: 'completed', read: flag('completed') },
    { name: 'position', read: withDefault('position', 0) },
    { name: 'created_at', read: date('created_at'), nowWhenNull: true },
    { name: 'tags', read: tagsText },
    { name: 'date', read: date('date') },
    { name: 'goal_id', read: plain('goal_id') },
    { name: 'description', read: plain('description') },
  ],
  day_reviews: [
    { name: 'id', read: plain('id') },
    { name: 'date', read: date('date') },
    { name: 'note', read: plain('note') },
    { name: 'created_at', read: date('created_at'), nowWhenNull: true },
  ],
};

/**
 * "INSERT OR IGNORE INTO {table} (...) VALUES ($1, ...)" for `rows` rows at once
 * (numbered on from one row to the next): an existing id keeps its local row.
 */
/**
 * The insert of `rows` rows of a table. A row whose record has a change waiting
 * in the outbox at the moment the statement runs is left out, so a change
 * written while a pull runs (a delete, say) is never undone by it.
 */
export function insertStatement(table: RecordTable, rows = 1): string {
  const columns = COLUMNS[table];
  const tuple = (first: number) =>
    `(${columns.map((c, i) => (c.nowWhenNull ? `COALESCE($${first + i}, datetime('now'))` : `$${first + i}`)).join(', ')})`;
  const tuples = Array.from({ length: rows }, (_, r) => tuple(1 + r * columns.length));
  // The columns of a VALUES list are named column1, column2, … in its order.
  const idColumn = `column${columns.findIndex((c) => c.name === 'id') + 1}`;
  return [
    `INSERT OR IGNORE INTO ${table} (${columns.map((c) => c.name).join(', ')})`,
    `SELECT * FROM (VALUES ${tuples.join(', ')})`,
    `WHERE ${idColumn} NOT IN (SELECT record_id FROM sync_outbox WHERE synced_at IS NULL AND table_name = '${table}')`,
  ].join('\n');
}

export function insertValues(table: RecordTable, row: BackendRow): SqlValue[] {
  return COLUMNS[table].map((c) => c.read(row));
}
