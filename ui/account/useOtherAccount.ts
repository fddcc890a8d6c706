// The sign-in and sign-up pages' handling of the local data's owner in the
// desktop program (see localOwner.ts): checks it after a sign-in, holds what
// the notice shows and runs its "remove and continue", which signs the new
// account in again with the credentials just entered (kept in memory only
// while the page lives).
import { useRef, useState } from 'react';
import { getConfirmedUser, type SignedInUser } from '../data';
import { credentialsForm, logIn } from './accountService';
import { checkOwnerAfterSignIn, OWNER_UNKNOWN_TEXT, type OtherAccountData, type OwnerCheck } from './localOwner';
import { clearLocalData, pendingSnapshot } from './sync';

interface Credentials {
  email: string;
  password: string;
}

function failureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** Shown on the form when the other account's data is gone but the new account is not signed in. */
export function removedText(reason?: string): string {
  const why = reason ? ` (${reason})` : '';
  return `The other account's data was removed from this computer, but signing in again failed${why}. Sign in once more.`;
}

export interface OtherAccountOptions {
  /** Goes on as the signed-in account once the local data is its own. */
  proceed: (user: SignedInUser) => Promise<void>;
  /** The sign-in does not go on: the page shows its form with `message`. */
  stopped: (message: string) => void;
}

/** What useOtherAccount gives a page. */
export type OtherAccount = ReturnType<typeof useOtherAccount>;

export function useOtherAccount({ proceed, stopped }: OtherAccountOptions) {
  const [other, setOther] = useState<OtherAccountData | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const credentials = useRef<Credentials | null>(null);

  /**
   * After a successful sign-in or sign-up, with the user then read (null when
   * it could not be read). Unless the data is the account's own (`own`) or
   * nobody is signed in (`none`), the account is signed out here: for another
   * account's data the notice shows, and when whose data this is cannot be
   * told the page is told so through `stopped`.
   */
  const afterSignIn = async (user: SignedInUser | null, given: Credentials): Promise<OwnerCheck['kind']> => {
    const check = await checkOwnerAfterSignIn(user);
    if (check.kind === 'other') {
      credentials.current = given;
      setError(null);
      setOther(check.found);
    } else if (check.kind === 'unknown') {
      stopped(OWNER_UNKNOWN_TEXT);
    }
    return check.kind;
  };

  /**
   * After the other account's data is gone: signs in again as the new
   * account. The notice (busy meanwhile) leaves with the data: the page goes
   * on, shows its form with what failed, or shows the notice again when
   * another program took the emptied data over meanwhile.
   */
  const signInAgain = async (given: Credentials) => {
    const giveUp = (message: string) => {
      setOther(null);
      stopped(message);
    };
    const signedIn = await logIn(credentialsForm(given.email, given.password));
    if (signedIn.error !== undefined) {
      giveUp(removedText(signedIn.error));
      return;
    }
    const user = await getConfirmedUser();
    const check = await checkOwnerAfterSignIn(user);
    if (check.kind === 'other') {
      credentials.current = given;
      setOther(check.found);
    } else if (check.kind === 'own' && user) {
      setOther(null);
      await proceed(user);
    } else {
      giveUp(removedText());
    }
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
        // Nothing was removed: the notice still tells what is here.
        setError('The data could not be removed. Try again.');
        return;
      }
      const given = credentials.current;
      credentials.current = null;
      await signInAgain(given);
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

  return { other, busy, error, confirming, setConfirming, afterSignIn, remove: () => void remove(), cancel };
}
