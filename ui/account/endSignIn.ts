// Ending the sign-in on this computer, whether or not the backend can be told.
//
// The client library (@supabase/supabase-js 2.109) tells the backend first and
// removes its stored sign-in only when that request went through or was refused
// as stale (401, 403, 404). When the backend cannot be reached, answers 5xx or
// 429, or an expired sign-in cannot be refreshed, it keeps the sign-in and only
// returns the failure; it has no call that removes the stored sign-in alone. In
// that case the sign-in is removed here, from the page's storage, where the
// library keeps it in a browser and reads it afresh at every call.
import { backendClient, SESSION_STORAGE_KEY } from '../data/backendClient';
import { changingSignIn, notForThisPage } from '../data/pageAccount';

/** The items the library removes at a sign-out: the sign-in and what it stores beside it. */
const STORED_SIGN_IN = [SESSION_STORAGE_KEY, `${SESSION_STORAGE_KEY}-code-verifier`, `${SESSION_STORAGE_KEY}-user`];

function forgetStoredSignIn(): void {
  for (const key of STORED_SIGN_IN) globalThis.localStorage?.removeItem(key);
}

/**
 * Signs out: `local` ends this computer's session only (the account's other
 * devices stay signed in), `global` every session of the account (the
 * library's default). Afterwards nobody is signed in here, whatever the
 * backend answered; returns the backend's failure message (logged), or null.
 *
 * A browser page whose account another tab has signed out, or replaced by
 * another account's sign-in, has nothing left to sign out: the sign-in stored now
 * is not the page's and stays as it is.
 */
export async function endSignIn(scope: 'local' | 'global'): Promise<string | null> {
  if (notForThisPage() !== null) return null;
  return changingSignIn(async () => {
    let failure: string | null;
    try {
      const { error } = await (scope === 'local' ? backendClient.auth.signOut({ scope }) : backendClient.auth.signOut());
      failure = error ? error.message : null;
    } catch (thrown) {
      failure = thrown instanceof Error ? thrown.message : String(thrown);
    }
    if (failure !== null) {
      console.error('[account] The backend could not be told of the sign-out; signed out on this computer only:', failure);
      forgetStoredSignIn();
    }
    return failure;
  });
}
