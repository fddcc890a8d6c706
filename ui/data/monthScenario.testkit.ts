// Month content fixtures, run against either variant.
import { expect } from 'vitest';
import type { MonthContent } from './monthContent';
import type { Services, Variant } from './servicesScenario.testkit';

const idOf = (r: { id?: string; error?: string }) => {
  expect(r.error).toBeUndefined();
  return r.id ?? '';
};

function dayTitles(content: MonthContent) {
  const out: Record<number, string[]> = {};
  for (const [day, entry] of Object.entries(content)) {
    const items = [
      ...entry.tasks.map((t) => `task ${t.title}`),
      ...entry.projects.map((p) => `project ${p.name}`),
      ...entry.goals.map((g) => `goal ${g.title}`),
      ...(entry.reviewed ? ['reviewed'] : []),
    ].sort();
    if (items.length) out[Number(day)] = items;
  }
  return out;
}

/** Filters, colours and reviewed days of one month. */
export async function runMonthFilterScenario(s: Services, variant: Variant) {
  const client = idOf(await s.clients.createClient({ name: 'Client' }));
  const clientProject = idOf(
    await s.projects.createProject({
      name: 'ClientProject', client_id: client, type: 'Project', status: 'active',
      dueDate: '2026-05-20', tag: 'cp', tagColor: '#aa0000',
    }),
  );
  const ownProject = idOf(
    await s.projects.createProject({ name: 'Own', type: 'Project', status: 'active', dueDate: '2026-05-21' }),
  );
  const plainGoal = idOf(await s.goals.createGoal({ title: 'Plain', deadline: '2026-05-22' }));
  const colourGoal = idOf(await s.goals.createGoal({ title: 'Colour', tagColor: '#00bb00', deadline: '2026-05-23' }));
  const task = (title: string, date: string, projectId = '', goalId = '') =>
    s.tasks.createTask({ title, projectId, goalId, tags: [], date, position: 0 });
  await task('ByClientProject', '2026-05-02', clientProject);
  await task('ByOwnProject', '2026-05-02', ownProject);
  await task('ProjectAndPlainGoal', '2026-05-03', clientProject, plainGoal);
  await task('ProjectAndColourGoal', '2026-05-03', clientProject, colourGoal);
  await task('Loose', '2026-05-04');
  await task('NextMonth', '2026-06-01');
  await s.reviews.createDayReview({ date: '2026-05-04', note: 'a' });
  await s.reviews.createDayReview({ date: '2026-05-04', note: 'b' });

  const all = await s.month.getMonthContent(2026, 4);
  expect(Object.keys(all)).toHaveLength(31);
  expect(dayTitles(all)).toEqual({
    2: ['task ByClientProject', 'task ByOwnProject'],
    3: ['task ProjectAndColourGoal', 'task ProjectAndPlainGoal'],
    4: ['reviewed', 'task Loose'],
    20: ['project ClientProject'],
    21: ['project Own'],
    22: ['goal Plain'],
    23: ['goal Colour'],
  });
  const colours = Object.fromEntries(
    Object.values(all).flatMap((d) => d.tasks.map((t) => [t.title, [t.dotColor, t.tag]])),
  );
  expect(colours).toEqual({
    ByClientProject: ['#aa0000', 'cp'],
    ByOwnProject: ['#7dd3fc', 'Standalone'],
    // A goal without a colour gives way to the project's colour and tag.
    ProjectAndPlainGoal: ['#aa0000', 'cp'],
    // A coloured goal without a tag: its colour, and no tag.
    ProjectAndColourGoal: ['#00bb00', null],
    Loose: ['#7dd3fc', 'Standalone'],
  });

  // Only a client selected.
  const byClient = dayTitles(await s.month.getMonthContent(2026, 4, { clientIds: [client] }));
  expect(byClient).toEqual({
    // Locally the tasks of the client's projects; hosted, the client does not narrow the tasks.
    ...(variant === 'local'
      ? { 2: ['task ByClientProject'], 3: ['task ProjectAndColourGoal', 'task ProjectAndPlainGoal'] }
      : {
          2: ['task ByClientProject', 'task ByOwnProject'],
          3: ['task ProjectAndColourGoal', 'task ProjectAndPlainGoal'],
          4: ['reviewed', 'task Loose'],
        }),
    ...(variant === 'local' ? { 4: ['reviewed'] } : {}),
    20: ['project ClientProject'],
    22: ['goal Plain'],
    23: ['goal Colour'],
  });

  // A project and a goal selected: locally a task of either, hosted a task of both.
  const both = dayTitles(
    await s.month.getMonthContent(2026, 4, { projectIds: [ownProject], goalIds: [plainGoal] }),
  );
  expect(both).toEqual({
    ...(variant === 'local'
      ? { 2: ['task ByOwnProject'], 3: ['task ProjectAndPlainGoal'] }
      : {}),
    4: ['reviewed'],
    21: ['project Own'],
    22: ['goal Plain'],
  });
}

/** Goal deadlines and task days at the edges of a month, in the zone the test runs in. */
export async function runMonthEdgeScenario(s: Services, stored: (key: string) => string) {
  const goal = (title: string, deadline: string) => s.goals.createGoal({ title, deadline });
  await goal('BareBefore', '2026-02-28');
  await goal('BareFirst', '2026-03-01');
  await goal('BareLast', '2026-03-31');
  await goal('BareAfter', '2026-04-01');
  await goal('StoredFirst', stored('2026-03-01'));
  await goal('StoredAfter', stored('2026-04-01'));
  await goal('NoDeadline', '');
  const task = (title: string, date: string) => s.tasks.createTask({ title, tags: [], date, position: 0 });
  await task('TaskBefore', '2026-02-28');
  await task('TaskFirst', '2026-03-01');
  await task('TaskLast', '2026-03-31');
  await task('TaskAfter', '2026-04-01');
  await s.reviews.createDayReview({ date: '2026-03-31' });
  await s.reviews.createDayReview({ date: '2026-04-01' });

  expect(dayTitles(await s.month.getMonthContent(2026, 2))).toEqual({
    1: ['goal BareFirst', 'goal StoredFirst', 'task TaskFirst'],
    31: ['goal BareLast', 'reviewed', 'task TaskLast'],
  });
  expect(dayTitles(await s.month.getMonthContent(2026, 1))).toEqual({
    28: ['goal BareBefore', 'task TaskBefore'],
  });
  expect(dayTitles(await s.month.getMonthContent(2026, 3))).toEqual({
    1: ['goal BareAfter', 'goal StoredAfter', 'reviewed', 'task TaskAfter'],
  });
  const lengths = await Promise.all(
    [
      [2026, 1],
      [2028, 1],
      [2026, 3],
      [2026, 11],
    ].map(async ([y, m]) => Object.keys(await s.month.getMonthContent(y ?? 0, m ?? 0)).length),
  );
  expect(lengths).toEqual([28, 29, 30, 31]);
}
