// One scenario of record-service calls, run against the local variants (the
// host's SQL bridge on a real database file) and against the hosted variants
// (the backend stand-in): the same fixtures give the same results, apart from
// the differences between the two that are named where they occur.
import { expect } from 'vitest';
import type { ClientsService } from './clientsService';
import type { DayReviewsService } from './dayReviewsService';
import type { GoalsService } from './goalsService';
import type { MonthContentService } from './monthContent';
import type { ProjectsService } from './projectsService';
import { readTags } from './tags';
import type { TasksService } from './tasksService';

export interface Services {
  projects: ProjectsService;
  goals: GoalsService;
  clients: ClientsService;
  tasks: TasksService;
  reviews: DayReviewsService;
  month: MonthContentService;
}

export type Variant = 'local' | 'hosted';

const VOLATILE = new Set(['user_id', 'created_at', 'updated_at', 'id']);

/** A record without the columns that differ by nature, flags as booleans, tags as a list. */
export function comparable(record: unknown): unknown {
  if (Array.isArray(record)) return record.map(comparable);
  if (record === null || typeof record !== 'object') return record;
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(record)) {
    if (VOLATILE.has(k)) continue;
    if (k === 'completed' || k === 'isCompleted') out[k] = Boolean(v);
    else if (k === 'tags') out[k] = readTags(v);
    else out[k] = comparable(v);
  }
  return out;
}

function idOf(result: { id?: string; error?: string }): string {
  expect(result.error).toBeUndefined();
  expect(result.id).toMatch(/^[0-9a-f-]{36}$/);
  return result.id as string;
}

const names = (r: { data?: { name: string }[] | null; error?: string }) => {
  expect(r.error).toBeUndefined();
  return (r.data ?? []).map((p) => p.name).sort();
};

/**
 * Runs the scenario; `stored(key)` is the stored day text of a day key in the
 * zone the test runs in.
 */
