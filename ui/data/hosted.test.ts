// @vitest-environment jsdom
// The hosted variants with the real client library against the backend stand-in.
import { afterAll, beforeAll, describe, expect, inject, it, vi } from 'vitest';
import { runScenario, type Services } from './servicesScenario.testkit';

type DataLayer = typeof import('./index');

const standin = { url: inject('standinUrl'), publishableKey: inject('standinKey') };
let data: DataLayer;
const requests: string[] = [];

// As the sign-in and sign-up pages do: from a page that shows nobody, followed by a
// page that shows the account.
async function signUp(email: string) {
  data.queryClient.setQueryData(data.USER_QUERY_KEY, null);
  const { data: session, error } = await data.backendClient.auth.signUp({ email, password: 'pass-word-1' });
  expect(error).toBeNull();
  data.queryClient.setQueryData(data.USER_QUERY_KEY, await data.getSignedInUser());
  return session.user?.id ?? '';
}

async function signInAs(email: string) {
  data.queryClient.setQueryData(data.USER_QUERY_KEY, null);
  const { error } = await data.backendClient.auth.signInWithPassword({ email, password: 'pass-word-1' });
  expect(error).toBeNull();
  data.queryClient.setQueryData(data.USER_QUERY_KEY, await data.getSignedInUser());
}

function services(d: DataLayer): Services {
  return {
    projects: d.hostedProjectsService,
    goals: d.hostedGoalsService,
    clients: d.hostedClientsService,
    tasks: d.hostedTasksService,
    reviews: d.hostedDayReviewsService,
    month: d.hostedMonthContentService,
  };
}

beforeAll(async () => {
  vi.stubEnv('VITE_BACKEND_URL', standin.url);
  vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', standin.publishableKey);
  const realFetch = globalThis.fetch;
  vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) => {
    requests.push(String(input instanceof Request ? input.url : input));
    return realFetch(input, init);
  });
  data = await import('./index');
});

