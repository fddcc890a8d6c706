// The signed-in user of the hosted backend, as read from the backend and as
// kept in the query cache under the key `user`.
import { backendClient } from './backendClient';
import { queryClient } from './queryClient';
import { storedKey } from './storedKeys';

export interface SignedInUser {
  id: string;
  email?: string | undefined;
  created_at: string;
}

export const USER_QUERY_KEY = storedKey('user');

/** The user the backend reports as signed in, or null (also when the check fails). */
export async function getSignedInUser(): Promise<SignedInUser | null> {
  try {
    const { data, error } = await backendClient.auth.getUser();
    if (error || !data.user) return null;
    return data.user;
  } catch {
    return null;
  }
}

/** The cached signed-in user; every hosted record call starts here. */
export function getCachedUser(): SignedInUser {
  const user = queryClient.getQueryData(USER_QUERY_KEY);
  if (!user) throw new Error('Not authenticated');
  return user;
}
