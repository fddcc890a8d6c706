// The sign-in and sign-up pages' handling of another account's data in the
// desktop program (see localOwner.ts): holds what the notice shows and runs
// its "remove and continue", which signs the new account in again with the
// credentials just entered (kept in memory only while the page lives).
import { useRef, useState } from 'react';
import { getSignedInUser, type SignedInUser } from '../data';
import { credentialsForm, logIn } from './accountService';
import { otherAccountData, signOutHere, type OtherAccountData } from './localOwner';
import { clearLocalData, pendingSnapshot } from './sync';

interface Credentials {
  email: string;
  password: string;
}

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** `proceed` goes on as the signed-in account once the local data is its own. */
/** What useOtherAccount gives a page. */
export type OtherAccount = ReturnType<typeof useOtherAccount>;

export function useOtherAccount(proceed: (user: SignedInUser) => Promise<void>) {
  const [other, setOther] = useState<OtherAccountData | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const credentials = useRef<Credentials | null>(null);

  /**
   * After a successful sign-in or sign-up: true when the local data is another
   * account's, in which case the new account is signed out here and the notice shows.
   */
  const holdsOtherData = async (user: SignedInUser, given: Credentials): Promise<boolean> => {
    let found: OtherAccountData | null;
    try {
      found = await otherAccountData(user);
    } catch (failure) {
      // The sync engine checks the owner again before it moves anything.
      console.error('[account] Reading the owner of the local data failed:', failure);
      return false;
    }
    if (!found) return false;
    await signOutHere();
    credentials.current = given;
    setError(null);
    setOther(found);
    return true;
  };

  const remove = async () => {
    if (!other || !credentials.current) return;
    setBusy(true);
    setError(null);
    try {
      const outcome = await clearLocalData(other.seen);
      if (outcome.unseen > 0) {
        // Changes written meanwhile: show the new count and ask again.
        setOther({ ...other, seen: await pendingSnapshot() });
        setConfirming(true);
        return;
      }
      if (outcome.notCleared.length > 0) {
        setError(`Some of the data could not be removed (${outcome.notCleared.join(', ')}). Try again.`);
        return;
      }
      const given = credentials.current;
      const signedIn = await logIn(credentialsForm(given.email, given.password));
      if (signedIn.error !== undefined) {
        setError(signedIn.error);
        return;
      }
      const user = await getSignedInUser();
      if (!user) {
        setError('Signing in again failed. Sign in once more.');
        return;
      }
      if (await holdsOtherData(user, given)) return;
      credentials.current = null;
      setOther(null);
      await proceed(user);
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setBusy(false);
    }
  };

  const cancel = () => {
    credentials.current = null;
    setOther(null);
    setConfirming(false);
    setError(null);
  };

  return { other, busy, error, confirming, setConfirming, holdsOtherData, remove: () => void remove(), cancel };
}
