// Helpers for tests of the local variants against the real test host.
import { vi } from 'vitest';
import { startTesthost, type Testhost } from '../testing/testhost';
import type { Services } from './servicesScenario.testkit';

export type DataLayer = typeof import('./index');

/**
 * Starts a test host, puts its bridge on the page's window and loads the data
 * layer, which then binds its local variants.
 */
export async function loadLocalDataLayer(): Promise<{ host: Testhost; data: DataLayer }> {
  const host = await startTesthost();
  window.__VANTREL_HOST__ = host.bridge;
  const data = await import('./index');
  return { host, data };
}

/** Undoes `loadLocalDataLayer` and the test's spies, and stops the host. */
export async function closeLocalDataLayer(host: Testhost | undefined): Promise<void> {
  delete window.__VANTREL_HOST__;
  vi.restoreAllMocks();
  await host?.close();
}

export function localServices(d: DataLayer): Services {
  return {
    projects: d.localProjectsService,
    goals: d.localGoalsService,
    clients: d.localClientsService,
    tasks: d.localTasksService,
    reviews: d.localDayReviewsService,
    month: d.localMonthContentService,
  };
}

/** Runs SQL through the host's own bridge, outside the data layer. */
export async function sql<T = Record<string, unknown>>(host: Testhost, query: string, values: unknown[] = []) {
  return (await host.bridge.invoke('plugin:sql|select', {
    db: 'sqlite:vantrel.db',
    query,
    values,
  })) as T[];
}