afterAll(async () => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

describe('hosted services', () => {
  it('are the ones bound in a browser', () => {
    expect(data.isDesktopApp()).toBe(false);
    expect(data.createProject).toBe(data.hostedProjectsService.createProject);
    expect(data.getMonthContent).toBe(data.hostedMonthContentService.getMonthContent);
  });

  it('refuse with "Not authenticated" before sending anything when no user is cached', async () => {
    data.queryClient.setQueryData(data.USER_QUERY_KEY, null);
    const sent = requests.length;
    const calls: [string, () => Promise<unknown>][] = [
      ['createProject', () => data.createProject({ name: 'x' })],
      ['getProjects', () => data.getProjects()],
      ['getProject', () => data.getProject('x')],
      ['updateProject', () => data.updateProject('x', {})],
      ['deleteProject', () => data.deleteProject('x')],
      ['getProjectsByIds', () => data.getProjectsByIds(['x'])],
      ['createGoal', () => data.createGoal({ title: 'x' })],
      ['getGoals', () => data.getGoals()],
      ['updateGoal', () => data.updateGoal('x', { title: 'x' })],
      ['toggleGoalCompleted', () => data.toggleGoalCompleted('x', true)],
      ['deleteGoal', () => data.deleteGoal('x')],
      ['getGoalsByIds', () => data.getGoalsByIds(['x'])],
      ['createClient', () => data.createClient({ name: 'x' })],
      ['getClients', () => data.getClients()],
      ['getClient', () => data.getClient('x')],
      ['updateClient', () => data.updateClient('x', {})],
      ['deleteClient', () => data.deleteClient('x')],
      ['createTask', () => data.createTask({ title: 'x', tags: [], date: '2026-01-01', position: 0 })],
      ['getTasks', () => data.getTasks()],
      ['getTasksByDate', () => data.getTasksByDate({ date: '2026-01-01' })],
      ['getTaskById', () => data.getTaskById('x')],
      ['updateTask', () => data.updateTask('x', { title: 'x', date: '2026-01-01', tags: [] })],
      ['updateTaskPositions', () => data.updateTaskPositions([])],
      ['toggleTaskCompleted', () => data.toggleTaskCompleted('x', true)],
      ['deleteTask', () => data.deleteTask('x')],
      ['transferTasksToTomorrow', () => data.transferTasksToTomorrow([], '2026-01-02')],
      ['createDayReview', () => data.createDayReview({ date: '2026-01-01' })],
      ['getDayReview', () => data.getDayReview('2026-01-01')],
      ['getDayReviewsForRange', () => data.getDayReviewsForRange('a', 'b')],
      ['getMonthContent', () => data.getMonthContent(2026, 0)],
    ];
    for (const [name, call] of calls) {
      await expect(call(), name).rejects.toThrow('Not authenticated');
    }
    expect(requests.length).toBe(sent);
  });

  it('return null for the signed-in user when nobody is signed in', async () => {
    expect(await data.getSignedInUser()).toBeNull();
  });

  it('give the shared scenario its results', async () => {
    const userId = await signUp('scenario@example.test');
    expect(data.getCachedUser().id).toBe(userId);
    await runScenario(services(data), 'hosted', data.toStoredDayText);
  });

  it('keep each id of an "or" filter one value', async () => {
    await signUp('filter@example.test');
    const shown = (await data.createProject({ name: 'Shown', type: 'Project', status: 'active' })).id ?? '';
    await data.createTask({ title: 'Linked', projectId: shown, tags: [], date: '2026-04-04', position: 0 });
    await data.createTask({ title: 'Other', tags: [], date: '2026-04-04', position: 1 });
    // Read as filter text, this id would add a condition that matches every task.
    const crafted = `${shown}),project_id.is.null,id.in.(${shown}`;
    const result = await data.getTasksByDate({ date: '2026-04-04', projectIds: [crafted] });
    expect(result.data).toBeUndefined();
    expect(result.error).toMatch(/uuid/);
    const honest = await data.getTasksByDate({ date: '2026-04-04', projectIds: [shown] });
    expect(honest.data?.map((t) => t.title)).toEqual(['Linked']);
  });

  it('save a whole order, and report the first refusal in list order', async () => {
    await signUp('order@example.test');
    const day = '2026-05-05';
    const titles = ['T0', 'T1', 'T2', 'T3', 'T4', 'T5'];
    for (const [position, title] of titles.entries()) await data.createTask({ title, tags: [], date: day, position });
    const ids = ((await data.getTasksByDate({ date: day })).data ?? []).map((t) => t.id);
    const reversed = [...ids].reverse();
    expect(await data.updateTaskPositions(reversed.map((id, position) => ({ id, position })))).toEqual({ success: true });
    expect((await data.getTasksByDate({ date: day })).data?.map((t) => t.title)).toEqual([...titles].reverse());
    // The position column holds 32-bit integers: the second element is out of
    // range, the third no integer at all.
    const [a = '', b = '', c = ''] = ids;
    const refused = await data.updateTaskPositions([
      { id: a, position: 0 },
      { id: b, position: 1e10 },
      { id: c, position: 2.5 },
    ]);
    expect(refused.error).toMatch(/out of range for type integer/);
  });

  it('report the backend refusal as the failure message', async () => {
    await signUp('refusal@example.test');
    const result = await data.createProject({ name: 'Bad', type: 'Project', status: 'on hold' });
    expect(result.error).toMatch(/check constraint/);
  });
});

describe('accounts', () => {
  it('see and change only their own rows', async () => {
    const ownerId = await signUp('owner@example.test');
    const projectId = (await data.createProject({ name: 'Mine', type: 'Project', status: 'active' })).id ?? '';
    await data.createTask({ title: 'Mine too', projectId, tags: [], date: '2026-02-02', position: 0 });
    await data.createDayReview({ date: '2026-02-02', note: 'mine' });

    const otherId = await signUp('other@example.test');
    expect(otherId).not.toBe(ownerId);
    // Through the services, which filter on the signed-in user.
    expect(await data.getProjects()).toEqual({ data: [] });
    expect(await data.getTasksByDate({ date: '2026-02-02' })).toEqual({ data: [] });
    // Straight through the client with no user filter: the backend itself refuses.
    for (const table of ['projects', 'tasks', 'day_reviews', 'goals', 'clients']) {
      const { data: rows, error } = await data.backendClient.from(table).select('*');
      expect([table, error, rows]).toEqual([table, null, []]);
    }
    const profile = await data.backendClient.from('users').select('*');
    expect(profile.data).toEqual([{ id: otherId, name: null, lastName: null, companyName: null }]);
    await data.backendClient.from('projects').update({ name: 'Taken' }).eq('id', projectId);
    await data.backendClient.from('projects').delete().eq('id', projectId);
    const stolen = await data.backendClient
      .from('projects')
      .upsert({ id: projectId, user_id: otherId, name: 'Stolen' }, { onConflict: 'id' });
    expect(stolen.error?.message).toMatch(/row-level security/);
    const forged = await data.backendClient
      .from('projects')
      .insert({ id: crypto.randomUUID(), user_id: ownerId, name: 'Forged' });
    expect(forged.error?.message).toMatch(/row-level security/);
    // A task of this account may not point at the other account's project.
    const linked = await data.createTask({ title: 'Link', projectId, tags: [], date: '2026-02-02', position: 0 });
    expect(linked.error).toEqual(expect.any(String));

    await signInAs('owner@example.test');
    expect((await data.getProjects()).data?.map((p) => p.name)).toEqual(['Mine']);
    expect((await data.getTasksByDate({ date: '2026-02-02' })).data?.map((t) => t.title)).toEqual(['Mine too']);
    expect((await data.getDayReview('2026-02-02')).data?.note).toBe('mine');
  });

  it('end their sign-in at sign-out, and the old token stops working', async () => {
    await signUp('leaving@example.test');
    const { data: session } = await data.backendClient.auth.getSession();
    const token = session.session?.access_token ?? '';
    expect(await data.backendClient.auth.signOut()).toEqual({ error: null });
    // The page loads again after a sign-out, showing nobody.
    data.queryClient.setQueryData(data.USER_QUERY_KEY, null);
    expect(await data.getSignedInUser()).toBeNull();
    const reuse = await fetch(`${standin.url}/auth/v1/user`, {
      headers: { apikey: standin.publishableKey, Authorization: `Bearer ${token}` },
    });
    expect(reuse.status).toBe(403);
    const wrong = await data.backendClient.auth.signInWithPassword({
      email: 'leaving@example.test',
      password: 'not-the-password',
    });
    expect(wrong.error?.message).toBe('Invalid login credentials');
  });
});
