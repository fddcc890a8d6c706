// Helpers for tests of the hosted variants against the backend stand-in.
import { expect } from 'vitest';
import type { Services } from './servicesScenario.testkit';

type DataLayer = typeof import('./index');

/**
 * Signs a new account up and caches it as the signed-in user, as a sign-up does:
 * from a page that shows nobody, followed by a page that shows the new account.
 */
export async function signUpFresh(data: DataLayer): Promise<string> {
  const email = `user-${crypto.randomUUID()}@example.test`;
  data.queryClient.setQueryData(data.USER_QUERY_KEY, null);
  const { error } = await data.backendClient.auth.signUp({ email, password: 'pass-word-1' });
  expect(error).toBeNull();
  const user = await data.getSignedInUser();
  data.queryClient.setQueryData(data.USER_QUERY_KEY, user);
  return user?.id ?? '';
}

export function hostedServices(d: DataLayer): Services {
  return {
    projects: d.hostedProjectsService,
    goals: d.hostedGoalsService,
    clients: d.hostedClientsService,
    tasks: d.hostedTasksService,
    reviews: d.hostedDayReviewsService,
    month: d.hostedMonthContentService,
  };
}
