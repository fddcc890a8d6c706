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

it("month content fails with the backend's message when a read is refused, never reads it as empty", async () => {
  await signUpFresh(data);
  await data.createTask({ title: 'Kept', tags: [], date: '2026-05-02', position: 0 });
  // An id that is no UUID makes the backend refuse the project and goal reads.
  await expect(data.getMonthContent(2026, 4, { projectIds: ['not-a-uuid'], goalIds: ['x'] })).rejects.toThrow(/uuid/);
  expect(Object.values(await data.getMonthContent(2026, 4)).flatMap((d) => d.tasks.map((t) => t.title))).toEqual(['Kept']);
});
