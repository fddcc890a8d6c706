// @vitest-environment jsdom
// Month content of the hosted variant against the backend stand-in.
import { beforeAll, expect, inject, it, vi } from 'vitest';
import { runMonthFilterScenario } from './monthScenario.testkit';
import { hostedServices, signUpFresh } from './hostedHarness.testkit';

let data: typeof import('./index');

beforeAll(async () => {
  vi.stubEnv('VITE_BACKEND_URL', inject('standinUrl'));
  vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', inject('standinKey'));
  data = await import('./index');
});

it('month content: filters, colours and reviewed days', async () => {
  await signUpFresh(data);
  await runMonthFilterScenario(hostedServices(data), 'hosted');
});

it('month content reads a refused read as empty', async () => {
  await signUpFresh(data);
  await data.createTask({ title: 'Kept', tags: [], date: '2026-05-02', position: 0 });
  // An id that is no UUID makes the backend refuse the project and goal reads.
  const content = await data.getMonthContent(2026, 4, { projectIds: ['not-a-uuid'], goalIds: ['x'] });
  expect(Object.values(content).flatMap((d) => [...d.projects, ...d.goals, ...d.tasks])).toEqual([]);
  expect(Object.keys(content)).toHaveLength(31);
});
