// @vitest-environment jsdom
// Month edges of the local variant in each test zone, through the real SQL bridge.
import { afterAll, beforeAll, describe, it } from 'vitest';
import { testhostBuilt, type Testhost } from '../testing/testhost';
import { closeLocalDataLayer, loadLocalDataLayer, localServices, type DataLayer } from './localHarness.testkit';
import { runMonthEdgeScenario } from './monthScenario.testkit';

let host: Testhost;
let data: DataLayer;

describe.skipIf(!testhostBuilt)(`local month edges in ${process.env.TZ ?? 'UTC'}`, () => {
  beforeAll(async () => {
    ({ host, data } = await loadLocalDataLayer());
  });

  afterAll(() => closeLocalDataLayer(host));

  it('places tasks, deadlines and reviews on their own days', async () => {
    await runMonthEdgeScenario(localServices(data), data.toStoredDayText);
  });
});
