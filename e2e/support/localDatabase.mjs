// The desktop program's database as the tests seed and read it: SQL through the
// test host's real bridge, the same one the page uses.
const DB = 'sqlite:vantrel.db';

/** The record tables and the outbox, which `clear()` empties. */
export const RECORD_TABLES = ['tasks', 'projects', 'goals', 'clients', 'day_reviews', 'sync_outbox'];

export function localDatabase(host) {
  const select = (query, values = []) => host.invoke('plugin:sql|select', { db: DB, query, values });
  const execute = (query, values = []) => host.invoke('plugin:sql|execute', { db: DB, query, values });
  return {
    select,
    execute,
    /** Inserts rows into a table: `rows` are objects of column to value. */
    async insert(table, rows) {
      for (const row of rows) {
        const columns = Object.keys(row);
        const placeholders = columns.map((_, i) => `$${i + 1}`).join(', ');
        await execute(`INSERT INTO ${table} (${columns.join(', ')}) VALUES (${placeholders})`, Object.values(row));
      }
    },
    /** Outbox entries of one table, oldest first, as [op, record id, payload (parsed)]. */
    async outbox(table) {
      const rows = await select('SELECT op, record_id, payload FROM sync_outbox WHERE table_name = $1 ORDER BY rowid', [table]);
      return rows.map((row) => [row.op, row.record_id, row.payload === null ? null : JSON.parse(row.payload)]);
    },
    /** Empties the record tables, the outbox and the data's owner between tests. */
    async clear() {
      for (const table of [...RECORD_TABLES, 'data_owner']) await execute(`DELETE FROM ${table}`);
    },
  };
}

/**
 * Holds the page's SQL statements that `matches` picks until the test releases
 * them, then answers them with the failure text `error`, as a refusing bridge would.
 */
export async function failStatements(page, host, matches, error) {
  let release;
  const released = new Promise((done) => (release = done));
  const held = [];
  await page.route(`${host.url}/__vantrel/invoke`, async (route) => {
    const { cmd, args } = JSON.parse(route.request().postData() ?? '{}');
    if (cmd !== 'plugin:sql|execute' || !matches(args.query)) return route.fallback();
    held.push(args.query);
    await released;
    return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ ok: false, error, channels: [] }) });
  });
  return { held, release: () => release() };
}
