// @vitest-environment jsdom
// Every read of the query cache, run against the real test host with records present:
// two reads whose keys are equal, or of which one is a prefix of the other, store the
// same shape; every list of a record kind lies under the kind's own prefix; a record
// read that fails is the entry's error, never an empty list; and no code outside this
// folder writes a key or a read of its own.
import { QueryClient } from '@tanstack/react-query';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { testhostBuilt, type Testhost } from '../testing/testhost';
import { closeLocalDataLayer, loadLocalDataLayer, type DataLayer } from './localHarness.testkit';

/** The shape of a stored value: its kind and, for objects, the names of its fields. */
function shapeOf(value: unknown): string {
  if (value === null) return 'null';
  if (Array.isArray(value)) return `list of ${value.length === 0 ? 'nothing' : shapeOf(value[0])}`;
  if (typeof value === 'object') {
    const fields = Object.entries(value as Record<string, unknown>).map(([name, field]) =>
      Array.isArray(field) || name === 'data' ? `${name}: ${shapeOf(field)}` : name,
    );
    return `{${fields.sort().join(', ')}}`;
  }
  return typeof value;
}

const isPrefix = (short: readonly unknown[], long: readonly unknown[]) =>
  short.length <= long.length && short.every((part, i) => JSON.stringify(part) === JSON.stringify(long[i]));

const DAY = '2026-03-10';

/** Every read, with arguments chosen so that keys meet where they can. */
function reads(d: DataLayer, ids: { goal: string; project: string; client: string; task: string }) {
  const filters = { goalIds: [ids.goal], projectIds: [], clientIds: [] };
  return [
    ['tasks of a day', d.dayTasksQuery(DAY)],
    ['tasks of a day, filtered', d.dayTasksQuery(DAY, filters)],
    ['one task', d.taskByIdQuery(ids.task)],
    ['review of a day', d.dayReviewQuery(DAY)],
    ['goals page, All', d.goalListQuery({ isCompleted: null, search: null })],
    ['goals page, Active', d.goalListQuery({ isCompleted: false, search: null })],
    ['goals page, Active with a search', d.goalListQuery({ isCompleted: false, search: 'fit' })],
    ['open goals beside a day', d.openGoalsQuery()],
    ['every goal', d.allGoalsQuery()],
    ['goals by ids', d.goalsByIdsQuery([ids.goal])],
    ['one goal', d.goalByIdQuery(ids.goal)],
    ['projects page', d.projectListQuery('', '')],
    // Its key begins like the open projects' key.
    ['projects page, searching "open"', d.projectListQuery('open', '')],
    ['open projects beside a day', d.openProjectsQuery()],
    ['every project', d.allProjectsQuery()],
    ['projects by ids', d.projectsByIdsQuery([ids.project])],
    ['one project', d.projectByIdQuery(ids.project)],
    ['clients page', d.clientListQuery('')],
    ['every client', d.allClientsQuery()],
    ['one client', d.clientDetailQuery(ids.client)],
    ['month content', d.monthContentQuery(2026, 2, { projectIds: [], goalIds: [], clientIds: [] })],
    ['signed-in user', d.signedInUserQuery()],
    ['pending changes', d.syncPendingQuery('someone')],
  ] as const;
}

