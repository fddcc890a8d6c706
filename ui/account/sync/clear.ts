// Emptying the local database at sign-out: the five record tables, children
// first, and the outbox.
import { getDatabase } from '../../data/database';

export const CLEAR_ORDER = ['tasks', 'projects', 'goals', 'clients', 'day_reviews', 'sync_outbox'] as const;

/**
 * Empties every table it can and returns the names of those it could not
 * (logged too), so the caller can report a partial clear. Fails only when the
 * database cannot be opened, before anything is touched.
 */
export async function clearLocalData(): Promise<string[]> {
  const db = await getDatabase();
  console.info('[sync] Clearing local database');
  const notCleared: string[] = [];
  for (const table of CLEAR_ORDER) {
    try {
      await db.execute(`DELETE FROM ${table}`, []);
    } catch (error) {
      console.warn(`[sync] Failed to clear ${table}`, error);
      notCleared.push(table);
    }
  }
  return notCleared;
}
