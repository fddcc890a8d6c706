// @vitest-environment jsdom
// Month edges of the hosted variant in each test zone.
import { beforeAll, inject, it, vi } from 'vitest';
import { hostedServices, signUpFresh } from './hostedHarness.testkit';
import { runMonthEdgeScenario } from './monthScenario.testkit';

let data: typeof import('./index');

beforeAll(async () => {
  vi.stubEnv('VITE_BACKEND_URL', inject('standinUrl'));
  vi.stubEnv('VITE_BACKEND_PUBLISHABLE_KEY', inject('standinKey'));
  data = await import('./index');
});

it(`month edges in ${process.env.TZ ?? 'UTC'}`, async () => {
  await signUpFresh(data);
  await runMonthEdgeScenario(hostedServices(data), data.toStoredDayText);
});