describe.skipIf(!testhostBuilt)('query keys and stored shapes', () => {
  let host: Testhost;
  let data: DataLayer;
  let stored: { name: string; key: readonly unknown[]; shape: string }[];

  beforeAll(async () => {
    ({ host, data } = await loadLocalDataLayer());
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const run = (query: string, values: unknown[]) => host.bridge.invoke('plugin:sql|execute', { db: 'sqlite:vantrel.db', query, values });
    const written = async (write: Promise<{ error?: string | undefined }>) => {
      const { error } = await write;
      if (error !== undefined) throw new Error(error);
    };
    await written(data.createClient({ name: 'Acme' }));
    const [client] = (await data.getClients()).data ?? [];
    await written(data.createGoal({ title: 'Get fit', tag: 'Fit', tagColor: '#22c55e' }));
    const [goal] = (await data.getGoals()).data ?? [];
    await written(data.createProject({ name: 'Open source site', client_id: client?.id ?? '', status: 'active', type: 'One-time', description: '' }));
    const [project] = (await data.getProjects()).data ?? [];
    if (!client || !goal || !project) throw new Error('the records were not read back');
    await written(data.createTask({ title: 'Run', date: DAY, goalId: goal.id, projectId: project.id, tags: [], position: 0 }));
    await run('INSERT INTO day_reviews (id, date, note) VALUES ($1, $2, $3)', ['r1', data.toStoredDayText(DAY), null]);
    const [task] = (await data.getTasksByDate({ date: DAY, goalsIds: [], projectIds: [], clientIds: [] })).data ?? [];
    if (!task) throw new Error('the task was not read back');

    const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    stored = [];
    for (const [name, query] of reads(data, { goal: goal.id, project: project.id, client: client.id, task: task.id })) {
      const value = await cache.fetchQuery(query as never).catch((failure: unknown) => ({ thrown: String(failure) }));
      stored.push({ name, key: query.queryKey, shape: shapeOf(value) });
    }
  });

  afterAll(() => closeLocalDataLayer(host));

  it('every read stores a value with records in it', () => {
    for (const { name, shape } of stored) {
      expect(shape, name).not.toMatch(/thrown|nothing/);
    }
  });

  it('equal keys, or keys of which one begins the other, hold the same shape', () => {
    const meeting: string[] = [];
    for (const a of stored) {
      for (const b of stored) {
        if (a === b || !isPrefix(a.key, b.key)) continue;
        meeting.push(`${a.name} / ${b.name}`);
        expect(b.shape, `${b.name} under ${JSON.stringify(b.key)}, ${a.name} under ${JSON.stringify(a.key)}`).toBe(a.shape);
      }
    }
    // The pairs that share an entry or a prefix are there to be compared.
    expect(meeting).toEqual(
      expect.arrayContaining([
        'tasks of a day / tasks of a day, filtered',
        'goals page, Active / open goals beside a day',
        'every goal / goals page, All',
        'open projects beside a day / projects page, searching "open"',
        'every project / projects page',
        'every client / clients page',
      ]),
    );
  });

  it.each([
    ['tasks', (d: DataLayer) => d.taskKeys.all, /^tasks/],
    ['goals', (d: DataLayer) => d.goalKeys.all, /^(goals page|open goals|every goal)/],
    ['projects', (d: DataLayer) => d.projectKeys.all, /^(projects page|open projects|every project)/],
    ['clients', (d: DataLayer) => d.clientKeys.all, /^(clients page|every client)/],
  ])('an invalidation of every %s reaches each of its lists', (_, prefix, lists) => {
    const reached = stored.filter(({ name }) => lists.test(name));
    expect(reached.length).toBeGreaterThan(1);
    for (const { name, key } of reached) expect(isPrefix(prefix(data), key), name).toBe(true);
  });

  // The stored values above were read before any test ran; this one closes the bridge's pool.
  it("a record read that fails is stored as the read's error with the service's message, never as an empty list or null", async () => {
    await host.bridge.invoke('plugin:sql|close', {});
    const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const outcomes: [string, string][] = [];
    for (const [name, query] of reads(data, { goal: 'g1', project: 'p1', client: 'c1', task: 't1' })) {
      // The review and the account's reads are no record lists.
      if (/^(review|signed-in|pending)/.test(name)) continue;
      const outcome = await cache.fetchQuery(query as never).then(
        (value) => `stored ${shapeOf(value)}`,
        (failure: unknown) => (failure instanceof Error ? failure.message : String(failure)),
      );
      outcomes.push([name, outcome]);
      expect(cache.getQueryState(query.queryKey)?.status, name).toBe('error');
    }
    const closed = 'attempted to acquire a connection on a closed pool';
    expect(Object.fromEntries(outcomes)).toEqual({
      'tasks of a day': 'Failed to fetch tasks by date.',
      'tasks of a day, filtered': 'Failed to fetch tasks by date.',
      'one task': 'Failed to fetch task.',
      'goals page, All': 'Failed to fetch goals.',
      'goals page, Active': 'Failed to fetch goals.',
      'goals page, Active with a search': 'Failed to fetch goals.',
      'open goals beside a day': 'Failed to fetch goals.',
      'every goal': 'Failed to fetch goals.',
      'goals by ids': 'Failed to fetch goals.',
      'one goal': 'Failed to fetch goals.',
      'projects page': 'Failed to fetch projects.',
      'projects page, searching "open"': 'Failed to fetch projects.',
      'open projects beside a day': 'Failed to fetch projects.',
      'every project': 'Failed to fetch projects.',
      'projects by ids': 'Failed to fetch projects.',
      'one project': 'Failed to fetch projects.',
      'clients page': 'Failed to fetch clients.',
      'every client': 'Failed to fetch clients.',
      'one client': 'Failed to fetch client.',
      'month content': closed,
    });
  });
});

describe('keys and reads come from the data layer only', () => {
  const root = resolve(import.meta.dirname, '..');
  const sources = (dir: string): string[] =>
    readdirSync(dir).flatMap((name) => {
      const path = join(dir, name);
      if (name === 'node_modules' || name === 'dist') return [];
      if (statSync(path).isDirectory()) return sources(path);
      return /\.tsx?$/.test(name) ? [path] : [];
    });

  it('no file outside data/ names a query function, a key root or the key maker', () => {
    const offending = sources(root)
      .filter((path) => !relative(root, path).startsWith('data/'))
      .filter((path) => /\bqueryFn\b|\bstoredKey\b|\bstoredQuery\b|\buseQueries\b/.test(readFileSync(path, 'utf8')))
      .map((path) => relative(root, path));
    expect(offending).toEqual([]);
  });

  it('a key written by hand is no query key', () => {
    const cache = new QueryClient();
    // @ts-expect-error: only the key factories of the data layer make query keys
    expect(cache.getQueryData(['clients'])).toBeUndefined();
  });
});
