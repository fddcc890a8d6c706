// The pull: the signed-in user's backend rows, table by table with parents
// first, copied into the local database without outbox entries.
import { backendClient } from '../../data/backendClient';
import { getDatabase } from '../../data/database';
import { getPendingRecordKeys, type RecordTable } from '../../data/outbox';
import { insertStatement, insertValues } from './localRow';

export const PULL_ORDER: readonly RecordTable[] = ['clients', 'goals', 'projects', 'tasks', 'day_reviews'];

/** Rows asked for per request; the backend may answer with fewer (its own cap). */
export const PULL_PAGE = 1000;

const FETCH_LABEL: Record<RecordTable, string> = {
  clients: 'clients',
  goals: 'goals',
  projects: 'projects',
  tasks: 'tasks',
  day_reviews: 'day reviews',
};

type BackendRow = Record<string, unknown>;

/** Every row of the user's table, page by page in id order, until a page comes back empty. */
async function fetchAll(table: RecordTable, userId: string): Promise<BackendRow[]> {
  const rows: BackendRow[] = [];
  for (;;) {
    const { data, error } = await backendClient
      .from(table)
      .select('*')
      .eq('user_id', userId)
      .order('id')
      .range(rows.length, rows.length + PULL_PAGE - 1);
    if (error) throw new Error(`Failed to fetch ${FETCH_LABEL[table]}: ${error.message}`);
    const page = (data ?? []) as BackendRow[];
    if (page.length === 0) return rows;
    rows.push(...page);
  }
}

export async function pullFromSupabase(userId: string): Promise<void> {
  console.info(`[sync] Starting pull from Supabase for user ${userId}`);
  // A record with a change still waiting to be pushed keeps its local state:
  // a pulled row must not bring back what was deleted here, nor overwrite it.
  const pending = new Set((await getPendingRecordKeys()).map((k) => `${k.table_name}:${k.record_id}`));
  for (const table of PULL_ORDER) {
    const rows = await fetchAll(table, userId);
    const db = await getDatabase();
    const statement = insertStatement(table);
    let inserted = 0;
    let failed = 0;
    let kept = 0;
    for (const row of rows) {
      if (pending.has(`${table}:${String(row.id)}`)) {
        kept += 1;
        continue;
      }
      try {
        await db.execute(statement, insertValues(table, row));
        inserted += 1;
      } catch (error) {
        failed += 1;
        console.warn(`[sync] Failed to insert ${table} row`, row, error);
      }
    }
    const failedPart = failed > 0 ? `, failed ${failed}` : '';
    const keptPart = kept > 0 ? `, kept local ${kept}` : '';
    console.info(`[sync] ${table}: fetched ${rows.length}, inserted ${inserted}${failedPart}${keptPart}`);
  }
  console.info('[sync] Pull complete');
}

/** The pull after a sign-in: a failure is logged, never raised. */
export async function syncOnLogin(userId: string): Promise<void> {
  try {
    await pullFromSupabase(userId);
  } catch (failure) {
    console.error('[sync] Initial sync from Supabase failed:', failure);
  }
}
