// Helpers for the sync engine's tests: the real test host (SQL bridge on a real
// file) on the page's window, and the data layer's backend client pointed at a
// backend stand-in of the test's own.
import { vi } from 'vitest';
import { startStandinProcess, type StandinProcess } from '../../testing/standinProcess';
import { startTesthost, type Testhost } from '../../testing/testhost';

export type DataLayer = typeof import('../../data/index');
export type Engine = typeof import('./index');

export interface SyncWorld {
  host: Testhost;
  standin: StandinProcess;
  data: DataLayer;
  engine: Engine;
  close(): Promise<void>;
}

export async function startSyncWorld(maxRows: number): Promise<SyncWorld> {
  const [host, standin] = await Promise.all([startTesthost(), startStandinProcess({ maxRows })]);
  window.__VANTREL_HOST__ = host.bridge;
  vi.stubEnv('VITE_BACKEND_URL', standin.url);
  vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', standin.publishableKey);
  const data = await import('../../data/index');
  const engine = await import('./index');
  return {
    host,
    standin,
    data,
    engine,
    async close() {
      delete window.__VANTREL_HOST__;
      vi.unstubAllEnvs();
      await Promise.all([host.close(), standin.close()]);
    },
  };
}

/** Runs SQL through the host's bridge, outside the data layer. */
export async function sql<T = Record<string, unknown>>(world: SyncWorld, query: string, values: unknown[] = []) {
  return (await world.host.bridge.invoke('plugin:sql|select', { db: 'sqlite:vantrel.db', query, values })) as T[];
}

export async function signUp(world: SyncWorld, email = `sync-${crypto.randomUUID()}@example.test`): Promise<string> {
  const { data, error } = await world.data.backendClient.auth.signUp({ email, password: 'pass-word-1' });
  if (error || !data.user) throw new Error(`sign-up failed: ${error?.message}`);
  return data.user.id;
}

export interface OutboxSeed {
  table: string;
  recordId: string;
  op: 'create' | 'update' | 'delete';
  payload: unknown;
}

/** Appends outbox entries as a writer would, one second apart, in the given order. */
export async function seedOutbox(world: SyncWorld, seeds: OutboxSeed[]): Promise<string[]> {
  const ids: string[] = [];
  for (const [i, seed] of seeds.entries()) {
    const id = crypto.randomUUID();
    ids.push(id);
    const payload = seed.payload === null || typeof seed.payload === 'string' ? seed.payload : JSON.stringify(seed.payload);
    await sql(
      world,
      `INSERT INTO sync_outbox (id, table_name, record_id, op, payload, created_at)
       VALUES ($1, $2, $3, $4, $5, datetime('2026-01-01', '+' || $6 || ' seconds'))`,
      [id, seed.table, seed.recordId, seed.op, payload, i],
    );
  }
  return ids;
}

export const pendingCount = async (world: SyncWorld) =>
  Number((await sql<{ n: number }>(world, 'SELECT COUNT(*) AS n FROM sync_outbox WHERE synced_at IS NULL'))[0]?.n);
