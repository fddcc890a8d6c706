// The local database, opened once through the host and shared by the page.
import { isDesktopApp } from './host';
import type { Database } from './sqlBinding';

export type { Database, ExecuteResult, Row, SqlValue } from './sqlBinding';

export const DATABASE_CONNECTION = 'sqlite:vantrel.db';

let handle: Database | null = null;
let opening: Promise<Database> | null = null;

async function open(): Promise<Database> {
  const { loadDatabase } = await import('./sqlBinding');
  const db = await loadDatabase(DATABASE_CONNECTION);
  // Held from here on: a failing PRAGMA fails this call only (the host's
  // connections enforce foreign keys themselves).
  handle = db;
  await db.execute('PRAGMA foreign_keys = ON', []);
  return db;
}

/**
 * The local database handle. Callers that arrive while it is being opened
 * share that opening; a failed opening is tried afresh on the next call.
 */
export async function getDatabase(): Promise<Database> {
  if (handle) return handle;
  if (!isDesktopApp()) {
    throw new Error('SQLite is only available in the desktop app.');
  }
  opening ??= open().finally(() => {
    opening = null;
  });
  return opening;
}
