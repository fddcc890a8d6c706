import { describe, expect, it } from 'vitest';
import type { Goal, Project } from '../data/records';
import { layShownIntoOrder, sortByOrder } from './dayOrder';
import { linkValue, linkValueOfTask, parseLinkValue } from './linkValue';
import { actionCountText, panelItems } from './panelItems';
import { toggleTag } from './tagSelection';
import { taskPill } from './taskPill';
import { sanitizeTaskTitle } from './taskTitle';

describe('sanitizeTaskTitle', () => {
  it.each([
    ['Write report//', 'Write report'],
    ['Write report /', 'Write report'],
    ['Write report/ ', 'Write report/'],
    ['Write report \\/\\  ', 'Write report \\/\\'],
    ['Write\\/', 'Write'],
    ['/\\//', ''],
    ['  Call a/b client  ', '  Call a/b client'],
    ['', ''],
  ])('%j becomes %j', (input, expected) => {
    expect(sanitizeTaskTitle(input)).toBe(expected);
  });
});

describe('link values', () => {
  it.each([
    ['project::p1', { projectId: 'p1', goalId: null }],
    ['goal::g1', { projectId: null, goalId: 'g1' }],
    ['goal::a::b', { projectId: null, goalId: 'a::b' }],
    ['project::', { projectId: null, goalId: null }],
    ['client::c1', { projectId: null, goalId: null }],
    ['p1', { projectId: null, goalId: null }],
    ['', { projectId: null, goalId: null }],
  ])('%j parses to %j', (value, expected) => {
    expect(parseLinkValue(value)).toEqual(expected);
  });

  it.each([
    ['p1', 'g1', 'project::p1'],
    ['p1', null, 'project::p1'],
    [null, 'g1', 'goal::g1'],
    [null, null, ''],
    ['', undefined, ''],
  ])('task with project %j and goal %j has the value %j', (projectId, goalId, expected) => {
    expect(linkValueOfTask(projectId, goalId)).toBe(expected);
    expect(linkValue('goal', 'x')).toBe('goal::x');
  });
});

describe('toggleTag', () => {
  it.each([
    [[], 'QA', ['QA']],
    [null, 'QA', ['QA']],
    [['QA'], 'QA', []],
    [['QA'], 'Design', ['QA', 'Design']],
    [['QA', 'Design'], 'Urgent', ['QA', 'Design']],
    [['QA', 'Design'], 'QA', ['Design']],
    [['Legacy', 'QA'], 'Design', ['Legacy', 'QA']],
  ])('%j with %s gives %j', (selected, name, expected) => {
    expect(toggleTag(selected, name)).toEqual(expected);
  });
});

describe('day orders', () => {
  it.each([
    { order: ['a', 'b', 'c', 'd', 'e'], shown: ['e', 'b', 'd'], expected: ['a', 'e', 'c', 'b', 'd'] },
    { order: ['a', 'b', 'c'], shown: ['c', 'b', 'a'], expected: ['c', 'b', 'a'] },
    { order: ['a', 'b'], shown: ['b', 'x', 'a'], expected: ['b', 'a', 'x'] },
    { order: ['a', 'b', 'c'], shown: [], expected: ['a', 'b', 'c'] },
  ])('$shown laid into $order gives $expected', ({ order, shown, expected }) => {
    expect(layShownIntoOrder(order, shown)).toEqual(expected);
  });

  it('sorts read items by a pending order, leaving items it does not know in their slots', () => {
    const items = ['a', 'n', 'b', 'c'].map((id) => ({ id }));
    expect(sortByOrder(items, ['c', 'a', 'gone', 'b']).map((i) => i.id)).toEqual(['c', 'n', 'a', 'b']);
  });
});

describe('taskPill', () => {
  const goal = { title: 'Run', tag: 'fit', tagColor: '#22c55e' };
  const project = { name: 'Site', tag: 'web', tagColor: '#3b82f6' };
  it.each([
    [{ goal, project }, { text: 'fit', color: '#22c55e' }],
    [{ goal: null, project }, { text: 'web', color: '#3b82f6' }],
    [{ goal: { ...goal, tag: '' }, project }, { text: '', color: '#22c55e' }],
    [{ goal: null, project: { ...project, tag: null, tagColor: null } }, { text: '', color: '#7dd3fc' }],
    [{ goal: null, project: null }, { text: 'Standalone', color: '#7dd3fc' }],
  ])('%j gives %j', (links, expected) => {
    expect(taskPill(links)).toEqual(expected);
  });
});

describe('panelItems', () => {
  const goal = (id: string, deadline: string | null) => ({ id, title: id, deadline }) as Goal;
  const project = (id: string, due_date: string | null) => ({ id, name: id, due_date }) as Project;
  it('orders by the deadline instant, stable, undated last (goals before projects)', () => {
    const items = panelItems(
      [goal('g-none', null), goal('g-late', '2026-05-01'), goal('g-empty', ''), goal('g-same', '2026-04-01')],
      [project('p-none', null), project('p-early', '2026-03-31T22:00:00.000Z'), project('p-same', '2026-04-01T00:00:00.000Z')],
      [],
    );
    expect(items.map((i) => i.id)).toEqual(['p-early', 'g-same', 'p-same', 'g-late', 'g-none', 'g-empty', 'p-none']);
    expect(items.find((i) => i.id === 'g-empty')?.deadline).toBeNull();
  });

  it('counts the given tasks linked to each item', () => {
    const tasks = [
      { goal_id: 'g', project_id: null },
      { goal_id: 'g', project_id: 'p' },
      { goal_id: null, project_id: 'p' },
    ];
    const counts = panelItems([goal('g', null)], [project('p', null), project('q', null)], tasks).map((i) => [i.id, i.actionCount]);
    expect(counts).toEqual([['g', 2], ['p', 2], ['q', 0]]);
    expect([0, 1, 2].map(actionCountText)).toEqual(['No actions yet', '1 action today', '2 actions today']);
  });
});