export async function runScenario(s: Services, variant: Variant, stored: (key: string) => string) {
  // Clients and projects.
  const acme = idOf(await s.clients.createClient({ name: 'Acme', email: 'a@acme.test' }));
  expect(await s.clients.createClient({ name: 'Solo', email: '' })).toMatchObject({
    success: 'Client created successfully.',
  });
  const site = idOf(
    await s.projects.createProject({
      name: 'Site',
      client_id: acme,
      type: 'Project',
      status: 'active',
      dueDate: '2026-03-10',
      description: 'New site',
      tag: 'web',
      tagColor: '#112233',
    }),
  );
  const idea = idOf(
    await s.projects.createProject({ name: 'Idea', type: 'Retainer', status: 'ideation', tag: '', tagColor: '' }),
  );
  idOf(await s.projects.createProject({ name: 'Old', type: 'One-time', status: 'completed', dueDate: '' }));

  expect(names(await s.projects.getProjects({ status: ['active', 'ideation'] }))).toEqual(['Idea', 'Site']);
  expect(names(await s.projects.getProjects({ status: [] }))).toEqual([]);
  expect(names(await s.projects.getProjects({ search: '  si ' }))).toEqual(['Site']);
  expect(names(await s.projects.getProjects({ search: '   ', status: '' }))).toEqual(['Idea', 'Old', 'Site']);
  expect(names(await s.projects.getProjectsByIds([site, idea]))).toEqual(['Idea', 'Site']);
  expect(await s.projects.getProjectsByIds([])).toEqual({ data: [] });

  const siteRows = await s.projects.getProject(site);
  expect(comparable(siteRows.data)).toEqual([
    {
      client_id: acme,
      name: 'Site',
      status: 'active',
      type: 'Project',
      due_date: stored('2026-03-10'),
      description: 'New site',
      tag: 'web',
      tagColor: '#112233',
    },
  ]);
  const ideaRows = await s.projects.getProject(idea);
  expect(ideaRows.data?.[0]).toMatchObject({ client_id: null, tag: null, tagColor: null, due_date: null });

  // Updating a project keeps its client and clears a due date left out.
  expect(
    await s.projects.updateProject(idea, { name: 'Idea 2', type: 'Retainer', status: 'on-hold', description: 'x' }),
  ).toEqual({ success: true });
  expect((await s.projects.getProject(idea)).data?.[0]).toMatchObject({
    name: 'Idea 2',
    status: 'on-hold',
    due_date: null,
  });

  // Goals.
  const launch = idOf(
    await s.goals.createGoal({ title: 'Launch', tag: 'goal', tagColor: '#abcdef', deadline: '2026-03-31' }),
  );
  const learn = idOf(await s.goals.createGoal({ title: 'Learn', deadline: '' }));
  const titles = (r: { data?: { title: string | null }[] }) => (r.data ?? []).map((g) => g.title).sort();
  expect(titles(await s.goals.getGoals({ search: 'LAU' }))).toEqual(['Launch']);
  expect(titles(await s.goals.getGoals({ isCompleted: false }))).toEqual(['Launch', 'Learn']);
  expect(await s.goals.toggleGoalCompleted(launch, true)).toEqual({ success: true });
  expect(titles(await s.goals.getGoals({ isCompleted: true, search: 'aun' }))).toEqual(['Launch']);
  expect(titles(await s.goals.getGoals({ isCompleted: false }))).toEqual(['Learn']);
  expect(await s.goals.updateGoal(learn, { title: 'Learn more', deadline: '2026-04-01' })).toEqual({
    success: 'Goal updated successfully.',
  });
  const byIds = await s.goals.getGoalsByIds([learn]);
  expect(comparable(byIds.data)).toEqual([
    {
      deadline: '2026-04-01',
      title: 'Learn more',
      description: null,
      tag: null,
      tagColor: null,
      isCompleted: false,
    },
  ]);

  // Tasks of a day.
  const ok = { success: 'Task created successfully.' };
  expect(
    await s.tasks.createTask({ title: 'A', projectId: site, goalId: '', tags: ['Design', 'QA'], date: '2026-03-05', position: 0 }),
  ).toEqual(ok);
  expect(
    await s.tasks.createTask({ title: 'B', projectId: '', goalId: launch, tags: [], date: '2026-03-05', position: 1 }),
  ).toEqual(ok);
  expect(await s.tasks.createTask({ title: 'C', tags: [], date: '2026-03-06', position: 0 })).toEqual(ok);

  const day = async (q: Parameters<TasksService['getTasksByDate']>[0]) => {
    const r = await s.tasks.getTasksByDate(q);
    expect(r.error).toBeUndefined();
    return r.data ?? [];
  };
  const dayOne = await day({ date: '2026-03-05' });
  expect(comparable(dayOne)).toEqual([
    {
      project_id: site,
      title: 'A',
      completed: false,
      position: 0,
      tags: ['Design', 'QA'],
      date: stored('2026-03-05'),
      goal_id: null,
      description: null,
      project: { name: 'Site', tag: 'web', tagColor: '#112233' },
      goal: null,
    },
    {
      project_id: null,
      title: 'B',
      completed: false,
      position: 1,
      tags: [],
      date: stored('2026-03-05'),
      goal_id: launch,
      description: null,
      project: null,
      goal: { title: 'Launch', tag: 'goal', tagColor: '#abcdef' },
    },
  ]);
  const [taskA, taskB] = dayOne;
  if (!taskA || !taskB) throw new Error('scenario tasks missing');
  // Local rows keep the stored forms; hosted rows carry a list and a boolean.
  if (variant === 'local') expect([taskA.tags, taskA.completed]).toEqual(['["Design","QA"]', 0]);
  else expect([taskA.tags, taskA.completed]).toEqual([['Design', 'QA'], false]);

  const titlesOf = (tasks: { title: string }[]) => tasks.map((t) => t.title);
  expect(titlesOf(await day({ date: '2026-03-05', projectIds: [site] }))).toEqual(['A']);
  expect(titlesOf(await day({ date: '2026-03-05', projectIds: [site], goalsIds: [launch] }))).toEqual(['A', 'B']);
  expect(titlesOf(await day({ date: '2026-03-05', projectIds: [], goalsIds: [] }))).toEqual(['A', 'B']);
  // The client selection keeps the tasks whose project is the client's, and
  // widens the other selections like they widen each other.
  expect(titlesOf(await day({ date: '2026-03-05', clientIds: [acme] }))).toEqual(['A']);
  expect(titlesOf(await day({ date: '2026-03-05', clientIds: [acme], goalsIds: [launch] }))).toEqual(['A', 'B']);
  expect(titlesOf(await day({ date: '2026-03-05', clientIds: [crypto.randomUUID()] }))).toEqual([]);
  expect(await day({ date: '2026-03-07' })).toEqual([]);

  expect(
    await s.tasks.updateTaskPositions([
      { id: taskB.id, position: 0 },
      { id: taskA.id, position: 1 },
    ]),
  ).toEqual({ success: true });
  expect(titlesOf(await day({ date: '2026-03-05' }))).toEqual(['B', 'A']);
  expect(await s.tasks.updateTaskPositions([])).toEqual({ success: true });

  expect(await s.tasks.toggleTaskCompleted(taskA.id, true)).toEqual({ success: true });
  expect(
    await s.tasks.updateTask(taskA.id, { title: 'A2', date: '2026-03-06', tags: ['x'], projectId: site }),
  ).toEqual({ success: true });
  const dayTwo = await day({ date: '2026-03-06' });
  expect(comparable(dayTwo.find((t) => t.title === 'A2'))).toMatchObject({
    completed: true,
    description: '',
    tags: ['x'],
    goal_id: null,
    date: stored('2026-03-06'),
  });
  const byId = await s.tasks.getTaskById(taskA.id);
  expect(byId.data?.map((t) => t.title)).toEqual(['A2']);
  const completedTasks = await s.tasks.getTasks({ completed: true });
  expect(completedTasks.data?.map((t) => t.title)).toEqual(['A2']);
  const ranged = await s.tasks.getTasks({ startDate: '2026-03-06', endDate: '2026-03-06' });
  expect(ranged.data?.map((t) => t.title).sort()).toEqual(['A2', 'C']);

  // Clients with their projects.
  const clients = await s.clients.getClients();
  // Both were made within the same second, so their order is the database's.
  expect(clients.data?.map((c) => [c.name, c.projects.map((p) => p.name)]).sort()).toEqual([
    ['Acme', ['Site']],
    ['Solo', []],
  ]);
  expect((await s.clients.getClients({ search: ' ac ' })).data?.map((c) => c.name)).toEqual(['Acme']);
  const one = await s.clients.getClient(acme);
  expect(comparable(one.data)).toEqual({
    name: 'Acme',
    email: 'a@acme.test',
    company: null,
    projects: [{ name: 'Site', status: 'active', type: 'Project', tag: 'web', tagColor: '#112233' }],
  });
  expect(await s.clients.updateClient(acme, { name: 'Acme Ltd' })).toEqual({
    success: 'Client updated successfully.',
  });
  expect((await s.clients.getClient(acme)).data).toMatchObject({ name: 'Acme Ltd', email: null });
  const missing = await s.clients.getClient(crypto.randomUUID());
  // A missing client reads as null locally and as the backend's refusal when hosted.
  if (variant === 'local') expect(missing).toEqual({ data: null });
  else expect(missing.error).toEqual(expect.any(String));

  // A client that a project still names cannot be deleted.
  const refused = await s.clients.deleteClient(acme);
  if (variant === 'local') expect(refused).toEqual({ error: 'Failed to delete client.' });
  else expect(refused.error).toEqual(expect.any(String));

  // Day reviews: a second review of a day adds a row locally and replaces it when hosted.
  const reviewed = { success: 'Day review created successfully.' };
  expect(await s.reviews.createDayReview({ date: '2026-03-05', note: 'first' })).toEqual(reviewed);
  expect(await s.reviews.createDayReview({ date: '2026-03-05', note: '' })).toEqual(reviewed);
  const review = await s.reviews.getDayReview('2026-03-05');
  expect(review.data?.date).toBe(stored('2026-03-05'));
  if (variant === 'hosted') expect(review.data?.note).toBeNull();
  expect(await s.reviews.getDayReview('2026-03-04')).toEqual({ data: null });
  const range = await s.reviews.getDayReviewsForRange(stored('2026-03-01'), stored('2026-03-31'));
  expect(range.data.length).toBe(variant === 'local' ? 2 : 1);

  // The month: every day present, the tasks, the due project, the deadline, the reviewed day.
  const month = await s.month.getMonthContent(2026, 2);
  expect(Object.keys(month).map(Number)).toEqual(Array.from({ length: 31 }, (_, i) => i + 1));
  expect(month[5]?.tasks.map((t) => [t.title, t.dotColor, t.tag])).toEqual([['B', '#abcdef', 'goal']]);
  expect(month[6]?.tasks.map((t) => [t.title, t.dotColor, t.tag]).sort()).toEqual([
    ['A2', '#112233', 'web'],
    ['C', '#7dd3fc', 'Standalone'],
  ]);
  expect(month[10]?.projects.map((p) => p.name)).toEqual(['Site']);
  expect(month[31]?.goals.map((g) => g.title)).toEqual(['Launch']);
  expect(month[5]?.reviewed).toBe(true);
  expect(month[6]?.reviewed).toBe(false);

  // Deleting a project takes its tasks with it; then the client can go.
  expect(await s.projects.deleteProject(site)).toEqual({ success: true });
  expect(titlesOf(await day({ date: '2026-03-06' }))).toEqual(['C']);
  expect(await s.clients.deleteClient(acme)).toEqual({ success: 'Client deleted successfully.' });
  expect(await s.goals.deleteGoal(launch)).toEqual({ success: 'Goal deleted successfully.' });
  expect(await day({ date: '2026-03-05' })).toEqual([]);
  const c = (await day({ date: '2026-03-06' }))[0];
  expect(await s.tasks.deleteTask(c?.id ?? '')).toEqual({ success: true });
  expect(await s.tasks.transferTasksToTomorrow([], '2026-03-07')).toEqual({ success: true });

  return { acme, site, idea, launch, learn };
}
