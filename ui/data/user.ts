// The signed-in user of the hosted backend, as read from the backend and as
// kept in the query cache under the key `user`.
import { isAuthRetryableFetchError, type AuthError } from '@supabase/supabase-js';
import { backendClient } from './backendClient';
import { keptForPage, staleAccount, USER_QUERY_KEY } from './pageAccount';
import { queryClient } from './queryClient';
import { storedSignInUser } from './storedSignIn';

export interface SignedInUser {
  id: string;
  email?: string | undefined;
  created_at: string;
}

export { USER_QUERY_KEY };

/** The backend was not reached, failed or is refusing for a while: it said nothing about the sign-in. */
function unanswered(error: AuthError): boolean {
  return isAuthRetryableFetchError(error) || error.status === 429;
}

/** What the backend says of the sign-in: its user, null (nobody), or 'unanswered'. */
async function askBackend(): Promise<SignedInUser | null | 'unanswered'> {
  try {
    const { data, error } = await backendClient.auth.getUser();
    if (data.user) return data.user;
    return error && unanswered(error) ? 'unanswered' : null;
  } catch {
    // Thrown rather than returned: the backend could not be asked either.
    return 'unanswered';
  }
}

/**
 * The user the backend reports as signed in, or null when nobody is. When the
 * backend cannot tell (no network, a server failure, no answer in time), the
 * sign-in kept on this computer stands: its user, or null when none is kept. A
 * browser page that shows an account keeps it (see `pageAccount.ts`).
 */
export async function getSignedInUser(): Promise<SignedInUser | null> {
  // Signed out or in as another account in another tab: nothing to ask the backend.
  const stale = staleAccount();
  if (stale) return stale;
  const said = await askBackend();
  return keptForPage(said === 'unanswered' ? storedSignInUser() : said, said === null);
}

/**
 * The user only as the backend itself confirms it: null also when the backend
 * cannot tell. What a sign-in checks before it goes on.
 */
export async function getConfirmedUser(): Promise<SignedInUser | null> {
  const said = await askBackend();
  return said === 'unanswered' ? null : said;
}

/** The cached signed-in user; every hosted record call starts here. */
export function getCachedUser(): SignedInUser {
  const user = queryClient.getQueryData(USER_QUERY_KEY);
  if (!user) throw new Error('Not authenticated');
  return user;
}
