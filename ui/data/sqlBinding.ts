// The page side of the host's SQL commands. Loaded on first use only, so the
// browser build never fetches it.
import { invokeHost } from './host';

export type SqlValue = unknown;
export type Row = Record<string, unknown>;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

export interface Database {
  /** The connection text the database was loaded with. */
  readonly path: string;
  execute(query: string, values?: readonly SqlValue[]): Promise<ExecuteResult>;
  select<T = Row>(query: string, values?: readonly SqlValue[]): Promise<T[]>;
}

export async function loadDatabase(connection: string): Promise<Database> {
  const path = String(await invokeHost('plugin:sql|load', { db: connection }));
  return {
    path,
    async execute(query, values = []) {
      const result = await invokeHost('plugin:sql|execute', { db: path, query, values });
      // A result of another shape must not pass for "no row changed".
      if (!Array.isArray(result) || typeof result[0] !== 'number' || typeof result[1] !== 'number') {
        throw new Error('Unexpected result from the database.');
      }
      return { rowsAffected: result[0], lastInsertId: result[1] };
    },
    async select<T>(query: string, values: readonly SqlValue[] = []) {
      const rows = await invokeHost('plugin:sql|select', { db: path, query, values });
      if (!Array.isArray(rows)) throw new Error('Unexpected result from the database.');
      return rows as T[];
    },
  };
}
